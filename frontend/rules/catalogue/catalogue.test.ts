import { describe, expect, it } from 'vitest';
import type { RulesRegistry } from '../registry';
import {
  BACKGROUNDS,
  CLASS_BUILDS,
  CLASS_NAMES,
  SKILLS,
  WEAPONS,
  backgroundById,
  classBuild,
  classChoiceList,
  classChoices,
  classList,
  expandWeaponProficiencies,
  mergeNames,
  primaryAbilityText,
  raceById,
  raceCreatureTypes,
  raceTraitPreview,
  racesOf,
  registryBuildLookup,
  subclassList,
  xpForChallengeRating,
  type ClassBuild,
} from './index';

const registryOf = (points: Record<string, unknown[]>): RulesRegistry =>
  Object.fromEntries(Object.entries(points).map(([point, values]) => [point, new Map(values.map((v, i) => [`plugin-${i}`, v]))]));

describe('custom content merge', () => {
  it('trims, drops blanks and case-insensitive duplicates, keeps first spelling', () => {
    expect(mergeNames(['Wizard'], ['  Blood Hunter ', '', '   ', 'wizard', 'blood hunter', 'Mystic', 7, null])).toEqual([
      'Wizard', 'Blood Hunter', 'Mystic',
    ]);
  });

  it('lists custom classes after the built-in ones from every plugin', () => {
    const registry = registryOf({ customClasses: [['wizard', 'Blood Hunter'], ['Mystic', ' BLOOD HUNTER'], 'not a list'] });
    expect(classList(registry)).toEqual([...CLASS_NAMES, 'Blood Hunter', 'Mystic']);
    expect(classList()).toEqual([...CLASS_NAMES]);
  });

  it('adds custom subclasses by class name ignoring case', () => {
    const registry = registryOf({ customSubclasses: [{ fighter: ['Rune Knight', 'champion'] }, { FIGHTER: [' Echo Knight '], Wizard: ['Bladesinger'] }] });
    expect(subclassList('Fighter', registry)).toEqual(['Battle Master', 'Champion', 'Eldritch Knight', 'Psi Warrior', 'Rune Knight', 'Echo Knight']);
    expect(subclassList('Blood Hunter', registryOf({ customSubclasses: [{ 'blood hunter': ['Order of the Lycan'] }] }))).toEqual(['Order of the Lycan']);
  });

  it('finds a build by exact name: built-in first, then the custom lookup', () => {
    const custom = { ...CLASS_BUILDS.Wizard, hitDie: 'd10', grantsLanguages: ['Abyssal'] } satisfies ClassBuild;
    const lookup = registryBuildLookup(registryOf({ customClassBuilds: [{ artificer: custom, 'Blood Hunter': custom }] }));
    expect(classBuild('Artificer', lookup)).toBe(CLASS_BUILDS.Artificer);
    expect(classBuild('artificer', lookup)).toBe(custom);
    expect(classBuild('artificer')).toBeUndefined();
    expect(classBuild('Blood Hunter', lookup)?.grantsLanguages).toEqual(['Abyssal']);
    expect(classBuild('blood hunter', lookup)).toBeUndefined();
  });

  it('appends custom class choices with their defaults', () => {
    const registry = registryOf({ customClassChoices: [{ Rogue: [{ id: 'cant', label: "Thieves' Cant", kind: 'multi-weapons', desc: '' }, { label: 'no id' }] }] });
    const choices = classChoices('Rogue', registry);
    expect(choices.map((c) => [c.id, c.at_level, c.pick_count])).toEqual([['expertise', 1, 2], ['weapon-mastery', 1, 2], ['cant', 1, 3]]);
  });
});

