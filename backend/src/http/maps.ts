// A session's maps over HTTP: list, image upload, rename, floor label, delete,
// the map state bundle, and the import of a universal battle-map export.
import { randomBytes } from 'node:crypto';
import { mkdir, unlink } from 'node:fs/promises';
import path from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { z } from 'zod';
import type { Participant } from '../../../frontend/protocol/visibility';
import { hasAnyDmProof, hasDmProof } from '../auth/dm-cookie';
import { errorMessage, type Logger } from '../log';
import { Dd2vttError } from '../media/dd2vtt';
import { runImport } from '../imports/run';
import { INCOMING_FOLDER } from '../data-dir';
import { DEFAULT_MAX_PIXELS, ImageError, probeImage, type ImageInfo } from '../media/images';
import type { Db } from '../store/db';
import {
  deleteMap,
  insertMap,
  insertMapWithElements,
  listMaps,
  mapById,
  mapRecord,
  mapStateBundle,
  renameMap,
  sessionExists,
  setFloorLabel,
  type NewMap,
} from '../store/maps';
import { HttpError, handle, positiveId, uploadError } from './common';
import { DM_REQUIRED, requireSessionDm, sessionDmGuard } from './dm-only';
import { writeNewFile } from '../store/files';

export interface MapRoutesDeps {
  db: Db;
  /** The data directory; images go to its uploads/maps folder. */
  dataDir: string;
  cookieSecret: Buffer;
  logger: Logger;
  /** Largest accepted upload in bytes; 100 MB unless set. */
  maxUploadBytes?: number;
  /** Largest accepted image in pixels; 100 megapixels unless set. */
  maxPixels?: number;
  now?: () => Date;
}

export const MAX_MAP_NAME = 120;
const DM_VIEWER: Participant = { role: 'dm', name: '' };
const OTHER_VIEWER: Participant = { role: 'player', name: '' };
const DEFAULT_MAX_UPLOAD = 100 * 1024 * 1024;
// Only files this router named itself are ever deleted.
const STORED_IMAGE = /^maps\/[0-9a-f]{32}\.(png|jpg|webp|gif)$/;

const mapName = z
  .string()
  .trim()
  .min(1, 'Map name cannot be empty')
  .max(MAX_MAP_NAME, `Map name is too long (at most ${MAX_MAP_NAME} characters)`);
const floorLabel = z.string().trim().max(MAX_MAP_NAME, `Floor label is too long (at most ${MAX_MAP_NAME} characters)`);
const patchBody = z
  .object({ name: mapName.optional(), floor_label: floorLabel.optional() }, 'Send a JSON object with name or floor_label')
  .refine((body) => body.name !== undefined || body.floor_label !== undefined, 'Send a name or a floor_label');

function gridSizeOf(value: unknown): number {
  if (value === undefined || value === '') return 50;
  const size = typeof value === 'string' ? Number(value) : NaN;
  if (!Number.isFinite(size) || size < 1 || size > 1000) {
    throw new HttpError(400, 'grid_size must be a number from 1 to 1000');
  }
  return size;
}

function nameOf(value: unknown, fallback: string): string {
  const parsed = mapName.safeParse(typeof value === 'string' && value.trim() !== '' ? value : fallback);
  if (!parsed.success) throw new HttpError(400, parsed.error.issues[0]?.message ?? 'Invalid map name');
  return parsed.data;
}

