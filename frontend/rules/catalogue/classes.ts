// Classes: list, hit dice, subclasses, builds and the choices a class asks for.

import { isPlainObject } from '../../shared/coerce';
import { extensionValues, type RulesRegistry } from '../registry';
import type { AbilityCode, SkillField } from './abilities';
import { ABILITIES } from './abilities';
import { mergeNames } from './merge';
import { DEFAULT_EDITION, type RulesEdition } from './vocabulary';

export const CLASS_NAMES = [
  'Artificer', 'Barbarian', 'Bard', 'Cleric', 'Druid', 'Fighter', 'Monk',
  'Paladin', 'Ranger', 'Rogue', 'Sorcerer', 'Warlock', 'Wizard',
] as const;
export type ClassName = (typeof CLASS_NAMES)[number];

export type HitDieText = 'd12' | 'd10' | 'd8' | 'd6';

const HIT_DIE: Readonly<Record<ClassName, HitDieText>> = {
  Barbarian: 'd12',
  Fighter: 'd10', Paladin: 'd10', Ranger: 'd10',
  Artificer: 'd8', Bard: 'd8', Cleric: 'd8', Druid: 'd8', Monk: 'd8', Rogue: 'd8', Warlock: 'd8',
  Sorcerer: 'd6', Wizard: 'd6',
};

function isBuiltInClass(name: string): name is ClassName {
  return (CLASS_NAMES as readonly string[]).includes(name);
}

/** The hit die of a built-in class (exact name); undefined for any other. */
export function classHitDie(name: string): HitDieText | undefined {
  return isBuiltInClass(name) ? HIT_DIE[name] : undefined;
}

/** Built-in classes followed by the custom ones of the registry. */
export function classList(registry?: RulesRegistry): string[] {
  const extra = extensionValues(registry, 'customClasses').flatMap((value) => (Array.isArray(value) ? value : []));
  return mergeNames(CLASS_NAMES, extra);
}

export const SUBCLASSES: Readonly<Record<ClassName, readonly string[]>> = {
  Artificer: ['Alchemist', 'Armorer', 'Artillerist', 'Battle Smith'],
  Barbarian: ['Path of the Berserker', 'Path of the Wild Heart', 'Path of the World Tree', 'Path of the Zealot'],
  Bard: ['College of Dance', 'College of Glamour', 'College of Lore', 'College of Valor'],
  Cleric: ['Knowledge Domain', 'Life Domain', 'Light Domain', 'Nature Domain', 'Tempest Domain', 'Trickery Domain', 'War Domain'],
  Druid: ['Circle of Stars', 'Circle of the Land', 'Circle of the Moon', 'Circle of the Sea'],
  Fighter: ['Battle Master', 'Champion', 'Eldritch Knight', 'Psi Warrior'],
  Monk: ['Warrior of Mercy', 'Warrior of Shadow', 'Warrior of the Elements', 'Warrior of the Open Hand'],
  Paladin: ['Oath of Devotion', 'Oath of Glory', 'Oath of the Ancients', 'Oath of Vengeance'],
  Ranger: ['Beast Master', 'Fey Wanderer', 'Gloom Stalker', 'Hunter'],
  Rogue: ['Arcane Trickster', 'Assassin', 'Soulknife', 'Thief'],
  Sorcerer: ['Aberrant Sorcery', 'Clockwork Sorcery', 'Draconic Sorcery', 'Wild Magic Sorcery'],
  Warlock: ['Archfey Patron', 'Celestial Patron', 'Fiend Patron', 'Great Old One Patron'],
  Wizard: ['Abjurer', 'Diviner', 'Evoker', 'Illusionist'],
};

/** Values of an object whose keys equal `name` ignoring case. */
function entriesForClass(value: unknown, name: string): unknown[] {
  if (!isPlainObject(value)) return [];
  const wanted = name.trim().toLowerCase();
  return Object.entries(value)
    .filter(([key]) => key.trim().toLowerCase() === wanted)
    .map(([, entry]) => entry);
}