describe('classes', () => {
  it.each([
    ['Fighter', 'Strength or Dexterity'],
    ['Monk', 'Dexterity and Wisdom'],
    ['Paladin', 'Strength and Charisma'],
    ['Wizard', 'Intelligence'],
  ] as const)('%s primary ability reads %s', (name, text) => expect(primaryAbilityText(CLASS_BUILDS[name].primary)).toBe(text));

  it('repeats starting items for their quantity', () => {
    const items = CLASS_BUILDS.Fighter.startingEquipment.optionA.items;
    expect(items.filter((i) => i === 'Javelin')).toHaveLength(8);
    expect(CLASS_BUILDS.Fighter.multiclass.prereq).toEqual({ abilities: ['STR', 'DEX'], min: 13, mode: 'any' });
  });

  it('has the choices of the text', () => {
    expect(classChoices('Cleric')[0]?.options?.map((o) => o.id)).toEqual(['protector', 'thaumaturge']);
    expect(classChoices('Bard')[0]).toMatchObject({ id: 'expertise', at_level: 2, kind: 'multi-skills', pick_count: 2 });
    expect(classChoices('Wizard')).toEqual([]);
  });
});

describe('weapons', () => {
  const simple = WEAPONS.filter((w) => w.category === 'Simple').map((w) => w.name);
  const martial = WEAPONS.filter((w) => w.category === 'Martial').map((w) => w.name);

  it.each([
    ['Simple weapons, Longsword, shortbow', [...simple, 'Longsword']],
    // The Rogue's and the Monk's qualified categories are exact lists, not the whole category.
    ['Martial (Finesse or Light)', ['Hand Crossbow', 'Rapier', 'Scimitar', 'Shortsword', 'Whip']],
    ['Martial weapons with the Finesse or Light property', ['Hand Crossbow', 'Rapier', 'Scimitar', 'Shortsword', 'Whip']],
    ['Simple, Martial (Light)', [...simple, 'Hand Crossbow', 'Scimitar', 'Shortsword']],
    ['Martial (Heavy)', ['Glaive', 'Greataxe', 'Greatsword', 'Halberd', 'Heavy Crossbow', 'Lance', 'Longbow', 'Maul', 'Pike']],
    ['Martial (of the realm)', martial],
    ['simple', simple],
    ['MARTIAL WEAPONS, dagger', [...martial, 'Dagger']],
    ['war pick ,  hand crossbow, Boomerang', ['War Pick', 'Hand Crossbow']],
    ['', []],
  ])('%j', (text, names) => {
    expect([...expandWeaponProficiencies(text)].sort()).toEqual([...new Set(names)].sort());
  });
});

describe('races', () => {
  it('previews race traits then sub-race traits', () => {
    const preview = raceTraitPreview(raceById('dragonborn-2024')!, raceById('dragonborn-red-2024'));
    expect(preview.map((t) => t.name)).toEqual([
      'Creature Type', 'Draconic Ancestry', 'Breath Weapon', 'Darkvision', 'Draconic Flight', 'Damage Resistance', 'Breath Weapon Type',
    ]);
    expect(preview.at(-2)?.desc).toBe('You have Resistance to Fire damage.');
    expect(preview.at(-1)?.desc).toBe('Your Breath Weapon deals Fire damage.');
    expect(preview[2]?.desc).toContain('damage of the type associated with your Draconic Ancestry');
  });

  it('drops traits that are never applied', () => {
    const race = { ...raceById('human-2024')!, traits: [{ name: 'Age', desc: '' }, { name: 'Size', desc: '', category: 'property' as const }, { name: 'Luck', desc: '', category: 'action' as const }] };
    expect(raceTraitPreview(race).map((t) => t.name)).toEqual(['Luck']);
  });

  it('lists races by edition and creature type, sorted by name', () => {
    expect(raceCreatureTypes('srd2024')).toEqual(['Humanoid']);
    expect(racesOf('srd2014', 'Humanoid').map((r) => r.name)).toEqual([
      'Dragonborn', 'Dwarf', 'Elf', 'Gnome', 'Half Elf', 'Half Orc', 'Halfling', 'Human', 'Tiefling',
    ]);
    expect(racesOf('srd2024', 'Humanoid').map((r) => r.id)).toEqual([
      'aasimar-2024', 'dragonborn-2024', 'dwarf-2024', 'elf-2024', 'gnome-2024', 'goliath-2024', 'halfling-2024', 'human-2024', 'orc-2024', 'tiefling-2024',
    ]);
  });

  it('carries ancestry damage types and innate spells', () => {
    expect(raceById('dragonborn-silver-2024')).toMatchObject({ addsResistances: ['cold'], breathWeaponType: 'Cold' });
    expect(raceById('elf-wood-2024')).toMatchObject({ setsSpeed: 35 });
    expect(raceById('tiefling-infernal-2024')?.addsSpells).toEqual([
      { name: 'Fire Bolt', minLevel: 1, prepared: true },
      { name: 'Hellish Rebuke', minLevel: 3, prepared: true },
      { name: 'Darkness', minLevel: 5, prepared: true },
    ]);
    expect(raceById('aasimar-2024')).toMatchObject({ setsSize: null, sizeChoices: ['Medium', 'Small'] });
    expect(raceById('nope')).toBeUndefined();
  });
});