export function mapRoutes(deps: MapRoutesDeps): express.Router {
  const { db, dataDir, cookieSecret, logger } = deps;
  const maxBytes = deps.maxUploadBytes ?? DEFAULT_MAX_UPLOAD;
  const maxPixels = deps.maxPixels ?? DEFAULT_MAX_PIXELS;
  const now = deps.now ?? (() => new Date());
  const uploadsDir = path.join(dataDir, 'uploads');
  const router = express.Router();
  /** The session named by a request's `session_id`, whose DM the request must prove to be. */
  const dmSession = sessionDmGuard(db, cookieSecret);

  const multipart = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxBytes, files: 1, fields: 10, fieldSize: 64 * 1024, parts: 12 },
  });

  // A map export streams to a file the import worker reads: its hundred megabytes never sit on the event loop.
  const exportUpload = multer({
    storage: multer.diskStorage({ destination: path.join(dataDir, INCOMING_FOLDER) }),
    limits: { fileSize: maxBytes, files: 1, fields: 10, fieldSize: 64 * 1024, parts: 12 },
  });

  /** Reads a multipart body with one file in `field`, after a first check that the sender is a DM at all. */
  function receive(req: Request, res: Response, field: string, parser = multipart): Promise<void> {
    if (!hasAnyDmProof(req, cookieSecret, db)) return Promise.reject(new HttpError(403, DM_REQUIRED));
    if (!req.is('multipart/form-data')) {
      return Promise.reject(new HttpError(400, 'Send the file as multipart/form-data'));
    }
    return new Promise((resolve, reject) => {
      parser.single(field)(req, res, (err: unknown) => (err ? reject(uploadError(err, maxBytes, 'upload')) : resolve()));
    });
  }

  function querySession(req: Request): number {
    const sessionId = positiveId(req.query.session_id);
    if (sessionId === undefined) throw new HttpError(400, 'session_id is required');
    if (!sessionExists(db, sessionId)) throw new HttpError(404, 'Session not found');
    return sessionId;
  }

  function dmMap(req: Request) {
    const mapId = positiveId(req.params.id);
    const map = mapId === undefined ? undefined : mapById(db, mapId);
    if (!map) throw new HttpError(404, 'Map not found');
    requireSessionDm(req, cookieSecret, map.session_id);
    return map;
  }

  /** Writes the image under a fresh name, runs `insert`, and removes the file again if that fails. */
  async function storeImage(bytes: Buffer, info: ImageInfo, insert: (imagePath: string) => number): Promise<number> {
    const imagePath = `maps/${randomBytes(16).toString('hex')}.${info.ext}`;
    const file = path.join(uploadsDir, imagePath);
    await mkdir(path.dirname(file), { recursive: true });
    await writeNewFile(file, bytes);
    try {
      return insert(imagePath);
    } catch (err) {
      await unlink(file).catch(() => {});
      throw err;
    }
  }

  async function removeImage(imagePath: string | null): Promise<void> {
    if (!imagePath || !STORED_IMAGE.test(imagePath)) return;
    try {
      await unlink(path.join(uploadsDir, imagePath));
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== 'ENOENT') {
        logger.warn('could not remove a map image', { imagePath, error: errorMessage(err) });
      }
    }
  }

  router.get(
    '/maps',
    handle((req, res) => {
      res.json(listMaps(db, querySession(req)));
    }),
  );

  router.post(
    '/maps',
    handle(async (req, res) => {
      await receive(req, res, 'image');
      const body = (req.body ?? {}) as Record<string, unknown>;
      const sessionId = dmSession(req, body.session_id);
      if (!req.file) throw new HttpError(400, 'No image was sent (form field "image")');
      const name = nameOf(body.name, 'Untitled map');
      const gridSize = gridSizeOf(body.grid_size);
      let info: ImageInfo;
      try {
        info = probeImage(req.file.buffer, maxPixels);
      } catch (err) {
        if (err instanceof ImageError) throw new HttpError(400, err.message);
        throw err;
      }
      const map: Omit<NewMap, 'imagePath'> = {
        sessionId,
        name,
        width: info.width,
        height: info.height,
        gridSize,
        now: now().toISOString(),
      };
      const mapId = await storeImage(req.file.buffer, info, (imagePath) => insertMap(db, { ...map, imagePath }));
      logger.info('map uploaded', { sessionId, mapId, width: info.width, height: info.height });
      res.status(201).json(mapRecord(mapById(db, mapId)!));
    }),
  );

  router.post(
    '/dd2vtt/import',
    handle(async (req, res) => {
      await receive(req, res, 'file', exportUpload);
      const received = req.file?.path;
      if (received) res.once('close', () => void unlink(received).catch(() => {}));
      const body = (req.body ?? {}) as Record<string, unknown>;
      const sessionId = dmSession(req, body.session_id);
      if (!req.file) throw new HttpError(400, 'No export file was sent (form field "file")');
      const name = nameOf(body.name, 'Imported map');
      let scene;
      try {
        scene = await runImport('dd2vtt', { file: req.file.path, maxPixels });
      } catch (err) {
        if (err instanceof Dd2vttError) throw new HttpError(400, err.message);
        throw err;
      }
      const map: Omit<NewMap, 'imagePath'> = {
        sessionId,
        name,
        width: scene.width,
        height: scene.height,
        gridSize: scene.gridSize,
        now: now().toISOString(),
      };
      const mapId = await storeImage(scene.image, scene.imageInfo, (imagePath) =>
        insertMapWithElements(db, { ...map, imagePath }, scene),
      );
      logger.info('map imported', {
        sessionId,
        mapId,
        walls: scene.walls.length,
        doors: scene.doors.length,
        lights: scene.lights.length,
      });
      res.status(201).json({ map: mapRecord(mapById(db, mapId)!) });
    }),
  );

  router.patch(
    '/maps/:id',
    handle((req, res) => {
      const map = dmMap(req);
      const body = patchBody.safeParse(req.body);
      if (!body.success) throw new HttpError(400, body.error.issues[0]?.message ?? 'Invalid request');
      db.transaction(() => {
        if (body.data.name !== undefined) renameMap(db, map.id, body.data.name);
        if (body.data.floor_label !== undefined) setFloorLabel(db, map.id, body.data.floor_label);
      })();
      res.json(mapRecord(mapById(db, map.id)!));
    }),
  );

  router.delete(
    '/maps/:id',
    handle(async (req, res) => {
      const map = dmMap(req);
      deleteMap(db, map.id);
      await removeImage(map.image_path);
      logger.info('map deleted', { sessionId: map.session_id, mapId: map.id });
      res.status(204).end();
    }),
  );

  router.get(
    '/maps/:id/state',
    handle((req, res) => {
      const sessionId = querySession(req);
      const mapId = positiveId(req.params.id);
      const map = mapId === undefined ? undefined : mapById(db, mapId);
      if (!map || map.session_id !== sessionId) throw new HttpError(404, 'Map not found in this session');
      // Whoever is not this session's DM sees what a player sees.
      const viewer = hasDmProof(req, cookieSecret, sessionId) ? DM_VIEWER : OTHER_VIEWER;
      res.json(mapStateBundle(db, map.id, viewer));
    }),
  );

  return router;
}
