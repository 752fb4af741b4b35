import { describe, expect, it } from 'vitest';
import type { CasterKind } from './catalogue/spellcasting';
import { casterProfile, pactSlots } from './catalogue/spellcasting';
import type { RulesEdition } from './catalogue/vocabulary';
import {
  derivedSpellSlots,
  effectiveSpellSlots,
  maxHitPoints,
  proficiencyBonusForChallengeRating,
  proficiencyBonusForLevel,
  totalCharacterLevel,
} from './character';
import type { CreatureLike, InventoryItem, MulticlassEntry } from './creature';
import { armorClass, armorEffects, proficiencyBonus } from './derive';
import { characterSheetNumbers } from './sheet';

const pc = (fields: CreatureLike): CreatureLike => ({ is_player_character: true, ...fields });
const mc = (cls: string, level: number, subclass = ''): MulticlassEntry => ({ id: `mc-${cls}`, class: cls, subclass, level, class_state: {} });
/** Slots as the class tables print them: the non-zero counts from 1st level up, "—" for none. */
const slotText = (slots: number[]) => slots.filter((n) => n > 0).join(' ') || '—';

describe('proficiency bonus', () => {
  it.each([[1, 2], [4, 2], [5, 3], [8, 3], [9, 4], [12, 4], [13, 5], [16, 5], [17, 6], [20, 6]])(
    'character level %i gives +%i', (level, bonus) => expect(proficiencyBonusForLevel(level)).toBe(bonus));

  it.each([
    ['0', 2], ['1/8', 2], ['1/4', 2], ['1/2', 2], ['4', 2], ['5', 3], ['8', 3], ['9', 4], ['12', 4],
    ['13', 5], ['16', 5], ['17', 6], ['20', 6], ['21', 7], ['24', 7], ['25', 8], ['28', 8], ['29', 9], ['30', 9],
  ])('challenge rating %s gives +%i', (rating, bonus) => expect(proficiencyBonusForChallengeRating(rating)).toBe(bonus));

  it.each(['', '1/3', '31', '-1', '2.5', 'dragon'])('%j is no challenge rating', (rating) =>
    expect(proficiencyBonusForChallengeRating(rating)).toBeUndefined());

  it.each([
    ['typed wins over level', pc({ char_class: 'Fighter', char_level: 1, proficiency_bonus: 5 }), 5],
    ['missing: from the total of all class levels', pc({ char_class: 'Fighter', char_level: 3, multiclasses: [mc('Wizard', 2)] }), 3],
    ['text that is not a number counts as missing', pc({ char_class: 'Rogue', char_level: 9, proficiency_bonus: '' as unknown as number }), 4],
    ['a monster: from its challenge rating', { challenge_rating: '10' }, 4],
    ['a player character is never read by challenge rating', pc({ challenge_rating: '30' }), 2],
    ['nothing to go by', {}, 2],
  ] as Array<[string, CreatureLike, number]>)('%s', (_name, creature, bonus) => expect(proficiencyBonus(creature)).toBe(bonus));
});

