// The combat tracker's decisions, apart from React: the Tokens tab's order,
// the strip's names, the HP buttons, conditions, the initiative bonus and
// roll, and who a viewer token can see for the start dialog.

import {
  CONDITION_COLOURS,
  TOKEN_SIZE_TABLE,
  tokenSize,
  type DoorRecord,
  type TokenRecord,
  type WallRecord,
} from '../../map/model/records';
import { doorSegments, lineOfSightBlocked, wallSegments } from '../../map/vision';
import { abilityModifier, signed } from '../../rules/derive';
import type { RollRequest } from '../../rules/dice';
import { combatantLabels } from '../../rules/turn-order';
import { toFiniteNumber } from '../../shared/coerce';

export const SUBMERGED = 'submerged';

/** The fifteen conditions of the picker, in its order, with their colours. */
export const CONDITIONS: readonly { id: string; colour: string }[] = Object.keys(CONDITION_COLOURS)
  .filter((id) => id !== SUBMERGED)
  .map((id) => ({ id, colour: CONDITION_COLOURS[id]! }));

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

/** Player tokens by name, then the others by the DM's manual order (unlisted after), ties by id. */
export function tokenListOrder<T extends Pick<TokenRecord, 'id' | 'name' | 'is_player'>>(
  tokens: readonly T[],
  manual: readonly number[],
): T[] {
  const rank = new Map(manual.map((id, i) => [id, i]));
  const players = tokens.filter((t) => t.is_player).sort((a, b) => collator.compare(a.name, b.name));
  const others = tokens
    .filter((t) => !t.is_player)
    .sort((a, b) => (rank.get(a.id) ?? Infinity) - (rank.get(b.id) ?? Infinity) || a.id - b.id);
  return [...players, ...others];
}

/** The manual order after dragging `dragged` onto `target`: it lands just before the target. */
export function reorderOnDrop(displayedOthers: readonly number[], dragged: number, target: number): number[] {
  if (dragged === target) return [...displayedOthers];
  const without = displayedOthers.filter((id) => id !== dragged);
  const at = without.indexOf(target);
  if (at < 0) return [...displayedOthers];
  without.splice(at, 0, dragged);
  return without;
}

export const shownName = (t: Pick<TokenRecord, 'nickname' | 'name'>) => t.nickname || t.name;

/** Display names for the strip: a name shared by several gets " A", " B"… in initiative order. */
export function stripNames(order: readonly Pick<TokenRecord, 'id' | 'nickname' | 'name'>[]): Map<number, string> {
  const labels = combatantLabels(order.map(shownName));
  return new Map(order.map((t, i) => [t.id, labels[i]!]));
}

/** Dexterity modifier (10 when missing) plus the token's initiative bonus. */
export function initiativeBonus(token: Pick<TokenRecord, 'creature_dex' | 'initiative_bonus'>): number {
  return abilityModifier(token.creature_dex) + (toFiniteNumber(token.initiative_bonus) ?? 0);
}

export const initiativeBonusText = (token: Pick<TokenRecord, 'creature_dex' | 'initiative_bonus'>) => signed(initiativeBonus(token));

/** Field text as a number; anything else counts as 0. */
export function fieldNumber(text: string): number {
  const n = Number(text.trim());
  return text.trim() === '' || !Number.isFinite(n) ? 0 : Math.trunc(n);
}

/** A current-HP button or a left field: within 0 and the maximum. */
export const clampHp = (value: number, max: number) => Math.min(Math.max(0, max), Math.max(0, value));
/** A temporary-HP button or a left field: never below 0. */
export const clampTemp = (value: number) => Math.max(0, value);

/** The initiative field's text as sent: an integer, or null when empty. */
export function initiativeFromField(text: string): number | null {
  if (text.trim() === '') return null;
  return fieldNumber(text);
}

export function toggleCondition(conditions: readonly string[], id: string): string[] {
  return conditions.includes(id) ? conditions.filter((c) => c !== id) : [...conditions, id];
}

/** "Conditions", "1 condition", "3 conditions"; `submerged` counts. */
export function conditionsLabel(conditions: readonly string[]): string {
  const n = conditions.length;
  return n === 0 ? 'Conditions' : `${n} condition${n > 1 ? 's' : ''}`;
}

/** The chips under a row: every condition but `submerged`, as its first four letters in its colour. */
export function conditionChips(conditions: readonly string[]): { id: string; text: string; colour: string }[] {
  return conditions.filter((c) => c !== SUBMERGED).map((id) => ({ id, text: id.slice(0, 4), colour: CONDITION_COLOURS[id] ?? '#9ca3af' }));
}

export function sizeLabel(size: string): string {
  return Object.hasOwn(TOKEN_SIZE_TABLE, size) ? TOKEN_SIZE_TABLE[size as keyof typeof TOKEN_SIZE_TABLE].label : size;
}