describe('backgrounds, skills and ratings', () => {
  it('ends every origin feat text with the pointer to the full text', () => {
    for (const background of BACKGROUNDS) expect(background.feat.desc).toMatch(/\(See "Feats" in the SRD for the full text\.\)$/);
    expect(backgroundById('soldier-2024')?.equipment_a_items).toContainEqual({ name: 'Arrows', qty: 20 });
  });

  it('labels skills with their ability', () => {
    expect(SKILLS.find((s) => s.field === 'skill_sleight_of_hand')?.longLabel).toBe('Sleight of Hand (DEX)');
  });

  it.each([['0', 0], ['1/8', 25], ['1/2', 100], [' 5 ', 1800], ['21', 33000], ['30', 155000], ['31', undefined]] as const)(
    'CR %s → %s XP', (rating, xp) => expect(xpForChallengeRating(rating)).toBe(xp));
});

describe('class choice list', () => {
  it('starts with the class kit, then custom features for the subclass, built-in and custom choices', () => {
    const registry = registryOf({
      customClassFeatures: [{ Ranger: [
        { name: 'Keen Tracker', desc: 'Tracks well.', at_level: 0, subclass: '', spells: ['Hunter’s Mark', { name: 'Pass Without Trace', prepared: false, minLevel: 5 }] },
        { name: 'Beast Bond', at_level: 3, subclass: 'beast master' },
        { name: 'Gloom', at_level: 3, subclass: 'Gloom Stalker' },
        { desc: 'unnamed', at_level: 2 },
      ] }],
      customClassChoices: [{ Ranger: [{ id: 'FAVORED-ENEMY', label: 'dup', kind: 'auto', desc: '' }, { id: 'extra', label: 'Extra', kind: 'auto', desc: '' }] }],
    });
    const list = classChoiceList('Ranger', 'Beast Master', registry);
    expect(list.map((c) => c.id)).toEqual([
      'class-kit', 'custom-feature:keen-tracker:1', 'custom-feature:beast-bond:3', 'custom-feature:feature:2', 'favored-enemy', 'weapon-mastery', 'extra',
    ]);
    expect(list[0]?.adds).toEqual({ armor: ['light', 'medium', 'shields'], weapons: ['Simple', 'Martial'], saves: ['STR', 'DEX'] });
    expect(list[1]?.adds).toEqual({
      traits: [{ name: 'Keen Tracker', desc: 'Tracks well.', category: 'specialAbility' }],
      spells: [{ name: 'Hunter’s Mark', prepared: true }, { name: 'Pass Without Trace', prepared: false, minLevel: 5 }],
    });
    expect(list[3]).toMatchObject({ label: 'Feature (level 2)', synthetic: true, adds: { traits: [{ name: 'Feature', desc: 'unnamed' }] } });
  });

  it('gives a multiclass only the multiclass grants, and leaves an empty kit out', () => {
    expect(classChoiceList('Rogue', '', undefined, { multiclass: true })[0]?.adds).toEqual({ armor: ['light'] });
    expect(classChoiceList('Wizard', '', undefined, { multiclass: true })).toEqual([]);
    const custom = { ...CLASS_BUILDS.Wizard, armor: [], weapons: [], saves: [], grantsLanguages: ['Abyssal'] } satisfies ClassBuild;
    expect(classChoiceList('Hexblade', '', registryOf({ customClassBuilds: [{ Hexblade: custom }] }))[0]?.adds).toEqual({ languages: ['Abyssal'] });
  });
});
