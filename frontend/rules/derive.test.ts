import { describe, expect, it } from 'vitest';
import type { CreatureLike, InventoryItem } from './creature';
import {
  abilityModifier,
  armorClassFromGear,
  bardicInspirationDie,
  classFeatureValues,
  classResources,
  damageTypeTitleCase,
  damageWithModifier,
  hitDiceLeft,
  hitDicePool,
  hitDicePoolText,
  initiativeText,
  passivePerception,
  recomputeProficientTotals,
  saveTotal,
  signed,
  skillTotal,
  spellcastingNumbers,
  weaponAbilityModifier,
  weaponAttackBonus,
} from './derive';
import type { ClassResource } from './catalogue/class-features';
import type { RulesEdition } from './catalogue/vocabulary';
import type { RulesRegistry } from './registry';

describe('ability modifiers', () => {
  // SRD ability score table: 1 → −5, 2–3 → −4 … 30 → +10.
  const expected = [-5, -4, -4, -3, -3, -2, -2, -1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10];
  it.each(expected.map((mod, i) => [i + 1, mod]))('score %i → %i', (score, mod) => {
    expect(abilityModifier(score)).toBe(mod);
    expect(abilityModifier(String(score))).toBe(mod);
  });
  it('counts a missing score as 10', () => {
    expect(abilityModifier(undefined)).toBe(0);
    expect(abilityModifier('')).toBe(0);
  });
  it.each([[0, '+0'], [3, '+3'], [-1, '-1']])('signed %i → %s', (n, text) => expect(signed(n)).toBe(text));
});

describe('proficiency totals', () => {
  const wizard: CreatureLike = { intelligence: 17, wisdom: 14, proficiency_bonus: 3 };
  it.each([
    ['INT save, PB 3, INT 17', () => saveTotal(wizard, 'INT'), 6],
    ['missing PB counts as 2', () => saveTotal({ constitution: 12 }, 'CON'), 3],
    ['Insight, WIS 14, PB 3', () => skillTotal(wizard, 'skill_insight'), 5],
    ['expertise doubles: WIS 14, PB 3', () => skillTotal({ ...wizard, skill_expertise: { skill_perception: true } }, 'skill_perception'), 8],
    ['Athletics on a missing STR', () => skillTotal({ proficiency_bonus: 4 }, 'skill_athletics'), 4],
    ['Stealth, DEX 8, PB 2', () => skillTotal({ dexterity: 8, proficiency_bonus: 2 }, 'skill_stealth'), 1],
  ] as const)('%s', (_name, total, value) => expect(total()).toBe(value));

  it('recomputes only the proficient totals after a score change', () => {
    const next = recomputeProficientTotals({
      wisdom: 16, dexterity: 12, proficiency_bonus: 2,
      save_wis: 99, save_str: null, skill_perception: 1, skill_stealth: null,
      skill_expertise: { skill_perception: true, skill_stealth: true },
    });
    expect(next).toMatchObject({ save_wis: 5, save_str: null, skill_perception: 7, skill_stealth: null });
  });

  it.each([
    [{ wisdom: 14, proficiency_bonus: 3, skill_perception: 5 }, 15],
    [{ wisdom: 14, proficiency_bonus: 3, skill_perception: null }, 12],
    [{ wisdom: 7 }, 8],
  ] as const)('passive Perception of %j is %i', (creature, value) => expect(passivePerception(creature)).toBe(value));

  it.each([
    [{ dexterity: 16 }, '+3'],
    [{ dexterity: 16, initiative_bonus: 2 }, '+5 (Dex +3, bonus +2)'],
    [{ dexterity: 8, initiative_bonus: -1 }, '-2 (Dex -1, bonus -1)'],
  ] as const)('initiative of %j is %s', (creature, text) => expect(initiativeText(creature)).toBe(text));
});

