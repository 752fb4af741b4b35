// What every API router shares: known errors that cross the wire as {error},
// id parsing, upload error texts and the list of ids of an export.
import type { Request, Response } from 'express';
import multer from 'multer';
import { FieldError } from '../content/field-error';
import { errorMessage } from '../log';
import { byteSize } from './byte-size';
import { HttpError } from './http-error';
import { storageFailure } from '../store/failures';

export { HttpError };

/**
 * Runs a route; an HttpError becomes its status and {error}, a refused field
 * of content a 400, anything else goes to the error handler.
 */
export const handle =
  (fn: (req: Request, res: Response) => Promise<void> | void) =>
  async (req: Request, res: Response): Promise<void> => {
    try {
      await fn(req, res);
    } catch (thrown) {
      const err = thrown instanceof FieldError ? new HttpError(400, thrown.message) : thrown;
      if (!(err instanceof HttpError)) throw err;
      res.status(err.status).json({ error: err.message });
    }
  };

export function positiveId(value: unknown): number | undefined {
  if (typeof value !== 'string' || !/^\d{1,15}$/.test(value)) return undefined;
  const id = Number(value);
  return id > 0 ? id : undefined;
}

export { byteSize };

/** The error for a multipart body multer refused; `what` names it in the text ("request", "upload"). */
export function uploadError(err: unknown, maxBytes: number, what: string): HttpError {
  if (err instanceof multer.MulterError) {
    switch (err.code) {
      case 'LIMIT_FILE_SIZE':
        return new HttpError(413, `The file is too large (at most ${byteSize(maxBytes)})`);
      case 'LIMIT_UNEXPECTED_FILE':
      case 'LIMIT_FILE_COUNT':
        return new HttpError(400, `Unexpected file field "${err.field ?? ''}"; send one file`);
      default:
        return new HttpError(400, `The ${what} was refused: ${err.message}`);
    }
  }
  const storage = storageFailure(err);
  if (storage) return new HttpError(storage.status, storage.message);
  return new HttpError(400, `The ${what} could not be read: ${errorMessage(err)}`);
}

/** The `ids` query of an export: comma-separated ids, at most `max`. */
export function exportIds(query: unknown, max: number, what: string): number[] {
  const parts = typeof query === 'string' ? query.split(',').map((p) => p.trim()) : [];
  const ids = parts.map(positiveId);
  if (parts.length === 0 || parts.length > max || ids.some((id) => id === undefined)) {
    throw new HttpError(400, `ids must be ${what} ids separated by commas`);
  }
  return ids as number[];
}
