// The Origins tab's decisions: the records a new race, background or class
// starts from, the small editing rules of its controls, the list summaries,
// the checks before a save, and the body a save sends. Pure, tested as tables.
import type { HomebrewBody, HomebrewEntry, HomebrewKind } from '../../protocol/homebrew-http';
import { evaluateFormula } from '../../rules/formula';

export const ABILITY_CODES = ['STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'] as const;
export type AbilityCode = (typeof ABILITY_CODES)[number];
export const ABILITY_NAMES: Readonly<Record<AbilityCode, string>> = {
  STR: 'Strength',
  DEX: 'Dexterity',
  CON: 'Constitution',
  INT: 'Intelligence',
  WIS: 'Wisdom',
  CHA: 'Charisma',
};

export const SIZES = ['Tiny', 'Small', 'Medium', 'Large', 'Huge', 'Gargantuan'] as const;
export const SENSE_TYPES = ['darkvision', 'blindsight', 'tremorsense', 'truesight', 'devilssight'] as const;
export const RACE_EDITIONS = [
  { value: 'srd2014', label: '2014' },
  { value: 'srd2024', label: '2024' },
  { value: 'custom', label: 'Custom' },
] as const;
export const HIT_DICE = ['d6', 'd8', 'd10', 'd12'] as const;
export const ARMOR_OPTIONS = ['Light', 'Medium', 'Heavy', 'Shields'] as const;
export const WEAPON_OPTIONS = ['Simple', 'Martial'] as const;
export const RESOURCE_DICE = ['d4', 'd6', 'd8', 'd10', 'd12', 'd20'] as const;
export const TRAIT_SECTIONS = [
  { category: 'specialAbility', title: 'Traits', placeholder: 'Trait name', add: '+ add trait' },
  { category: 'action', title: 'Actions', placeholder: 'Action name', add: '+ add action' },
  { category: 'bonusAction', title: 'Bonus Actions', placeholder: 'Bonus Action name', add: '+ add bonus action' },
  { category: 'reaction', title: 'Reactions', placeholder: 'Reaction name', add: '+ add reaction' },
] as const;
export type TraitCategory = (typeof TRAIT_SECTIONS)[number]['category'];

export const SKILLS = [
  ['skill_acrobatics', 'Acrobatics'],
  ['skill_animal_handling', 'Animal Handling'],
  ['skill_arcana', 'Arcana'],
  ['skill_athletics', 'Athletics'],
  ['skill_deception', 'Deception'],
  ['skill_history', 'History'],
  ['skill_insight', 'Insight'],
  ['skill_intimidation', 'Intimidation'],
  ['skill_investigation', 'Investigation'],
  ['skill_medicine', 'Medicine'],
  ['skill_nature', 'Nature'],
  ['skill_perception', 'Perception'],
  ['skill_performance', 'Performance'],
  ['skill_persuasion', 'Persuasion'],
  ['skill_religion', 'Religion'],
  ['skill_sleight_of_hand', 'Sleight of Hand'],
  ['skill_stealth', 'Stealth'],
  ['skill_survival', 'Survival'],
] as const;

export interface SkillEntry {
  skill: string;
  level: 'proficient' | 'expertise';
}
export interface Trait {
  name: string;
  desc: string;
  category?: string;
}
export interface ItemRow {
  name: string;
  qty: number;
}
export interface SpellPick {
  name: string;
  prepared: boolean;
}

export interface RaceRecord {
  name: string;
  edition: string;
  creature_type: string;
  parent_id: number | null;
  subraceLabel: string;
  description: string;
  setsSpeed: number;
  speed_fly: number;
  speed_swim: number;
  speed_climb: number;
  speed_burrow: number;
  setsSize: string | null;
  sizeChoices: string[];
  setsSenses: { type: string; range: number }[];
  addsResistances: string[];
  addsLanguages: string[];
  addsSpells: { name: string; minLevel: number; prepared: boolean }[];
  castingAbility: string;
  addsSkills: SkillEntry[];
  traits: Trait[];
  [key: string]: unknown;
}

