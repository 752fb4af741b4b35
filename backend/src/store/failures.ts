// Storage failures a user can act on, told in words instead of a bare error:
// a full disk or a data directory that became read-only. Both SQLite and the
// file system report them by code.

export const DISK_FULL = 'The server could not save: its disk is full.';
export const READ_ONLY = 'The server could not save: its data directory is read-only.';
export const NOT_SAVED = 'The server could not save this change.';

export interface StorageFailure {
  /** HTTP status that says it: 507 Insufficient Storage, 503 for a read-only store. */
  status: number;
  message: string;
}

const codeOf = (err: unknown): string =>
  typeof err === 'object' && err !== null && typeof (err as { code?: unknown }).code === 'string'
    ? (err as { code: string }).code
    : '';

/** A full disk or read-only store behind `err`, or undefined for any other error. */
export function storageFailure(err: unknown): StorageFailure | undefined {
  const code = codeOf(err);
  // SQLite reports ENOSPC as SQLITE_FULL (extended codes add a suffix).
  if (code === 'ENOSPC' || code === 'EDQUOT' || code.startsWith('SQLITE_FULL')) return { status: 507, message: DISK_FULL };
  if (code === 'EROFS' || code.startsWith('SQLITE_READONLY')) return { status: 503, message: READ_ONLY };
  return undefined;
}