describe('spell slots of one class', () => {
  it.each([
    ['Wizard', '', 'srd2014', 1, '2'],
    ['Wizard', '', 'srd2024', 3, '4 2'],
    ['Sorcerer', '', 'srd2024', 9, '4 3 3 3 1'],
    ['Bard', '', 'srd2014', 17, '4 3 3 3 2 1 1 1 1'],
    ['Druid', '', 'srd2014', 18, '4 3 3 3 3 1 1 1 1'],
    ['Cleric', '', 'srd2024', 19, '4 3 3 3 3 2 1 1 1'],
    ['Cleric', '', 'srd2024', 20, '4 3 3 3 3 2 2 1 1'],
    // The 2014 Paladin and Ranger cast from level 2, the 2024 ones from level 1.
    ['Paladin', '', 'srd2014', 1, '—'],
    ['Paladin', '', 'srd2014', 2, '2'],
    ['Paladin', '', 'srd2024', 1, '2'],
    ['Paladin', '', 'srd2024', 3, '3'],
    ['Ranger', '', 'srd2024', 5, '4 2'],
    ['Ranger', '', 'srd2014', 9, '4 3 2'],
    ['Ranger', '', 'srd2014', 13, '4 3 3 1'],
    ['Paladin', '', 'srd2014', 20, '4 3 3 3 2'],
    ['Fighter', 'Eldritch Knight', 'srd2014', 2, '—'],
    ['Fighter', 'Eldritch Knight', 'srd2014', 3, '2'],
    ['Fighter', 'Eldritch Knight', 'srd2024', 4, '3'],
    ['Fighter', 'Eldritch Knight', 'srd2014', 7, '4 2'],
    ['Fighter', 'Eldritch Knight', 'srd2014', 20, '4 3 3 1'],
    ['Rogue', 'Arcane Trickster', 'srd2024', 13, '4 3 2'],
    ['Fighter', 'Champion', 'srd2024', 10, '—'],
    ['Artificer', '', 'srd2014', 1, '2'],
    ['Artificer', '', 'srd2014', 5, '4 2'],
    ['Warlock', '', 'srd2024', 5, '—'],
    ['Barbarian', '', 'srd2024', 20, '—'],
  ] as Array<[string, string, RulesEdition, number, string]>)('%s %s (%s) level %i: %s', (cls, subclass, edition, level, text) => {
    const slots = derivedSpellSlots(pc({ char_class: cls, char_subclass: subclass, char_level: level }), edition).slots;
    expect(slots).toHaveLength(9);
    expect(slotText(slots)).toBe(text);
  });

  it.each([[1, 1, 1], [2, 2, 1], [3, 2, 2], [4, 2, 2], [5, 2, 3], [7, 2, 4], [9, 2, 5], [10, 2, 5], [11, 3, 5], [16, 3, 5], [17, 4, 5], [20, 4, 5]])(
    'Warlock level %i: %i pact slots of level %i', (level, count, slotLevel) => expect(pactSlots(level)).toEqual({ count, level: slotLevel }));

  it.each([
    ['Bard', 'full', 'CHA'], ['Cleric', 'full', 'WIS'], ['Druid', 'full', 'WIS'], ['Sorcerer', 'full', 'CHA'], ['Wizard', 'full', 'INT'],
    ['Paladin', 'half', 'CHA'], ['Ranger', 'half', 'WIS'], ['Artificer', 'artificer', 'INT'], ['Warlock', 'pact', 'CHA'],
  ] as Array<[string, CasterKind, string]>)('%s casts as a %s caster with %s', (cls, kind, ability) =>
    expect(casterProfile(cls)).toEqual({ kind, ability }));

  it('knows the third casters by subclass only', () => {
    expect(casterProfile('Rogue', 'arcane trickster')).toEqual({ kind: 'third', ability: 'INT' });
    expect(casterProfile('Rogue', 'Thief')).toBeUndefined();
    expect(casterProfile('Monk')).toBeUndefined();
    expect(casterProfile('wizard')).toBeUndefined();
  });
});

describe('spell slots of a multiclass character', () => {
  it.each([
    // Pact Magic is not Spellcasting: the Paladin is the only class with it and keeps its own table.
    ['Paladin 3 / Warlock 2', 'srd2014', 'Paladin', 3, [mc('Warlock', 2)], '3', { count: 2, level: 1 }, undefined],
    ['Paladin 3 / Warlock 2', 'srd2024', 'Paladin', 3, [mc('Warlock', 2)], '3', { count: 2, level: 1 }, undefined],
    // Two Spellcasting classes read the multiclass table: 2014 halves round down, 2024 up.
    ['Paladin 3 / Sorcerer 2', 'srd2014', 'Paladin', 3, [mc('Sorcerer', 2)], '4 2', null, 3],
    ['Paladin 3 / Sorcerer 2', 'srd2024', 'Paladin', 3, [mc('Sorcerer', 2)], '4 3', null, 4],
    ['Paladin 3 / Warlock 2 / Wizard 1', 'srd2014', 'Paladin', 3, [mc('Warlock', 2), mc('Wizard', 1)], '3', { count: 2, level: 1 }, 2],
    ['Wizard 5 / Cleric 3', 'srd2024', 'Wizard', 5, [mc('Cleric', 3)], '4 3 3 2', null, 8],
    ['Fighter (Eldritch Knight) 4 / Wizard 1', 'srd2014', 'Fighter', 4, [mc('Wizard', 1)], '3', null, 2],
    ['Rogue (Thief) 5 / Ranger 2', 'srd2014', 'Rogue', 5, [mc('Ranger', 2)], '2', null, undefined],
    // A 2014 Ranger 1 has no Spellcasting yet; the Wizard's own table applies.
    ['Wizard 3 / Ranger 1', 'srd2014', 'Wizard', 3, [mc('Ranger', 1)], '4 2', null, undefined],
    ['Wizard 3 / Ranger 1', 'srd2024', 'Wizard', 3, [mc('Ranger', 1)], '4 3', null, 4],
    ['Sorcerer 1 / Artificer 3', 'srd2014', 'Sorcerer', 1, [mc('Artificer', 3)], '4 2', null, 3],
    ['Warlock 3 / Warlock-less Barbarian 5', 'srd2024', 'Warlock', 3, [mc('Barbarian', 5)], '—', { count: 2, level: 2 }, undefined],
  ] as Array<[string, RulesEdition, string, number, MulticlassEntry[], string, unknown, number | undefined]>)(
    '%s (%s)', (_name, edition, cls, level, multiclasses, text, pact, casterLevel) => {
      const subclass = cls === 'Fighter' ? 'Eldritch Knight' : cls === 'Rogue' ? 'Thief' : '';
      const derived = derivedSpellSlots(pc({ char_class: cls, char_subclass: subclass, char_level: level, multiclasses }), edition);
      expect(slotText(derived.slots)).toBe(text);
      expect(derived.pact).toEqual(pact);
      expect(derived.multiclassCasterLevel).toBe(casterLevel);
    });

  it('fills only the levels the record leaves without a typed total', () => {
    const cleric = pc({ char_class: 'Cleric', char_level: 5, spell_slots: { 1: { total: 3, used: 1 }, 3: { total: 0, used: 0 }, 2: { used: 9 } as never } });
    expect(effectiveSpellSlots(cleric, 'srd2024')).toEqual({ 1: { total: 3, used: 1 }, 2: { total: 3, used: 3 }, 3: { total: 0, used: 0 } });
  });
});