export interface BackgroundRecord {
  name: string;
  description: string;
  abilities: string[];
  feat: { name: string; desc: string };
  skills: SkillEntry[];
  tool: string;
  equipment_a_items: ItemRow[];
  equipment_a_gp: number;
  equipment_b_gp: number;
  [key: string]: unknown;
}

export interface ClassResource {
  id: string;
  label: string;
  action: 'spend' | 'grant';
  total_formula: string;
  rest: 'short' | 'long';
  die: string;
  note: string;
}

export interface ClassFeature {
  at_level: number;
  subclass: string;
  name: string;
  desc: string;
  spells: (SpellPick | string)[];
}

export interface ClassRecord {
  name: string;
  description: string;
  primary: { abilities: string[]; mode: 'all' | 'any' };
  hitDie: string;
  saves: string[];
  armor: string[];
  weapons: string[];
  startingEquipment: { optionA: { items: ItemRow[]; gp: number }; optionB: { gp: number } };
  multiclass: {
    prereq: { abilities: string[]; min: number; mode: 'all' | 'any' };
    grants: { armor: string[]; weapons: string[]; tools: string[] };
  };
  subclasses: string[];
  features: ClassFeature[];
  resources: ClassResource[];
  grantsLanguages: string[];
  [key: string]: unknown;
}

export function newRace(): RaceRecord {
  return {
    name: '',
    edition: 'custom',
    creature_type: 'Humanoid',
    parent_id: null,
    subraceLabel: '',
    description: '',
    setsSpeed: 30,
    speed_fly: 0,
    speed_swim: 0,
    speed_climb: 0,
    speed_burrow: 0,
    setsSize: 'Medium',
    sizeChoices: [],
    setsSenses: [],
    addsResistances: [],
    addsLanguages: [],
    addsSpells: [],
    castingAbility: '',
    addsSkills: [],
    traits: [],
  };
}

/** A sub-race starts under its parent, of the parent's type and edition. */
export function newSubrace(parent: HomebrewEntry): RaceRecord {
  const type = typeof parent.data.creature_type === 'string' && parent.data.creature_type ? parent.data.creature_type : 'Humanoid';
  return { ...newRace(), parent_id: parent.id, creature_type: type, edition: parent.edition || 'custom' };
}

export function newBackground(): BackgroundRecord {
  return {
    name: '',
    description: '',
    abilities: ['strength', 'dexterity', 'constitution'],
    feat: { name: '', desc: '' },
    skills: [],
    tool: '',
    equipment_a_items: [],
    equipment_a_gp: 0,
    equipment_b_gp: 50,
  };
}

export function newClass(): ClassRecord {
  return {
    name: '',
    description: '',
    primary: { abilities: ['STR'], mode: 'all' },
    hitDie: 'd8',
    saves: ['STR', 'CON'],
    armor: ['Light'],
    weapons: ['Simple'],
    startingEquipment: { optionA: { items: [], gp: 0 }, optionB: { gp: 50 } },
    multiclass: { prereq: { abilities: ['STR'], min: 13, mode: 'all' }, grants: { armor: [], weapons: [], tools: [] } },
    subclasses: [],
    features: [],
    resources: [],
    grantsLanguages: [],
  };
}

export const newResource = (): ClassResource => ({
  id: '',
  label: '',
  action: 'spend',
  total_formula: '1',
  rest: 'long',
  die: '',
  note: '',
});

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored value laid over the defaults: objects merge key by key, anything else (lists too) replaces. */
export function deepMerge<T extends Record<string, unknown>>(defaults: T, stored: unknown): T {
  if (!isObject(stored)) return defaults;
  const out: Record<string, unknown> = { ...defaults };
  for (const [key, value] of Object.entries(stored)) {
    // A stored "__proto__" key must stay data, never reach the prototype.
    if (key === '__proto__') continue;
    const base = out[key];
    out[key] = isObject(base) && isObject(value) ? deepMerge(base, value) : value;
  }
  return out as T;
}

