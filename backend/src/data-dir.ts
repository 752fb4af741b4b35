// The data directory's folders, created and proven writable before anything is
// opened: a read-only or full disk is told as such, naming the folder, instead
// of surfacing later as a missing file or a database that "cannot be opened".
import { randomBytes } from 'node:crypto';
import { closeSync, copyFileSync, existsSync, mkdirSync, openSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';

/** Uploads being received, before an import takes them in; never served, emptied at start. */
export const INCOMING_FOLDER = 'incoming';
export const DATA_FOLDERS = ['uploads/creatures', 'uploads/maps', 'sounds/ambient', 'plugins', INCOMING_FOLDER];
export const DATABASE_FILE = 'wyrmhold.db';

export class DataDirError extends Error {
  constructor(
    readonly directory: string,
    readonly reason: string,
  ) {
    super(`cannot write to ${directory}: ${reason}`);
  }
}

const REASONS: Record<string, string> = {
  EROFS: 'the file system is mounted read-only',
  EACCES: 'permission denied',
  EPERM: 'operation not permitted',
  ENOSPC: 'the disk is full',
  EDQUOT: 'the disk quota is used up',
  ENOTDIR: 'a file stands where a folder should be',
  EEXIST: 'a file stands where a folder should be',
  ENOENT: 'a folder on its path is missing',
};

function reasonOf(err: unknown): string {
  const { code, message } = err as NodeJS.ErrnoException;
  const known = code ? REASONS[code] : undefined;
  return known ? `${known} (${code})` : message;
}

/** Creates `dir` one level at a time: a recursive mkdir reports a read-only parent as ENOENT. */
function makeFolders(dir: string): void {
  if (existsSync(dir)) return;
  makeFolders(path.dirname(dir));
  mkdirSync(dir);
}

function writable(dir: string): void {
  try {
    makeFolders(dir);
    const probe = path.join(dir, `.write-probe-${randomBytes(6).toString('hex')}`);
    writeFileSync(probe, 'x');
    unlinkSync(probe);
  } catch (err) {
    throw new DataDirError(dir, reasonOf(err));
  }
}

/**
 * Creates the folders the server stores files in, checks each can be written,
 * and gives players their default portrait. Throws DataDirError naming the
 * first folder or file that cannot be written.
 */
export function prepareDataDir(dataDir: string, defaultPortrait: string): void {
  writable(dataDir);
  // Left over only when the server stopped in the middle of an import.
  try {
    rmSync(path.join(dataDir, INCOMING_FOLDER), { recursive: true, force: true });
  } catch (err) {
    throw new DataDirError(path.join(dataDir, INCOMING_FOLDER), reasonOf(err));
  }
  for (const folder of DATA_FOLDERS) writable(path.join(dataDir, folder));
  // An existing database may itself be read-only while its folder is not.
  for (const name of [DATABASE_FILE, `${DATABASE_FILE}-wal`, `${DATABASE_FILE}-shm`]) {
    const file = path.join(dataDir, name);
    if (!existsSync(file)) continue;
    try {
      closeSync(openSync(file, 'r+'));
    } catch (err) {
      throw new DataDirError(file, reasonOf(err));
    }
  }
  const portrait = path.join(dataDir, 'uploads', 'creatures', 'default_player.png');
  try {
    if (!existsSync(portrait)) copyFileSync(defaultPortrait, portrait);
  } catch (err) {
    throw new DataDirError(path.dirname(portrait), reasonOf(err));
  }
}
