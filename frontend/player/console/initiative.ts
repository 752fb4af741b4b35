// The player's initiative strip: who is in combat, in order, whose turn it is,
// and the names as shown (two Goblins become "Goblin A" and "Goblin B").
import type { TokenRecord } from '../../map/model/records';
import { combatants } from '../../rules/turn-order';

export interface InitiativeEntry {
  token: TokenRecord;
  label: string;
  current: boolean;
}

/** Letters after a name that more than one combatant shares, in order of appearance. */
export function combatantLabels(names: readonly string[]): string[] {
  const count = new Map<string, number>();
  for (const n of names) count.set(n, (count.get(n) ?? 0) + 1);
  const seen = new Map<string, number>();
  return names.map((n) => {
    if ((count.get(n) ?? 0) < 2) return n;
    const i = seen.get(n) ?? 0;
    seen.set(n, i + 1);
    return `${n} ${suffix(i)}`;
  });
}

/** A, B, … Z, AA, AB, … */
function suffix(i: number): string {
  let s = '';
  let n = i;
  do {
    s = String.fromCharCode(65 + (n % 26)) + s;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return s;
}

/** The strip's entries; none outside combat or with nobody in it. */
export function initiativeEntries(tokens: readonly TokenRecord[], active: boolean, turn: number): InitiativeEntry[] {
  if (!active) return [];
  const order = combatants(tokens);
  if (order.length === 0) return [];
  const t = Number.isFinite(turn) ? Math.trunc(turn) : 0;
  const current = ((t % order.length) + order.length) % order.length;
  const labels = combatantLabels(order.map((tok) => tok.nickname || tok.name));
  return order.map((token, i) => ({ token, label: labels[i]!, current: i === current }));
}
