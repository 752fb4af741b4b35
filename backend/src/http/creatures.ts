// The creature library over HTTP: list, read, create and save (whole or in
// part, with an optional portrait), delete, export and import.
//
// Who may change what: the DM of the creature's session, or for the shared
// library a DM of any session on this server. Players have no login, so a
// player is known by the name they play under: without DM proof, a request may
// create a player character only when it carries `is_player_character` true and
// its `player_owner`, and may save a stored player character only when it names
// the same `player_owner` (a body cannot hand a character to someone else or
// turn it into a DM creature). Granting or spending an inspiration die (a body
// of `inspiration_die` alone) is open on any player character, as one player's
// bard grants it to another's character. Reads are open.
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, unlink } from 'node:fs/promises';
import path from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { hasAnyDmProof, hasDmProof } from '../auth/dm-cookie';
import { errorMessage, type Logger } from '../log';
import { ImageError, probeImage } from '../media/images';
import {
  creatureById,
  creatureRowById,
  deleteCreature,
  imagePathInUse,
  insertCreature,
  insertCreatures,
  listCreatures,
  updateCreature,
  type CreatureRow,
} from '../store/creatures';
import type { Db } from '../store/db';
import { FieldError, formChanges, INSPIRATION_DIE, jsonChanges } from '../content/creature-fields';
import { HttpError, byteSize, exportIds, handle, positiveId, uploadError } from './common';
import { DM_REQUIRED } from './dm-only';
import { writeNewFile } from '../store/files';

export interface CreatureRoutesDeps {
  db: Db;
  dataDir: string;
  cookieSecret: Buffer;
  logger: Logger;
  /** Largest accepted portrait in bytes; 10 MB unless set. */
  maxImageBytes?: number;
  /** Largest accepted import file in bytes; 20 MB unless set. */
  maxImportBytes?: number;
  now?: () => Date;
}

const NOT_YOURS = "Only the DM or the character's player may change this creature";
const MAX_PORTRAIT_PIXELS = 25_000_000;
const MAX_IDS = 1000;
const MAX_SEARCH = 200;
const MAX_RECORD_TEXT = 8 * 1024 * 1024;
// Portraits this router named itself: the only files it ever deletes, and the
// only stored paths an import may carry over.
const STORED_PORTRAIT = /^creatures\/[0-9a-f]{32}\.(png|jpg|webp|gif)$/;
const KNOWN_PORTRAIT = /^creatures\/(?:[0-9a-f]{32}\.(?:png|jpg|webp|gif)|default_player\.png)$/;





const asText = (value: unknown) => (typeof value === 'string' ? value.trim() : undefined);