/** Built-in subclasses of a class followed by the custom ones (class name matched ignoring case). */
export function subclassList(className: string, registry?: RulesRegistry): string[] {
  const builtIn = isBuiltInClass(className.trim()) ? SUBCLASSES[className.trim() as ClassName] : [];
  const extra = extensionValues(registry, 'customSubclasses')
    .flatMap((value) => entriesForClass(value, className))
    .flatMap((list) => (Array.isArray(list) ? list : []));
  return mergeNames(builtIn, extra);
}

export type ArmorTraining = 'Light' | 'Medium' | 'Heavy' | 'Shields';

export interface ClassBuild {
  primary: { abilities: AbilityCode[]; mode: 'all' | 'any' };
  hitDie: string;
  saves: AbilityCode[];
  armor: ArmorTraining[];
  /** "Simple", "Martial" or qualified forms such as "Martial (Light)". */
  weapons: string[];
  startingEquipment: { optionA: { items: string[]; gp: number }; optionB: { gp: number } };
  multiclass: {
    prereq: { abilities: AbilityCode[]; min: number; mode: 'all' | 'any' };
    grants: { armor?: ArmorTraining[]; weapons?: string[]; tools?: string[] };
  };
  /** Custom builds only. */
  grantsLanguages?: string[];
}

/** "Handaxe ×4" in the tables: N equal entries, so that repeats mean quantity. */
function times(name: string, n: number): string[] {
  return Array.from({ length: n }, () => name);
}

function build(
  primary: AbilityCode[],
  mode: 'all' | 'any',
  hitDie: HitDieText,
  saves: AbilityCode[],
  armor: ArmorTraining[],
  weapons: string[],
  items: string[],
  gpA: number,
  gpB: number,
  grants: ClassBuild['multiclass']['grants'],
): ClassBuild {
  return {
    primary: { abilities: primary, mode },
    hitDie,
    saves,
    armor,
    weapons,
    startingEquipment: { optionA: { items, gp: gpA }, optionB: { gp: gpB } },
    multiclass: { prereq: { abilities: [...primary], min: 13, mode }, grants },
  };
}

