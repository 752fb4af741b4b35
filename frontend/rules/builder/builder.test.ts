import { describe, expect, it } from 'vitest';
import { SKILLS } from '../catalogue/abilities';
import { BACKGROUNDS, backgroundById } from '../catalogue/backgrounds';
import { CLASS_NAMES, type ClassChoice } from '../catalogue/classes';
import { RACES, raceById, type RaceDefinition } from '../catalogue/races';
import { expandWeaponProficiencies } from '../catalogue/weapons';
import { derivedSpellSlots } from '../character';
import { newCreatureRecord, type CreatureRecord } from '../creature';
import { hitDicePool, recomputeProficientTotals } from '../derive';
import type { RulesRegistry } from '../registry';
import {
  PRIMARY,
  addMulticlass,
  addPendingSpells,
  applyBackground,
  applyClassChoices,
  applyRace,
  changeMulticlass,
  choicesFor,
  customBackgrounds,
  customRaces,
  classSlot,
  duePendingSpells,
  innateSpellRefs,
  multiclassOptions,
  multiclassPrerequisite,
  pickLibrarySpell,
  raceSpellsToFetch,
  racesOffered,
  reconcileClasses,
  removeBackground,
  removeClassChoices,
  removeMulticlass,
  removeRace,
  returnStartingEquipment,
  shownChoices,
  takeStartingEquipment,
  totalLevelText,
  type AbilityIncrease,
  type BuildContext,
  type ClassSelections,
  type ClassTarget,
  type FetchedSpell,
} from './index';

// A fixed clock and random source: the same step gives the same ids.
const ctx = (): BuildContext => {
  let seed = 7;
  return { now: 1_700_000_000_000, random: () => ((seed = (seed * 16807) % 2147483647) / 2147483647) };
};

// The form runs its derived pass after every edit; the builder's steps are tested as the form runs them.
const form = (record: CreatureRecord) => recomputeProficientTotals(record);

/**
 * A character with things entered by hand that no step may take away: a
 * language with a qualifier and odd spacing, a skill, a save, armour, a sense,
 * a spell, a trait, a tool, a weapon, coins and an item.
 */
function handMade(): CreatureRecord {
  return form({
    ...newCreatureRecord({ playerCharacter: true }),
    is_player_character: true,
    name: 'Tester',
    strength: 15,
    dexterity: 13,
    constitution: 14,
    intelligence: 12,
    wisdom: 19,
    charisma: 8,
    languages: 'Common,  Sylvan (understands only)',
    skill_athletics: 0,
    skill_perception: 0,
    save_wis: 0,
    prof_light_armor: true,
    senses: [{ type: 'normal', range: 0 }, { type: 'darkvision', range: 30 }],
    spells: [{ id: 4, name: 'Light', level: 0, prepared: true }],
    special_abilities: [{ name: 'Scar', desc: 'Typed by hand.' }],
    tool_proficiencies: "Cook's Utensils",
    weapon_proficiencies: 'Dagger',
    damage_resistances: 'cold',
    currency_gp: 3,
    inventory: [{ id: 'inv-1', item_type: 'item', name: 'Rope', qty: 1 }],
  });
}

/** The spell library: every innate spell of the catalogue, once. */
const LIBRARY = [...new Set(RACES.flatMap((r) => [r, ...(r.subraces ?? [])]).flatMap((r) => r.addsSpells.map((s) => s.name)))].map((name, i) => ({
  id: 500 + i,
  name,
  level: 1,
  edition: '2024',
  school: 'Evocation',
  description: `${name} text.`,
}));

function fetchDue(refs: ReturnType<typeof innateSpellRefs>): FetchedSpell[] {
  return refs.flatMap((ref) => {
    const spell = pickLibrarySpell(ref, LIBRARY);
    return spell ? [{ ref, spell }] : [];
  });
}