describe('maximum hit points', () => {
  it.each([
    ['Wizard 1, CON 14', pc({ char_class: 'Wizard', char_level: 1, constitution: 14 }), 8],
    ['Fighter 5, CON 14', pc({ char_class: 'Fighter', char_level: 5, constitution: 14 }), 44],
    ['Barbarian 3, CON 16', pc({ char_class: 'Barbarian', char_level: 3, constitution: 16 }), 35],
    ['Fighter 3 / Wizard 2, CON 12: only the first class level takes the full die', pc({
      char_class: 'Fighter', char_level: 3, constitution: 12, multiclasses: [mc('Wizard', 2)],
    }), 35],
    ['Wizard 2 / Fighter 3, CON 12', pc({ char_class: 'Wizard', char_level: 2, constitution: 12, multiclasses: [mc('Fighter', 3)] }), 33],
    ['Hill Dwarf Cleric 3, CON 14', pc({
      char_class: 'Cleric', char_level: 3, constitution: 14, race_state: { race_id: 'dwarf-2014', sub_id: 'hill-dwarf-2014' },
    }), 27],
    ['2024 Dwarf Rogue 2, CON 10', pc({ char_class: 'Rogue', char_level: 2, race_state: { race_id: 'dwarf-2024', sub_id: null } }), 15],
    ['custom class counts as d8', pc({ char_class: 'Blood Hunter', char_level: 2, constitution: 10 }), 13],
    ['Wizard 3, CON 3: at least 1 a level', pc({ char_class: 'Wizard', char_level: 3, constitution: 3 }), 4],
  ] as Array<[string, CreatureLike, number]>)('%s: %i', (_name, creature, total) => expect(maxHitPoints(creature)?.total).toBe(total));

  it('shows where the number comes from', () => {
    expect(maxHitPoints(pc({ char_class: 'Fighter', char_level: 3, constitution: 8, multiclasses: [mc('Wizard', 2)] }))?.parts)
      .toEqual(['10 (Fighter 1)', '+12 (2 × 6, Fighter)', '+8 (2 × 4, Wizard)', '-5 CON']);
  });

  it('is nothing without a class or for a monster', () => {
    expect(maxHitPoints(pc({ char_class: '' }))).toBeUndefined();
    expect(maxHitPoints({ char_class: 'Fighter', char_level: 5 })).toBeUndefined();
  });
});