/** The stored entry opened in its editor: the new record with the stored data over it. */
export function raceForEditing(entry: HomebrewEntry): RaceRecord {
  return { ...newRace(), ...entry.data, name: entry.name, edition: entry.edition || 'custom', parent_id: entry.parent_id ?? null };
}
export const backgroundForEditing = (entry: HomebrewEntry): BackgroundRecord => ({ ...newBackground(), ...entry.data, name: entry.name });
export const classForEditing = (entry: HomebrewEntry): ClassRecord => ({ ...deepMerge(newClass(), entry.data), name: entry.name });

// ---------------------------------------------------------------- shared controls

/** Toggles an ability, keeping the fixed order STR … CHA. */
export function toggleAbility(list: readonly string[], ability: AbilityCode): string[] {
  const set = new Set(list);
  if (set.has(ability)) set.delete(ability);
  else set.add(ability);
  return ABILITY_CODES.filter((a) => set.has(a));
}

/** Toggles an offered option: values that are not offered options first, in their order, then the ticked options in offered order. */
export function toggleOption(list: readonly string[], offered: readonly string[], option: string): string[] {
  const others = list.filter((v) => !offered.includes(v));
  const ticked = new Set(list.filter((v) => offered.includes(v)));
  if (ticked.has(option)) ticked.delete(option);
  else ticked.add(option);
  return [...others, ...offered.filter((o) => ticked.has(o))];
}

/** Adds a trimmed tag unless empty or already present ignoring case; the list unchanged then. */
export function addTag(list: readonly string[], typed: string): string[] {
  const tag = typed.trim();
  if (!tag || list.some((t) => t.toLowerCase() === tag.toLowerCase())) return [...list];
  return [...list, tag];
}

/** Sets a skill's level ("none" removes it); the changed skill moves to the end. */
export function setSkill(list: readonly SkillEntry[], skill: string, level: 'none' | 'proficient' | 'expertise'): SkillEntry[] {
  const rest = list.filter((s) => s.skill !== skill);
  return level === 'none' ? rest : [...rest, { skill, level }];
}

export const skillLevel = (list: readonly SkillEntry[], skill: string) => list.find((s) => s.skill === skill)?.level ?? 'none';

/** "fire,  poison , ,cold" → ["fire", "poison", "cold"]. */
export const commaList = (text: string): string[] =>
  text
    .split(',')
    .map((part) => part.trim())
    .filter(Boolean);

/** A whole number; anything else is `fallback`. */
export function wholeNumber(text: string, fallback = 0): number {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) ? Math.trunc(n) : fallback;
}

/** The traits of one category ("specialAbility" when none is set). */
export const traitsOf = (traits: readonly Trait[], category: TraitCategory) =>
  traits.filter((t) => (t.category || 'specialAbility') === category);

/** One section's traits written back after the other categories'. */
export function withSectionTraits(traits: readonly Trait[], category: TraitCategory, section: readonly Trait[]): Trait[] {
  return [...traits.filter((t) => (t.category || 'specialAbility') !== category), ...section.map((t) => ({ ...t, category }))];
}

/** Choosing a fixed size clears the choices; choosing choices clears the fixed size. */
export const withFixedSize = (race: RaceRecord, size: string | null): RaceRecord => ({
  ...race,
  setsSize: size,
  sizeChoices: size ? [] : race.sizeChoices,
});
export const withSizeChoices = (race: RaceRecord, sizes: string[]): RaceRecord => ({ ...race, sizeChoices: sizes, setsSize: null });

