// Per-connection request budgets: token buckets refilled with time. Game
// requests and presence (live rulers, plugin relays) have separate buckets, so
// a ruler dragged at the display's frame rate never starves a token move.

export interface Rate {
  /** Sustained requests per second. */
  perSecond: number;
  /** Requests that may arrive at once after a quiet spell. */
  burst: number;
}

/**
 * Real play stays far below: a player dragging tokens sends about 20 moves a
 * second, a DM moving a group sends one request per token at once.
 */
export const GAME_REQUEST_RATE: Rate = { perSecond: 60, burst: 120 };
/** Pointer-rate presence: above a 144 Hz display's frame rate. */
export const PRESENCE_RATE: Rate = { perSecond: 150, burst: 300 };

/**
 * `first-drop` starts a burst of drops. The burst lasts until the bucket has
 * filled up again, so a sustained flood that gets a request through now and
 * then is still one burst.
 */
export type Verdict = 'pass' | 'first-drop' | 'drop';

export class TokenBucket {
  private tokens: number;
  private last: number;
  private dropping = false;

  constructor(
    private readonly rate: Rate,
    private readonly now: () => number,
  ) {
    this.tokens = rate.burst;
    this.last = now();
  }

  take(): Verdict {
    const at = this.now();
    this.tokens = Math.min(this.rate.burst, this.tokens + (Math.max(0, at - this.last) * this.rate.perSecond) / 1000);
    this.last = at;
    if (this.tokens >= this.rate.burst) this.dropping = false;
    if (this.tokens >= 1) {
      this.tokens -= 1;
      return 'pass';
    }
    if (this.dropping) return 'drop';
    this.dropping = true;
    return 'first-drop';
  }
}
