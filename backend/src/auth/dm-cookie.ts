// The DM's proof of login for DM-only HTTP endpoints: an HttpOnly,
// SameSite=Strict cookie per session holding an HMAC of the session id under a
// secret that this installation generates once and keeps in its database.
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

export function setDmCookie(res: Response, secret: Buffer, sessionId: number): void {
  res.cookie(dmCookieName(sessionId), proof(secret, sessionId), {
    httpOnly: true,
    sameSite: 'strict',
    path: '/',
    maxAge: MAX_AGE_MS,
  });
}

export function parseCookies(header: string | undefined): Record<string, string> {
  // Names come from the client: gathered in a Map, then made own properties only.
  const cookies = new Map<string, string>();
  for (const part of (header ?? '').split(';')) {
    const eq = part.indexOf('=');
    if (eq <= 0) continue;
    const name = part.slice(0, eq).trim();
    try {
      cookies.set(name, decodeURIComponent(part.slice(eq + 1).trim()));
    } catch {
      // a malformed value is no proof
    }
  }
  return Object.fromEntries(cookies);
}

/** Whether the request carries the DM's proof of login for `sessionId`. */
export function hasDmProof(req: Request, secret: Buffer, sessionId: number): boolean {
  const given = parseCookies(req.headers.cookie)[dmCookieName(sessionId)];
  if (!given) return false;
  const expected = Buffer.from(proof(secret, sessionId));
  const actual = Buffer.from(given);
  return actual.length === expected.length && timingSafeEqual(actual, expected);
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
