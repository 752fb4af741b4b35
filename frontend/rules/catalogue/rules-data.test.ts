// The rules tables checked line by line against the weapon, armour, species
// and class tables of the two SRDs, written here as the books print them.
import { describe, expect, it } from 'vitest';
import type { RulesEdition } from './vocabulary';
import {
  ARMOR,
  CLASS_BUILDS,
  WEAPONS,
  armorByName,
  classBuild,
  classChoiceList,
  classChoices,
  raceAbilityIncreases,
  raceById,
  raceSenses,
  weaponAttackAbility,
  weaponByName,
  weaponPropertiesText,
  weaponStats,
} from './index';

// "damage type | properties" per weapon, 2024 rules.
const WEAPONS_2024: ReadonlyArray<readonly [string, string]> = [
  ['Club', '1d4 Bludgeoning | Light'],
  ['Dagger', '1d4 Piercing | Finesse, Light, Thrown (Range 20/60)'],
  ['Greatclub', '1d8 Bludgeoning | Two-Handed'],
  ['Handaxe', '1d6 Slashing | Light, Thrown (Range 20/60)'],
  ['Javelin', '1d6 Piercing | Thrown (Range 30/120)'],
  ['Light Hammer', '1d4 Bludgeoning | Light, Thrown (Range 20/60)'],
  ['Mace', '1d6 Bludgeoning | '],
  ['Quarterstaff', '1d6 Bludgeoning | Versatile (1d8)'],
  ['Sickle', '1d4 Slashing | Light'],
  ['Spear', '1d6 Piercing | Thrown (Range 20/60), Versatile (1d8)'],
  ['Dart', '1d4 Piercing | Finesse, Thrown (Range 20/60)'],
  ['Light Crossbow', '1d8 Piercing | Ammunition (Range 80/320; Bolt), Loading, Two-Handed'],
  ['Shortbow', '1d6 Piercing | Ammunition (Range 80/320; Arrow), Two-Handed'],
  ['Sling', '1d4 Bludgeoning | Ammunition (Range 30/120; Bullet)'],
  ['Battleaxe', '1d8 Slashing | Versatile (1d10)'],
  ['Flail', '1d8 Bludgeoning | '],
  ['Glaive', '1d10 Slashing | Heavy, Reach, Two-Handed'],
  ['Greataxe', '1d12 Slashing | Heavy, Two-Handed'],
  ['Greatsword', '2d6 Slashing | Heavy, Two-Handed'],
  ['Halberd', '1d10 Slashing | Heavy, Reach, Two-Handed'],
  ['Lance', '1d10 Piercing | Heavy, Reach, Two-Handed (unless mounted)'],
  ['Longsword', '1d8 Slashing | Versatile (1d10)'],
  ['Maul', '2d6 Bludgeoning | Heavy, Two-Handed'],
  ['Morningstar', '1d8 Piercing | '],
  ['Pike', '1d10 Piercing | Heavy, Reach, Two-Handed'],
  ['Rapier', '1d8 Piercing | Finesse'],
  ['Scimitar', '1d6 Slashing | Finesse, Light'],
  ['Shortsword', '1d6 Piercing | Finesse, Light'],
  ['Trident', '1d8 Piercing | Thrown (Range 20/60), Versatile (1d10)'],
  ['Warhammer', '1d8 Bludgeoning | Versatile (1d10)'],
  ['War Pick', '1d8 Piercing | Versatile (1d10)'],
  ['Whip', '1d4 Slashing | Finesse, Reach'],
  ['Blowgun', '1 Piercing | Ammunition (Range 25/100; Needle), Loading'],
  ['Hand Crossbow', '1d6 Piercing | Ammunition (Range 30/120; Bolt), Light, Loading'],
  ['Heavy Crossbow', '1d10 Piercing | Ammunition (Range 100/400; Bolt), Heavy, Loading, Two-Handed'],
  ['Longbow', '1d8 Piercing | Ammunition (Range 150/600; Arrow), Heavy, Two-Handed'],
  ['Musket', '1d12 Piercing | Ammunition (Range 40/120; Bullet), Loading, Two-Handed'],
  ['Pistol', '1d10 Piercing | Ammunition (Range 30/90; Bullet), Loading'],
];

