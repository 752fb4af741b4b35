// Plugins over HTTP: install from a zip, list, enable, disable, delete,
// clean up orphaned content, the per-plugin key/value store and the client
// modules.
//
// Installing, switching and removing plugins belongs to the owner of the
// installation: their code runs in every console. The list, the data store
// and the modules serve every participant's console.
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { jsonProblem } from '../../../frontend/shared/json';
import { PLUGIN_ID, type PluginListEntry, type RemovalSummary } from '../../../frontend/protocol/plugins';
import type { Logger } from '../log';
import { ContentError, emptySummary, importPluginContent, removeTrackedContent } from '../plugins/content';
import {
  installedContent,
  PluginError,
  pluginFile,
  removePluginFolder,
  stagePluginFolder,
} from '../plugins/install';
import { runImport } from '../imports/run';
import type { Db } from '../store/db';
import {
  deletePluginData,
  deletePluginRow,
  importsOf,
  listPlugins,
  orphanImports,
  pluginById,
  pluginDataByKey,
  pluginDataByPrefix,
  pluginDataCount,
  setPluginEnabled,
  upsertPlugin,
  writePluginData,
} from '../store/plugins';
import { HttpError, handle, uploadError } from './common';
import type { OwnerRule } from '../auth/owner';
import { ownerGuard } from './dm-only';

export interface PluginRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  owner: OwnerRule;
  logger: Logger;
  /** Where plugin folders live (inside the data directory). */
  pluginsDir: string;
  /** Largest accepted archive in bytes; 20 MB unless set. */
  maxArchiveBytes?: number;
  /** Largest total the archive may unpack to; 100 MB unless set. */
  maxUnpackedBytes?: number;
  now?: () => Date;
}

const MAX_ENTRIES = 2000;
const MAX_KEY = 200;
const MAX_KEYS_PER_PLUGIN = 10_000;
const MAX_VALUE = { maxBytes: 256 * 1024, maxDepth: 32 };

const MODULE_TYPES: Record<string, string> = {
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.gif': 'image/gif',
};

function extensionOf(file: string): string {
  const dot = file.lastIndexOf('.');
  return dot > file.lastIndexOf('/') ? file.slice(dot).toLowerCase() : '';
}

function keyOf(value: unknown, what: string): string {
  if (typeof value !== 'string' || value === '') throw new HttpError(400, `${what} must be non-empty text`);
  if (value.length > MAX_KEY) throw new HttpError(400, `${what} is too long (at most ${MAX_KEY} characters)`);
  return value;
}

