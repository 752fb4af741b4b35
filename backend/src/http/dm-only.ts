// The guards of DM-only routes, from the narrowest to the widest power:
// - requireSessionDm / sessionDmGuard: the DM of one session (its maps, its tokens);
// - dmGuard: a DM of any session still on this server (the shared libraries and
//   AI work with the stored settings);
// - ownerGuard: a DM who is also the owner of the installation (AI providers
//   and keys, calls to addresses the caller names, plugins).
import type { Request } from 'express';
import { hasAnyDmProof, hasDmProof } from '../auth/dm-cookie';
import type { OwnerRule } from '../auth/owner';
import type { Db } from '../store/db';
import { sessionExists } from '../store/maps';
import { HttpError, positiveId } from './common';

export const DM_REQUIRED = 'DM login required';
export const OWNER_REQUIRED = 'Only the owner of this installation can do this.';

/** Refuses with 403 unless the request proves the DM login of `sessionId`. */
export function requireSessionDm(req: Request, secret: Buffer, sessionId: number): void {
  if (!hasDmProof(req, secret, sessionId)) throw new HttpError(403, DM_REQUIRED);
}

/**
 * The session a request names (a `session_id` field or query), which must exist
 * and whose DM the request must prove to be: 400, 404 or 403 otherwise.
 */
export const sessionDmGuard =
  (db: Db, secret: Buffer) =>
  (req: Request, value: unknown): number => {
    const sessionId = positiveId(typeof value === 'number' ? String(value) : value);
    if (sessionId === undefined) throw new HttpError(400, 'session_id is required');
    if (!sessionExists(db, sessionId)) throw new HttpError(404, 'Session not found');
    requireSessionDm(req, secret, sessionId);
    return sessionId;
  };

/** A guard that refuses anyone without DM proof of some session with 403. */
export const dmGuard = (db: Db, secret: Buffer) => (req: Request) => {
  if (!hasAnyDmProof(req, secret, db)) throw new HttpError(403, DM_REQUIRED);
};

/** A guard for installation-wide powers: a DM, and the owner. */
export const ownerGuard = (db: Db, secret: Buffer, owner: OwnerRule) => {
  const requireDm = dmGuard(db, secret);
  return (req: Request) => {
    requireDm(req);
    if (!owner.isOwner(req)) throw new HttpError(403, OWNER_REQUIRED);
  };
};
