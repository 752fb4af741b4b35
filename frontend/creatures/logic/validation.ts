// What each typed value of the form may be. A value outside its rule is never
// clamped or dropped: the field keeps the text and says why, and Save waits.

import { abilityModifiers } from '../../rules/derive';
import { evaluateFormula } from '../../rules/formula';
import type { CreatureLike } from '../../rules/creature';
import { toFiniteNumber } from '../../shared/coerce';

export type Parsed<T> = { ok: true; value: T } | { ok: false; error: string };

export interface WholeNumberRule {
  label: string;
  min?: number;
  max?: number;
}

function rangeText({ label, min, max }: WholeNumberRule): string {
  if (min !== undefined && max !== undefined) return `${label} must be from ${min} to ${max}`;
  if (min !== undefined) return `${label} must be ${min} or more`;
  return `${label} must be ${max} or less`;
}

/** A whole number within the rule's limits. */
export function parseWholeNumber(text: string, rule: WholeNumberRule): Parsed<number> {
  const n = toFiniteNumber(text);
  if (n === undefined || !Number.isInteger(n)) return { ok: false, error: `${rule.label} must be a whole number` };
  if ((rule.min !== undefined && n < rule.min) || (rule.max !== undefined && n > rule.max)) return { ok: false, error: rangeText(rule) };
  return { ok: true, value: n };
}

/** A number such as a weight; empty is allowed and kept empty. */
export function parseOptionalNumber(text: string, label: string): Parsed<number | ''> {
  if (text.trim() === '') return { ok: true, value: '' };
  const n = toFiniteNumber(text);
  if (n === undefined || n < 0) return { ok: false, error: `${label} must be a number, 0 or more` };
  return { ok: true, value: n };
}

/** An optional whole number that empties to null (strength requirement, AC bonus). */
export function parseNullableWholeNumber(text: string, rule: WholeNumberRule): Parsed<number | null> {
  if (text.trim() === '') return { ok: true, value: null };
  return parseWholeNumber(text, rule);
}

export const NAME_REQUIRED = 'Name required';

export function parseName(text: string): Parsed<string> {
  return text.trim() === '' ? { ok: false, error: NAME_REQUIRED } : { ok: true, value: text };
}

/**
 * Hit points: a number, or a formula of numbers, STR … CHA (their modifiers)
 * and `level` such as "8 + CON + (level - 1) * 5", read by the rules' formula
 * parser. The result is rounded down and must be at least 1.
 */
export function parseHitPoints(text: string, creature: CreatureLike): Parsed<number> {
  const level = toFiniteNumber(creature.char_level) ?? 1;
  const result = evaluateFormula(text, abilityModifiers(creature), level);
  if (!result.ok) return { ok: false, error: `Hit points formula not understood: ${result.error}` };
  const value = Math.floor(result.value);
  if (value < 1) return { ok: false, error: `Hit points must be 1 or more (the formula gives ${value})` };
  return { ok: true, value };
}

/** The rules of the record's typed number fields. */
export const NUMBER_RULES = {
  strength: { label: 'STR', min: 1, max: 30 },
  dexterity: { label: 'DEX', min: 1, max: 30 },
  constitution: { label: 'CON', min: 1, max: 30 },
  intelligence: { label: 'INT', min: 1, max: 30 },
  wisdom: { label: 'WIS', min: 1, max: 30 },
  charisma: { label: 'CHA', min: 1, max: 30 },
  armor_class: { label: 'Armor Class', min: 1 },
  proficiency_bonus: { label: 'Proficiency Bonus', min: -10, max: 9 },
  passive_perception: { label: 'Passive Perception', min: 1, max: 30 },
  char_level: { label: 'Level', min: 1, max: 20 },
  char_xp: { label: 'XP', min: 0 },
  xp: { label: 'XP' },
  initiative_bonus: { label: 'Initiative Bonus', min: -20, max: 20 },
  speed_walk: { label: 'Walk speed', min: 0 },
  speed_fly: { label: 'Fly speed', min: 0 },
  speed_swim: { label: 'Swim speed', min: 0 },
  speed_burrow: { label: 'Burrow speed', min: 0 },
  speed_climb: { label: 'Climb speed', min: 0 },
  legendary_action_count: { label: 'Legendary Action Count', min: 0, max: 10 },
  currency_gp: { label: 'Gold', min: 0 },
  currency_sp: { label: 'Silver', min: 0 },
  currency_cp: { label: 'Copper', min: 0 },
} as const satisfies Record<string, WholeNumberRule>;
export type NumberFieldName = keyof typeof NUMBER_RULES;

export const SLOT_RULE: WholeNumberRule = { label: 'Slots', min: 0, max: 9 };
export const QTY_RULE: WholeNumberRule = { label: 'Quantity', min: 1 };
export const CHANCE_RULE: WholeNumberRule = { label: 'Chance', min: 0, max: 100 };
export const LIGHT_RULE: WholeNumberRule = { label: 'Light radius', min: 0 };
export const AC_BASE_RULE: WholeNumberRule = { label: 'Base AC', min: 1 };
export const MISC_BONUS_RULE: WholeNumberRule = { label: 'Misc Bonus' };
