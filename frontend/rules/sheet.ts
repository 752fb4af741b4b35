// Every number a character sheet derives, in one read: what the stat block
// and the editor show next to (or instead of) what the DM typed.

import type { AbilityCode } from './catalogue/abilities';
import type { ClassFeatureValue, ClassResource } from './catalogue/class-features';
import type { RulesEdition } from './catalogue/vocabulary';
import {
  characterEdition,
  derivedProficiencyBonus,
  derivedSpellSlots,
  maxHitPoints,
  spellcastingClasses,
  totalCharacterLevel,
  type DerivedSpellSlots,
  type MaxHitPoints,
} from './character';
import type { CreatureLike } from './creature';
import {
  abilityModifierOf,
  armorClass,
  armorEffects,
  classFeatureValues,
  classResources,
  proficiencyBonus,
  type ArmorEffects,
  type GearArmorClass,
} from './derive';
import type { RulesRegistry } from './registry';

export interface ClassSpellcasting {
  className: string;
  ability: AbilityCode;
  saveDc: number;
  attackBonus: number;
}

export interface CharacterSheetNumbers {
  edition: RulesEdition;
  totalLevel: number;
  /** What the sheet uses: the typed bonus, else the derived one, else 2. */
  proficiencyBonus: number;
  /** What level or challenge rating gives, whatever was typed. */
  derivedProficiencyBonus: number | undefined;
  maxHitPoints: MaxHitPoints | undefined;
  /** Gear and Unarmored Defense; null when the typed armour class stands. */
  armorClass: GearArmorClass | null;
  armorEffects: ArmorEffects;
  spellcasting: ClassSpellcasting[];
  spellSlots: DerivedSpellSlots;
  resources: ClassResource[];
  featureValues: ClassFeatureValue[];
}

export function characterSheetNumbers(
  creature: CreatureLike,
  registry?: RulesRegistry,
  options: { edition?: RulesEdition } = {},
): CharacterSheetNumbers {
  const edition = characterEdition(creature, options.edition);
  const pb = proficiencyBonus(creature);
  return {
    edition,
    totalLevel: totalCharacterLevel(creature),
    proficiencyBonus: pb,
    derivedProficiencyBonus: derivedProficiencyBonus(creature),
    maxHitPoints: maxHitPoints(creature),
    armorClass: armorClass(creature),
    armorEffects: armorEffects(creature),
    spellcasting: spellcastingClasses(creature, edition).map((c) => {
      const modifier = abilityModifierOf(creature, c.ability);
      return { className: c.className, ability: c.ability, saveDc: 8 + pb + modifier, attackBonus: modifier + pb };
    }),
    spellSlots: derivedSpellSlots(creature, edition),
    resources: classResources(creature, registry, { edition }),
    featureValues: classFeatureValues(creature, { edition }),
  };
}
