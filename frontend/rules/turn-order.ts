// The initiative order shared by `next_combat_turn` and the views' initiative
// strips. Hidden tokens never take a visible turn.

import { toBoolean, toFiniteNumber } from '../shared/coerce';

/** The token fields the order reads, as a map token record carries them. */
interface Combatant {
  in_combat: boolean;
  initiative: number | null;
  is_hidden: boolean;
}

/**
 * Tokens in combat and not hidden, highest initiative first; a missing
 * initiative counts as 0 and equal initiatives keep the list order.
 */
export function combatants<T extends Combatant>(tokens: readonly T[]): T[] {
  // Array.prototype.sort is stable, which keeps ties in list order.
  return tokens
    .filter((t) => toBoolean(t.in_combat) === true && toBoolean(t.is_hidden) !== true)
    .map((token) => ({ token, initiative: toFiniteNumber(token.initiative) ?? 0 }))
    .sort((a, b) => b.initiative - a.initiative)
    .map(({ token }) => token);
}

/** The combatant whose turn it is, or undefined when nobody is in combat. */
export function currentCombatant<T extends Combatant>(tokens: readonly T[], combatTurn: number): T | undefined {
  const order = combatants(tokens);
  if (order.length === 0) return undefined;
  const turn = Number.isFinite(combatTurn) ? Math.trunc(combatTurn) : 0;
  // Modulo that stays non-negative even for a negative turn index.
  return order[((turn % order.length) + order.length) % order.length];
}

/** The turn index to send when advancing; a count of 0 counts as 1. */
export function nextTurn(combatTurn: number, count: number): number {
  const n = Number.isFinite(count) && count >= 1 ? Math.trunc(count) : 1;
  const turn = Number.isFinite(combatTurn) ? Math.trunc(combatTurn) : 0;
  return (((turn + 1) % n) + n) % n;
}