const applyRaceAsForm = (record: CreatureRecord, race: RaceDefinition, sub?: RaceDefinition) =>
  form(applyRace(record, race, sub, fetchDue(raceSpellsToFetch(record, race, sub))));

const raceChoices: Array<{ race: RaceDefinition; sub?: RaceDefinition }> = RACES.flatMap((race) =>
  race.subraces?.length ? race.subraces.map((sub) => ({ race, sub })) : [{ race }],
);

describe('race step over the catalogue', () => {
  it.each(raceChoices.map((c) => [`${c.race.id}${c.sub ? ` + ${c.sub.id}` : ''}`, c] as const))(
    '%s: apply then remove restores the record, apply is idempotent',
    (_name, { race, sub }) => {
      for (const base of [handMade(), form({ ...handMade(), char_level: 5, size: 'large', speed_walk: 40 })]) {
        const applied = applyRaceAsForm(base, race, sub);
        expect(applied.subtype).toBe(sub ? `${race.name} (${sub.name})` : race.name);
        expect(form(removeRace(applied))).toEqual(base);
        expect(applyRaceAsForm(form(removeRace(applied)), race, sub)).toEqual(applied);
        expect(applyRaceAsForm(applied, race, sub)).toEqual(applied);
      }
    },
  );

  it('replacing one race by another leaves no trace of the first', () => {
    const base = handMade();
    const dwarf = applyRaceAsForm(base, raceById('dwarf-2024')!);
    const tiefling = raceById('tiefling-2024')!;
    const infernal = tiefling.subraces!.find((s) => s.id === 'tiefling-infernal-2024')!;
    expect(applyRaceAsForm(dwarf, tiefling, infernal)).toEqual(applyRaceAsForm(base, tiefling, infernal));
  });

  it('High Elf at level 1 learns Prestidigitation only; level 3 brings Detect Magic', () => {
    const elf = raceById('elf-2024')!;
    const high = elf.subraces!.find((s) => s.id === 'elf-high-2024')!;
    const first = applyRaceAsForm(form({ ...newCreatureRecord({ playerCharacter: true }), char_level: 1 }), elf, high);
    expect(first.spells.map((s) => s.name)).toEqual(['Prestidigitation']);
    expect(first.spells[0]).toMatchObject({ prepared: true, __source: 'race:elf-2024+elf-high-2024', description: 'Prestidigitation text.' });
    const third = { ...first, char_level: 3 };
    const due = duePendingSpells(third);
    expect(due.map((r) => r.name)).toEqual(['Detect Magic']);
    const levelled = addPendingSpells(third, due.map((ref) => ({ ref, spell: pickLibrarySpell(ref, LIBRARY)! })));
    expect(levelled.spells.map((s) => s.name)).toEqual(['Prestidigitation', 'Detect Magic']);
    // Removing the race takes both back.
    expect(removeRace(levelled).spells).toEqual([]);
  });

  it('a dragonborn ancestry names its damage in the Breath Weapon', () => {
    const dragonborn = raceById('dragonborn-2024')!;
    const red = dragonborn.subraces!.find((s) => s.name === 'Red Dragonborn')!;
    const applied = applyRaceAsForm(handMade(), dragonborn, red);
    const breath = applied.actions.find((a) => a.name === 'Breath Weapon')!;
    expect(breath.desc).toContain('a creature takes 1d10 Fire damage.');
    expect(breath.desc).not.toMatch(/associated with your/i);
    expect(applied.damage_resistances).toBe('cold, fire');
  });

  it.each([
    ['large', 'medium'],
    ['small', 'small'],
    ['medium', 'medium'],
  ])('a 2024 Human on a %s record becomes %s', (size, expected) => {
    expect(applyRaceAsForm({ ...handMade(), size }, raceById('human-2024')!).size).toBe(expected);
  });

  it('custom races carry skills, casting ability and other speeds', () => {
    const custom: RaceDefinition = {
      id: '12', name: 'Sky Kin', edition: 'custom', creature_type: 'Humanoid', traits: [{ name: 'Glide', desc: 'Glides.', category: 'bonusAction' }],
      setsSize: 'Small', sizeChoices: null, setsSpeed: 25, setsSenses: [{ type: 'devilssight', range: 120 }], addsResistances: ['thunder'],
      addsLanguages: ['Auran'], addsSpells: [{ name: 'Light', minLevel: 1, prepared: false }, { name: 'Darkness', minLevel: 1, prepared: false }],
      breathWeaponType: null, speed_fly: 30, addsSkills: [{ skill: 'skill_acrobatics', level: 'expertise' }, 'skill_perception'], castingAbility: 'WIS',
    };
    const base = handMade();
    const applied = applyRaceAsForm(base, custom);
    expect(applied).toMatchObject({ speed_walk: 25, speed_fly: 30, size: 'small', skill_acrobatics: 1 + 2 * 2, languages: 'Common,  Sylvan (understands only), Auran' });
    expect(applied.skill_expertise).toEqual({ skill_acrobatics: true });
    // Light was there already: only Darkness is the race's.
    expect(applied.spells.map((s) => [s.name, s.casting_ability ?? '', s.prepared])).toEqual([['Light', '', true], ['Darkness', 'WIS', false]]);
    expect(form(removeRace(applied))).toEqual(base);
  });

  it('a speed edited by hand after the race stays when the race goes', () => {
    const applied = applyRaceAsForm(handMade(), raceById('dwarf-2014')!);
    expect(applied.speed_walk).toBe(25);
    expect(removeRace({ ...applied, speed_walk: 35 }).speed_walk).toBe(35);
  });
});

