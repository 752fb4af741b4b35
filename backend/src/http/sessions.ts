// Sessions over HTTP: create, verify the DM's password, look up, spawn points.
import { randomInt } from 'node:crypto';
import express, { type Request, type Response } from 'express';
import { z } from 'zod';
import { checkDmPassword, hashPassword } from '../auth/passwords';
import { hasDmProof, setDmCookie } from '../auth/dm-cookie';
import { normaliseSessionCode } from '../../../frontend/protocol/http';
import { visibleList } from '../../../frontend/protocol/visibility';
import { addressKey, CodeThrottle, type LoginThrottle, throttleMessage } from '../auth/throttle';
import type { Db } from '../store/db';
import { codeExists, insertSession, sessionByCode, sessionById, sessionSpawnPoints } from '../store/sessions';

const CODE_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';
const CODE_LENGTH = 6;

/** A fresh session code of upper-case letters and digits that no session has. */
export function newSessionCode(db: Db, random: (max: number) => number = randomInt): string {
  for (;;) {
    let code = '';
    for (let i = 0; i < CODE_LENGTH; i++) code += CODE_ALPHABET[random(CODE_ALPHABET.length)];
    if (!codeExists(db, code)) return code;
  }
}

/** What a user typed as a session code, as codes are stored. */

const createBody = z.object({
  name: z.string().trim().min(1, 'Session name is required').max(100, 'Session name is too long'),
  dmPassword: z.string().min(1, 'DM password is required').max(256, 'DM password is too long'),
});
const verifyBody = z.object({ dmPassword: z.string().max(256) });

export interface SessionRoutesDeps {
  db: Db;
  throttle: LoginThrottle;
  cookieSecret: Buffer;
  masterPassword: string | undefined;
  now: () => Date;
  /** Unknown codes per address; shared with the socket joins. */
  codeThrottle?: CodeThrottle;
  /** The key of the owner's mark, given to a DM cookie won with the master password. */
  ownerKey?: Buffer;
}

/** Answers 429 with the wait, as every throttled request does. */
function refuseThrottled(res: Response, waitMs: number, extra: Record<string, unknown> = {}): void {
  res.setHeader('Retry-After', String(Math.ceil(waitMs / 1000)));
  res.status(429).json({ ...extra, error: throttleMessage(waitMs) });
}

function firstIssue(error: z.ZodError): string {
  return error.issues[0]?.message ?? 'Invalid request';
}

export function sessionRoutes(deps: SessionRoutesDeps): express.Router {
  const { db, throttle } = deps;
  const codes = deps.codeThrottle ?? new CodeThrottle();
  const router = express.Router();

  router.post('/sessions', async (req: Request, res: Response) => {
    const body = createBody.safeParse(req.body);
    if (!body.success) {
      res.status(400).json({ error: firstIssue(body.error) });
      return;
    }
    const passwordHash = await hashPassword(body.data.dmPassword);
    const id = db.transaction(() => {
      const code = newSessionCode(db);
      return insertSession(db, { code, name: body.data.name, passwordHash, now: deps.now().toISOString() });
    })();
    const session = sessionById(db, id)!;
    setDmCookie(res, deps.cookieSecret, id);
    res.status(201).json({ id, session_code: session.code, name: session.name });
  });

  router.post('/sessions/:code/verify-dm', async (req: Request, res: Response) => {
    const address = addressKey(req.socket.remoteAddress);
    const codeWait = codes.retryAfter(address);
    if (codeWait > 0) {
      refuseThrottled(res, codeWait, { valid: false });
      return;
    }
    const body = verifyBody.safeParse(req.body);
    if (!body.success) {
      res.status(400).json({ valid: false, error: 'DM password is required' });
      return;
    }
    const session = sessionByCode(db, normaliseSessionCode(String(req.params.code)));
    if (!session) {
      codes.miss(address);
      res.json({ valid: false });
      return;
    }
    // Counted before the hash, so guesses sent at once meet the limit as they arrive.
    const attempt = throttle.begin(address, `session:${session.id}`);
    if (!attempt.ok) {
      refuseThrottled(res, attempt.retryAfterMs, { valid: false });
      return;
    }
    const check = await checkDmPassword(body.data.dmPassword, session.dm_password_hash, deps.masterPassword);
    if (!check.valid) {
      res.json({ valid: false });
      return;
    }
    attempt.succeed();
    setDmCookie(res, deps.cookieSecret, session.id, check.master ? deps.ownerKey : undefined);
    res.json({ valid: true, id: session.id, name: session.name });
  });

  router.get('/sessions/:code', (req: Request, res: Response) => {
    const address = addressKey(req.socket.remoteAddress);
    const wait = codes.retryAfter(address);
    if (wait > 0) {
      refuseThrottled(res, wait);
      return;
    }
    const session = sessionByCode(db, normaliseSessionCode(String(req.params.code)));
    if (!session) {
      codes.miss(address);
      res.status(404).json({ error: 'Session not found' });
      return;
    }
    res.json({ id: session.id, name: session.name, session_code: session.code });
  });

  router.get('/sessions/:id/spawn-points', (req: Request, res: Response) => {
    const id = Number(req.params.id);
    if (!Number.isSafeInteger(id) || id <= 0 || !sessionById(db, id)) {
      res.status(404).json({ error: 'Session not found' });
      return;
    }
    // Spawn points are the DM's: anyone else gets what the visibility policy allows.
    const role = hasDmProof(req, deps.cookieSecret, id) ? 'dm' : 'player';
    res.json(visibleList('spawnPoint', sessionSpawnPoints(db, id), { role, name: '' }));
  });

  return router;
}
