// The DM's proof of login for DM-only HTTP endpoints and the DM's socket join:
// an HttpOnly, SameSite=Strict cookie per session holding an HMAC of the
// session id under a secret that this installation generates once and keeps
// in its database. A login with the master password adds a second HMAC, under
// a key derived from the secret and the master password, that marks the owner
// of the installation; changing the master password withdraws it.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';
import type { Request, Response } from 'express';
import type { Db } from '../store/db';
import { sessionExists } from '../store/maps';
import { getSetting, setSetting } from '../store/sessions';

const SECRET_KEY = 'dm_cookie_secret';
const MAX_AGE_MS = 30 * 24 * 60 * 60 * 1000;

export function cookieSecret(db: Db): Buffer {
  let secret = getSetting(db, SECRET_KEY);
  if (!secret) {
    secret = randomBytes(32).toString('base64');
    setSetting(db, SECRET_KEY, secret);
  }
  return Buffer.from(secret, 'base64');
}

export const dmCookieName = (sessionId: number) => `wyrmhold_dm_${sessionId}`;

function proof(secret: Buffer, sessionId: number): string {
  return createHmac('sha256', secret).update(`dm:${sessionId}`).digest('base64url');
}

/** The key of owner marks, or undefined when no master password is set (then nobody proves ownership by cookie). */
export function ownerKey(secret: Buffer, masterPassword: string | undefined): Buffer | undefined {
  if (!masterPassword) return undefined;
  return createHmac('sha256', secret).update('owner\0').update(masterPassword, 'utf8').digest();
}

const ownerMark = (key: Buffer, sessionId: number) =>
  createHmac('sha256', key).update(`owner:${sessionId}`).digest('base64url');

/** Sets the DM cookie of `sessionId`; with `owner` (the owner key) it also marks the owner. */
export function setDmCookie(res: Response, secret: Buffer, sessionId: number, owner?: Buffer): void {
  const value = owner ? `${proof(secret, sessionId)}.${ownerMark(owner, sessionId)}` : proof(secret, sessionId);
  res.cookie(dmCookieName(sessionId), value, {
    httpOnly: true,
    sameSite: 'strict',
    path: '/',
    maxAge: MAX_AGE_MS,
  });
}

export function parseCookies(header: string | undefined): Record<string, string> {
  // Cookie names come from the client: no prototype to collide with.
  const cookies: Record<string, string> = Object.create(null) as Record<string, string>;
  for (const part of (header ?? '').split(';')) {
    const eq = part.indexOf('=');
    if (eq <= 0) continue;
    const name = part.slice(0, eq).trim();
    try {
      cookies[name] = decodeURIComponent(part.slice(eq + 1).trim());
    } catch {
      // a malformed value is no proof
    }
  }
  return cookies;
}

function sameProof(given: string | undefined, expected: string): boolean {
  if (!given) return false;
  const a = Buffer.from(given);
  const b = Buffer.from(expected);
  return a.length === b.length && timingSafeEqual(a, b);
}

/** Whether a Cookie header carries the DM's proof of login for `sessionId` (the socket's handshake has one too). */
export function cookieProvesDm(cookieHeader: string | undefined, secret: Buffer, sessionId: number): boolean {
  const given = parseCookies(cookieHeader)[dmCookieName(sessionId)];
  return sameProof(given?.split('.')[0], proof(secret, sessionId));
}

/** Whether the request carries the DM's proof of login for `sessionId`. */
export function hasDmProof(req: Request, secret: Buffer, sessionId: number): boolean {
  return cookieProvesDm(req.headers.cookie, secret, sessionId);
}

/** Whether any DM cookie of the request is marked as the owner's, under `owner` (the owner key). */
export function hasOwnerMark(req: Request, secret: Buffer, owner: Buffer | undefined): boolean {
  if (!owner) return false;
  for (const [name, value] of Object.entries(parseCookies(req.headers.cookie))) {
    const match = /^wyrmhold_dm_(\d{1,15})$/.exec(name);
    if (!match) continue;
    const id = Number(match[1]);
    const [dm, mark] = value.split('.');
    if (dmCookieName(id) === name && sameProof(dm, proof(secret, id)) && sameProof(mark, ownerMark(owner, id))) return true;
  }
  return false;
}

/** Whether the request proves a DM login of any session still on this server: enough for the shared libraries. */
export function hasAnyDmProof(req: Request, secret: Buffer, db: Db): boolean {
  for (const name of Object.keys(parseCookies(req.headers.cookie))) {
    const match = /^wyrmhold_dm_(\d{1,15})$/.exec(name);
    if (!match) continue;
    const id = Number(match[1]);
    if (dmCookieName(id) === name && hasDmProof(req, secret, id) && sessionExists(db, id)) return true;
  }
  return false;
}