export const CLASS_BUILDS: Readonly<Record<ClassName, ClassBuild>> = {
  Barbarian: build(['STR'], 'all', 'd12', ['STR', 'CON'], ['Light', 'Medium', 'Shields'], ['Simple', 'Martial'],
    ['Greataxe', ...times('Handaxe', 4), "Explorer's Pack"], 15, 75, { armor: ['Shields'], weapons: ['Martial'] }),
  Bard: build(['CHA'], 'all', 'd8', ['DEX', 'CHA'], ['Light'], ['Simple'],
    ['Leather Armor', ...times('Dagger', 2), 'Lute', "Entertainer's Pack"], 19, 90, { armor: ['Light'] }),
  Cleric: build(['WIS'], 'all', 'd8', ['WIS', 'CHA'], ['Light', 'Medium', 'Shields'], ['Simple'],
    ['Chain Shirt', 'Shield', 'Mace', 'Holy Symbol', "Priest's Pack"], 7, 110, { armor: ['Light', 'Medium', 'Shields'] }),
  Druid: build(['WIS'], 'all', 'd8', ['INT', 'WIS'], ['Light', 'Shields'], ['Simple'],
    ['Leather Armor', 'Shield', 'Sickle', 'Quarterstaff', 'Druidic Focus', "Explorer's Pack", 'Herbalism Kit'], 9, 50,
    { armor: ['Light', 'Shields'] }),
  Fighter: build(['STR', 'DEX'], 'any', 'd10', ['STR', 'CON'], ['Light', 'Medium', 'Heavy', 'Shields'], ['Simple', 'Martial'],
    ['Chain Mail', 'Greatsword', 'Flail', ...times('Javelin', 8), "Dungeoneer's Pack"], 4, 155,
    { armor: ['Light', 'Medium', 'Shields'], weapons: ['Simple', 'Martial'] }),
  Monk: build(['DEX', 'WIS'], 'all', 'd8', ['STR', 'DEX'], [], ['Simple', 'Martial (Light)'],
    ['Spear', ...times('Dagger', 5), "Artisan's Tools", "Explorer's Pack"], 11, 50, { weapons: ['Simple', 'Martial (Light)'] }),
  Paladin: build(['STR', 'CHA'], 'all', 'd10', ['WIS', 'CHA'], ['Light', 'Medium', 'Heavy', 'Shields'], ['Simple', 'Martial'],
    ['Chain Mail', 'Shield', 'Longsword', ...times('Javelin', 6), 'Holy Symbol', "Priest's Pack"], 9, 150,
    { armor: ['Light', 'Medium', 'Shields'], weapons: ['Simple', 'Martial'] }),
  Ranger: build(['DEX', 'WIS'], 'all', 'd10', ['STR', 'DEX'], ['Light', 'Medium', 'Shields'], ['Simple', 'Martial'],
    ['Studded Leather Armor', 'Scimitar', 'Shortsword', 'Longbow', 'Arrows (20)', 'Quiver', 'Druidic Focus', "Explorer's Pack"],
    7, 150, { armor: ['Light', 'Medium', 'Shields'], weapons: ['Simple', 'Martial'] }),
  Rogue: build(['DEX'], 'all', 'd8', ['DEX', 'INT'], ['Light'], ['Simple', 'Martial (Finesse or Light)'],
    ['Leather Armor', ...times('Dagger', 2), 'Shortsword', 'Shortbow', 'Arrows (20)', 'Quiver', "Thieves' Tools", "Burglar's Pack"],
    8, 100, { armor: ['Light'], tools: ["Thieves' Tools"] }),
  Sorcerer: build(['CHA'], 'all', 'd6', ['CON', 'CHA'], [], ['Simple'],
    ['Spear', ...times('Dagger', 2), 'Arcane Focus (Crystal)', "Dungeoneer's Pack"], 28, 50, {}),
  Warlock: build(['CHA'], 'all', 'd8', ['WIS', 'CHA'], ['Light'], ['Simple'],
    ['Leather Armor', 'Sickle', ...times('Dagger', 2), 'Arcane Focus (Orb)', 'Book (Occult Lore)', "Scholar's Pack"], 15, 100,
    { armor: ['Light'], weapons: ['Simple'] }),
  Wizard: build(['INT'], 'all', 'd6', ['INT', 'WIS'], [], ['Simple'],
    [...times('Dagger', 2), 'Quarterstaff', 'Robe', 'Spellbook', "Scholar's Pack"], 5, 55, {}),
  Artificer: build(['INT'], 'all', 'd8', ['CON', 'INT'], ['Light', 'Medium', 'Shields'], ['Simple'],
    ['Studded Leather Armor', 'Shield', 'Light Crossbow', 'Bolts (20)', "Thieves' Tools", "Tinker's Tools", "Dungeoneer's Pack"],
    8, 90, { armor: ['Light', 'Medium', 'Shields'], tools: ["Thieves' Tools", "Tinker's Tools"] }),
};

/** Looks custom builds up by exact name; installed by the custom classes provider. */
export type CustomBuildLookup = (name: string) => ClassBuild | undefined;

/** The custom build lookup over the registry's `customClassBuilds` (exact class name). */
export function registryBuildLookup(registry?: RulesRegistry): CustomBuildLookup {
  return (name) => {
    for (const value of extensionValues(registry, 'customClassBuilds')) {
      if (isPlainObject(value) && Object.hasOwn(value, name) && isPlainObject(value[name])) return value[name] as unknown as ClassBuild;
    }
    return undefined;
  };
}

type BuildChanges = Partial<Pick<ClassBuild, 'armor' | 'weapons'>> & { multiclassGrants?: ClassBuild['multiclass']['grants'] };

const WIZARD_WEAPONS_2014 = ['Dagger', 'Dart', 'Sling', 'Quarterstaff', 'Light Crossbow'];
const NAMED_WEAPONS_2014 = ['Simple', 'Hand Crossbow', 'Longsword', 'Rapier', 'Shortsword'];

/**
 * Where the 2014 classes differ from the table above (which follows the 2024
 * rules): proficiencies and multiclass grants. Starting equipment keeps the
 * 2024 form.
 */
