// Sound files over HTTP: list the one-shots (category folder/file) and the
// ambience files, upload audio into a category, delete by relative path. The
// files live in the data directory's sounds/ folder, which /sounds/ serves.
// Sounds are shared by every session here: a change needs the proof of login
// of a DM of any session; the lists are open.
import { randomBytes } from 'node:crypto';
import { lstat, mkdir, readdir, unlink } from 'node:fs/promises';
import path from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { errorMessage, type Logger } from '../log';
import { sniffAudio } from '../media/audio';
import type { Db } from '../store/db';
import { HttpError, byteSize, handle } from './common';
import { dmGuard } from './dm-only';
import { writeNewFile } from '../store/files';

export interface SoundRoutesDeps {
  db: Db;
  /** The data directory; sounds go to its sounds/ folder. */
  dataDir: string;
  cookieSecret: Buffer;
  logger: Logger;
  /** Largest accepted upload in bytes; 50 MB unless set. */
  maxSoundBytes?: number;
}

export const AMBIENT = 'ambient';
const MAX_CATEGORY = 40;
const MAX_BASE_NAME = 80;
const NOT_AUDIO = 'The file is not audio this server plays (MP3, OGG, WAV, FLAC, M4A/AAC or WebM)';


/** The folder a typed category lands in, as the sound board sends it; "other" when nothing is left. */
export function soundCategory(text: string): string {
  const slug = text
    .trim()
    .toLowerCase()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9_-]/g, '')
    .slice(0, MAX_CATEGORY);
  return slug === '' ? 'other' : slug;
}

/** A safe stored name from the uploaded one: its own words kept (the board shows them), everything else dropped. */
export function soundBaseName(original: string): string {
  const base = path.basename(original.replace(/\\/g, '/')).replace(/\.[^.]*$/, '');
  const safe = base
    .replace(/\s+/g, '_')
    .replace(/[^A-Za-z0-9_-]/g, '')
    .replace(/^[-_]+/, '')
    .slice(0, MAX_BASE_NAME);
  return safe === '' ? 'sound' : safe;
}

// One path segment of a stored sound: no traversal, no separators, no hidden files.
const SAFE_SEGMENT = /^[^/\\\0.][^/\\\0]*$/;


async function filesIn(dir: string): Promise<string[]> {
  try {
    const entries = await readdir(dir, { withFileTypes: true });
    return entries.filter((e) => e.isFile() && !e.name.startsWith('.')).map((e) => e.name);
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === 'ENOENT') return [];
    throw err;
  }
}

const byName = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

export function soundRoutes(deps: SoundRoutesDeps): express.Router {
  const { db, dataDir, cookieSecret, logger } = deps;
  const maxBytes = deps.maxSoundBytes ?? 50 * 1024 * 1024;
  const soundsDir = path.join(dataDir, 'sounds');
  const router = express.Router();

  const upload = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: maxBytes, files: 1, fields: 5, fieldSize: 1024, parts: 6 },
  }).single('file');

  const requireDm = dmGuard(db, cookieSecret);

  function receive(req: Request, res: Response): Promise<void> {
    if (!req.is('multipart/form-data')) return Promise.reject(new HttpError(400, 'Send the sound as multipart/form-data'));
    return new Promise((resolve, reject) => {
      upload(req, res, (err: unknown) => {
        if (!err) return resolve();
        if (err instanceof multer.MulterError) {
          if (err.code === 'LIMIT_FILE_SIZE') return reject(new HttpError(413, `The file is too large (at most ${byteSize(maxBytes)})`));
          if (err.code === 'LIMIT_UNEXPECTED_FILE' || err.code === 'LIMIT_FILE_COUNT') {
            return reject(new HttpError(400, `Unexpected file field "${err.field ?? ''}"; send one file as "file"`));
          }
          return reject(new HttpError(400, `The upload was refused: ${err.message}`));
        }
        reject(new HttpError(400, `The upload could not be read: ${errorMessage(err)}`));
      });
    });
  }

  /** Writes under a name not yet taken in `dir`; answers the name used. */
  async function storeNew(dir: string, base: string, ext: string, bytes: Buffer): Promise<string> {
    await mkdir(dir, { recursive: true });
    for (let attempt = 0; ; attempt++) {
      const name = attempt === 0 ? `${base}.${ext}` : `${base}-${randomBytes(4).toString('hex')}.${ext}`;
      try {
        await writeNewFile(path.join(dir, name), bytes);
        return name;
      } catch (err) {
        if ((err as NodeJS.ErrnoException).code !== 'EEXIST' || attempt >= 5) throw err;
      }
    }
  }


  router.get(
    '/sounds',
    handle(async (_req, res) => {
      const list = await filesIn(soundsDir);
      const entries = await readdir(soundsDir, { withFileTypes: true }).catch(() => []);
      for (const entry of entries) {
        if (!entry.isDirectory() || entry.name === AMBIENT || entry.name.startsWith('.')) continue;
        for (const file of await filesIn(path.join(soundsDir, entry.name))) list.push(`${entry.name}/${file}`);
      }
      res.json(list.sort(byName));
    }),
  );

  router.get(
    '/sounds/ambient',
    handle(async (_req, res) => {
      res.json((await filesIn(path.join(soundsDir, AMBIENT))).sort(byName));
    }),
  );

  router.post(
    '/sounds/upload',
    handle(async (req, res) => {
      // Checked before the body is read: nobody else gets to send a large file.
      requireDm(req);
      await receive(req, res);
      const body = (req.body ?? {}) as Record<string, unknown>;
      if (!req.file) throw new HttpError(400, 'No file was sent (form field "file")');
      const ext = sniffAudio(req.file.buffer);
      if (!ext) throw new HttpError(400, NOT_AUDIO);
      const category = soundCategory(typeof body.category === 'string' ? body.category : '');
      const name = await storeNew(path.join(soundsDir, category), soundBaseName(req.file.originalname), ext, req.file.buffer);
      const relative = `${category}/${name}`;
      logger.info('sound uploaded', { path: relative, bytes: req.file.size });
      res.status(201).json({ path: category === AMBIENT ? name : relative, category });
    }),
  );

  router.delete(
    '/sounds/*path',
    handle(async (req, res) => {
      requireDm(req);
      const raw = (req.params as { path?: unknown }).path;
      const segments = Array.isArray(raw) ? (raw as string[]) : [String(raw)];
      if (segments.length > 2 || !segments.every((s) => SAFE_SEGMENT.test(s) && s !== '..')) {
        throw new HttpError(400, 'A sound is named by its folder and file name, without "..", "\\" or a leading "/"');
      }
      const file = path.join(soundsDir, ...segments);
      if (path.relative(soundsDir, file).startsWith('..') || path.dirname(path.relative(soundsDir, file)).includes('..')) {
        throw new HttpError(400, 'The path leaves the sounds folder');
      }
      // Only regular files: a folder or a link pointing elsewhere is never removed.
      const info = await lstat(file).catch(() => undefined);
      if (!info?.isFile()) throw new HttpError(404, 'Sound not found');
      await unlink(file);
      logger.info('sound deleted', { path: segments.join('/') });
      res.status(204).end();
    }),
  );

  return router;
}