const increases = (abilities: readonly string[]): AbilityIncrease[] => [
  { mode: 'two-one', plusTwo: abilities[0] as never, plusOne: abilities[1] as never },
  { mode: 'two-one', plusTwo: abilities[2] as never, plusOne: abilities[0] as never },
  { mode: 'all-three' },
];

/** The DM's homebrew as the game server lists it. */
const CUSTOM_BACKGROUNDS = customBackgrounds([
  {
    id: 3,
    name: 'Smuggler',
    data: {
      abilities: ['dexterity', 'intelligence', 'charisma'],
      feat: { name: 'Lucky', desc: 'Luck points.' },
      skills: [{ skill: 'skill_stealth', level: 'expertise' }, 'skill_deception'],
      tool: "Navigator's Tools",
      equipment_a_items: [{ name: 'Dagger', qty: 2 }, { name: 'Leather Armor', qty: 1 }],
      equipment_a_gp: 5,
      equipment_b_gp: 40,
    },
  },
]);
const CUSTOM_RACES = customRaces([
  { id: 20, name: 'Tideborn', edition: 'custom', parent_id: null, data: { setsSpeed: 30, speed_swim: 30, addsLanguages: ['Aquan'], traits: [{ name: 'Amphibious', desc: 'Breathes water.', category: 'specialAbility' }] } },
  { id: 21, name: 'Reef', parent_id: 20, data: { addsSkills: ['skill_athletics', 'skill_survival'], setsSenses: [{ type: 'darkvision', range: 60 }], traits: [{ name: 'Coral Skin', desc: 'Hard.', category: 'reaction' }] } },
]);

describe('custom races and backgrounds from the game server', () => {
  it('a custom race with its sub-race, and a custom background, withdraw exactly', () => {
    const base = handMade();
    const race = CUSTOM_RACES[0]!;
    expect(racesOffered('srd2024', 'Humanoid', CUSTOM_RACES).at(-1)).toBe(race);
    const applied = applyRaceAsForm(base, race, race.subraces![0]);
    expect(applied).toMatchObject({ subtype: 'Tideborn (Reef)', speed_swim: 30, skill_survival: 4 + 2 });
    expect(applied.reactions).toEqual([{ name: 'Coral Skin', desc: 'Hard.', __source: 'race:20+21' }]);
    expect(form(removeRace(applied))).toEqual(base);

    const smuggler = CUSTOM_BACKGROUNDS[0]!;
    const increase: AbilityIncrease = { mode: 'two-one', plusTwo: 'dexterity', plusOne: 'charisma' };
    const withBackground = form(applyBackground(base, smuggler, increase, 'a', ctx()));
    expect(withBackground.skill_stealth).toBe(2 + 2 * 2);
    expect(withBackground.inventory.map((i) => [i.name, i.qty, i.item_type])).toEqual([['Rope', 1, 'item'], ['Dagger', 2, 'weapon'], ['Leather Armor', 1, 'armor']]);
    expect(form(removeBackground(withBackground))).toEqual(base);
  });
});