const BUILD_CHANGES_2014: Readonly<Partial<Record<ClassName, BuildChanges>>> = {
  Barbarian: { multiclassGrants: { armor: ['Shields'], weapons: ['Simple', 'Martial'] } },
  Bard: { weapons: NAMED_WEAPONS_2014 },
  Druid: {
    armor: ['Light', 'Medium', 'Shields'],
    weapons: ['Club', 'Dagger', 'Dart', 'Javelin', 'Mace', 'Quarterstaff', 'Scimitar', 'Sickle', 'Sling', 'Spear'],
    multiclassGrants: { armor: ['Light', 'Medium', 'Shields'] },
  },
  Monk: { weapons: ['Simple', 'Shortsword'], multiclassGrants: { weapons: ['Simple', 'Shortsword'] } },
  Rogue: { weapons: NAMED_WEAPONS_2014 },
  Sorcerer: { weapons: WIZARD_WEAPONS_2014 },
  Wizard: { weapons: WIZARD_WEAPONS_2014 },
};

function withChanges(base: ClassBuild, changes: BuildChanges | undefined): ClassBuild {
  if (!changes) return base;
  return {
    ...base,
    ...(changes.armor ? { armor: changes.armor } : {}),
    ...(changes.weapons ? { weapons: changes.weapons } : {}),
    multiclass: { ...base.multiclass, grants: changes.multiclassGrants ?? base.multiclass.grants },
  };
}

let buildFallback: CustomBuildLookup | undefined;

/**
 * The lookup asked when no other finds a build; the custom classes provider
 * installs one over the page's plugin registry, so that every caller sees
 * the DM's classes without passing the registry around.
 */
export function setClassBuildFallback(lookup: CustomBuildLookup | undefined): void {
  buildFallback = lookup;
}

/**
 * Built-in build by exact name (under the edition's rules, 2024 by default),
 * else the custom lookup, else the installed fallback, else undefined.
 */
export function classBuild(name: string, customLookup?: CustomBuildLookup, edition: RulesEdition = DEFAULT_EDITION): ClassBuild | undefined {
  if (isBuiltInClass(name)) return edition === 'srd2014' ? withChanges(CLASS_BUILDS[name], BUILD_CHANGES_2014[name]) : CLASS_BUILDS[name];
  return customLookup?.(name) ?? buildFallback?.(name);
}

const FULL_NAME = Object.fromEntries(ABILITIES.map((a) => [a.code, a.name])) as Record<AbilityCode, string>;

/** "Strength", "Strength or Dexterity", "Dexterity and Wisdom". */
export function primaryAbilityText(primary: ClassBuild['primary']): string {
  return primary.abilities.map((code) => FULL_NAME[code] ?? code).join(primary.mode === 'any' ? ' or ' : ' and ');
}

export type TraitCategory = 'specialAbility' | 'action' | 'bonusAction' | 'reaction';

export interface Grant {
  armor?: Array<'light' | 'medium' | 'heavy' | 'shields'>;
  weapons?: string[];
  saves?: AbilityCode[];
  languages?: string[];
  skills?: Array<{ skill: SkillField; level: 'proficient' | 'expertise' } | SkillField>;
  traits?: Array<{ name: string; desc: string; category: TraitCategory }>;
  spells?: Array<{ name: string; level?: number; minLevel?: number; prepared?: boolean }>;
}

export interface ClassChoiceOption {
  id: string;
  name: string;
  desc: string;
  adds: Grant;
}

export interface ClassChoice {
  id: string;
  label: string;
  at_level: number;
  desc: string;
  kind: 'single' | 'multi-skills' | 'multi-weapons' | 'auto';
  options?: ClassChoiceOption[];
  adds?: Grant;
  pick_count?: number;
  /** Choices made by the builder itself. */
  synthetic?: boolean;
}

/** The 2024 Weapon Mastery of a class: the count at level 1 (it grows for the Barbarian and the Fighter). */
function weaponMastery(count: number, word: string): ClassChoice {
  return {
    id: 'weapon-mastery',
    label: 'Weapon Mastery',
    at_level: 1,
    kind: 'multi-weapons',
    pick_count: count,
    desc: `Your training enables you to use the mastery properties of ${word} weapons of your choice with which you have proficiency.`,
  };
}