describe('worked characters', () => {
  const item = (name: string, extra: Partial<InventoryItem> = {}): InventoryItem => ({ name, item_type: 'item', qty: 1, equipped: true, ...extra });

  it('a 2024 Fighter 5 in chain mail with a shield', () => {
    const fighter = pc({
      char_class: 'Fighter', char_subclass: 'Champion', char_level: 5,
      strength: 16, dexterity: 12, constitution: 14,
      race_state: { race_id: 'human-2024', sub_id: null },
      prof_light_armor: true, prof_medium_armor: true, prof_heavy_armor: true, prof_shields: true,
      // Chain mail as starting equipment brings no numbers; the armour table supplies them.
      inventory: [item('Chain Mail'), item('Shield', { item_type: 'armor', armor_category: 'shield' }), item('Longsword', { item_type: 'weapon' })],
    });
    const sheet = characterSheetNumbers(fighter);
    expect(sheet.edition).toBe('srd2024');
    expect(sheet.totalLevel).toBe(5);
    expect(sheet.proficiencyBonus).toBe(3);
    expect(sheet.armorClass).toEqual({ total: 18, parts: ['16 (Chain Mail)', '+2 shield'] });
    expect(sheet.armorEffects).toMatchObject({ stealthDisadvantage: true, speedPenalty: 0, untrained: false });
    expect(sheet.maxHitPoints?.total).toBe(44);
    expect(sheet.resources.map((r) => [r.id, r.total, r.rest])).toEqual([['second-wind', 3, 'long'], ['action-surge', 1, 'short']]);
    expect(sheet.featureValues).toEqual([expect.objectContaining({ id: 'weapon-mastery', value: '4' })]);
    expect(slotText(sheet.spellSlots.slots)).toBe('—');
    expect(sheet.spellcasting).toEqual([]);

    // Too weak for chain mail, and without the training for it.
    expect(armorEffects({ ...fighter, strength: 12, prof_heavy_armor: false })).toMatchObject({ speedPenalty: 10, untrained: true });
  });

  it('a 2014 Monk 4', () => {
    const monk = pc({
      char_class: 'Monk', char_level: 4, dexterity: 16, wisdom: 14, constitution: 12,
      race_state: { race_id: 'human-2014', sub_id: null },
    });
    const sheet = characterSheetNumbers(monk);
    expect(sheet.edition).toBe('srd2014');
    expect(sheet.proficiencyBonus).toBe(2);
    expect(sheet.armorClass).toEqual({ total: 15, parts: ['10 (Unarmored Defense)', '+3 DEX', '+2 WIS'] });
    expect(sheet.maxHitPoints?.total).toBe(27);
    expect(sheet.resources.map((r) => [r.id, r.label, r.total, r.rest])).toEqual([['ki-points', 'Ki Points', 4, 'short']]);
    expect(sheet.featureValues).toEqual([{ id: 'martial-arts', label: 'Martial Arts', value: '1d4' }]);
    // A shield costs the Monk Unarmored Defense; body armour replaces it.
    expect(armorClass({ ...monk, inventory: [item('Shield')] })).toEqual({ total: 15, parts: ['10 (unarmored)', '+3 DEX', '+2 shield'] });
    expect(armorClass({ ...monk, inventory: [item('Leather')] })).toEqual({ total: 14, parts: ['11 (Leather)', '+3 DEX'] });
  });

  it('a Barbarian keeps Unarmored Defense with a shield; a Monk multiclass does not add a second one', () => {
    const barbarian = pc({ char_class: 'Barbarian', char_level: 2, dexterity: 14, constitution: 16, wisdom: 18, multiclasses: [mc('Monk', 1)] });
    expect(armorClass(barbarian)).toEqual({ total: 15, parts: ['10 (Unarmored Defense)', '+2 DEX', '+3 CON'] });
    expect(armorClass({ ...barbarian, inventory: [item('Shield')] })?.total).toBe(17);
    expect(armorClass({ char_class: 'Monk', char_level: 5, dexterity: 16 })).toBeNull();
  });

  it.each([
    ['srd2014', 'Paladin 3 / Warlock 2 (2014)'],
    ['srd2024', 'Paladin 3 / Warlock 2 (2024)'],
  ] as Array<[RulesEdition, string]>)('%s: %s', (edition) => {
    const character = pc({ char_class: 'Paladin', char_level: 3, charisma: 16, constitution: 14, multiclasses: [mc('Warlock', 2)] });
    const sheet = characterSheetNumbers(character, undefined, { edition });
    expect(totalCharacterLevel(character)).toBe(5);
    expect(sheet.proficiencyBonus).toBe(3);
    expect(slotText(sheet.spellSlots.slots)).toBe('3');
    expect(sheet.spellSlots.pact).toEqual({ count: 2, level: 1 });
    expect(sheet.spellcasting).toEqual([
      { className: 'Paladin', ability: 'CHA', saveDc: 14, attackBonus: 6 },
      { className: 'Warlock', ability: 'CHA', saveDc: 14, attackBonus: 6 },
    ]);
    expect(sheet.maxHitPoints?.total).toBe(10 + 2 * 6 + 2 * 5 + 5 * 2);
    expect(sheet.resources.find((r) => r.id === 'lay-on-hands')?.total).toBe(15);
  });
});