describe('background step over the catalogue', () => {
  const cases = BACKGROUNDS.flatMap((b) => increases(b.abilities).flatMap((inc) => (['a', 'b'] as const).map((eq) => [`${b.name} ${JSON.stringify(inc)} ${eq}`, b, inc, eq] as const)));
  it.each(cases)('%s: apply then remove restores the record, apply is idempotent', (_name, background, increase, equipment) => {
    const base = handMade();
    const applied = form(applyBackground(base, background, increase, equipment, ctx()));
    expect(applied.background).toBe(background.id);
    expect(applied.feats).toEqual([{ name: background.feat.name, desc: background.feat.desc, __source: `background:${background.id}` }]);
    expect(form(removeBackground(applied))).toEqual(base);
    expect(form(applyBackground(form(removeBackground(applied)), background, increase, equipment, ctx()))).toEqual(applied);
    expect(form(applyBackground(applied, background, increase, equipment, ctx()))).toEqual(applied);
  });

  it('Acolyte +2 Wisdom +1 Charisma on Wisdom 19 caps at 20 and gives 19 back', () => {
    const acolyte = backgroundById('acolyte-2024')!;
    const base = handMade();
    const applied = applyBackground(base, acolyte, { mode: 'two-one', plusTwo: 'wisdom', plusOne: 'charisma' }, 'b', ctx());
    expect([applied.wisdom, applied.charisma, applied.currency_gp]).toEqual([20, 9, 53]);
    expect(removeBackground(applied).wisdom).toBe(19);
  });

  it('Soldier with equipment A hands out typed weapons and keeps a skill the character had', () => {
    const soldier = backgroundById('soldier-2024')!;
    const applied = form(applyBackground(handMade(), soldier, { mode: 'two-one', plusTwo: 'strength', plusOne: 'constitution' }, 'a', ctx()));
    expect(applied.inventory.map((i) => [i.name, i.item_type, i.qty])).toEqual([
      ['Rope', 'item', 1], ['Spear', 'weapon', 1], ['Shortbow', 'weapon', 1], ['Arrows', 'item', 20], ['Gaming Set', 'item', 1],
      ["Healer's Kit", 'item', 1], ['Quiver', 'item', 1], ["Traveler's Clothes", 'item', 1],
    ]);
    expect(applied.inventory[1]).toMatchObject({ damage_entries: [{ damage: '1d6', damage_type: 'Piercing' }], attack_stat: 'STR', _source: 'background:soldier-2024' });
    // Athletics was proficient already: only Intimidation is the background's.
    expect((applied.background_state.added as { skills: unknown[] }).skills).toEqual([{ skill: 'skill_intimidation', level: 'proficient', was: 'none' }]);
    expect(removeBackground(applied).skill_athletics).not.toBeNull();
  });
});

const registryOf = (points: Record<string, unknown[]>): RulesRegistry =>
  Object.fromEntries(Object.entries(points).map(([point, values]) => [point, new Map(values.map((v, i) => [`plugin-${i}`, v]))]));

