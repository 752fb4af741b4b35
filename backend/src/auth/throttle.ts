// Slows down password guessing: after a few failed DM logins from one address,
// further attempts from it are refused for a while that doubles with each
// failure, up to a cap. A success clears the address.
export interface ThrottleOptions {
  freeFailures: number;
  baseLockMs: number;
  maxLockMs: number;
  /** Failures older than this are forgotten. */
  windowMs: number;
}

export const DEFAULT_THROTTLE: ThrottleOptions = {
  freeFailures: 5,
  baseLockMs: 2_000,
  maxLockMs: 15 * 60_000,
  windowMs: 15 * 60_000,
};

interface Entry {
  failures: number;
  lastFailure: number;
  lockedUntil: number;
}

export class LoginThrottle {
  private readonly entries = new Map<string, Entry>();

  constructor(
    private readonly now: () => number = Date.now,
    private readonly options: ThrottleOptions = DEFAULT_THROTTLE,
  ) {}

  /** Milliseconds the address must still wait; 0 when it may try. */
  retryAfter(address: string): number {
    const entry = this.current(address);
    return entry ? Math.max(0, entry.lockedUntil - this.now()) : 0;
  }

  fail(address: string): void {
    const now = this.now();
    const entry = this.current(address) ?? { failures: 0, lastFailure: now, lockedUntil: 0 };
    entry.failures += 1;
    entry.lastFailure = now;
    const over = entry.failures - this.options.freeFailures;
    if (over > 0) {
      entry.lockedUntil = now + Math.min(this.options.maxLockMs, this.options.baseLockMs * 2 ** Math.min(over - 1, 30));
    }
    this.entries.set(address, entry);
    this.prune(now);
  }

  succeed(address: string): void {
    this.entries.delete(address);
  }

  private current(address: string): Entry | undefined {
    const entry = this.entries.get(address);
    if (entry && this.now() - entry.lastFailure > this.options.windowMs && entry.lockedUntil <= this.now()) {
      this.entries.delete(address);
      return undefined;
    }
    return entry;
  }

  // Keeps memory bounded when many addresses fail once.
  private prune(now: number): void {
    if (this.entries.size < 10_000) return;
    for (const [address, entry] of this.entries) {
      if (now - entry.lastFailure > this.options.windowMs && entry.lockedUntil <= now) this.entries.delete(address);
    }
  }
}

export function throttleMessage(retryAfterMs: number): string {
  return `Too many failed attempts — try again in ${Math.ceil(retryAfterMs / 1000)} s`;
}
