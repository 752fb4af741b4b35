// DM passwords: salted scrypt hashes, checked with the asynchronous API so a
// login never blocks the event loop, and compared in constant time.
import { createHash, randomBytes, scrypt as scryptCallback, timingSafeEqual, type ScryptOptions } from 'node:crypto';

const KEY_LENGTH = 32;
const COST = { N: 16384, r: 8, p: 1, maxmem: 64 * 1024 * 1024 } satisfies ScryptOptions;

function scrypt(password: string, salt: Buffer, keyLength: number, options: ScryptOptions): Promise<Buffer> {
  return new Promise((resolve, reject) =>
    scryptCallback(password.normalize('NFC'), salt, keyLength, options, (err, key) => (err ? reject(err) : resolve(key))),
  );
}

/** "scrypt$N$r$p$salt$hash", salt and hash in base64. */
export async function hashPassword(password: string): Promise<string> {
  const salt = randomBytes(16);
  const key = await scrypt(password, salt, KEY_LENGTH, COST);
  return ['scrypt', COST.N, COST.r, COST.p, salt.toString('base64'), key.toString('base64')].join('$');
}

export async function verifyPassword(password: string, stored: string): Promise<boolean> {
  const parts = stored.split('$');
  if (parts.length !== 6 || parts[0] !== 'scrypt') return false;
  const [N, r, p] = parts.slice(1, 4).map(Number);
  const salt = Buffer.from(parts[4]!, 'base64');
  const expected = Buffer.from(parts[5]!, 'base64');
  if (!N || !r || !p || expected.length === 0) return false;
  const key = await scrypt(password, salt, expected.length, { N, r, p, maxmem: COST.maxmem });
  return timingSafeEqual(key, expected);
}

/** Constant-time comparison of two texts of any lengths: their digests are compared. */
export function sameText(a: string, b: string): boolean {
  const digest = (text: string) => createHash('sha256').update(text, 'utf8').digest();
  return timingSafeEqual(digest(a), digest(b));
}

/** The session's own password, or the master password of this installation (`master`: the owner's). */
export async function checkDmPassword(
  password: string,
  storedHash: string,
  masterPassword: string | undefined,
): Promise<{ valid: boolean; master: boolean }> {
  const master = masterPassword !== undefined && masterPassword !== '' && sameText(password, masterPassword);
  // The hash runs either way, so the answer takes as long whichever password it was.
  const bySession = await verifyPassword(password, storedHash);
  return { valid: master || bySession, master };
}