export const CLASS_CHOICES: Readonly<Partial<Record<ClassName, readonly ClassChoice[]>>> = {
  Cleric: [{
    id: 'divine-order',
    label: 'Divine Order',
    at_level: 1,
    kind: 'single',
    desc: 'When you take a Cleric level you devote yourself to a divine role. Choose Protector or Thaumaturge.',
    options: [
      {
        id: 'protector',
        name: 'Protector',
        desc: 'Trained for battle. You gain proficiency with martial weapons and heavy armor.',
        adds: { armor: ['heavy'], weapons: ['Martial weapons'] },
      },
      {
        id: 'thaumaturge',
        name: 'Thaumaturge',
        desc: 'Studied in divine lore. You know one extra cantrip from the Cleric spell list, and you add your Wisdom modifier (minimum of +1) to your Intelligence (Arcana or Religion) checks.',
        adds: {
          traits: [{
            name: 'Thaumaturge Lore',
            desc: 'You know one extra cantrip from the Cleric spell list. Whenever you make an Intelligence (Arcana or Religion) check, you gain a bonus to the check equal to your Wisdom modifier (minimum of +1).',
            category: 'specialAbility',
          }],
        },
      },
    ],
  }],
  Fighter: [weaponMastery(3, 'three')],
  Rogue: [{
    id: 'expertise',
    label: 'Expertise',
    at_level: 1,
    kind: 'multi-skills',
    pick_count: 2,
    desc: 'Choose two of your skill proficiencies. You gain Expertise — your Proficiency Bonus is doubled for any check you make with the chosen skills.',
  }, weaponMastery(2, 'two')],
  Barbarian: [weaponMastery(2, 'two')],
  Paladin: [weaponMastery(2, 'two')],
  Ranger: [{
    id: 'favored-enemy',
    label: 'Favored Enemy',
    at_level: 1,
    kind: 'auto',
    desc: "You always have the Hunter's Mark spell prepared. You can cast it without expending a spell slot twice, regaining all such uses when you finish a Long Rest; the number rises to 3 at Ranger level 5, 4 at 9, 5 at 13 and 6 at 17.",
    adds: { spells: [{ name: "Hunter's Mark", minLevel: 1, prepared: true }] },
  }, weaponMastery(2, 'two')],
  Bard: [{
    id: 'expertise',
    label: 'Expertise',
    at_level: 2,
    kind: 'multi-skills',
    pick_count: 2,
    desc: 'Choose two of your skill proficiencies. You gain Expertise — Proficiency Bonus is doubled for those skill checks.',
  }],
};

/**
 * The 2014 classes ask fewer of these: no Divine Order, Weapon Mastery or
 * 2024 Favored Enemy, and the Bard's Expertise comes at level 3.
 */
export const CLASS_CHOICES_2014: Readonly<Partial<Record<ClassName, readonly ClassChoice[]>>> = {
  Rogue: [CLASS_CHOICES.Rogue![0]!],
  Bard: [{ ...CLASS_CHOICES.Bard![0]!, at_level: 3 }],
};

/** Defaults a choice from a plugin may leave out. */
function withChoiceDefaults(choice: ClassChoice): ClassChoice {
  const pick = choice.kind === 'multi-skills' ? 2 : choice.kind === 'multi-weapons' ? 3 : undefined;
  return {
    ...choice,
    at_level: typeof choice.at_level === 'number' ? choice.at_level : 1,
    ...(pick !== undefined && typeof choice.pick_count !== 'number' ? { pick_count: pick } : {}),
  };
}

/** Built-in choices of a class (under the edition's rules) followed by the custom ones of `customClassChoices` (exact class name). */
export function classChoices(className: string, registry?: RulesRegistry, edition: RulesEdition = DEFAULT_EDITION): ClassChoice[] {
  const name = className.trim();
  const table = edition === 'srd2014' ? CLASS_CHOICES_2014 : CLASS_CHOICES;
  const builtIn = isBuiltInClass(name) ? [...(table[name] ?? [])] : [];
  for (const value of extensionValues(registry, 'customClassChoices')) {
    if (!isPlainObject(value) || !Array.isArray(value[name])) continue;
    for (const choice of value[name] as unknown[]) {
      if (isPlainObject(choice) && typeof choice.id === 'string') builtIn.push(withChoiceDefaults(choice as unknown as ClassChoice));
    }
  }
  return builtIn;
}