describe('spellcasting and weapons', () => {
  it('lists each casting ability once, in order of first appearance', () => {
    const creature: CreatureLike = {
      wisdom: 16, charisma: 8, proficiency_bonus: 3,
      spells: [{ casting_ability: 'wis' }, { casting_ability: '' }, { casting_ability: 'CHA' }, { casting_ability: 'WIS' }, { casting_ability: 'LUCK' }],
    };
    expect(spellcastingNumbers(creature)).toEqual([
      { ability: 'WIS', modifier: 3, saveDc: 14, attackBonus: 6 },
      { ability: 'CHA', modifier: -1, saveDc: 10, attackBonus: 2 },
    ]);
  });

  it.each([
    [{ attack_stat: 'DEX', attack_bonus_misc: 1 }, 7],
    [{ attack_stat: 'STR' }, 2],
    [{ attack_stat: 'LUCK' }, 2],
    [{}, 2],
  ] as Array<[InventoryItem, number]>)('attack bonus with %j', (item, bonus) => {
    expect(weaponAttackBonus({ strength: 10, dexterity: 18, proficiency_bonus: 2 }, item)).toBe(bonus);
  });

  it('takes a score of 0 as 10, and a proficiency bonus of 0 as 2 only in the Weapons tab', () => {
    const creature: CreatureLike = { strength: 0, proficiency_bonus: 0 };
    expect(weaponAttackBonus(creature, { attack_stat: 'STR' })).toBe(0);
    expect(weaponAttackBonus(creature, { attack_stat: 'STR' }, { zeroProficiencyAsTwo: true })).toBe(2);
    expect(weaponAttackBonus({ strength: 1 }, { attack_stat: 'STR' })).toBe(-3);
  });

  it.each([
    [{ attack_stat: 'DEX' }, { dexterity: 16 }, 3],
    [{ attack_stat: 'LUCK' }, { strength: 8, dexterity: 16 }, -1],
    [{}, { strength: 0 }, 0],
    [{ attack_stat: 'WIS' }, {}, 0],
  ] as Array<[InventoryItem, CreatureLike, number]>)('weapon ability modifier of %j on %j', (item, creature, modifier) => {
    expect(weaponAbilityModifier(creature, item)).toBe(modifier);
  });

  it.each([
    ['1d8+3', 3, '1d8+6'],
    ['1d8', -1, '1d8-1'],
    ['2d6 - 2', 2, '2d6'],
    ['1d8 + 1d6', 3, '1d8 + 1d6+3'],
    ['  ', 4, ''],
    ['1d4 +1 ', 0, '1d4+1'],
    ['1d6-1', -2, '1d6-3'],
  ] as const)('%s with %i → %s', (damage, modifier, text) => expect(damageWithModifier(damage, modifier)).toBe(text));

  it.each([
    ['fire/cold', 'Fire/Cold'],
    ['piercing and slashing', 'Piercing And Slashing'],
    ['Radiant', 'Radiant'],
    ['1d6 fire', '1d6 Fire'],
  ])('title case of %s', (text, title) => expect(damageTypeTitleCase(text)).toBe(title));
});

