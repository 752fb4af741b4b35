// The background step: origin feat, tool, ability increases, skills and
// equipment, remembered in `background_state` so that removing the
// background gives the record back exactly.

import { isPlainObject, toFiniteNumber } from '../../shared/coerce';
import type { AbilityField } from '../catalogue/abilities';
import type { BackgroundDefinition } from '../catalogue/backgrounds';
import { characterEdition } from '../character';
import type { CreatureRecord } from '../creature';
import { gearItem, type BuildContext } from './gear';
import { grantListItem, grantSkill, withdrawListItems, withdrawSkill, type SkillAdded } from './proficiencies';
import { backgroundTag, isBackgroundTag, tagOf } from './tags';

/** "+2 in one, +1 in another", or "+1 in all three". */
export type AbilityIncrease = { mode: 'two-one'; plusTwo: AbilityField; plusOne: AbilityField } | { mode: 'all-three' };

export interface BackgroundAdded {
  feat: string;
  skills: SkillAdded[];
  /** The increase each score actually received (a score at 20 takes less). */
  abilities: Partial<Record<AbilityField, number>>;
  /** The tool it added; empty when the character had it already. */
  tool: string;
  equipment: 'a' | 'b';
  currency_gp: number;
}

export const MAX_SCORE = 20;

/** True when the increase can be applied: both abilities the background's, and different. */
export function increaseIsValid(background: BackgroundDefinition, increase: AbilityIncrease | undefined): boolean {
  if (!increase) return false;
  if (increase.mode === 'all-three') return true;
  return increase.plusTwo !== increase.plusOne && background.abilities.includes(increase.plusTwo) && background.abilities.includes(increase.plusOne);
}

export function increasesOf(background: BackgroundDefinition, increase: AbilityIncrease): Partial<Record<AbilityField, number>> {
  if (increase.mode === 'all-three') return Object.fromEntries(background.abilities.map((a) => [a, 1]));
  return { [increase.plusTwo]: 2, [increase.plusOne]: 1 };
}

function backgroundAdded(record: CreatureRecord): Partial<BackgroundAdded> | undefined {
  const state = isPlainObject(record.background_state) ? record.background_state : {};
  return isPlainObject(state.added) ? (state.added as Partial<BackgroundAdded>) : undefined;
}

/** Takes back the applied background's feat, items, increases, skills, tool and gold. */
export function removeBackground(record: CreatureRecord): CreatureRecord {
  const added = backgroundAdded(record) ?? {};
  let next: CreatureRecord = {
    ...record,
    feats: (record.feats ?? []).filter((f) => !isBackgroundTag(f.__source)),
    special_abilities: (record.special_abilities ?? []).filter((f) => !isBackgroundTag(f.__source)),
    inventory: (record.inventory ?? []).filter((item) => !isBackgroundTag(tagOf(item))),
  };
  for (const [field, amount] of Object.entries(isPlainObject(added.abilities) ? added.abilities : {})) {
    const score = toFiniteNumber(next[field]) ?? 10;
    next = { ...next, [field]: Math.max(1, score - (toFiniteNumber(amount) ?? 0)) };
  }
  for (const skill of Array.isArray(added.skills) ? added.skills : []) next = withdrawSkill(next, skill);
  if (typeof added.tool === 'string' && added.tool !== '') next = withdrawListItems(next, 'tool_proficiencies', [added.tool]);
  const gp = toFiniteNumber(added.currency_gp) ?? 0;
  if (gp !== 0) next = { ...next, currency_gp: Math.max(0, (toFiniteNumber(next.currency_gp) ?? 0) - gp) };
  return { ...next, background: '', background_state: {} };
}

/** Applies background B with the chosen increases and equipment option; the previous background goes first. */
export function applyBackground(
  record: CreatureRecord,
  background: BackgroundDefinition,
  increase: AbilityIncrease,
  equipment: 'a' | 'b',
  ctx: BuildContext,
): CreatureRecord {
  if (!increaseIsValid(background, increase)) return record;
  const tag = backgroundTag(background.id);
  let next = removeBackground(record);
  next = { ...next, feats: [...(next.feats ?? []), { name: background.feat.name, desc: background.feat.desc, __source: tag }] };
  const [withTool, tool] = background.tool ? grantListItem(next, 'tool_proficiencies', background.tool) : [next, undefined];
  next = withTool;

  const abilities: Partial<Record<AbilityField, number>> = {};
  for (const [field, amount] of Object.entries(increasesOf(background, increase)) as Array<[AbilityField, number]>) {
    const score = toFiniteNumber(next[field]) ?? 10;
    const raised = Math.min(MAX_SCORE, score + amount);
    if (raised > score) abilities[field] = raised - score;
    next = { ...next, [field]: Math.max(score, raised) };
  }

  const skills: SkillAdded[] = [];
  for (const grant of background.skills ?? []) {
    const [r, entry] = grantSkill(next, grant);
    next = r;
    if (entry) skills.push(entry);
  }

  const gp = toFiniteNumber(equipment === 'a' ? background.equipment_a_gp : background.equipment_b_gp) ?? 0;
  next = { ...next, currency_gp: (toFiniteNumber(next.currency_gp) ?? 0) + gp };
  if (equipment === 'a') {
    const edition = characterEdition(next);
    const items = (background.equipment_a_items ?? []).map((item) => gearItem(next, item.name, toFiniteNumber(item.qty) ?? 1, tag, ctx, edition));
    next = { ...next, inventory: [...(next.inventory ?? []), ...items] };
  }
  const added: BackgroundAdded = { feat: background.feat.name, skills, abilities, tool: tool ?? '', equipment, currency_gp: gp };
  return { ...next, background: background.id, background_state: { id: background.id, added } };
}
