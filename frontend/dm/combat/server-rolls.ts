// Rolls the tracker needs (initiative, dice in a typed HP change) are made by
// the server like every other roll: `roll_dice` goes out and the DM's own
// `dice_rolled` with the same dice, count, modifier and label answers it.
// One connection delivers in order, so the oldest waiting request of a kind
// takes the first matching answer.

import type { Effects } from '../../session';
import type { DiceRollResult } from '../../protocol/records';
import type { RollRequest } from '../../rules/dice';

/** How long a roll may take before the tracker gives up on it. */
export const ROLL_WAIT_MS = 8000;

export function answersRoll(request: RollRequest, result: DiceRollResult): boolean {
  return (
    result.role === 'dm' &&
    result.dice === request.dice &&
    result.count === request.count &&
    result.modifier === request.modifier &&
    (result.label ?? '') === (request.label ?? '')
  );
}

export interface ServerRolls {
  /** Resolves with the server's result; rejects when refused, not sent or not answered in time. */
  roll(request: RollRequest): Promise<DiceRollResult>;
  /** Requests still waiting for their answer. */
  waiting(): number;
  dispose(): void;
}

interface Waiting {
  request: RollRequest;
  resolve(result: DiceRollResult): void;
  reject(error: Error): void;
  timer: ReturnType<typeof setTimeout>;
}

type Clock = { setTimeout: typeof setTimeout; clearTimeout: typeof clearTimeout };

export function createServerRolls(effects: Effects, send: (request: RollRequest) => boolean, clock: Clock = globalThis): ServerRolls {
  const queue: Waiting[] = [];
  const settle = (entry: Waiting) => {
    clock.clearTimeout(entry.timer);
    queue.splice(queue.indexOf(entry), 1);
  };
  const offRolled = effects.on('dice_rolled', (result) => {
    const entry = queue.find((w) => answersRoll(w.request, result));
    if (!entry) return;
    settle(entry);
    entry.resolve(result);
  });
  const offFailed = effects.on('request_failed', (refusal) => {
    const entry = refusal.event === 'roll_dice' ? queue[0] : undefined;
    if (!entry) return;
    settle(entry);
    entry.reject(new Error(refusal.message || 'The server refused the roll'));
  });
  return {
    roll(request) {
      return new Promise<DiceRollResult>((resolve, reject) => {
        const entry: Waiting = {
          request,
          resolve,
          reject,
          timer: clock.setTimeout(() => {
            settle(entry);
            reject(new Error('The dice roll did not come back'));
          }, ROLL_WAIT_MS),
        };
        queue.push(entry);
        if (!send(request)) {
          settle(entry);
          reject(new Error('The roll could not be sent'));
        }
      });
    },
    waiting: () => queue.length,
    dispose() {
      offRolled();
      offFailed();
      for (const entry of [...queue]) {
        settle(entry);
        entry.reject(new Error('The console closed'));
      }
    },
  };
}
