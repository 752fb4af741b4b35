// The player's initiative strip: who is in combat, in order, whose turn it is,
// and the names as shown (two Goblins become "Goblin A" and "Goblin B").
import type { TokenRecord } from '../../map/model/records';
import { combatantLabels, combatants, turnPosition } from '../../rules/turn-order';

export interface InitiativeEntry {
  token: TokenRecord;
  label: string;
  current: boolean;
}

/** The strip's entries; none outside combat or with nobody in it. */
export function initiativeEntries(tokens: readonly TokenRecord[], active: boolean, turn: number): InitiativeEntry[] {
  if (!active) return [];
  const order = combatants(tokens);
  if (order.length === 0) return [];
  const current = turnPosition(turn, order.length);
  const labels = combatantLabels(order.map((tok) => tok.nickname || tok.name));
  return order.map((token, i) => ({ token, label: labels[i]!, current: i === current }));
}