const HEXBLADE = {
  primary: { abilities: ['CHA'], mode: 'all' },
  hitDie: 'd10',
  saves: ['WIS', 'CHA'],
  armor: ['Light', 'Medium'],
  weapons: ['Simple', 'Longsword'],
  grantsLanguages: ['Abyssal'],
  startingEquipment: { optionA: { items: ['Longsword', 'Chain Shirt', 'Dagger', 'Dagger'], gp: 5 }, optionB: { gp: 60 } },
  multiclass: { prereq: { abilities: ['CHA'], min: 13, mode: 'all' }, grants: { armor: ['Light'], weapons: ['Longsword'] } },
};
const REGISTRY = registryOf({
  customClasses: [['Hexblade']],
  customSubclasses: [{ Hexblade: ['Cursed Edge'] }],
  customClassBuilds: [{ Hexblade: HEXBLADE }],
  customClassFeatures: [{
    Hexblade: [
      { at_level: 1, name: 'Hex Warrior', desc: 'Curses.', subclass: '' },
      { at_level: 3, name: 'Accursed Spectre', desc: 'A spectre.', spells: ['Hex', { name: 'Darkness', prepared: false }] },
      { at_level: 2, name: 'Edge Only', desc: 'Only for the Cursed Edge.', subclass: 'cursed edge' },
    ],
  }],
  customClassChoices: [{ Hexblade: [{ id: 'pact-gift', label: 'Pact Gift', kind: 'single', options: [{ id: 'tongue', name: 'Tongue', desc: '', adds: { languages: ['Infernal'], skills: ['skill_deception'] } }] }] }],
});

/** A complete selection for every shown choice: the first option, the first proficient skills or weapons. */
function selectAll(record: CreatureRecord, target: ClassTarget, level: number): ClassSelections {
  const selections: ClassSelections = {};
  const list: ClassChoice[] = shownChoices(choicesFor(record, target, REGISTRY), level);
  for (const choice of list) {
    const n = choice.pick_count ?? 2;
    if (choice.kind === 'single') selections[choice.id] = { kind: 'single', option_id: choice.options![0]!.id };
    else if (choice.kind === 'multi-skills') selections[choice.id] = { kind: 'multi-skills', picks: SKILLS.filter((s) => record[s.field] !== null).slice(0, n).map((s) => s.field) };
    else if (choice.kind === 'multi-weapons') selections[choice.id] = { kind: 'multi-weapons', picks: [...expandWeaponProficiencies(record.weapon_proficiencies)].slice(-n) };
  }
  return selections;
}

const EDITIONS = [
  ['2024', handMade],
  ['2014', () => applyRaceAsForm(handMade(), raceById('human-2014')!)],
] as const;