// Where the 2014 table differs: no ammunition names, and four weapons with other numbers.
const WEAPONS_2014_CHANGED: ReadonlyArray<readonly [string, string]> = [
  ['Light Crossbow', '1d8 Piercing | Ammunition (Range 80/320), Loading, Two-Handed'],
  ['Shortbow', '1d6 Piercing | Ammunition (Range 80/320), Two-Handed'],
  ['Sling', '1d4 Bludgeoning | Ammunition (Range 30/120)'],
  ['Lance', '1d12 Piercing | Reach, Special'],
  ['Trident', '1d6 Piercing | Thrown (Range 20/60), Versatile (1d8)'],
  ['War Pick', '1d8 Piercing | '],
  ['Blowgun', '1 Piercing | Ammunition (Range 25/100), Loading'],
  ['Hand Crossbow', '1d6 Piercing | Ammunition (Range 30/120), Light, Loading'],
  ['Heavy Crossbow', '1d10 Piercing | Ammunition (Range 100/400), Heavy, Loading, Two-Handed'],
  ['Longbow', '1d8 Piercing | Ammunition (Range 150/600), Heavy, Two-Handed'],
  ['Net', ' | Special, Thrown (Range 5/15)'],
];

const line = (name: string, edition: RulesEdition) => {
  const stats = weaponStats(name, edition);
  return stats && `${stats.damage} ${stats.damageType ?? ''}`.trim() + ` | ${weaponPropertiesText(stats, edition)}`;
};

describe('weapon table', () => {
  it('holds every SRD weapon', () => expect(WEAPONS.map((w) => w.name)).toEqual(WEAPONS_2024.map(([name]) => name)));

  it.each(WEAPONS_2024)('2024 %s: %s', (name, text) => expect(line(name, 'srd2024')).toBe(text));

  const changed = new Map(WEAPONS_2014_CHANGED);
  it.each(WEAPONS_2024.filter(([name]) => !['Musket', 'Pistol'].includes(name)).map(([name, text]) => [name, changed.get(name) ?? text])
    .concat([['Net', changed.get('Net')!]]))('2014 %s: %s', (name, text) => expect(line(name, 'srd2014')).toBe(text));

  it('has no firearms in 2014 and no net in 2024', () => {
    expect(weaponStats('Musket', 'srd2014')).toBeUndefined();
    expect(weaponStats('Pistol', 'srd2014')).toBeUndefined();
    expect(weaponStats('Net', 'srd2024')).toBeUndefined();
    expect(weaponStats('light crossbow', 'srd2024')?.ammunition).toEqual({ normal: 80, long: 320, kind: 'Bolt' });
  });
});

describe('weapon attack ability', () => {
  it.each([
    ['Longsword', 3, 1, 'STR'],
    ['Javelin', 0, 4, 'STR'],
    ['Longbow', 4, 0, 'DEX'],
    ['Dart', 0, 2, 'DEX'],
    ['Rapier', 2, 3, 'DEX'],
    ['Rapier', 3, 3, 'STR'],
    ['Dagger', 4, -1, 'STR'],
  ] as const)('%s with STR %i, DEX %i: %s', (name, STR, DEX, ability) => {
    const row = weaponByName(name)!;
    expect(weaponAttackAbility(row, row.stats.srd2024, { STR, DEX })).toBe(ability);
  });
});

describe('armour table', () => {
  // name: category, AC, Dex cap, Strength, Stealth
  it.each([
    ['Padded', 'Padded Armor', 'light', 11, null, null, true],
    ['leather armor', 'Leather Armor', 'light', 11, null, null, false],
    ['Studded Leather', 'Studded Leather Armor', 'light', 12, null, null, false],
    ['Hide', 'Hide Armor', 'medium', 12, 2, null, false],
    ['Chain Shirt', 'Chain Shirt', 'medium', 13, 2, null, false],
    ['Scale Mail', 'Scale Mail', 'medium', 14, 2, null, true],
    ['Breastplate', 'Breastplate', 'medium', 14, 2, null, false],
    ['Half Plate', 'Half Plate Armor', 'medium', 15, 2, null, true],
    ['Ring Mail', 'Ring Mail', 'heavy', 14, 0, null, true],
    ['Chain Mail', 'Chain Mail', 'heavy', 16, 0, 13, true],
    ['SPLINT', 'Splint Armor', 'heavy', 17, 0, 15, true],
    ['Plate Armor', 'Plate Armor', 'heavy', 18, 0, 15, true],
    ['Shield', 'Shield', 'shield', 2, 0, null, false],
  ] as const)('%s is %s', (asked, name, category, ac, dexCap, strength, stealth) => {
    expect(armorByName(asked)).toEqual(expect.objectContaining({ name, category, ac, dexCap, strength, stealthDisadvantage: stealth }));
  });

  it('matches no magic or unknown armour', () => {
    expect(ARMOR).toHaveLength(13);
    for (const name of ['+1 Chain Mail', 'Chain Mail +1', 'Mithral Armor', '', 'Armor']) expect(armorByName(name)).toBeUndefined();
  });
});

