// The terrain library over HTTP: list, create with an image, edit (walls
// included), delete, and export/import as one JSON file carrying its images.
//
// The library is shared by every session on this server: a DM of any session
// may change it (a piece bound to one session only by that session's DM).
// Reads are open.
import { randomBytes } from 'node:crypto';
import { readFile, mkdir, unlink } from 'node:fs/promises';
import path from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { z } from 'zod';
import { hasAnyDmProof, hasDmProof } from '../auth/dm-cookie';
import { errorMessage, type Logger } from '../log';
import type { ImageInfo } from '../media/images';
import { MAX_TERRAIN_NAME, terrainImageInfo, terrainName, terrainSize, terrainWalls, firstIssue } from '../media/terrain-file';
import { runImport } from '../imports/run';
import type { TerrainFileInput } from '../imports/jobs';
import type { Db } from '../store/db';
import {
  deleteTerrain,
  insertTerrain,
  insertTerrainPieces,
  listTerrain,
  terrainById,
  terrainImageInUse,
  terrainRecord,
  updateTerrain,
  type TerrainFields,
  type TerrainLibraryRow,
} from '../store/terrain';
import { HttpError, byteSize, handle, positiveId } from './common';
import { DM_REQUIRED } from './dm-only';
import { writeNewFile } from '../store/files';

export interface TerrainRoutesDeps {
  db: Db;
  dataDir: string;
  cookieSecret: Buffer;
  logger: Logger;
  /** Largest accepted image in bytes; 20 MB unless set. */
  maxImageBytes?: number;
}

export { MAX_TERRAIN_NAME };
/** The import route's JSON body limit: the whole library with its images. */
export const TERRAIN_IMPORT_PATH = '/terrain/library/import';
export const MAX_TERRAIN_IMPORT_BYTES = 200 * 1024 * 1024;
const DEFAULT_MAX_IMAGE = 20 * 1024 * 1024;
// Images this router named itself: the only files it deletes or exports.
const STORED_IMAGE = /^terrain\/[0-9a-f]{32}\.(png|jpg|webp|gif)$/;
const EXPORT_FORMAT = 'wyrmhold-terrain';

const patchBody = z.object(
  {
    name: z.string('name must be text').optional(),
    default_w: terrainSize('default_w').optional(),
    default_h: terrainSize('default_h').optional(),
    hide_until_revealed: z.boolean('hide_until_revealed must be true or false').optional(),
    custom_walls: terrainWalls.optional(),
  },
  'Send a JSON object',
);

function formSize(value: unknown, field: string): number {
  if (value === undefined || value === '') return 1;
  const parsed = terrainSize(field).safeParse(typeof value === 'string' ? Number(value) : NaN);
  if (!parsed.success) throw new HttpError(400, firstIssue(parsed.error));
  return parsed.data;
}

function formFlag(value: unknown): boolean {
  if (value === undefined || value === '' || value === 'false') return false;
  if (value === 'true') return true;
  throw new HttpError(400, 'hide_until_revealed must be "true" or "false"');
}

/** An image's header checked; a refusal names `label`. */
const imageOf = terrainImageInfo;

