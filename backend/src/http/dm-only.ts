// The DM's proof of login for routes any session's DM may call (shared
// libraries, server settings, AI work): a valid cookie of an existing session.
import type { Request } from 'express';
import { dmCookieName, hasDmProof, parseCookies } from '../auth/dm-cookie';
import type { Db } from '../store/db';
import { sessionExists } from '../store/maps';
import { HttpError } from './common';

export const DM_REQUIRED = 'DM login required';

export function isAnyDm(req: Request, db: Db, secret: Buffer): boolean {
  for (const cookie of Object.keys(parseCookies(req.headers.cookie))) {
    const match = /^wyrmhold_dm_(\d{1,15})$/.exec(cookie);
    if (!match) continue;
    const id = Number(match[1]);
    if (dmCookieName(id) === cookie && hasDmProof(req, secret, id) && sessionExists(db, id)) return true;
  }
  return false;
}

/** A guard that refuses anyone without DM proof with 403. */
export const dmGuard = (db: Db, secret: Buffer) => (req: Request) => {
  if (!isAnyDm(req, db, secret)) throw new HttpError(403, DM_REQUIRED);
};
