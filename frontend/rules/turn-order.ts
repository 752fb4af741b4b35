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

/** Where in an order of `count` combatants the turn index falls; 0 with nobody. */
export function turnPosition(combatTurn: number, count: number): number {
  if (count <= 0) return 0;
  const turn = Number.isFinite(combatTurn) ? Math.trunc(combatTurn) : 0;
  // Modulo that stays non-negative even for a negative turn index.
  return ((turn % count) + count) % count;
}

/** The combatant whose turn it is, or undefined when nobody is in combat. */
export function currentCombatant<T extends Combatant>(tokens: readonly T[], combatTurn: number): T | undefined {
  const order = combatants(tokens);
  return order.length === 0 ? undefined : order[turnPosition(combatTurn, order.length)];
}

/**
 * The names combatants are shown by: a name that several share gets " A",
 * " B", … in order (then " AA", " AB" past Z), so two goblins can be told apart.
 */
export function combatantLabels(names: readonly string[]): string[] {
  const count = new Map<string, number>();
  for (const n of names) count.set(n, (count.get(n) ?? 0) + 1);
  const seen = new Map<string, number>();
  return names.map((n) => {
    if ((count.get(n) ?? 0) < 2) return n;
    const i = seen.get(n) ?? 0;
    seen.set(n, i + 1);
    return `${n} ${letters(i)}`;
  });
}

/** A, B, … Z, AA, AB, … */
function letters(i: number): string {
  let s = '';
  let n = i;
  do {
    s = String.fromCharCode(65 + (n % 26)) + s;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return s;
}

/** The turn index to send when advancing; a count of 0 counts as 1. */
export function nextTurn(combatTurn: number, count: number): number {
  const n = Number.isFinite(count) && count >= 1 ? Math.trunc(count) : 1;
  const turn = Number.isFinite(combatTurn) ? Math.trunc(combatTurn) : 0;
  return (((turn + 1) % n) + n) % n;
}

/** The turn index one step back; a count of 0 counts as 1. */
export function previousTurn(combatTurn: number, count: number): number {
  const n = Number.isFinite(count) && count >= 1 ? Math.trunc(count) : 1;
  const turn = Number.isFinite(combatTurn) ? Math.trunc(combatTurn) : 0;
  return (((turn - 1) % n) + n) % n;
}

/** The fields that tell a fallen combatant. */
interface Fallen {
  is_dead?: unknown;
  is_player?: unknown;
  current_hp?: unknown;
  max_hp?: unknown;
}

/**
 * A combatant whose turn is skipped: one marked dead, or a monster at 0 hit
 * points. A character at 0 still takes turns (death saves).
 */
export function isFallen(token: Fallen): boolean {
  if (toBoolean(token.is_dead) === true) return true;
  if (toBoolean(token.is_player) === true) return false;
  const max = toFiniteNumber(token.max_hp) ?? 0;
  return max > 0 && (toFiniteNumber(token.current_hp) ?? 0) <= 0;
}

export interface TurnStep {
  /** The index to send. */
  turn: number;
  /** Whether the step went past the end of the order (forward) or its start (back). */
  wrapped: boolean;
}

/**
 * One step forward or back through `order`, passing over fallen combatants
 * unless every one has fallen (then it is a plain step).
 */
export function stepTurn<T extends Fallen>(order: readonly T[], combatTurn: number, direction: 1 | -1): TurnStep {
  const n = order.length;
  if (n === 0) return { turn: 0, wrapped: false };
  const start = Number.isFinite(combatTurn) ? (((Math.trunc(combatTurn) % n) + n) % n) : 0;
  const anyStanding = order.some((t) => !isFallen(t));
  let index = start;
  let wrapped = false;
  for (let i = 0; i < n; i++) {
    const next = index + direction;
    if (next >= n || next < 0) wrapped = true;
    index = ((next % n) + n) % n;
    if (!anyStanding || !isFallen(order[index]!)) break;
  }
  return { turn: index, wrapped };
}

/** The round after a step: passing the end of the order begins the next round, going back past its start the one before. */
export function roundAfter(round: number, step: TurnStep, direction: 1 | -1): number {
  const current = Number.isFinite(round) && round >= 1 ? Math.trunc(round) : 1;
  if (!step.wrapped) return current;
  return direction === 1 ? current + 1 : Math.max(1, current - 1);
}