describe('class step over the catalogue', () => {
  const cases = EDITIONS.flatMap(([edition, base]) => [...CLASS_NAMES, 'Hexblade'].flatMap((name) => [1, 3, 20].map((level) => [`${name} ${level} (${edition})`, name, level, base] as const)));

  it.each(cases)('%s: picking the class applies its kit, taking it away restores the record', (_name, className, level, makeBase) => {
    const base = form({ ...makeBase(), char_level: level });
    const picked = form(reconcileClasses({ ...base, char_class: className }, REGISTRY));
    expect(picked.class_state).toMatchObject({ class_id: className, applied_at_level: level });
    expect(form(reconcileClasses({ ...picked, char_class: '' }, REGISTRY))).toEqual(base);
    expect(form(reconcileClasses(picked, REGISTRY))).toEqual(picked);

    // Every choice made, then cleared: back to the class with its kit only… and to the very same record with them again.
    const selections = selectAll(picked, PRIMARY, level);
    const chosen = form(applyClassChoices(picked, PRIMARY, REGISTRY, selections));
    const cleared = form(removeClassChoices(chosen, PRIMARY));
    expect(form(reconcileClasses({ ...cleared, char_class: '' }, REGISTRY))).toEqual(base);
    expect(form(applyClassChoices(cleared, PRIMARY, REGISTRY, selections))).toEqual(chosen);
    expect(form(applyClassChoices(chosen, PRIMARY, REGISTRY, selections))).toEqual(chosen);

    // Starting equipment: taken once, given back exactly.
    const equipped = form(takeStartingEquipment(picked, 'A', REGISTRY, ctx()));
    expect(form(takeStartingEquipment(equipped, 'B', REGISTRY, ctx()))).toEqual(equipped);
    expect(form(returnStartingEquipment(equipped))).toEqual(picked);
  });

  it.each(cases.filter(([, , level]) => level === 3))('%s as a multiclass: added, chosen and removed without a trace', (_name, className, level, makeBase) => {
    const base = form(reconcileClasses({ ...makeBase(), char_class: className === 'Fighter' ? 'Wizard' : 'Fighter', char_level: 2 }, REGISTRY));
    const withRow = addMulticlass(base, ctx());
    const id = withRow.multiclasses[0]!.id;
    const target: ClassTarget = { kind: 'multiclass', id };
    let mc = form(changeMulticlass(withRow, id, { class: className }, REGISTRY));
    mc = form(changeMulticlass(mc, id, { level }, REGISTRY));
    mc = form(applyClassChoices(mc, target, REGISTRY, selectAll(mc, target, level)));
    expect(classSlot(mc, target)?.state).toMatchObject({ class_id: className, applied_at_level: level });
    expect(form(removeMulticlass(mc, id))).toEqual(base);
  });

  it('Fighter on a new character: STR and CON saves, all armour, Simple and Martial weapons; Wizard takes them back', () => {
    const fresh = form({ ...newCreatureRecord({ playerCharacter: true }), is_player_character: true, strength: 16, constitution: 14 });
    const fighter = form(reconcileClasses({ ...fresh, char_class: 'Fighter' }));
    expect([fighter.save_str, fighter.save_con, fighter.save_dex]).toEqual([5, 4, null]);
    expect([fighter.prof_light_armor, fighter.prof_medium_armor, fighter.prof_heavy_armor, fighter.prof_shields]).toEqual([true, true, true, true]);
    expect(fighter.weapon_proficiencies).toBe('Simple, Martial');
    const wizard = form(reconcileClasses({ ...fighter, char_class: 'Wizard' }));
    expect([wizard.save_str, wizard.save_con, wizard.save_int, wizard.save_wis]).toEqual([null, null, 2, 2]);
    expect([wizard.prof_light_armor, wizard.prof_heavy_armor, wizard.prof_shields]).toEqual([false, false, false]);
    expect(wizard.weapon_proficiencies).toBe('Simple');
  });

  it('a custom feature comes at its level and goes when the level drops; subclass features follow the subclass', () => {
    const base = form({ ...newCreatureRecord({ playerCharacter: true }), is_player_character: true, char_class: 'Hexblade', char_level: 2 });
    const two = reconcileClasses(base, REGISTRY);
    expect(two.special_abilities.map((t) => t.name)).toEqual(['Hex Warrior']);
    expect(two.languages).toBe('Common, Abyssal');
    const three = reconcileClasses({ ...two, char_level: 3 }, REGISTRY);
    expect(three.special_abilities.map((t) => [t.name, t.__source])).toEqual([
      ['Hex Warrior', 'cls:primary:Hexblade:custom-feature:hex-warrior:1:auto'],
      ['Accursed Spectre', 'cls:primary:Hexblade:custom-feature:accursed-spectre:3:auto'],
    ]);
    expect(three.spells.map((s) => [s.name, s.prepared])).toEqual([['Hex', true], ['Darkness', false]]);
    const back = reconcileClasses({ ...three, char_level: 2 }, REGISTRY);
    expect(back).toEqual(two);
    const edge = reconcileClasses({ ...two, char_subclass: 'Cursed Edge' }, REGISTRY);
    expect(edge.special_abilities.map((t) => t.name)).toEqual(['Hex Warrior', 'Edge Only']);
  });

  it('Barbarian starting equipment A: Greataxe, four Handaxes, an Explorer\'s Pack and 15 gold, once', () => {
    const barbarian = reconcileClasses({ ...newCreatureRecord({ playerCharacter: true }), char_class: 'Barbarian' });
    const taken = takeStartingEquipment(barbarian, 'A', undefined, ctx());
    expect(taken.inventory.map((i) => [i.name, i.qty, i.item_type, i._source])).toEqual([
      ['Greataxe', 1, 'weapon', 'cls:primary:Barbarian:starting-eq:A'],
      ['Handaxe', 4, 'weapon', 'cls:primary:Barbarian:starting-eq:A'],
      ["Explorer's Pack", 1, 'item', 'cls:primary:Barbarian:starting-eq:A'],
    ]);
    expect(taken.currency_gp).toBe(15);
    // Levelling keeps the mark: the equipment cannot be taken twice.
    const levelled = reconcileClasses({ ...taken, char_level: 4 });
    expect(levelled.class_state.starting_equipment).toBe('A');
    expect(takeStartingEquipment(levelled, 'B', undefined, ctx())).toEqual(levelled);
  });
});