describe('armour class from gear', () => {
  const armor = (name: string, category: string, acBase: number, extra: Partial<InventoryItem> = {}): InventoryItem => ({
    item_type: 'armor', name, armor_category: category, ac_base: acBase, equipped: true, ...extra,
  });
  const shield = (extra: Partial<InventoryItem> = {}): InventoryItem => ({
    item_type: 'armor', name: 'Shield', armor_category: 'shield', ac_base: 2, equipped: true, ...extra,
  });

  it.each([
    ['leather, DEX 16', 16, [armor('Leather', 'light', 11)], false, 14, ['11 (Leather)', '+3 DEX']],
    ['missing category reads as light', 16, [armor('Padded', undefined as unknown as string, 11)], false, 14, ['11 (Padded)', '+3 DEX']],
    ['half plate caps DEX at +2', 18, [armor('Half Plate', 'medium', 15)], false, 17, ['15 (Half Plate)', '+2 DEX']],
    ['medium armour passes a negative DEX', 8, [armor('Hide', 'medium', 12)], false, 11, ['12 (Hide)', '-1 DEX']],
    ['heavy ignores a negative DEX', 6, [armor('Chain Mail', 'heavy', 16)], false, 16, ['16 (Chain Mail)']],
    ['heavy with shield', 14, [armor('Plate', 'heavy', 18), shield()], false, 20, ['18 (Plate)', '+2 shield']],
    ['medium, DEX 18, shield +1', 18, [armor('Scale', 'medium', 14), shield({ ac_bonus: 1, name: 'Shield +1' })], false, 19,
      ['14 (Scale)', '+2 DEX', '+2 shield', '+1 Shield +1']],
    ['magic armour adds its own bonus', 12, [armor('', 'light', 12, { ac_bonus: 1 })], false, 14, ['12 (armor)', '+1 magic', '+1 DEX']],
    ['highest base wins, the other adds nothing', 10, [armor('Leather', 'light', 11, { ac_bonus: 2 }), armor('Breastplate', 'medium', 14)],
      false, 14, ['14 (Breastplate)']],
    ['unequipped armour is ignored; the shield flag counts', 14, [armor('Plate', 'heavy', 18, { equipped: false })], true, 14,
      ['10 (unarmored)', '+2 DEX', '+2 shield']],
    ['a ring of protection alone', 10, [{ item_type: 'magic_item', name: 'Ring of Protection', equipped: true, ac_bonus: 1 }], false, 11,
      ['10 (unarmored)', '+1 Ring of Protection']],
    ['unnamed bonus item', 10, [{ item_type: 'item', equipped: true, ac_bonus: 2 }], false, 12, ['10 (unarmored)', '+2 magic']],
    // Armour known to the armour table needs no typed numbers, and its category comes from the table.
    ['chain mail as a plain item, STR-free', 18, [{ item_type: 'item', name: 'Chain Mail', equipped: true }], false, 16, ['16 (Chain Mail)']],
    ['plate without a category is heavy', 18, [{ item_type: 'armor', name: 'Plate', ac_base: 18, equipped: true }], false, 18, ['18 (Plate)']],
    ['a 2024 name: Half Plate Armor', 18, [{ item_type: 'item', name: 'Half Plate Armor', equipped: true }], false, 17, ['15 (Half Plate Armor)', '+2 DEX']],
    ['a shield by name alone', 12, [{ name: 'Shield', equipped: true }], false, 13, ['10 (unarmored)', '+1 DEX', '+2 shield']],
    ['typed numbers win over the table', 10, [{ item_type: 'armor', name: 'Leather', armor_category: 'light', ac_base: 13, equipped: true }], false, 13,
      ['13 (Leather)']],
    ['a magic item named like armour is not armour', 10, [{ item_type: 'magic_item', name: 'Plate', equipped: true }], false, null, null],
  ] as Array<[string, number, InventoryItem[], boolean, number | null, string[] | null]>)('%s', (_name, dexterity, inventory, shieldFlag, total, parts) => {
    expect(armorClassFromGear({ dexterity, inventory, shield_equipped: shieldFlag })).toEqual(total === null ? null : { total, parts });
  });

  it('does not apply without armour, shield or bonus items', () => {
    expect(armorClassFromGear({ dexterity: 14, inventory: [armor('Plate', 'heavy', 18, { equipped: false })] })).toBeNull();
    expect(armorClassFromGear({ dexterity: 14, inventory: [{ item_type: 'weapon', name: 'Dagger', equipped: true }] })).toBeNull();
  });
});

describe('hit dice pool', () => {
  it.each([
    ['Fighter 3 + Wizard 2', { char_class: 'Fighter', char_level: 3, multiclasses: [{ class: 'Wizard', level: 2 }] }, '3d10 + 2d6'],
    ['Wizard 4 + Barbarian 1 + Rogue 2 + Cleric 1', {
      char_class: 'Wizard', char_level: 4,
      multiclasses: [{ class: 'Barbarian', level: 1 }, { class: 'Rogue', level: 2 }, { class: 'Cleric', level: 1 }],
    }, '1d12 + 3d8 + 4d6'],
    ['same die summed', { char_class: 'Paladin', char_level: 5, multiclasses: [{ class: 'Ranger', level: 3 }] }, '8d10'],
    ['custom class counts as d8, level 0 as 1', { char_class: 'Blood Hunter', char_level: 0 }, '1d8'],
    ['multiclass without a class is skipped', { char_class: 'Sorcerer', char_level: 2, multiclasses: [{ class: '', level: 3 }] }, '2d6'],
  ] as Array<[string, CreatureLike, string]>)('%s', (_name, creature, text) => {
    const pool = hitDicePool({ ...creature, is_player_character: 'true' });
    expect(pool && hitDicePoolText(pool)).toBe(text);
  });

  it('is nothing for a creature that is not a player character', () => {
    expect(hitDicePool({ char_class: 'Fighter', char_level: 3 })).toBeNull();
    expect(hitDiceLeft({ char_class: 'Fighter', char_level: 3 })).toBeNull();
  });

  it.each([
    ['2 of 5 d10 spent', { d10: 2 }, [[5, 2, 3]]],
    ['more spent than held is clamped', { d10: 9, d6: '1' }, [[5, 5, 0], [2, 1, 1]]],
    ['negative and unreadable counts are none', { d10: -3, d6: 'x' }, [[5, 0, 5], [2, 0, 2]]],
    ['sizes outside the pool are ignored', { d12: 4 }, [[5, 0, 5]]],
  ] as Array<[string, Record<string, unknown>, Array<[number, number, number]>]>)('hit dice left: %s', (_name, spent, rows) => {
    const left = hitDiceLeft({
      is_player_character: true, char_class: 'Fighter', char_level: 5, hit_dice_used_by_type: spent as Record<string, number>,
      multiclasses: rows.length > 1 ? [{ id: 'mc', class: 'Wizard', subclass: '', level: 2, class_state: {} }] : [],
    });
    expect(left?.map((e) => [e.qty, e.used, e.available])).toEqual(rows);
  });
});

