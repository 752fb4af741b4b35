// The shared spell library over HTTP: list with filters, create (overwriting a
// spell of the same name and edition), save, rename, delete one or all,
// export by ids and import of an export file.
//
// Changes need the DM proof of any session on this server; reads are open.
import express, { type Request } from 'express';
import multer from 'multer';
import { z } from 'zod';
import { hasAnyDmProof } from '../auth/dm-cookie';
import { errorMessage, type Logger } from '../log';
import type { Db } from '../store/db';
import {
  deleteAllSpells,
  deleteSpell,
  insertSpell,
  listSpells,
  renameSpell,
  spellById,
  spellIdByKey,
  spellKey,
  updateSpell,
  type SpellFields,
} from '../store/spells';
import { firstIssue, spellFields, spellName, suggestSpellName } from '../content/spells';
import { HttpError, exportIds, handle, positiveId } from './common';
import { DM_REQUIRED } from './dm-only';

export interface SpellRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  logger: Logger;
  /** Largest accepted import file in bytes; 20 MB unless set. */
  maxImportBytes?: number;
  now?: () => Date;
}

const MAX_NAME = 200;
const MAX_IDS = 5000;
const MAX_IMPORT = 10_000;

export function spellRoutes(deps: SpellRoutesDeps): express.Router {
  const { db, cookieSecret, logger } = deps;
  const maxImportBytes = deps.maxImportBytes ?? 20 * 1024 * 1024;
  const now = deps.now ?? (() => new Date());
  const router = express.Router();

  const importForm = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxImportBytes, files: 1, fields: 5, fieldSize: 1024, parts: 6 },
  }).single('file');

  function isDm(req: Request): boolean {
    return hasAnyDmProof(req, cookieSecret, db);
  }

  function requireDm(req: Request): void {
    if (!isDm(req)) throw new HttpError(403, DM_REQUIRED);
  }

  function storedId(req: Request): number {
    const id = positiveId(req.params.id);
    if (id === undefined || !spellById(db, id)) throw new HttpError(404, 'Spell not found');
    return id;
  }


  router.get(
    '/spell-library',
    handle((req, res) => {
      const { search, level, klass } = req.query;
      if (search !== undefined && (typeof search !== 'string' || search.length > MAX_NAME)) throw new HttpError(400, 'search must be one text');
      if (level !== undefined && (typeof level !== 'string' || !/^[0-9]$/.test(level))) {
        throw new HttpError(400, 'level must be a number from 0 to 9');
      }
      if (klass !== undefined && (typeof klass !== 'string' || klass.length > 100)) throw new HttpError(400, 'klass must be one class name');
      let spells = listSpells(db, { search: search?.trim() || undefined, level: level === undefined ? undefined : Number(level) });
      const wanted = klass?.trim().toLowerCase();
      if (wanted) {
        spells = spells.filter(
          (s) => Array.isArray(s.allowed_classes) && s.allowed_classes.some((c) => typeof c === 'string' && c.toLowerCase() === wanted),
        );
      }
      res.json(spells);
    }),
  );

  router.post(
    '/spell-library',
    handle((req, res) => {
      requireDm(req);
      const spell = spellFields(req.body);
      const stamp = now().toISOString();
      const id = db.transaction(() => {
        const existing = spellIdByKey(db, spell.name, spell.edition);
        if (existing === undefined) return { id: insertSpell(db, spell, stamp), created: true };
        updateSpell(db, existing, spell, stamp);
        return { id: existing, created: false };
      })();
      logger.info('spell saved', { spellId: id.id, created: id.created });
      res.status(id.created ? 201 : 200).json({ ...spellById(db, id.id), _created: id.created });
    }),
  );

  router.delete(
    '/spell-library',
    handle((req, res) => {
      requireDm(req);
      if (req.query.confirm !== 'yes') throw new HttpError(400, 'Deleting every spell needs confirm=yes');
      const deleted = deleteAllSpells(db);
      logger.info('spell library wiped', { deleted });
      res.json({ deleted });
    }),
  );

  router.get(
    '/spell-library/export',
    handle((req, res) => {
      const ids = exportIds(req.query.ids, MAX_IDS, 'spell');
      const spells = ids.map((id) => {
        const spell = spellById(db, id);
        if (!spell) throw new HttpError(404, `Spell ${id} not found`);
        return spell;
      });
      const day = now().toISOString().slice(0, 10);
      res.setHeader('Content-Disposition', `attachment; filename="spells-export-${day}.json"`);
      res.json({ format: 'wyrmhold-spells', version: 1, spells });
    }),
  );

  router.post(
    '/spell-library/import',
    handle(async (req, res) => {
      requireDm(req);
      if (!req.is('multipart/form-data')) throw new HttpError(400, 'Send the file as multipart/form-data');
      await new Promise<void>((resolve, reject) => {
        importForm(req, res, (err: unknown) => {
          if (!err) return resolve();
          if (err instanceof multer.MulterError && err.code === 'LIMIT_FILE_SIZE') {
            return reject(new HttpError(413, `The file is too large (at most ${Math.floor(maxImportBytes / (1024 * 1024))} MB)`));
          }
          reject(new HttpError(400, `The file could not be read: ${errorMessage(err)}`));
        });
      });
      if (!req.file) throw new HttpError(400, 'No file was sent (form field "file")');
      let parsed: unknown;
      try {
        parsed = JSON.parse(req.file.buffer.toString('utf8'));
      } catch {
        throw new HttpError(400, 'The file is not JSON');
      }
      const list: unknown = Array.isArray(parsed) ? parsed : parsed && typeof parsed === 'object' ? (parsed as { spells?: unknown }).spells : undefined;
      if (!Array.isArray(list)) throw new HttpError(400, 'The file holds no list of spells');
      if (list.length > MAX_IMPORT) throw new HttpError(400, `The file holds more than ${MAX_IMPORT} spells`);
      const stamp = now().toISOString();
      // One transaction: every accepted spell is stored, or none.
      const imported = db.transaction(() => {
        const seen = new Set<string>();
        let count = 0;
        for (const entry of list) {
          let spell: SpellFields;
          try {
            spell = spellFields(entry);
          } catch {
            continue;
          }
          const key = `${spellKey(spell.name)}|${spell.edition}`;
          if (seen.has(key) || spellIdByKey(db, spell.name, spell.edition) !== undefined) continue;
          seen.add(key);
          insertSpell(db, spell, stamp);
          count += 1;
        }
        return count;
      })();
      logger.info('spells imported', { imported, total: list.length });
      res.json({ imported, total: list.length, skipped: list.length - imported });
    }),
  );

  router.get(
    '/spell-library/review',
    handle((_req, res) => {
      const spells = listSpells(db, {});
      const taken = new Map(spells.map((s) => [`${spellKey(s.name)}|${String(s.edition ?? '')}`, s.id]));
      const items = [];
      for (const spell of spells) {
        const { suggested, reasons } = suggestSpellName(spell.name);
        if (reasons.length === 0 || suggested === '' || suggested === spell.name) continue;
        const owner = taken.get(`${spellKey(suggested)}|${String(spell.edition ?? '')}`);
        items.push({ id: spell.id, currentName: spell.name, suggestedName: suggested, reasons, conflict: owner !== undefined && owner !== spell.id });
      }
      res.json({ items });
    }),
  );

  router.put(
    '/spell-library/:id',
    handle((req, res) => {
      requireDm(req);
      const id = storedId(req);
      const spell = spellFields(req.body);
      const other = spellIdByKey(db, spell.name, spell.edition);
      if (other !== undefined && other !== id) throw new HttpError(409, `Another spell is already named "${spell.name}"`);
      updateSpell(db, id, spell, now().toISOString());
      res.json(spellById(db, id));
    }),
  );

  router.patch(
    '/spell-library/:id/rename',
    handle((req, res) => {
      requireDm(req);
      const id = storedId(req);
      const body = z.object({ name: spellName }, 'Send {name}').safeParse(req.body);
      if (!body.success) throw new HttpError(400, firstIssue(body.error));
      const spell = spellById(db, id)!;
      const other = spellIdByKey(db, body.data.name, String(spell.edition ?? ''));
      if (other !== undefined && other !== id) throw new HttpError(409, `Another spell is already named "${body.data.name}"`);
      renameSpell(db, id, body.data.name, now().toISOString());
      res.json(spellById(db, id));
    }),
  );

  router.delete(
    '/spell-library/:id',
    handle((req, res) => {
      requireDm(req);
      const id = storedId(req);
      deleteSpell(db, id);
      res.status(204).end();
    }),
  );

  return router;
}
