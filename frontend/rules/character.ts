// Numbers of a character that follow from its classes and levels: the rules
// edition it was built under, total level, proficiency bonus, maximum hit
// points and spell slots. Typed values on the record still win where the
// record has a field for them (see `proficiencyBonus` and `effectiveSpellSlots`).

import { isPlainObject, toFiniteNumber } from '../shared/coerce';
import { classHitDie } from './catalogue/classes';
import { raceById } from './catalogue/races';
import type { AbilityCode } from './catalogue/abilities';
import {
  casterProfile,
  hasSpellcastingAt,
  multiclassCasterLevel,
  pactSlots,
  singleClassSlots,
  slotsForCasterLevel,
  type CasterKind,
  type PactSlots,
  type SpellSlotCounts,
} from './catalogue/spellcasting';
import { DEFAULT_EDITION, type RulesEdition } from './catalogue/vocabulary';
import type { CreatureLike } from './creature';
import { isPlayerCharacter } from './creature';

export interface ClassLevel {
  className: string;
  subclass: string;
  /** 1..20 */
  level: number;
  /** The class the character started with; its first level grants the full hit die. */
  primary: boolean;
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const classLevel = (value: unknown) => Math.min(20, Math.max(1, Math.floor(toFiniteNumber(value) ?? 1)));

/** The primary class then every multiclass entry that names a class, each with its level (at least 1). */
export function classLevels(creature: CreatureLike): ClassLevel[] {
  const list: ClassLevel[] = [];
  const primary = text(creature.char_class);
  if (primary !== '') list.push({ className: primary, subclass: text(creature.char_subclass), level: classLevel(creature.char_level), primary: true });
  for (const entry of Array.isArray(creature.multiclasses) ? creature.multiclasses : []) {
    if (!isPlainObject(entry) || text(entry.class) === '') continue;
    list.push({ className: text(entry.class), subclass: text(entry.subclass), level: classLevel(entry.level), primary: false });
  }
  return list;
}

/** The character level: the sum of all class levels (0 without a class). */
export function totalCharacterLevel(creature: CreatureLike): number {
  return classLevels(creature).reduce((sum, c) => sum + c.level, 0);
}

/**
 * The rules edition a character follows: the one asked for, else the edition
 * of its applied built-in race, else the default (2024).
 */
export function characterEdition(creature: CreatureLike, asked?: RulesEdition): RulesEdition {
  if (asked) return asked;
  const state = isPlainObject(creature.race_state) ? creature.race_state : {};
  const race = typeof state.race_id === 'string' ? raceById(state.race_id) : undefined;
  return race?.edition === 'srd2014' || race?.edition === 'srd2024' ? race.edition : DEFAULT_EDITION;
}

/** +2 at levels 1–4, +3 at 5–8 … +6 at 17–20. */
export function proficiencyBonusForLevel(level: number): number {
  return 2 + Math.floor((Math.min(20, Math.max(1, Math.floor(level))) - 1) / 4);
}

/** "1/8" → 0.125; undefined for text that is not a rating. */
export function challengeRatingValue(rating: unknown): number | undefined {
  const raw = typeof rating === 'number' ? String(rating) : text(rating);
  const fraction = /^1\/(2|4|8)$/.exec(raw);
  if (fraction) return 1 / Number(fraction[1]);
  const n = toFiniteNumber(raw);
  return n !== undefined && Number.isInteger(n) && n >= 0 && n <= 30 ? n : undefined;
}

/** +2 up to challenge 4, +3 at 5–8 … +9 at 29–30. */
export function proficiencyBonusForChallengeRating(rating: unknown): number | undefined {
  const value = challengeRatingValue(rating);
  return value === undefined ? undefined : 2 + Math.floor((Math.max(1, value) - 1) / 4);
}

/** From the total level for a player character with a class, else from the challenge rating. */
export function derivedProficiencyBonus(creature: CreatureLike): number | undefined {
  if (isPlayerCharacter(creature)) {
    const level = totalCharacterLevel(creature);
    return level > 0 ? proficiencyBonusForLevel(level) : undefined;
  }
  return proficiencyBonusForChallengeRating(creature.challenge_rating);
}

const dieSize = (die: string) => Number(die.slice(1));

/** The hit point maximum's parts: the dice with Constitution, and the race's extra. */
export interface MaxHitPoints {
  total: number;
  /** "10 (Fighter 1)", "+18 (4 × 6, Fighter)", "+4 CON", "+5 Dwarven Toughness". */
  parts: string[];
}

/** The race's hit points per character level (Dwarven Toughness). */
function raceHitPointsPerLevel(creature: CreatureLike): number {
  const state = isPlainObject(creature.race_state) ? creature.race_state : {};
  const ids = [state.race_id, state.sub_id].filter((id): id is string => typeof id === 'string');
  return ids.includes('hill-dwarf-2014') || ids.includes('dwarf-2024') ? 1 : 0;
}

/**
 * Maximum hit points of a player character: the primary class's full die at
 * the first level, the fixed value (half the die + 1) at every later level of
 * every class, the Constitution modifier at every level (both editions' rule;
 * never less than 1 a level), plus Dwarven Toughness. A custom class counts
 * as d8, as in the hit dice pool. Undefined for a creature without a class.
 */
export function maxHitPoints(creature: CreatureLike): MaxHitPoints | undefined {
  if (!isPlayerCharacter(creature)) return undefined;
  const classes = classLevels(creature);
  const first = classes.find((c) => c.primary);
  if (!first) return undefined;
  const con = Math.floor(((toFiniteNumber(creature.constitution) ?? 10) - 10) / 2);
  const perLevel = raceHitPointsPerLevel(creature);
  const parts: string[] = [];
  let total = 0;
  let levels = 0;
  let floored = false;
  // Each level adds its die value, the Constitution modifier and the race's extra, at least 1.
  const gain = (dieValue: number, count: number) => {
    const each = dieValue + con + perLevel;
    if (each < 1) floored = true;
    total += count * Math.max(1, each);
  };
  for (const c of classes) {
    const size = dieSize(classHitDie(c.className) ?? 'd8');
    const fixed = size / 2 + 1;
    const later = c.primary ? c.level - 1 : c.level;
    if (c.primary) {
      gain(size, 1);
      parts.push(`${size} (${c.className} 1)`);
    }
    if (later > 0) {
      gain(fixed, later);
      parts.push(`+${later * fixed} (${later} × ${fixed}, ${c.className})`);
    }
    levels += c.level;
  }
  if (con !== 0) parts.push(`${con > 0 ? '+' : ''}${levels * con} CON`);
  if (perLevel > 0) parts.push(`+${levels * perLevel} Dwarven Toughness`);
  if (floored) parts.push('(at least 1 a level)');
  return { total, parts };
}

export interface SpellcastingClass {
  className: string;
  ability: AbilityCode;
  kind: CasterKind;
  level: number;
}

/** The classes (and third-caster subclasses) that cast spells at their current level, with their ability. */
export function spellcastingClasses(creature: CreatureLike, edition: RulesEdition = characterEdition(creature)): SpellcastingClass[] {
  const out: SpellcastingClass[] = [];
  for (const c of classLevels(creature)) {
    const profile = casterProfile(c.className, c.subclass);
    if (!profile) continue;
    if (profile.kind !== 'pact' && !hasSpellcastingAt(profile.kind, c.level, edition)) continue;
    out.push({ className: c.className, ability: profile.ability, kind: profile.kind, level: c.level });
  }
  return out;
}

export interface DerivedSpellSlots {
  /** Nine counts, index 0 for 1st-level slots (the Spellcasting feature). */
  slots: SpellSlotCounts;
  /** The Warlock's Pact Magic, kept apart from the slots above. */
  pact: PactSlots | null;
  /** The caster level read on the multiclass table, when more than one class has Spellcasting. */
  multiclassCasterLevel?: number;
}

/**
 * Spell slots by class levels. One class with Spellcasting uses its own table;
 * two or more add their caster levels and read the multiclass table. Pact
 * Magic is not Spellcasting: its slots stand beside the others.
 */
export function derivedSpellSlots(creature: CreatureLike, edition: RulesEdition = characterEdition(creature)): DerivedSpellSlots {
  const casters = spellcastingClasses(creature, edition);
  const warlock = casters.filter((c) => c.kind === 'pact').reduce((sum, c) => sum + c.level, 0);
  const pact = warlock > 0 ? pactSlots(warlock) : null;
  const spellcasting = casters.filter((c) => c.kind !== 'pact');
  if (spellcasting.length === 1) {
    const only = spellcasting[0]!;
    return { slots: singleClassSlots(only.kind, only.level, edition), pact };
  }
  if (spellcasting.length === 0) return { slots: slotsForCasterLevel(0), pact };
  const casterLevel = spellcasting.reduce((sum, c) => sum + multiclassCasterLevel(c.kind, c.level, edition), 0);
  return { slots: slotsForCasterLevel(casterLevel), pact, multiclassCasterLevel: casterLevel };
}

/**
 * The record's `spell_slots` with every level it does not give a total for
 * filled from the derived slots (levels that have none are left out).
 */
export function effectiveSpellSlots(
  creature: CreatureLike,
  edition: RulesEdition = characterEdition(creature),
): Record<string, { total: number; used: number }> {
  const typed = isPlainObject(creature.spell_slots) ? creature.spell_slots : {};
  const derived = derivedSpellSlots(creature, edition).slots;
  const out: Record<string, { total: number; used: number }> = {};
  for (let level = 1; level <= 9; level++) {
    const entry = typed[String(level)];
    const typedTotal = isPlainObject(entry) ? toFiniteNumber(entry.total) : undefined;
    const used = isPlainObject(entry) ? Math.max(0, toFiniteNumber(entry.used) ?? 0) : 0;
    const total = typedTotal ?? derived[level - 1]!;
    if (typedTotal === undefined && total === 0) continue;
    out[String(level)] = { total, used: Math.min(used, total) };
  }
  return out;
}