export function terrainRoutes(deps: TerrainRoutesDeps): express.Router {
  const { db, dataDir, cookieSecret, logger } = deps;
  const maxImageBytes = deps.maxImageBytes ?? DEFAULT_MAX_IMAGE;
  const uploadsDir = path.join(dataDir, 'uploads');
  const router = express.Router();

  const form = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxImageBytes, files: 1, fields: 10, fieldSize: 4096, parts: 11 },
  }).single('image');

  /** A DM proof for the piece's session, or for the shared library one of any session here. */
  function isDm(req: Request, sessionId: number | null): boolean {
    if (sessionId !== null) return hasDmProof(req, cookieSecret, sessionId);
    return hasAnyDmProof(req, cookieSecret, db);
  }

  function readForm(req: Request, res: Response): Promise<void> {
    return new Promise((resolve, reject) => {
      form(req, res, (err: unknown) => {
        if (!err) return resolve();
        if (err instanceof multer.MulterError) {
          if (err.code === 'LIMIT_FILE_SIZE') return reject(new HttpError(413, `The image is too large (at most ${byteSize(maxImageBytes)})`));
          if (err.code === 'LIMIT_UNEXPECTED_FILE' || err.code === 'LIMIT_FILE_COUNT') {
            return reject(new HttpError(400, `Unexpected file field "${err.field ?? ''}"; send one file as "image"`));
          }
          return reject(new HttpError(400, `The upload was refused: ${err.message}`));
        }
        reject(new HttpError(400, `The upload could not be read: ${errorMessage(err)}`));
      });
    });
  }

  function storedRow(req: Request): TerrainLibraryRow {
    const id = positiveId(req.params.id);
    const row = id === undefined ? undefined : terrainById(db, id);
    if (!row) throw new HttpError(404, 'Terrain piece not found');
    if (!isDm(req, row.session_id)) throw new HttpError(403, DM_REQUIRED);
    return row;
  }

  /** Writes every image under a fresh name, then runs `store`; on any failure no file stays. */
  async function withImages<T>(images: { bytes: Buffer; info: ImageInfo }[], store: (paths: string[]) => T): Promise<T> {
    const written: string[] = [];
    try {
      await mkdir(path.join(uploadsDir, 'terrain'), { recursive: true });
      for (const image of images) {
        const imagePath = `terrain/${randomBytes(16).toString('hex')}.${image.info.ext}`;
        await writeNewFile(path.join(uploadsDir, imagePath), image.bytes);
        written.push(imagePath);
      }
      return store(written);
    } catch (err) {
      await Promise.all(written.map((p) => unlink(path.join(uploadsDir, p)).catch(() => {})));
      throw err;
    }
  }

  async function dropImage(imagePath: string): Promise<void> {
    if (!STORED_IMAGE.test(imagePath) || terrainImageInUse(db, imagePath)) return;
    try {
      await unlink(path.join(uploadsDir, imagePath));
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== 'ENOENT') {
        logger.warn('could not remove a terrain image', { imagePath, error: errorMessage(err) });
      }
    }
  }

  const importBody = express.raw({ type: () => true, limit: MAX_TERRAIN_IMPORT_BYTES });

  /** The import body as bytes with its charset, read here with its own size limit; decoded in the worker. */
  async function readImportFile(req: Request, res: Response): Promise<TerrainFileInput['file']> {
    await new Promise<void>((resolve, reject) => {
      importBody(req, res, (err: unknown) => {
        if (!err) return resolve();
        const type = (err as { type?: unknown }).type;
        if (type === 'entity.too.large') reject(new HttpError(413, `The file is too large (at most ${byteSize(MAX_TERRAIN_IMPORT_BYTES)})`));
        else reject(new HttpError(400, `The file could not be read: ${errorMessage(err)}`));
      });
    });
    // Already parsed when another parser took the body first.
    if (!Buffer.isBuffer(req.body)) return { parsed: req.body };
    const charset = /;\s*charset\s*=\s*"?([^";\s]+)"?/i.exec(req.headers['content-type'] ?? '')?.[1];
    return { bytes: req.body, charset: charset?.toLowerCase() ?? 'utf-8' };
  }

  router.get(
    '/terrain/library',
    handle((req, res) => {
      const given = req.query.session_id;
      const sessionId = given === undefined ? undefined : positiveId(given);
      if (given !== undefined && sessionId === undefined) throw new HttpError(400, 'session_id must be a session id');
      res.json(listTerrain(db, sessionId).map(terrainRecord));
    }),
  );

  router.post(
    '/terrain/library',
    handle(async (req, res) => {
      // Checked before the body is read: a stranger's upload is never buffered.
      if (!isDm(req, null)) throw new HttpError(403, DM_REQUIRED);
      if (!req.is('multipart/form-data')) throw new HttpError(400, 'Send the piece as multipart/form-data');
      await readForm(req, res);
      const body = (req.body ?? {}) as Record<string, unknown>;
      const parsedName = terrainName.safeParse(body.name);
      if (!parsedName.success) throw new HttpError(400, firstIssue(parsedName.error));
      const fields: TerrainFields = {
        name: parsedName.data,
        default_w: formSize(body.default_w, 'default_w'),
        default_h: formSize(body.default_h, 'default_h'),
        hide_until_revealed: formFlag(body.hide_until_revealed),
        custom_walls: null,
      };
      if (!req.file) throw new HttpError(400, 'No image was sent (form field "image")');
      const bytes = req.file.buffer;
      const info = imageOf(bytes, '');
      const id = await withImages([{ bytes, info }], ([imagePath]) => insertTerrain(db, fields, imagePath!));
      logger.info('terrain piece created', { terrainId: id });
      res.status(201).json(terrainRecord(terrainById(db, id)!));
    }),
  );

  router.get(
    '/terrain/library/export',
    handle(async (_req, res) => {
      const pieces = [];
      for (const row of listTerrain(db)) {
        let bytes: Buffer;
        try {
          if (!STORED_IMAGE.test(row.lib_image_path)) throw new Error('not a stored image');
          bytes = await readFile(path.join(uploadsDir, row.lib_image_path));
        } catch (err) {
          // A piece whose image is gone cannot be imported anywhere: left out, and logged.
          logger.warn('terrain piece left out of the export', { terrainId: row.id, error: errorMessage(err) });
          continue;
        }
        const record = terrainRecord(row);
        const mime = imageOf(bytes, '').mime;
        pieces.push({
          name: record.name,
          default_w: record.default_w,
          default_h: record.default_h,
          hide_until_revealed: record.hide_until_revealed,
          custom_walls: record.custom_walls,
          image: `data:${mime};base64,${bytes.toString('base64')}`,
        });
      }
      res.setHeader('Content-Disposition', 'attachment; filename="terrain-library.json"');
      res.json({ format: EXPORT_FORMAT, version: 1, terrain: pieces });
    }),
  );

  router.post(
    TERRAIN_IMPORT_PATH,
    handle(async (req, res) => {
      if (!isDm(req, null)) throw new HttpError(403, DM_REQUIRED);
      if (!req.is('application/json')) throw new HttpError(400, 'Send the export file as a JSON body');
      const file = await readImportFile(req, res);
      // Every entry is checked before anything is written: all or nothing.
      const pieces = await runImport('terrainFile', { file, maxImageBytes });
      const ids = await withImages(pieces, (paths) =>
        insertTerrainPieces(
          db,
          pieces.map((p, i) => ({ fields: p.fields, imagePath: paths[i]! })),
        ),
      );
      logger.info('terrain pieces imported', { count: ids.length });
      res.json({ terrain: ids.map((id) => terrainRecord(terrainById(db, id)!)) });
    }),
  );

  router.patch(
    '/terrain/library/:id',
    handle((req, res) => {
      const row = storedRow(req);
      const body = patchBody.safeParse(req.body);
      if (!body.success) throw new HttpError(400, firstIssue(body.error));
      const current = terrainRecord(row);
      const given = body.data;
      let newName = current.name;
      if (given.name !== undefined && given.name.trim() !== '') {
        const parsed = terrainName.safeParse(given.name);
        if (!parsed.success) throw new HttpError(400, firstIssue(parsed.error));
        newName = parsed.data;
      }
      updateTerrain(db, row.id, {
        name: newName,
        default_w: given.default_w ?? current.default_w,
        default_h: given.default_h ?? current.default_h,
        hide_until_revealed: given.hide_until_revealed ?? current.hide_until_revealed,
        custom_walls: given.custom_walls === undefined ? current.custom_walls : given.custom_walls,
      });
      res.json(terrainRecord(terrainById(db, row.id)!));
    }),
  );

  router.delete(
    '/terrain/library/:id',
    handle(async (req, res) => {
      const row = storedRow(req);
      deleteTerrain(db, row.id);
      await dropImage(row.lib_image_path);
      logger.info('terrain piece deleted', { terrainId: row.id });
      res.status(204).end();
    }),
  );

  return router;
}