/** The row's and the strip's picture; null means the icon. */
export function portraitUrl(t: Pick<TokenRecord, 'image_path' | 'creature_image' | 'is_player'>): string | null {
  if (t.image_path) return `/uploads/${t.image_path}`;
  if (t.creature_image) return `/uploads/${t.creature_image}`;
  return t.is_player ? '/uploads/creatures/default_player.png' : null;
}

/** Whether the token carries its own Dexterity or initiative bonus (else its creature's count). */
export const carriesBonus = (token: Pick<TokenRecord, 'creature_dex' | 'initiative_bonus'>) =>
  token.creature_dex !== null || token.initiative_bonus !== null;

/**
 * The bonus to show and roll with: the token's own fields when it carries
 * them, else its creature's (Dexterity modifier + initiative bonus) once
 * loaded, else a Dexterity of 10.
 */
export function effectiveBonus(
  token: Pick<TokenRecord, 'creature_dex' | 'initiative_bonus' | 'creature_id'>,
  creatureBonuses: ReadonlyMap<number, number>,
): number {
  if (carriesBonus(token) || token.creature_id === null) return initiativeBonus(token);
  return creatureBonuses.get(token.creature_id) ?? initiativeBonus(token);
}

/** The d20 the server rolls for a token's initiative; a hidden token's roll names nobody. */
export function initiativeRoll(token: Pick<TokenRecord, 'is_hidden'>, name: string, bonus: number): RollRequest {
  return { dice: 'd20', count: 1, modifier: bonus, label: token.is_hidden ? 'Initiative' : `Initiative: ${name}` };
}

/** Who "Roll for monsters" rolls for: the monsters in the fight, or all visible ones before it. */
export function monstersToRoll<T extends Pick<TokenRecord, 'is_player' | 'is_hidden' | 'in_combat'>>(
  tokens: readonly T[],
  combatActive: boolean,
): T[] {
  return tokens.filter((t) => !t.is_player && !t.is_hidden && (!combatActive || t.in_combat));
}

// ---------------------------------------------------------------- line of sight

export interface SightMap {
  gridSize: number;
  walls: readonly Pick<WallRecord, 'type' | 'points'>[];
  doors: readonly Pick<DoorRecord, 'points' | 'is_open'>[];
}

export function tokenCentre(t: Pick<TokenRecord, 'grid_col' | 'grid_row' | 'size'>, gridSize: number): { x: number; y: number } {
  const cells = TOKEN_SIZE_TABLE[tokenSize(t.size)].cells;
  return { x: t.grid_col * gridSize + (cells * gridSize) / 2, y: t.grid_row * gridSize + (cells * gridSize) / 2 };
}

export function hasBlockers(map: SightMap): boolean {
  return wallSegments(map.walls).length > 0 || doorSegments(map.doors).length > 0;
}

type Sighted = Pick<TokenRecord, 'id' | 'grid_col' | 'grid_row' | 'size' | 'is_hidden'>;

/** The viewer and every other token not hidden whose centre it can see past walls and closed doors. */
export function lineOfSightSet(viewer: Sighted, tokens: readonly Sighted[], map: SightMap): Set<number> {
  const blockers = [...wallSegments(map.walls), ...doorSegments(map.doors)];
  const from = tokenCentre(viewer, map.gridSize);
  const seen = new Set<number>([viewer.id]);
  for (const t of tokens) {
    if (t.id === viewer.id || t.is_hidden) continue;
    const to = tokenCentre(t, map.gridSize);
    if (!lineOfSightBlocked(from.x, from.y, to.x, to.y, blockers)) seen.add(t.id);
  }
  return seen;
}

/** The line beneath the viewer control. */
export function viewerLine(viewerName: string | null, found: number, candidates: number, blockers: boolean): string {
  if (viewerName === null) return 'Pick a viewer to pre-tick only the tokens it can see.';
  if (!blockers)
    return `This map has no walls or doors yet, so every token is in line of sight from ${viewerName}. Draw walls to make this filter meaningful.`;
  return `${found} of ${candidates} token${candidates === 1 ? '' : 's'} visible from ${viewerName} — the rest are blocked by walls.`;
}

/** The start dialog's ticks for a viewer (or none): its line-of-sight set, else every candidate. */
export function viewerSelection(
  viewer: Sighted | null,
  candidates: readonly Sighted[],
  map: SightMap,
): { auto: Set<number>; selection: number[] } {
  if (!viewer) return { auto: new Set(), selection: candidates.map((t) => t.id) };
  const auto = lineOfSightSet(viewer, candidates, map);
  return { auto, selection: candidates.filter((t) => auto.has(t.id)).map((t) => t.id) };
}
