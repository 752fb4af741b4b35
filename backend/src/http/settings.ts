// Server settings the DM console keeps here: the AI settings record, keys
// included, which only a DM may read or write.
import express from 'express';
import { isPlainObject } from '../../../frontend/shared/coerce';
import { readAiSettings } from '../../../frontend/protocol/ai-settings';
import type { Logger } from '../log';
import type { AiSettingsStore } from '../store/ai-settings';
import type { Db } from '../store/db';
import { HttpError, handle } from './common';
import { dmGuard } from './dm-only';

export interface SettingsRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  logger: Logger;
  aiSettings: AiSettingsStore;
}

export function settingsRoutes(deps: SettingsRoutesDeps): express.Router {
  const { aiSettings, logger } = deps;
  const requireDm = dmGuard(deps.db, deps.cookieSecret);
  const router = express.Router();

  router.get(
    '/settings/ai_config',
    handle((req, res) => {
      requireDm(req);
      const stored = aiSettings.read();
      res.setHeader('Cache-Control', 'no-store');
      res.json(stored ? { value: stored } : {});
    }),
  );

  router.put(
    '/settings/ai_config',
    handle((req, res) => {
      requireDm(req);
      const body: unknown = req.body;
      if (!isPlainObject(body) || !isPlainObject(body.value)) throw new HttpError(400, 'Send {value: the AI settings}');
      const settings = readAiSettings(body.value);
      aiSettings.write(settings);
      // Which provider, never the keys.
      logger.info('ai settings saved', { provider: settings.provider, imageEnabled: settings.imageEnabled, imageProvider: settings.imageProvider });
      res.status(204).end();
    }),
  );

  return router;
}