/** The first `customClassBuilds` entry for a class (exact name). */
function customBuild(name: string, registry?: RulesRegistry): ClassBuild | undefined {
  return registryBuildLookup(registry)(name);
}

function classKit(build: ClassBuild | undefined, multiclass: boolean): ClassChoice | undefined {
  if (!build) return undefined;
  const armorSource = multiclass ? build.multiclass?.grants?.armor : build.armor;
  const weaponSource = multiclass ? build.multiclass?.grants?.weapons : build.weapons;
  const adds: Grant = {};
  const armor = (armorSource ?? []).map((a) => a.toLowerCase()) as Grant['armor'];
  if (armor && armor.length > 0) adds.armor = armor;
  if (weaponSource && weaponSource.length > 0) adds.weapons = [...weaponSource];
  if (!multiclass) {
    if (build.saves?.length) adds.saves = [...build.saves];
    if (build.grantsLanguages?.length) adds.languages = [...build.grantsLanguages];
  }
  if (Object.keys(adds).length === 0) return undefined;
  return { id: 'class-kit', label: 'Class Kit', at_level: 1, desc: '', kind: 'auto', adds, synthetic: true };
}

function featureChoice(feature: Record<string, unknown>): ClassChoice {
  const name = typeof feature.name === 'string' ? feature.name : '';
  const level = Math.max(1, typeof feature.at_level === 'number' && Number.isFinite(feature.at_level) ? feature.at_level : 1);
  const slug = name.trim() === '' ? 'feature' : name.toLowerCase().replace(/\s+/g, '-');
  const spells: NonNullable<Grant['spells']> = [];
  for (const spell of Array.isArray(feature.spells) ? feature.spells : []) {
    if (typeof spell === 'string') spells.push({ name: spell, prepared: true });
    else if (isPlainObject(spell) && typeof spell.name === 'string') {
      spells.push({
        name: spell.name,
        prepared: spell.prepared !== false,
        ...(typeof spell.minLevel === 'number' ? { minLevel: spell.minLevel } : {}),
      });
    }
  }
  return {
    id: `custom-feature:${slug}:${level}`,
    label: name || `Feature (level ${level})`,
    at_level: level,
    desc: typeof feature.desc === 'string' ? feature.desc : '',
    kind: 'auto',
    synthetic: true,
    adds: {
      traits: [{ name: name || 'Feature', desc: typeof feature.desc === 'string' ? feature.desc : '', category: 'specialAbility' }],
      ...(spells.length > 0 ? { spells } : {}),
    },
  };
}

/**
 * Everything a character is offered for a class: the class kit, custom
 * features for the subclass, the built-in choices, then custom choices; the
 * first of equal ids (ignoring case) wins.
 */
export function classChoiceList(
  className: string,
  subclass: string,
  registry?: RulesRegistry,
  options: { multiclass?: boolean; edition?: RulesEdition } = {},
): ClassChoice[] {
  const name = className.trim();
  const list: ClassChoice[] = [];
  const kit = classKit(classBuild(name, (n) => customBuild(n, registry), options.edition), options.multiclass === true);
  if (kit) list.push(kit);
  const wantedSubclass = subclass.trim().toLowerCase();
  for (const value of extensionValues(registry, 'customClassFeatures')) {
    if (!isPlainObject(value) || !Array.isArray(value[name])) continue;
    for (const feature of value[name] as unknown[]) {
      if (!isPlainObject(feature)) continue;
      const featureSubclass = typeof feature.subclass === 'string' ? feature.subclass.trim().toLowerCase() : '';
      if (featureSubclass === '' || featureSubclass === wantedSubclass) list.push(featureChoice(feature));
    }
  }
  list.push(...classChoices(name, registry, options.edition));
  const seen = new Set<string>();
  return list.filter((choice) => {
    const key = choice.id.toLowerCase();
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}
