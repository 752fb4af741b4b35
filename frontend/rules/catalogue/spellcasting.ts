// Spellcasting by class: which classes cast and with what ability, how fast
// their slots grow, the spell slot table and the Warlock's Pact Magic.

import type { AbilityCode } from './abilities';
import type { RulesEdition } from './vocabulary';

/**
 * full: Bard, Cleric, Druid, Sorcerer, Wizard; half: Paladin, Ranger;
 * artificer: half, rounding up, from level 1; third: the Eldritch Knight and
 * Arcane Trickster subclasses; pact: the Warlock's Pact Magic.
 */
export type CasterKind = 'full' | 'half' | 'artificer' | 'third' | 'pact';

export interface CasterProfile {
  kind: CasterKind;
  ability: AbilityCode;
}

const CASTER_CLASSES: Readonly<Record<string, CasterProfile>> = {
  Bard: { kind: 'full', ability: 'CHA' },
  Cleric: { kind: 'full', ability: 'WIS' },
  Druid: { kind: 'full', ability: 'WIS' },
  Sorcerer: { kind: 'full', ability: 'CHA' },
  Wizard: { kind: 'full', ability: 'INT' },
  Paladin: { kind: 'half', ability: 'CHA' },
  Ranger: { kind: 'half', ability: 'WIS' },
  Artificer: { kind: 'artificer', ability: 'INT' },
  Warlock: { kind: 'pact', ability: 'CHA' },
};

const THIRD_CASTER_SUBCLASSES: Readonly<Record<string, string>> = {
  Fighter: 'Eldritch Knight',
  Rogue: 'Arcane Trickster',
};

/** How a built-in class (with its subclass) casts spells; undefined for a class that does not. */
export function casterProfile(className: string, subclass = ''): CasterProfile | undefined {
  const name = className.trim();
  const profile = CASTER_CLASSES[name];
  if (profile) return profile;
  const third = THIRD_CASTER_SUBCLASSES[name];
  return third !== undefined && subclass.trim().toLowerCase() === third.toLowerCase() ? { kind: 'third', ability: 'INT' } : undefined;
}

/** The level at which a class's Spellcasting starts. */
function firstCastingLevel(kind: CasterKind, edition: RulesEdition): number {
  if (kind === 'third') return 3;
  // The 2014 Paladin and Ranger cast from level 2; the 2024 ones from level 1.
  if (kind === 'half') return edition === 'srd2014' ? 2 : 1;
  return 1;
}

/** True when the class level has the Spellcasting feature (Pact Magic is not Spellcasting). */
export function hasSpellcastingAt(kind: CasterKind, level: number, edition: RulesEdition): boolean {
  return kind !== 'pact' && level >= firstCastingLevel(kind, edition);
}

/**
 * Slots per spell level 1–9 by caster level 1–20: the full caster's table,
 * which is also the multiclass spellcaster table.
 */
const SLOT_TABLE: ReadonlyArray<readonly number[]> = [
  [2],
  [3],
  [4, 2],
  [4, 3],
  [4, 3, 2],
  [4, 3, 3],
  [4, 3, 3, 1],
  [4, 3, 3, 2],
  [4, 3, 3, 3, 1],
  [4, 3, 3, 3, 2],
  [4, 3, 3, 3, 2, 1],
  [4, 3, 3, 3, 2, 1],
  [4, 3, 3, 3, 2, 1, 1],
  [4, 3, 3, 3, 2, 1, 1],
  [4, 3, 3, 3, 2, 1, 1, 1],
  [4, 3, 3, 3, 2, 1, 1, 1],
  [4, 3, 3, 3, 2, 1, 1, 1, 1],
  [4, 3, 3, 3, 3, 1, 1, 1, 1],
  [4, 3, 3, 3, 3, 2, 1, 1, 1],
  [4, 3, 3, 3, 3, 2, 2, 1, 1],
];

/** Nine counts, index 0 for 1st-level slots. */
export type SpellSlotCounts = number[];

/** Slots of a caster level on the multiclass spellcaster table; none below 1. */
export function slotsForCasterLevel(casterLevel: number): SpellSlotCounts {
  const level = Math.min(20, Math.floor(casterLevel));
  const row = level >= 1 ? SLOT_TABLE[level - 1]! : [];
  return Array.from({ length: 9 }, (_, i) => row[i] ?? 0);
}

/**
 * The caster level a class contributes to the multiclass table. The 2014
 * rules round a Paladin's or Ranger's half down, the 2024 rules up; a third
 * caster's third rounds down in both; the Artificer's half rounds up. Each
 * class is divided on its own before the levels are added.
 */
export function multiclassCasterLevel(kind: CasterKind, level: number, edition: RulesEdition): number {
  switch (kind) {
    case 'full':
      return level;
    case 'half':
      return edition === 'srd2014' ? Math.floor(level / 2) : Math.ceil(level / 2);
    case 'artificer':
      return Math.ceil(level / 2);
    case 'third':
      return Math.floor(level / 3);
    case 'pact':
      return 0;
  }
}

/**
 * A single class's own slots at a class level: the full table for a full
 * caster, at half the level (rounded up) for a half caster from its first
 * casting level, at a third (rounded up) for a third caster from level 3.
 * These are the class tables of both editions written as one rule.
 */
export function singleClassSlots(kind: CasterKind, level: number, edition: RulesEdition): SpellSlotCounts {
  if (!hasSpellcastingAt(kind, level, edition)) return slotsForCasterLevel(0);
  switch (kind) {
    case 'full':
      return slotsForCasterLevel(level);
    case 'half':
    case 'artificer':
      return slotsForCasterLevel(Math.ceil(level / 2));
    case 'third':
      return slotsForCasterLevel(Math.ceil(level / 3));
    case 'pact':
      return slotsForCasterLevel(0);
  }
}

export interface PactSlots {
  count: number;
  /** The level every pact slot is cast at. */
  level: number;
}

/** The Warlock's Pact Magic slots by warlock level (the same in both editions). */
export function pactSlots(warlockLevel: number): PactSlots | null {
  const level = Math.min(20, Math.floor(warlockLevel));
  if (level < 1) return null;
  const count = level >= 17 ? 4 : level >= 11 ? 3 : level >= 2 ? 2 : 1;
  return { count, level: Math.min(5, Math.ceil(level / 2)) };
}
