// The guard of routes any session's DM may call (shared libraries, plugins,
// server settings, AI work): a valid DM cookie of an existing session.
import type { Request } from 'express';
import { hasAnyDmProof, hasDmProof } from '../auth/dm-cookie';
import { sessionExists } from '../store/maps';
import type { Db } from '../store/db';
import { HttpError } from './common';

export const DM_REQUIRED = 'DM login required';

/** A guard that refuses anyone without DM proof with 403. */
export const dmGuard = (db: Db, secret: Buffer) => (req: Request) => {
  if (!hasAnyDmProof(req, secret, db)) throw new HttpError(403, DM_REQUIRED);
};

/** A guard that refuses with 403 anyone who is not the DM of that session (one still on this server). */
export const sessionDmGuard = (db: Db, secret: Buffer) => (req: Request, sessionId: number) => {
  if (!sessionExists(db, sessionId) || !hasDmProof(req, secret, sessionId)) throw new HttpError(403, DM_REQUIRED);
};
