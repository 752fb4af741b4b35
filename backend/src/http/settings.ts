// The AI settings record of this installation, which only its owner reads and
// writes. API keys are write-only: an answer says whether a key is set and its
// last four characters, never the key.
import express from 'express';
import { isPlainObject } from '../../../frontend/shared/coerce';
import { AI_SECRET_FIELDS, readAiSettings, type AiKeyHint, type AiKeyHints, type AiSettings } from '../../../frontend/protocol/ai-settings';
import type { OwnerRule } from '../auth/owner';
import type { Logger } from '../log';
import type { AiSettingsStore } from '../store/ai-settings';
import type { Db } from '../store/db';
import { HttpError, handle } from './common';
import { ownerGuard } from './dm-only';

export interface SettingsRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  owner: OwnerRule;
  logger: Logger;
  aiSettings: AiSettingsStore;
}

/** Shown of a key: whether one is set and, when it is long enough to spare them, its last four characters. */
export function keyHint(key: string): AiKeyHint {
  if (key === '') return { set: false };
  return key.length >= 12 ? { set: true, last4: key.slice(-4) } : { set: true };
}

/** The settings as an answer may carry them: the keys blanked, their hints beside. */
export function settingsAnswer(stored: AiSettings): { value: AiSettings; keys: AiKeyHints } {
  const value: AiSettings = { ...stored };
  const keys = {} as AiKeyHints;
  for (const field of AI_SECRET_FIELDS) {
    keys[field] = keyHint(stored[field]);
    value[field] = '';
  }
  return { value, keys };
}

/**
 * The record to store from what was sent: a key sent as text replaces the
 * stored one, an empty or missing key keeps it (the console never holds it),
 * and null removes it.
 */
export function settingsToStore(sent: Record<string, unknown>, stored: AiSettings | undefined): AiSettings {
  const next = readAiSettings(sent);
  for (const field of AI_SECRET_FIELDS) {
    if (sent[field] === null) next[field] = '';
    else if (next[field] === '') next[field] = stored?.[field] ?? '';
  }
  return next;
}

export function settingsRoutes(deps: SettingsRoutesDeps): express.Router {
  const { aiSettings, logger } = deps;
  const requireOwner = ownerGuard(deps.db, deps.cookieSecret, deps.owner);
  const router = express.Router();

  router.get(
    '/settings/ai_config',
    handle((req, res) => {
      requireOwner(req);
      const stored = aiSettings.read();
      res.setHeader('Cache-Control', 'no-store');
      res.json(stored ? settingsAnswer(stored) : {});
    }),
  );

  router.put(
    '/settings/ai_config',
    handle((req, res) => {
      requireOwner(req);
      const body: unknown = req.body;
      if (!isPlainObject(body) || !isPlainObject(body.value)) throw new HttpError(400, 'Send {value: the AI settings}');
      const settings = settingsToStore(body.value, aiSettings.read());
      aiSettings.write(settings);
      // Which provider, never the keys.
      logger.info('ai settings saved', { provider: settings.provider, imageEnabled: settings.imageEnabled, imageProvider: settings.imageProvider });
      res.status(204).end();
    }),
  );

  return router;
}