export function creatureRoutes(deps: CreatureRoutesDeps): express.Router {
  const { db, dataDir, cookieSecret, logger } = deps;
  const maxImageBytes = deps.maxImageBytes ?? 10 * 1024 * 1024;
  const maxImportBytes = deps.maxImportBytes ?? 20 * 1024 * 1024;
  const now = deps.now ?? (() => new Date());
  const uploadsDir = path.join(dataDir, 'uploads');
  const router = express.Router();

  // A whole record is about a hundred parts; spell and inventory lists can be long.
  const recordForm = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxImageBytes, files: 1, fields: 500, fieldSize: 2 * 1024 * 1024, parts: 501 },
  }).single('image');
  // Bounds the whole body too, not only each part: the portrait and the text of one record.
  const maxRecordBody = maxImageBytes + MAX_RECORD_TEXT;
  const importForm = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxImportBytes, files: 1, fields: 10, fieldSize: 1024, parts: 11 },
  }).single('file');

  const read = (req: Request, res: Response, parser: express.RequestHandler, maxBytes: number) =>
    new Promise<void>((resolve, reject) => {
      parser(req, res, (err: unknown) => (err ? reject(uploadError(err, maxBytes, 'request')) : resolve()));
    });

  /** A DM proof for the creature's session, or for the shared library one of any session here. */
  function isDm(req: Request, sessionId: number | null): boolean {
    if (sessionId !== null) return hasDmProof(req, cookieSecret, sessionId);
    return hasAnyDmProof(req, cookieSecret, db);
  }

  /** The changes a save request carries, and the portrait bytes when one was sent. */
  async function saveBody(req: Request, res: Response): Promise<{ changes: Record<string, unknown>; image?: Buffer }> {
    try {
      if (req.is('multipart/form-data')) {
        if (Number(req.headers['content-length'] ?? 0) > maxRecordBody) {
          throw new HttpError(413, `The request is too large (at most ${byteSize(maxRecordBody)})`);
        }
        await read(req, res, recordForm, maxImageBytes);
        return { changes: formChanges((req.body ?? {}) as Record<string, unknown>), image: req.file?.buffer };
      }
      if (req.is('application/json')) return { changes: jsonChanges(req.body) };
    } catch (err) {
      if (err instanceof FieldError) throw new HttpError(400, err.message);
      throw err;
    }
    throw new HttpError(400, 'Send the creature as multipart/form-data or JSON');
  }

  function portraitInfo(bytes: Buffer) {
    try {
      return probeImage(bytes, MAX_PORTRAIT_PIXELS);
    } catch (err) {
      if (err instanceof ImageError) throw new HttpError(400, err.message);
      throw err;
    }
  }

  /** Writes the portrait under a fresh name and runs `store`; the file goes again if that fails. */
  async function withPortrait<T>(bytes: Buffer | undefined, store: (imagePath?: string) => T): Promise<T> {
    if (!bytes) return store();
    const info = portraitInfo(bytes);
    const imagePath = `creatures/${randomBytes(16).toString('hex')}.${info.ext}`;
    const file = path.join(uploadsDir, imagePath);
    await mkdir(path.dirname(file), { recursive: true });
    await writeNewFile(file, bytes);
    try {
      return store(imagePath);
    } catch (err) {
      await unlink(file).catch(() => {});
      throw err;
    }
  }

  /** Removes a portrait this router stored once nothing shows it any more. */
  async function dropPortrait(imagePath: unknown): Promise<void> {
    if (typeof imagePath !== 'string' || !STORED_PORTRAIT.test(imagePath) || imagePathInUse(db, imagePath)) return;
    try {
      await unlink(path.join(uploadsDir, imagePath));
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== 'ENOENT') {
        logger.warn('could not remove a portrait', { imagePath, error: errorMessage(err) });
      }
    }
  }

  function storedRow(req: Request): CreatureRow {
    const id = positiveId(req.params.id);
    const row = id === undefined ? undefined : creatureRowById(db, id);
    if (!row) throw new HttpError(404, 'Creature not found');
    return row;
  }

  function checkSave(req: Request, row: CreatureRow, changes: Record<string, unknown>, image: Buffer | undefined): void {
    if (isDm(req, row.session_id)) return;
    const owner = row.player_owner?.trim() ?? '';
    if (row.is_player_character !== 1 || owner === '') throw new HttpError(403, DM_REQUIRED);
    const fields = Object.keys(changes);
    if (fields.length === 1 && fields[0] === 'inspiration_die' && !image) {
      const die = changes.inspiration_die;
      if (typeof die !== 'string' || !INSPIRATION_DIE.test(die)) {
        throw new HttpError(400, 'inspiration_die must be d4, d6, d8, d10, d12 or empty');
      }
      return;
    }
    if (asText(changes.player_owner) !== owner) throw new HttpError(403, NOT_YOURS);
    if ('is_player_character' in changes && changes.is_player_character !== true) throw new HttpError(403, NOT_YOURS);
  }


  router.get(
    '/creatures',
    handle((req, res) => {
      const search = req.query.search;
      const filter = req.query.filter;
      const owner = req.query.player_owner;
      if (search !== undefined && (typeof search !== 'string' || search.length > MAX_SEARCH)) {
        throw new HttpError(400, 'search must be one text');
      }
      if (filter !== undefined && filter !== 'monsters' && filter !== 'characters') {
        throw new HttpError(400, 'filter must be "monsters" or "characters"');
      }
      if (owner !== undefined && typeof owner !== 'string') throw new HttpError(400, 'player_owner must be one text');
      res.json(
        listCreatures(db, {
          search: search?.trim() || undefined,
          filter,
          playerOwner: owner === undefined ? undefined : owner.trim(),
        }),
      );
    }),
  );

  router.get(
    '/creatures/export',
    handle((req, res) => {
      const ids = exportIds(req.query.ids, MAX_IDS, 'creature');
      const creatures = ids.map((id) => {
        const record = creatureById(db, id);
        if (!record) throw new HttpError(404, `Creature ${id} not found`);
        return record;
      });
      const day = now().toISOString().slice(0, 10);
      res.setHeader('Content-Disposition', `attachment; filename="tokens-export-${day}.json"`);
      res.json({ format: 'wyrmhold-creatures', version: 1, creatures });
    }),
  );

  router.get(
    '/creatures/:id',
    handle((req, res) => {
      res.json(creatureById(db, storedRow(req).id));
    }),
  );

  router.post(
    '/creatures',
    handle(async (req, res) => {
      const { changes, image } = await saveBody(req, res);
      if (typeof changes.name !== 'string') throw new HttpError(400, 'Name is required');
      if (!isDm(req, null)) {
        if (changes.is_player_character !== true || !asText(changes.player_owner)) {
          throw new HttpError(403, `${DM_REQUIRED}; a player may create only their own character`);
        }
      }
      const id = await withPortrait(image, (imagePath) =>
        insertCreature(db, imagePath ? { ...changes, image_path: imagePath } : changes, now().toISOString()),
      );
      logger.info('creature created', { creatureId: id });
      res.status(201).json(creatureById(db, id));
    }),
  );

  router.put(
    '/creatures/:id',
    handle(async (req, res) => {
      const row = storedRow(req);
      const { changes, image } = await saveBody(req, res);
      checkSave(req, row, changes, image);
      const record = await withPortrait(image, (imagePath) =>
        updateCreature(db, row.id, imagePath ? { ...changes, image_path: imagePath } : changes, now().toISOString()),
      );
      if (!record) throw new HttpError(404, 'Creature not found');
      if (image) await dropPortrait(row.image_path);
      res.json(record);
    }),
  );

  router.delete(
    '/creatures/:id',
    handle(async (req, res) => {
      const row = storedRow(req);
      if (!isDm(req, row.session_id)) throw new HttpError(403, DM_REQUIRED);
      deleteCreature(db, row.id);
      await dropPortrait(row.image_path);
      logger.info('creature deleted', { creatureId: row.id });
      res.status(204).end();
    }),
  );

  router.post(
    '/creatures/import',
    handle(async (req, res) => {
      if (!isDm(req, null)) throw new HttpError(403, DM_REQUIRED);
      if (!req.is('multipart/form-data')) throw new HttpError(400, 'Send the file as multipart/form-data');
      await read(req, res, importForm, maxImportBytes);
      if (!req.file) throw new HttpError(400, 'No file was sent (form field "file")');
      let parsed: unknown;
      try {
        parsed = JSON.parse(req.file.buffer.toString('utf8'));
      } catch {
        throw new HttpError(400, 'The file is not JSON');
      }
      const list: unknown =
        parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as { creatures?: unknown }).creatures : parsed;
      if (!Array.isArray(list) || list.length === 0) throw new HttpError(400, 'The file holds no creatures');
      if (list.length > MAX_IDS) throw new HttpError(400, `The file holds more than ${MAX_IDS} creatures`);
      const records = list.map((entry: unknown, index) => {
        try {
          const record = jsonChanges(entry);
          if (typeof record.name !== 'string') throw new FieldError('Name is required');
          // A portrait comes along only when it is one stored here.
          const imagePath = (entry as Record<string, unknown>).image_path;
          if (typeof imagePath === 'string' && KNOWN_PORTRAIT.test(imagePath) && existsSync(path.join(uploadsDir, imagePath))) {
            record.image_path = imagePath;
          }
          return record;
        } catch (err) {
          if (err instanceof FieldError) throw new HttpError(400, `Creature ${index + 1} of the file: ${err.message}`);
          throw err;
        }
      });
      const ids = insertCreatures(db, records, now().toISOString());
      logger.info('creatures imported', { count: ids.length });
      res.json({ imported: ids.length });
    }),
  );

  return router;
}
