// The guard of routes any session's DM may call (shared libraries, plugins,
// server settings, AI work): a valid DM cookie of an existing session.
import type { Request } from 'express';
import { hasAnyDmProof } from '../auth/dm-cookie';
import type { Db } from '../store/db';
import { HttpError } from './common';

export const DM_REQUIRED = 'DM login required';

/** A guard that refuses anyone without DM proof with 403. */
export const dmGuard = (db: Db, secret: Buffer) => (req: Request) => {
  if (!hasAnyDmProof(req, secret, db)) throw new HttpError(403, DM_REQUIRED);
};