describe('races', () => {
  const languages = (id: string) => raceById(id)!.addsLanguages.join(', ');
  // id (+ sub-race): size | speed | senses | resistances | spells (level) | ability increases
  const summary = (id: string, subId?: string) => {
    const race = raceById(id)!;
    const sub = subId ? raceById(subId) : undefined;
    const size = sub?.setsSize ?? race.setsSize ?? race.sizeChoices?.join(' or ') ?? '—';
    const speed = sub?.setsSpeed ?? race.setsSpeed ?? '—';
    const senses = raceSenses(race, sub).map((s) => `${s.type} ${s.range}`).join(', ') || '—';
    const resist = [...race.addsResistances, ...(sub?.addsResistances ?? [])].join(', ') || '—';
    const spells = [...race.addsSpells, ...(sub?.addsSpells ?? [])].map((s) => `${s.name} (${s.minLevel})`).join(', ') || '—';
    const asi = Object.entries(raceAbilityIncreases(race, sub)).map(([a, n]) => `${a.slice(0, 3).toUpperCase()} +${n}`).join(', ') || '—';
    return [size, speed, senses, resist, spells, asi].join(' | ');
  };

  it.each([
    ['dragonborn-2014', undefined, 'Medium | 30 | — | — | — | STR +2, CHA +1'],
    ['dwarf-2014', 'hill-dwarf-2014', 'Medium | 25 | darkvision 60 | poison | — | CON +2, WIS +1'],
    ['elf-2014', 'high-elf-2014', 'Medium | 30 | darkvision 60 | — | — | DEX +2, INT +1'],
    ['gnome-2014', 'rock-gnome-2014', 'Small | 25 | darkvision 60 | — | — | INT +2, CON +1'],
    ['half-elf-2014', undefined, 'Medium | 30 | darkvision 60 | — | — | CHA +2'],
    ['half-orc-2014', undefined, 'Medium | 30 | darkvision 60 | — | — | STR +2, CON +1'],
    ['halfling-2014', 'lightfoot-2014', 'Small | 25 | — | — | — | DEX +2, CHA +1'],
    ['human-2014', undefined, 'Medium | 30 | — | — | — | STR +1, DEX +1, CON +1, INT +1, WIS +1, CHA +1'],
    ['tiefling-2014', undefined, 'Medium | 30 | darkvision 60 | fire | Thaumaturgy (1), Hellish Rebuke (3), Darkness (5) | INT +1, CHA +2'],
    ['aasimar-2024', undefined, 'Medium or Small | 30 | darkvision 60 | necrotic, radiant | Light (1) | —'],
    ['dwarf-2024', undefined, 'Medium | 30 | darkvision 120 | poison | — | —'],
    ['elf-2024', 'elf-drow-2024', 'Medium | 30 | darkvision 120 | — | Dancing Lights (1), Faerie Fire (3), Darkness (5) | —'],
    ['elf-2024', 'elf-wood-2024', 'Medium | 35 | darkvision 60 | — | Druidcraft (1), Longstrider (3), Pass Without Trace (5) | —'],
    ['gnome-2024', 'gnome-forest-2024', 'Small | 30 | darkvision 60 | — | Minor Illusion (1), Speak with Animals (1) | —'],
    ['gnome-2024', 'gnome-rock-2024', 'Small | 30 | darkvision 60 | — | Mending (1), Prestidigitation (1) | —'],
    ['goliath-2024', 'goliath-stone-2024', 'Medium | 35 | — | — | — | —'],
    ['halfling-2024', undefined, 'Small | 30 | — | — | — | —'],
    ['orc-2024', undefined, 'Medium | 30 | darkvision 120 | — | — | —'],
    ['tiefling-2024', 'tiefling-infernal-2024', 'Medium or Small | 30 | darkvision 60 | fire | Thaumaturgy (1), Fire Bolt (1), Hellish Rebuke (3), Darkness (5) | —'],
  ] as Array<[string, string | undefined, string]>)('%s %s', (id, subId, text) => expect(summary(id, subId)).toBe(text));

  it('offers the Half-Elf two more increases of its choice', () => {
    expect(raceById('half-elf-2014')?.abilityIncreaseChoice).toEqual({ count: 2, amount: 1, exclude: ['charisma'] });
    expect(languages('dwarf-2014')).toBe('Common, Dwarvish');
  });

  it('gives the 2024 Dwarf Tremorsense only through Stonecunning', () => {
    const dwarf = raceById('dwarf-2024')!;
    expect(dwarf.setsSenses.map((s) => s.type)).toEqual(['darkvision']);
    expect(dwarf.traits.find((t) => t.name === 'Stonecunning')).toMatchObject({ category: 'bonusAction', desc: expect.stringContaining('Tremorsense with a range of 60 feet for 10 minutes') });
  });
});

