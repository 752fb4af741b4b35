// Slows down guessing. DM passwords: failures are kept per (address, session)
// and per address across sessions; after a few, further attempts wait a time
// that doubles with each failure, up to a cap. An attempt is counted when it
// arrives, before its asynchronous hash check, so guesses sent at once are
// refused once the limit is reached; a success takes back only its own count.
// Session codes: unknown codes looked up from one address wait the same way.
// Kept in memory: a restart forgets, which costs an attacker a restart they
// cannot cause.

export interface BackoffOptions {
  /** Failures that cost nothing; the next one starts the waits. */
  free: number;
  baseLockMs: number;
  maxLockMs: number;
  /** A key without a failure for this long is forgotten; longer than the cap, so waiting out a lock does not reset the count. */
  forgetAfterMs: number;
}

interface Entry {
  failures: number;
  lastFailure: number;
  lockedUntil: number;
}

const MAX_KEYS = 20_000;

/** Failures per key with doubling waits. */
class Backoff {
  private readonly entries = new Map<string, Entry>();

  constructor(
    private readonly now: () => number,
    private readonly options: BackoffOptions,
  ) {}

  /** Milliseconds `key` must still wait; 0 when it may try. */
  retryAfter(key: string): number {
    const entry = this.current(key);
    return entry ? Math.max(0, entry.lockedUntil - this.now()) : 0;
  }

  fail(key: string): void {
    const now = this.now();
    const entry = this.current(key) ?? { failures: 0, lastFailure: now, lockedUntil: 0 };
    entry.failures += 1;
    entry.lastFailure = now;
    const over = entry.failures - this.options.free;
    if (over > 0) entry.lockedUntil = now + this.lockFor(over);
    // Re-inserted so the map's order is least recently failed first.
    this.entries.delete(key);
    this.entries.set(key, entry);
    this.bound(now);
  }

  /** Takes back one failure counted for an attempt that succeeded. */
  takeBack(key: string): void {
    const entry = this.entries.get(key);
    if (!entry) return;
    entry.failures -= 1;
    if (entry.failures <= 0) this.entries.delete(key);
    else if (entry.failures <= this.options.free) entry.lockedUntil = 0;
  }

  clear(key: string): void {
    this.entries.delete(key);
  }

  private lockFor(over: number): number {
    return Math.min(this.options.maxLockMs, this.options.baseLockMs * 2 ** Math.min(over - 1, 30));
  }

  private stale(entry: Entry, now: number): boolean {
    return now - entry.lastFailure > this.options.forgetAfterMs && entry.lockedUntil <= now;
  }

  private current(key: string): Entry | undefined {
    const entry = this.entries.get(key);
    if (entry && this.stale(entry, this.now())) {
      this.entries.delete(key);
      return undefined;
    }
    return entry;
  }

  // Memory stays bounded when many addresses fail: stale keys go first, then the oldest.
  private bound(now: number): void {
    if (this.entries.size <= MAX_KEYS) return;
    for (const [key, entry] of this.entries) if (this.stale(entry, now)) this.entries.delete(key);
    for (const key of this.entries.keys()) {
      if (this.entries.size <= MAX_KEYS) break;
      this.entries.delete(key);
    }
  }
}

/** The address as one key, whether it came as IPv4 or IPv4 mapped into IPv6. */
export function addressKey(address: string | undefined): string {
  if (!address) return 'unknown';
  return address.startsWith('::ffff:') && address.includes('.') ? address.slice(7) : address;
}

export interface ThrottleOptions {
  /** Failed DM logins one address may make at one session before waits start. */
  freeFailures: number;
  /** Failed DM logins one address may make across all sessions before waits start. */
  addressFreeFailures: number;
  baseLockMs: number;
  maxLockMs: number;
  /** Failures are forgotten after this long without another. */
  windowMs: number;
}

export const DEFAULT_THROTTLE: ThrottleOptions = {
  freeFailures: 5,
  addressFreeFailures: 20,
  baseLockMs: 2_000,
  maxLockMs: 15 * 60_000,
  windowMs: 24 * 60 * 60_000,
};

/** A counted login attempt: a failure unless `succeed` is called. */
export type LoginAttempt = { ok: true; succeed(): void } | { ok: false; retryAfterMs: number };

export class LoginThrottle {
  private readonly pairs: Backoff;
  private readonly addresses: Backoff;

  constructor(now: () => number = Date.now, options: Partial<ThrottleOptions> = {}) {
    const o = { ...DEFAULT_THROTTLE, ...options };
    const backoff = (free: number) => new Backoff(now, { free, baseLockMs: o.baseLockMs, maxLockMs: o.maxLockMs, forgetAfterMs: o.windowMs });
    this.pairs = backoff(o.freeFailures);
    this.addresses = backoff(o.addressFreeFailures);
  }

  /**
   * Counts an attempt by `address` at `scope` (one session) as a failure now,
   * before it is checked; refused while the pair or the address must wait.
   */
  begin(address: string, scope: string): LoginAttempt {
    const addr = addressKey(address);
    const pair = `${addr}\n${scope}`;
    const wait = Math.max(this.pairs.retryAfter(pair), this.addresses.retryAfter(addr));
    if (wait > 0) return { ok: false, retryAfterMs: wait };
    this.pairs.fail(pair);
    this.addresses.fail(addr);
    let settled = false;
    return {
      ok: true,
      succeed: () => {
        if (settled) return;
        settled = true;
        this.pairs.clear(pair);
        this.addresses.takeBack(addr);
      },
    };
  }
}

export interface CodeThrottleOptions {
  /** Unknown session codes one address may look up before waits start. */
  freeMisses: number;
  /** Unknown codes one socket may try before it is disconnected. */
  socketMisses: number;
  baseLockMs: number;
  maxLockMs: number;
  windowMs: number;
}

export const DEFAULT_CODE_THROTTLE: CodeThrottleOptions = {
  freeMisses: 10,
  socketMisses: 3,
  baseLockMs: 1_000,
  maxLockMs: 15 * 60_000,
  windowMs: 24 * 60 * 60_000,
};

/** Unknown session codes per address, over HTTP and socket joins alike. A known code never clears the count. */
export class CodeThrottle {
  private readonly misses: Backoff;
  readonly socketMisses: number;

  constructor(now: () => number = Date.now, options: Partial<CodeThrottleOptions> = {}) {
    const o = { ...DEFAULT_CODE_THROTTLE, ...options };
    this.misses = new Backoff(now, { free: o.freeMisses, baseLockMs: o.baseLockMs, maxLockMs: o.maxLockMs, forgetAfterMs: o.windowMs });
    this.socketMisses = o.socketMisses;
  }

  retryAfter(address: string): number {
    return this.misses.retryAfter(addressKey(address));
  }

  miss(address: string): void {
    this.misses.fail(addressKey(address));
  }
}

export function throttleMessage(retryAfterMs: number): string {
  return `Too many failed attempts — try again in ${Math.ceil(retryAfterMs / 1000)} s`;
}