/** Weapons: the ticked categories and the custom groups, kept apart for the two controls. */
export function weaponParts(weapons: readonly string[]): { categories: string[]; tags: string[] } {
  return {
    categories: weapons.filter((w) => (WEAPON_OPTIONS as readonly string[]).includes(w)),
    tags: weapons.filter((w) => !(WEAPON_OPTIONS as readonly string[]).includes(w)),
  };
}
/** A category toggled: the custom groups first. */
export const toggleWeaponCategory = (weapons: readonly string[], category: string) => toggleOption(weapons, WEAPON_OPTIONS, category);
/** A custom group added: the ticked categories first. */
export function addWeaponTag(weapons: readonly string[], typed: string): string[] {
  const { categories, tags } = weaponParts(weapons);
  return [...categories, ...addTag([...categories, ...tags], typed).filter((w) => !categories.includes(w))];
}
export function removeWeaponTag(weapons: readonly string[], tag: string): string[] {
  const { categories, tags } = weaponParts(weapons);
  return [...categories, ...tags.filter((t) => t !== tag)];
}

// ---------------------------------------------------------------- resources

/** Lower case, runs of anything but a–z and 0–9 as "-", no "-" at the ends; "res" when nothing is left. */
export function resourceSlug(name: string): string {
  return (
    name
      .toLowerCase()
      .trim()
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '') || 'res'
  );
}

/**
 * The display name edited. A resource without an id takes the slug of the name
 * as typed at that moment, made unique within the class ("-2", "-3", …); once
 * set, an id never changes.
 */
export function renameResource(resources: readonly ClassResource[], index: number, label: string): ClassResource[] {
  return resources.map((r, i) => {
    if (i !== index) return r;
    if (r.id) return { ...r, label };
    const taken = new Set(resources.filter((_, j) => j !== index).map((o) => o.id));
    const base = resourceSlug(label);
    let id = base;
    for (let n = 2; taken.has(id); n++) id = `${base}-${n}`;
    return { ...r, label, id };
  });
}

// ---------------------------------------------------------------- spells

export interface LibrarySpell {
  name: string;
  level?: number;
  school?: string;
  edition?: string;
}

/** Older picks were plain names: they read as prepared. */
export const spellPicks = (spells: readonly (SpellPick | string)[]): SpellPick[] =>
  spells.map((s) => (typeof s === 'string' ? { name: s, prepared: true } : { name: s.name, prepared: s.prepared !== false }));

/** Library spells whose name holds the typed text (any case), not picked yet, at most eight. */
export function spellSuggestions(library: readonly LibrarySpell[], picks: readonly SpellPick[], typed: string): LibrarySpell[] {
  const text = typed.trim().toLowerCase();
  if (!text) return [];
  const picked = new Set(picks.map((p) => p.name.toLowerCase()));
  return library.filter((s) => s.name.toLowerCase().includes(text) && !picked.has(s.name.toLowerCase())).slice(0, 8);
}

/** Enter: the library's spell of that name (its spelling), else the text; never twice. */
export function pickSpell(library: readonly LibrarySpell[], picks: readonly SpellPick[], typed: string): SpellPick[] {
  const text = typed.trim();
  if (!text) return [...picks];
  const name = library.find((s) => s.name.toLowerCase() === text.toLowerCase())?.name ?? text;
  if (picks.some((p) => p.name.toLowerCase() === name.toLowerCase())) return [...picks];
  return [...picks, { name, prepared: true }];
}

// ---------------------------------------------------------------- list summaries

const plural = (n: number, word: string, suffix = 's') => ` · ${n} ${word}${n === 1 ? '' : suffix}`;
const editionLabel = (edition: string | undefined) => RACE_EDITIONS.find((e) => e.value === edition)?.label ?? 'Custom';

export function raceSummary(entry: HomebrewEntry, subraces: number): string {
  const type = typeof entry.data.creature_type === 'string' && entry.data.creature_type ? entry.data.creature_type : 'Humanoid';
  return `${editionLabel(entry.edition)} · ${type}${subraces > 0 ? ` · ${subraces} sub-races` : ''}`;
}