describe('class builds and choices by edition', () => {
  it('starts the Bard with the Entertainer\'s Pack', () => {
    expect(CLASS_BUILDS.Bard.startingEquipment.optionA.items).toContain("Entertainer's Pack");
    expect(CLASS_BUILDS.Bard.startingEquipment.optionA.items).not.toContain("Diplomat's Pack");
  });

  it.each([
    ['Druid', 'srd2024', ['Light', 'Shields'], ['Light', 'Shields'], undefined],
    ['Druid', 'srd2014', ['Light', 'Medium', 'Shields'], ['Light', 'Medium', 'Shields'], undefined],
    ['Monk', 'srd2024', [], undefined, ['Simple', 'Martial (Light)']],
    ['Monk', 'srd2014', [], undefined, ['Simple', 'Shortsword']],
    ['Barbarian', 'srd2024', ['Light', 'Medium', 'Shields'], ['Shields'], ['Martial']],
    ['Barbarian', 'srd2014', ['Light', 'Medium', 'Shields'], ['Shields'], ['Simple', 'Martial']],
  ] as Array<[string, RulesEdition, string[], string[] | undefined, string[] | undefined]>)(
    '%s (%s): armour %j, multiclass armour %j and weapons %j', (name, edition, armor, mcArmor, mcWeapons) => {
      const build = classBuild(name, undefined, edition)!;
      expect(build.armor).toEqual(armor);
      expect(build.multiclass.grants.armor).toEqual(mcArmor);
      expect(build.multiclass.grants.weapons).toEqual(mcWeapons);
    });

  it.each([
    ['Rogue', 'srd2024', ['Simple', 'Martial (Finesse or Light)']],
    ['Rogue', 'srd2014', ['Simple', 'Hand Crossbow', 'Longsword', 'Rapier', 'Shortsword']],
    ['Bard', 'srd2014', ['Simple', 'Hand Crossbow', 'Longsword', 'Rapier', 'Shortsword']],
    ['Wizard', 'srd2014', ['Dagger', 'Dart', 'Sling', 'Quarterstaff', 'Light Crossbow']],
    ['Fighter', 'srd2014', ['Simple', 'Martial']],
  ] as Array<[string, RulesEdition, string[]]>)('%s (%s) weapons', (name, edition, weapons) =>
    expect(classBuild(name, undefined, edition)?.weapons).toEqual(weapons));

  it('gives a Druid multiclassing in its edition\'s armour through the class kit', () => {
    const kit = (edition: RulesEdition) => classChoiceList('Druid', '', undefined, { multiclass: true, edition })[0]?.adds?.armor;
    expect(kit('srd2024')).toEqual(['light', 'shields']);
    expect(kit('srd2014')).toEqual(['light', 'medium', 'shields']);
  });

  it('makes the 2024 Thaumaturge add Wisdom to Arcana and Religion, not a skill proficiency', () => {
    const option = classChoices('Cleric')[0]!.options!.find((o) => o.id === 'thaumaturge')!;
    expect(option.adds.skills).toBeUndefined();
    expect(option.adds.traits?.[0]?.desc).toMatch(/Cleric spell list.*Wisdom modifier \(minimum of \+1\)/);
  });

  it.each([
    ['Cleric', 'srd2024', ['divine-order@1']],
    ['Cleric', 'srd2014', []],
    ['Fighter', 'srd2024', ['weapon-mastery@1']],
    ['Fighter', 'srd2014', []],
    ['Barbarian', 'srd2024', ['weapon-mastery@1']],
    ['Paladin', 'srd2024', ['weapon-mastery@1']],
    ['Rogue', 'srd2024', ['expertise@1', 'weapon-mastery@1']],
    ['Ranger', 'srd2024', ['favored-enemy@1', 'weapon-mastery@1']],
    ['Ranger', 'srd2014', []],
    ['Bard', 'srd2024', ['expertise@2']],
    ['Bard', 'srd2014', ['expertise@3']],
    ['Rogue', 'srd2014', ['expertise@1']],
  ] as Array<[string, RulesEdition, string[]]>)('%s (%s) asks %j', (name, edition, ids) =>
    expect(classChoices(name, undefined, edition).map((c) => `${c.id}@${c.at_level}`)).toEqual(ids));

  it.each([['Fighter', 3], ['Barbarian', 2], ['Paladin', 2], ['Ranger', 2], ['Rogue', 2]] as const)(
    '%s picks %i weapons for Weapon Mastery at level 1', (name, count) =>
      expect(classChoices(name).find((c) => c.id === 'weapon-mastery')).toMatchObject({ kind: 'multi-weapons', pick_count: count }));

  it('no longer ties the free Hunter\'s Mark casts to Wisdom', () => {
    expect(classChoices('Ranger')[0]?.desc).not.toMatch(/Wisdom/);
  });
});