describe('class resources', () => {
  // One line per (class, edition, level): each resource as "id total rest", "∞" for
  // unlimited and "+1" for the one use a 2024 short rest gives back.
  const notation = (r: ClassResource) =>
    `${r.id} ${r.total ?? '∞'} ${r.rest}${r.shortRestRegains ? `+${r.shortRestRegains}` : ''}`;
  const E14 = 'srd2014';
  const E24 = 'srd2024';
  it.each([
    ['Barbarian', E14, 1, {}, ['rages 2 long']],
    ['Barbarian', E14, 17, {}, ['rages 6 long']],
    ['Barbarian', E14, 20, {}, ['rages ∞ long']],
    ['Barbarian', E24, 1, {}, ['rages 2 long+1']],
    ['Barbarian', E24, 12, {}, ['rages 5 long+1']],
    ['Barbarian', E24, 20, {}, ['rages 6 long+1']],
    ['Bard', E24, 4, { charisma: 8 }, ['bardic-inspiration 1 long']],
    ['Bard', E14, 5, { charisma: 16 }, ['bardic-inspiration 3 short']],
    ['Cleric', E14, 1, {}, []],
    ['Cleric', E24, 1, {}, []],
    ['Cleric', E14, 2, {}, ['channel-divinity 1 short']],
    ['Cleric', E14, 6, {}, ['channel-divinity 2 short']],
    ['Cleric', E14, 18, {}, ['channel-divinity 3 short', 'divine-intervention 1 long']],
    ['Cleric', E24, 2, {}, ['channel-divinity 2 long+1']],
    ['Cleric', E24, 6, {}, ['channel-divinity 3 long+1']],
    ['Cleric', E24, 10, {}, ['channel-divinity 3 long+1', 'divine-intervention 1 long']],
    ['Cleric', E24, 18, {}, ['channel-divinity 4 long+1', 'divine-intervention 1 long']],
    ['Druid', E14, 1, {}, []],
    ['Druid', E14, 2, {}, ['wild-shape 2 short']],
    ['Druid', E14, 20, {}, ['wild-shape ∞ short']],
    ['Druid', E24, 1, {}, []],
    ['Druid', E24, 2, {}, ['wild-shape 2 long+1']],
    ['Druid', E24, 6, {}, ['wild-shape 3 long+1']],
    ['Druid', E24, 17, {}, ['wild-shape 4 long+1']],
    ['Druid', E24, 20, {}, ['wild-shape 4 long+1']],
    ['Fighter', E14, 1, {}, ['second-wind 1 short']],
    ['Fighter', E14, 2, {}, ['second-wind 1 short', 'action-surge 1 short']],
    ['Fighter', E14, 17, {}, ['second-wind 1 short', 'action-surge 2 short', 'indomitable 3 long']],
    ['Fighter', E24, 1, {}, ['second-wind 2 long+1']],
    ['Fighter', E24, 4, {}, ['second-wind 3 long+1', 'action-surge 1 short']],
    ['Fighter', E24, 9, {}, ['second-wind 3 long+1', 'action-surge 1 short', 'indomitable 1 long']],
    ['Fighter', E24, 10, {}, ['second-wind 4 long+1', 'action-surge 1 short', 'indomitable 1 long']],
    ['Fighter', E24, 13, {}, ['second-wind 4 long+1', 'action-surge 1 short', 'indomitable 2 long']],
    ['Fighter', E24, 17, {}, ['second-wind 4 long+1', 'action-surge 2 short', 'indomitable 3 long']],
    ['Fighter', E24, 7, { char_subclass: 'Battle Master' }, ['second-wind 3 long+1', 'action-surge 1 short', 'superiority-dice 5 short']],
    ['Fighter', E14, 18, { char_subclass: 'Battle Master' }, ['second-wind 1 short', 'action-surge 2 short', 'indomitable 3 long', 'superiority-dice 6 short']],
    ['Fighter', E24, 3, { char_subclass: 'Champion' }, ['second-wind 2 long+1', 'action-surge 1 short']],
    ['Monk', E24, 1, {}, []],
    ['Monk', E24, 7, {}, ['focus-points 7 short']],
    ['Monk', E14, 4, {}, ['ki-points 4 short']],
    ['Paladin', E14, 1, { charisma: 16 }, ['divine-sense 4 long', 'lay-on-hands 5 long']],
    ['Paladin', E14, 3, { charisma: 8 }, ['divine-sense 0 long', 'lay-on-hands 15 long', 'channel-divinity 1 short']],
    ['Paladin', E14, 11, {}, ['divine-sense 1 long', 'lay-on-hands 55 long', 'channel-divinity 1 short']],
    ['Paladin', E24, 2, {}, ['lay-on-hands 10 long']],
    ['Paladin', E24, 3, {}, ['lay-on-hands 15 long', 'channel-divinity 2 long+1']],
    ['Paladin', E24, 11, {}, ['lay-on-hands 55 long', 'channel-divinity 3 long+1']],
    ['Ranger', E24, 1, { wisdom: 20 }, ['hunters-mark-uses 2 long']],
    ['Ranger', E24, 5, {}, ['hunters-mark-uses 3 long']],
    ['Ranger', E24, 9, {}, ['hunters-mark-uses 4 long']],
    ['Ranger', E24, 13, {}, ['hunters-mark-uses 5 long']],
    ['Ranger', E24, 17, {}, ['hunters-mark-uses 6 long']],
    ['Ranger', E14, 5, {}, []],
    ['Sorcerer', E24, 1, {}, ['innate-sorcery 2 long']],
    ['Sorcerer', E24, 6, {}, ['innate-sorcery 2 long', 'sorcery-points 6 long']],
    ['Sorcerer', E14, 1, {}, []],
    ['Sorcerer', E14, 6, {}, ['sorcery-points 6 long']],
    ['Wizard', E24, 3, {}, ['arcane-recovery 1 long']],
    ['Artificer', E24, 14, {}, ['infusions-known 5 long']],
    ['Rogue', E24, 20, {}, []],
    [' Warlock ', E24, 5, {}, []],
    ['wizard', E24, 5, {}, []],
  ] as Array<[string, RulesEdition, number, CreatureLike, string[]]>)('%s (%s) level %i', (char_class, edition, char_level, extra, expected) => {
    expect(classResources({ ...extra, char_class, char_level }, undefined, { edition }).map(notation)).toEqual(expected);
  });

  it('keeps the labels, dice and notes a sheet shows', () => {
    expect(classResources({ char_class: 'Bard', char_level: 5, charisma: 16 })[0]).toMatchObject({ label: 'Bardic Inspiration (d8)', die: 'd8' });
    expect(classResources({ char_class: 'Fighter', char_level: 10, char_subclass: 'Battle Master' }).at(-1))
      .toMatchObject({ label: 'Superiority Dice (d10)', die: 'd10' });
    expect(classResources({ char_class: 'Cleric', char_level: 20 }, undefined, { edition: 'srd2014' }).at(-1)?.note).toMatch(/automatically/);
  });

  it('takes the edition of the applied built-in race unless one is asked for', () => {
    const cleric: CreatureLike = { char_class: 'Cleric', char_level: 2, race_state: { race_id: 'dwarf-2014', sub_id: 'hill-dwarf-2014' } };
    expect(classResources(cleric).map(notation)).toEqual(['channel-divinity 1 short']);
    expect(classResources(cleric, undefined, { edition: 'srd2024' }).map(notation)).toEqual(['channel-divinity 2 long+1']);
    expect(classResources({ ...cleric, race_state: { race_id: 'custom-17' } }).map(notation)).toEqual(['channel-divinity 2 long+1']);
  });

  it('adds custom resources of a custom multiclass at that class\'s level', () => {
    const registry: RulesRegistry = { customClassResources: new Map<string, unknown>([['p', { 'Blood Hunter': [{ id: 'rite', total_formula: 'level+1' }] }]]) };
    const creature: CreatureLike = { char_class: 'Fighter', char_level: 5, multiclasses: [{ id: 'mc-1', class: 'Blood Hunter', subclass: '', level: 2, class_state: {} }] };
    expect(classResources(creature, registry, { edition: 'srd2024' }).map(notation)).toEqual(['second-wind 3 long+1', 'action-surge 1 short', 'rite 3 long']);
  });

  it('counts every class at its own level, a shared resource once with the larger count', () => {
    const creature: CreatureLike = {
      char_class: 'Paladin', char_level: 6, charisma: 14,
      multiclasses: [
        { id: 'mc-1', class: 'Cleric', subclass: '', level: 6, class_state: {} },
        { id: 'mc-2', class: 'Fighter', subclass: '', level: 2, class_state: {} },
        { id: 'mc-3', class: '', subclass: '', level: 5, class_state: {} },
      ],
    };
    expect(classResources(creature, undefined, { edition: 'srd2014' }).map(notation)).toEqual([
      'divine-sense 3 long', 'lay-on-hands 30 long', 'channel-divinity 2 short', 'second-wind 1 short', 'action-surge 1 short',
    ]);
  });

  it.each([
    ['Barbarian', E24, 1, [], 'rage-damage +2, weapon-mastery 2'],
    ['Barbarian', E14, 9, [], 'rage-damage +3'],
    ['Barbarian', E24, 16, [], 'rage-damage +4, weapon-mastery 4'],
    ['Monk', E14, 1, [], 'martial-arts 1d4'],
    ['Monk', E24, 5, [], 'martial-arts 1d8'],
    ['Monk', E14, 17, [], 'martial-arts 1d10'],
    ['Monk', E24, 17, [], 'martial-arts 1d12'],
    ['Rogue', E14, 1, [], 'sneak-attack 1d6'],
    ['Rogue', E24, 19, [], 'sneak-attack 10d6, weapon-mastery 2'],
    ['Fighter', E24, 4, [], 'weapon-mastery 4'],
    ['Fighter', E24, 16, [], 'weapon-mastery 6'],
    ['Fighter', E14, 16, [], ''],
    ['Paladin', E24, 20, [], 'weapon-mastery 2'],
    ['Ranger', E24, 1, [], 'weapon-mastery 2'],
    ['Druid', E24, 1, [], ''],
    ['Druid', E24, 2, [], 'wild-companion Find Familiar'],
    ['Druid', E14, 2, [], ''],
    ['Fighter', E24, 1, [{ id: 'mc', class: 'Barbarian', subclass: '', level: 10, class_state: {} }], 'weapon-mastery 4, rage-damage +3'],
  ] as Array<[string, RulesEdition, number, CreatureLike['multiclasses'], string]>)('%s (%s) level %i values', (char_class, edition, char_level, multiclasses, text) => {
    expect(classFeatureValues({ char_class, char_level, multiclasses }, { edition }).map((v) => `${v.id} ${v.value}`).join(', ')).toBe(text);
  });

  it('appends custom resources with formula totals', () => {
    const registry: RulesRegistry = {
      customClassResources: new Map<string, unknown>([
        ['plugin-a', { 'Blood Hunter': [
          { label: "Blood Maledict's Uses!", total_formula: 'level/2', rest: 'short', action: 'spend', die: 'd6', note: 'n' },
          { id: 'rite', total_formula: 'CON+1', rest: 'weekly' },
          { total_formula: '2**' },
        ] }],
        ['plugin-b', { 'Fighter': [{ id: 'x' }] }],
      ]),
    };
    expect(classResources({ char_class: 'Blood Hunter', char_level: 5, constitution: 14 }, registry)).toEqual([
      { id: 'blood-maledict-s-uses-', label: "Blood Maledict's Uses!", total: 2, rest: 'short', note: 'n', action: 'spend', die: 'd6', custom: true },
      { id: 'rite', label: 'Resource', total: 3, rest: 'long', custom: true },
      { id: 'res', label: 'Resource', total: 1, rest: 'long', custom: true },
    ]);
  });

  it.each([[1, 'd6'], [4, 'd6'], [5, 'd8'], [9, 'd8'], [10, 'd10'], [15, 'd12'], [20, 'd12']] as const)(
    'Bardic Inspiration at level %i is %s', (level, die) => expect(bardicInspirationDie(level)).toBe(die));
});