export function pluginRoutes(deps: PluginRoutesDeps): express.Router {
  const { db, cookieSecret, logger, pluginsDir } = deps;
  const now = deps.now ?? (() => new Date());
  const maxArchiveBytes = deps.maxArchiveBytes ?? 20 * 1024 * 1024;
  const maxUnpackedBytes = deps.maxUnpackedBytes ?? 100 * 1024 * 1024;
  const router = express.Router();
  const upload = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxArchiveBytes, files: 1, fields: 5, parts: 6 },
  }).single('file');

  const requireOwner = ownerGuard(db, cookieSecret, deps.owner);

  function installed(req: Request): PluginListEntry {
    const id = req.params.id;
    const plugin = typeof id === 'string' && PLUGIN_ID.test(id) ? pluginById(db, id) : undefined;
    if (!plugin) throw new HttpError(404, 'Plugin not found');
    return plugin;
  }

  /** Required plugin ids that are not installed and enabled. */
  function missingRequirements(requires: readonly string[]): string[] {
    return requires.filter((id) => pluginById(db, id)?.enabled !== true);
  }

  /** Domain failures of plugin content become a 400 with their text. */
  function contentFailure(err: unknown): never {
    if (err instanceof ContentError || err instanceof PluginError) throw new HttpError(400, err.message);
    throw err;
  }

  router.get('/plugins', (_req: Request, res: Response) => {
    res.json(listPlugins(db));
  });

  router.post(
    '/plugins/upload',
    handle(async (req, res) => {
      requireOwner(req);
      if (!req.is('multipart/form-data')) throw new HttpError(400, 'Send the plugin archive as multipart/form-data');
      await new Promise<void>((resolve, reject) => upload(req, res, (err: unknown) => (err ? reject(uploadError(err, maxArchiveBytes, 'upload')) : resolve())));
      if (!req.file) throw new HttpError(400, 'No file was sent (form field "file")');
      let pkg;
      try {
        pkg = await runImport('pluginArchive', { bytes: req.file.buffer, limits: { maxEntries: MAX_ENTRIES, maxTotalBytes: maxUnpackedBytes } });
      } catch (err) {
        contentFailure(err);
      }
      const { manifest } = pkg;
      // Files go to a staging folder first; they replace the installed ones only once the database took the plugin.
      const staged = await stagePluginFolder(pluginsDir, pkg);
      let entry: PluginListEntry;
      try {
        entry = db.transaction(() => {
          // A new plugin starts enabled unless a plugin it requires is missing or disabled.
          const stored = upsertPlugin(db, manifest, now().toISOString(), missingRequirements(manifest.requires).length === 0);
          if (stored.enabled) {
            removeTrackedContent(db, importsOf(db, manifest.id));
            importPluginContent(db, manifest.id, pkg.content, now().toISOString());
          }
          return stored;
        })();
      } catch (err) {
        await staged.discard();
        contentFailure(err);
      }
      await staged.commit();
      logger.info('plugin installed', { id: entry.id, version: manifest.version, files: pkg.files.length });
      res.json({ installed: { id: entry.id, enabled: entry.enabled } });
    }),
  );

  router.post(
    '/plugins/cleanup-orphans',
    handle((req, res) => {
      requireOwner(req);
      const { summary, plugins } = db.transaction(() => {
        const rows = orphanImports(db);
        return { summary: removeTrackedContent(db, rows), plugins: new Set(rows.map((row) => row.plugin_id)).size };
      })();
      if (plugins > 0) logger.info('orphaned plugin content removed', { plugins, ...summary });
      res.json({ creaturesRemoved: summary.creatures, spellsRemoved: summary.spells, orphanPlugins: plugins, ...summary });
    }),
  );

  router.post(
    '/plugins/:id/enable',
    handle((req, res) => {
      requireOwner(req);
      const plugin = installed(req);
      if (!plugin.enabled) {
        const missing = missingRequirements(plugin.manifest.requires);
        if (missing.length > 0) throw new HttpError(409, `Enable the plugins it requires first: ${missing.join(', ')}`);
        try {
          const content = installedContent(pluginsDir, plugin.manifest);
          db.transaction(() => {
            importPluginContent(db, plugin.id, content, now().toISOString());
            setPluginEnabled(db, plugin.id, true);
          })();
        } catch (err) {
          contentFailure(err);
        }
        logger.info('plugin enabled', { id: plugin.id });
      }
      res.json({ ok: true, id: plugin.id, enabled: true });
    }),
  );

  router.post(
    '/plugins/:id/disable',
    handle((req, res) => {
      requireOwner(req);
      const plugin = installed(req);
      const summary: RemovalSummary = db.transaction(() => {
        const removed = plugin.enabled ? removeTrackedContent(db, importsOf(db, plugin.id)) : emptySummary();
        setPluginEnabled(db, plugin.id, false);
        return removed;
      })();
      if (plugin.enabled) logger.info('plugin disabled', { id: plugin.id, ...summary });
      res.json(summary);
    }),
  );

  router.delete(
    '/plugins/:id',
    handle(async (req, res) => {
      requireOwner(req);
      const plugin = installed(req);
      // Its key/value data stays, so installing it again restores its state.
      const summary = db.transaction(() => {
        const removed = removeTrackedContent(db, importsOf(db, plugin.id));
        deletePluginRow(db, plugin.id);
        return removed;
      })();
      await removePluginFolder(pluginsDir, plugin.id);
      logger.info('plugin deleted', { id: plugin.id, ...summary });
      res.json(summary);
    }),
  );

  // ---- data store ------------------------------------------------------

  router.get(
    '/plugins/:id/data',
    handle((req, res) => {
      const plugin = installed(req);
      if (req.query.key !== undefined) {
        res.json(pluginDataByKey(db, plugin.id, keyOf(req.query.key, 'key')));
        return;
      }
      const prefix = req.query.prefix ?? '';
      if (typeof prefix !== 'string' || prefix.length > MAX_KEY) throw new HttpError(400, `prefix must be text of at most ${MAX_KEY} characters`);
      res.json(pluginDataByPrefix(db, plugin.id, prefix));
    }),
  );

  router.put(
    '/plugins/:id/data/:key',
    handle((req, res) => {
      const plugin = installed(req);
      if (!plugin.enabled) throw new HttpError(409, 'The plugin is disabled');
      const key = keyOf(req.params.key, 'key');
      const body: unknown = req.body;
      if (typeof body !== 'object' || body === null || !('value' in body)) throw new HttpError(400, 'Send a JSON object with value');
      const value = (body as { value: unknown }).value;
      const problem = jsonProblem(value, MAX_VALUE);
      if (problem) throw new HttpError(400, `value is not acceptable: ${problem}`);
      db.transaction(() => {
        if (pluginDataByKey(db, plugin.id, key).length === 0 && pluginDataCount(db, plugin.id) >= MAX_KEYS_PER_PLUGIN) {
          throw new HttpError(409, `The plugin already stores ${MAX_KEYS_PER_PLUGIN} keys`);
        }
        writePluginData(db, plugin.id, key, JSON.stringify(value ?? null), now().toISOString());
      })();
      res.json({ ok: true });
    }),
  );

  router.delete(
    '/plugins/:id/data/:key',
    handle((req, res) => {
      const plugin = installed(req);
      if (!plugin.enabled) throw new HttpError(409, 'The plugin is disabled');
      const deleted = deletePluginData(db, plugin.id, keyOf(req.params.key, 'key'));
      res.json({ ok: true, deleted });
    }),
  );

  // ---- client modules --------------------------------------------------

  router.get(
    '/plugins/:id/asset/*entry',
    handle((req, res) => {
      const plugin = installed(req);
      if (!plugin.enabled) throw new HttpError(404, 'The plugin is disabled');
      const segments = req.params.entry as unknown as string[];
      const relative = Array.isArray(segments) ? segments.join('/') : '';
      const file = pluginFile(pluginsDir, plugin.id, relative);
      if (!file) throw new HttpError(404, 'No such plugin file');
      res.setHeader('Content-Type', MODULE_TYPES[extensionOf(relative)] ?? 'application/octet-stream');
      res.setHeader('X-Content-Type-Options', 'nosniff');
      // The loader asks for a new ?v= after every install, so the browser may revalidate freely.
      res.setHeader('Cache-Control', 'no-cache');
      res.sendFile(file, { dotfiles: 'allow', headers: { 'X-Content-Type-Options': 'nosniff' } });
    }),
  );

  return router;
}