export function backgroundSummary(entry: HomebrewEntry): string {
  const d = entry.data as Partial<BackgroundRecord>;
  const feat = isObject(d.feat) && typeof d.feat.name === 'string' && d.feat.name ? d.feat.name : '—';
  const skills = Array.isArray(d.skills) ? d.skills.length : 0;
  return `feat: ${feat}${skills > 0 ? ` · ${skills} skill(s)` : ''}${typeof d.tool === 'string' && d.tool ? ` · tool: ${d.tool}` : ''}`;
}

export function classSummary(entry: HomebrewEntry): string {
  const d = entry.data as Partial<ClassRecord>;
  const count = (v: unknown) => (Array.isArray(v) ? v.length : 0);
  const saves = Array.isArray(d.saves) && d.saves.length ? d.saves.join(', ') : '—';
  let text = `${typeof d.hitDie === 'string' && d.hitDie ? d.hitDie : 'd8'} · saves ${saves}`;
  if (count(d.subclasses)) text += plural(count(d.subclasses), 'subclass', 'es');
  if (count(d.features)) text += plural(count(d.features), 'feature');
  if (count(d.resources)) text += plural(count(d.resources), 'resource');
  return text;
}

/** Top-level races in list order, each with its sub-races. */
export function raceTree(entries: readonly HomebrewEntry[]): { race: HomebrewEntry; subraces: HomebrewEntry[] }[] {
  const isSub = (e: HomebrewEntry) => e.parent_id !== null && e.parent_id !== undefined;
  return entries.filter((e) => !isSub(e)).map((race) => ({ race, subraces: entries.filter((e) => isSub(e) && e.parent_id === race.id) }));
}

// ---------------------------------------------------------------- checks and saving

/** Field → message; empty when the record may be saved. */
export type FieldErrors = Record<string, string>;

const ZERO_MODIFIERS = { STR: 0, DEX: 0, CON: 0, INT: 0, WIS: 0, CHA: 0 } as const;

function duplicateName(name: string, others: readonly HomebrewEntry[], id: number | undefined): boolean {
  const wanted = name.trim().toLowerCase();
  return others.some((e) => e.id !== id && e.name.trim().toLowerCase() === wanted);
}

/**
 * What keeps a record from being saved, by field: a blank or duplicate name,
 * and for classes a feature level outside 1–20 or a resource formula the
 * formula parser refuses.
 */
export function checkRecord(
  kind: HomebrewKind,
  record: { name: string } & Record<string, unknown>,
  others: readonly HomebrewEntry[],
  id?: number,
): FieldErrors {
  const errors: FieldErrors = {};
  if (!record.name.trim()) errors.name = kind === 'races' ? 'Name is required' : 'Name required';
  else if (duplicateName(record.name, others, id))
    errors.name = `There is already a custom ${KIND_NOUN[kind]} named “${record.name.trim()}”`;
  if (kind === 'classes') {
    const c = record as unknown as ClassRecord;
    c.features.forEach((f, i) => {
      if (!Number.isInteger(f.at_level) || f.at_level < 1 || f.at_level > 20)
        errors[`features.${i}.at_level`] = 'Level must be a whole number from 1 to 20';
    });
    c.resources.forEach((r, i) => {
      const result = evaluateFormula(r.total_formula, ZERO_MODIFIERS, 1);
      if (!result.ok) errors[`resources.${i}.total_formula`] = `Formula not understood: ${result.error}`;
    });
  }
  return errors;
}

export const KIND_NOUN: Readonly<Record<HomebrewKind, string>> = { races: 'race', backgrounds: 'background', classes: 'class' };

/** What a save sends for the record. */
export function saveBody(kind: HomebrewKind, record: { name: string } & Record<string, unknown>): HomebrewBody {
  const name = record.name.trim();
  if (kind === 'races') {
    const race = record as RaceRecord;
    return { name, edition: race.edition || 'custom', parent_id: race.parent_id ?? null, data: { ...race, name } };
  }
  if (kind === 'classes') {
    const { name: _name, id: _id, ...data } = record;
    void _name;
    void _id;
    return { name, data };
  }
  return { name, data: { ...record, name } };
}