describe('multiclasses', () => {
  const character = (fields: Partial<CreatureRecord>) => form({ ...newCreatureRecord({ playerCharacter: true }), is_player_character: true, ...fields });

  it('hit dice and spell slots come from every class', () => {
    let record = reconcileClasses(character({ char_class: 'Fighter', char_level: 3, strength: 15, intelligence: 13, wisdom: 13 }));
    record = addMulticlass(record, ctx());
    const wizard = record.multiclasses[0]!.id;
    record = changeMulticlass(record, wizard, { class: 'Wizard' });
    record = changeMulticlass(record, wizard, { level: 2 });
    expect(hitDicePool(record)).toEqual([{ type: 'd10', qty: 3 }, { type: 'd6', qty: 2 }]);
    expect(derivedSpellSlots(record).slots.slice(0, 2)).toEqual([3, 0]);
    record = addMulticlass({ ...record, multiclasses: record.multiclasses }, { now: 2, random: () => 0.5 });
    const cleric = record.multiclasses[1]!.id;
    record = changeMulticlass(record, cleric, { class: 'Cleric' });
    record = changeMulticlass(record, cleric, { level: 3 });
    expect(hitDicePool(record)).toEqual([{ type: 'd10', qty: 3 }, { type: 'd8', qty: 3 }, { type: 'd6', qty: 2 }]);
    // Wizard 2 + Cleric 3 make caster level 5; the Fighter without a subclass adds none.
    expect(derivedSpellSlots(record).slots.slice(0, 4)).toEqual([4, 3, 2, 0]);
    expect(totalLevelText(record)).toBe('Total character level: 8 (Fighter 3 / Wizard 2 / Cleric 3)');
    // The multiclass kit: the Cleric's armour, no saves.
    expect(record.save_wis).toBeNull();
    expect(record.prof_shields).toBe(true);
  });

  it('a row cannot take a class already taken or one whose prerequisite is not met', () => {
    const record = addMulticlass(character({ char_class: 'Fighter', strength: 14, dexterity: 12, wisdom: 14, charisma: 15 }), ctx());
    const options = multiclassOptions(record, record.multiclasses[0]!.id, ['Fighter', 'Ranger', 'Warlock']);
    expect(options).toEqual([
      { value: 'Fighter', label: 'Fighter (taken)', disabled: true },
      { value: 'Ranger', label: 'Ranger (prereq)', disabled: true },
      { value: 'Warlock', label: 'Warlock', disabled: false },
    ]);
    expect(multiclassPrerequisite(record, 'Ranger').message).toBe('Multiclass requires all of: Dexterity 12 / 13, Wisdom 14 / 13.');
    expect(multiclassOptions({ ...record, strength: 10, dexterity: 10 }, record.multiclasses[0]!.id, ['Warlock'])[0]!.label).toBe('Warlock (primary prereq)');
  });
});
