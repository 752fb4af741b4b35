// The creature record: one shape for monsters, NPCs and player characters,
// its new-record values and its encodings on the wire.

import { isPlainObject, toBoolean, toFiniteNumber } from '../shared/coerce';
import type { SaveField, SkillField } from './catalogue/abilities';
import { SAVES, SKILL_FIELDS } from './catalogue/abilities';

export const CREATURE_SIZES = ['tiny', 'small', 'medium', 'large', 'huge', 'gargantuan'] as const;
export type CreatureSize = (typeof CREATURE_SIZES)[number];

export const CREATURE_TYPES = [
  'Aberration', 'Beast', 'Celestial', 'Construct', 'Dragon', 'Elemental', 'Fey',
  'Fiend', 'Giant', 'Humanoid', 'Monstrosity', 'Ooze', 'Plant', 'Undead',
] as const;

export const ALIGNMENTS = [
  'Lawful Good', 'Neutral Good', 'Chaotic Good', 'Lawful Neutral', 'True Neutral',
  'Chaotic Neutral', 'Lawful Evil', 'Neutral Evil', 'Chaotic Evil', 'Unaligned',
] as const;

export const SENSE_TYPES = ['normal', 'darkvision', 'truesight', 'blindsight', 'tremorsense'] as const;
/** Custom race definitions may also grant "devilssight". */
export type SenseType = (typeof SENSE_TYPES)[number] | 'devilssight';
export const SENSE_RANGES = [10, 20, 30, 60, 90, 120] as const;
/** Range given to a special sense that arrives without one. */
export const DEFAULT_SPECIAL_SENSE_RANGE = 60;

export interface SenseEntry {
  type: SenseType | string;
  range?: number;
  /** What the range leaves out, such as "(blind beyond this radius)". */
  note?: string;
}

export interface TraitEntry {
  name: string;
  desc: string;
  /** Actions with an attack roll: the whole bonus to hit. */
  attack_bonus?: number;
  /** The damage the action deals, as its text states it. */
  damage_entries?: DamageEntry[];
  /** Actions that call for a saving throw: its DC and ability code. */
  save_dc?: number;
  save_ability?: string;
  /** Provenance tag of the build step that added it. */
  __source?: string;
}

export interface DamageEntry {
  damage: string;
  damage_type: string;
}

export interface LootEntry {
  id: number;
  name: string;
  /** A number or a dice expression such as "1d6". */
  qty: string;
  /** Percentage 0..100. */
  chance: number;
  desc?: string;
}

export interface MulticlassEntry {
  id: string;
  class: string;
  subclass: string;
  level: number;
  class_state: Record<string, unknown>;
}

export interface SpellEntry {
  id?: number;
  name?: string;
  level?: number;
  type?: 'combat' | 'utility' | string;
  casting_ability?: string;
  prepared?: boolean;
  damage_entries?: DamageEntry[];
  __source?: string;
  [key: string]: unknown;
}

export interface InventoryItem {
  id?: string;
  item_type?: 'item' | 'weapon' | 'armor' | 'magic_item' | string;
  name?: string;
  desc?: string;
  qty?: number;
  equipped?: boolean;
  damage_entries?: DamageEntry[];
  damage?: string;
  damage_type?: string;
  attack_stat?: string;
  attack_bonus_misc?: number;
  ac_base?: number;
  armor_category?: 'light' | 'medium' | 'heavy' | 'shield' | string;
  ac_bonus?: number | null;
  _source?: string;
  __source?: string;
  [key: string]: unknown;
}

export interface SpellSlot {
  total: number;
  used: number;
}

type Saves = { [F in SaveField]: number | null };
type Skills = { [F in SkillField]: number | null };

export interface CreatureRecord extends Saves, Skills {
  id?: number;
  name: string;
  image_path?: string;
  /** Unsaved AI drafts only; never sent as a field. */
  image_data?: string;
  size: CreatureSize | string;
  creature_type: string;
  subtype: string;
  alignment: string;
  is_player_character?: boolean | string;
  player_owner?: string;
  player_notes?: string;

  armor_class: number;
  armor_desc: string;
  shield_equipped: boolean;
  hit_points: number;
  hit_dice: string;
  hit_dice_qty: number;
  hit_dice_type: string;
  hit_dice_used: number;
  hit_dice_used_by_type: Record<string, number>;
  speed_walk: number;
  speed_fly: number;
  speed_swim: number;
  speed_burrow: number;
  speed_climb: number;
  /** The creature can hover while flying; absent means it cannot. */
  speed_hover?: boolean;
  initiative_bonus: number;
  proficiency_bonus: number;
  concentrating_on: string;

  strength: number;
  dexterity: number;
  constitution: number;
  intelligence: number;
  wisdom: number;
  charisma: number;

  skill_expertise: Record<string, boolean>;
  prof_light_armor: boolean;
  prof_medium_armor: boolean;
  prof_heavy_armor: boolean;
  prof_shields: boolean;
  tool_proficiencies: string;
  weapon_proficiencies: string;

  damage_vulnerabilities: string;
  damage_resistances: string;
  damage_immunities: string;
  condition_immunities: string;
  senses: SenseEntry[];
  passive_perception: number;
  languages: string;

  challenge_rating: string;
  xp: number;
  legendary_actions: TraitEntry[];
  legendary_action_count: number;
  loot: LootEntry[];

  char_class: string;
  char_subclass: string;
  char_level: number;
  char_xp: number;
  multiclasses: MulticlassEntry[];
  class_state: Record<string, unknown>;
  background: string;
  background_state: Record<string, unknown>;
  race_state: Record<string, unknown>;
  class_features: TraitEntry[];
  feats: TraitEntry[];
  movement_actions: TraitEntry[];
  resource_state: Record<string, { used: number }>;
  inspiration_die: string;
  heroic_inspiration: boolean;
  death_save_successes: number;
  death_save_failures: number;

  special_abilities: TraitEntry[];
  actions: TraitEntry[];
  bonus_actions: TraitEntry[];
  reactions: TraitEntry[];
  spells: SpellEntry[];
  spell_slots: Record<string, SpellSlot>;
  inventory: InventoryItem[];
  currency_gp: number;
  currency_sp: number;
  currency_cp: number;

  /** Fields this client does not know travel on unchanged. */
  [field: string]: unknown;
}

/** What derived numbers read: any record, possibly incomplete. */
export type CreatureLike = Partial<CreatureRecord>;

/** The record the creature editor form starts a new creature with. */
export function newCreatureRecord(options: { playerCharacter?: boolean } = {}): CreatureRecord {
  const saves = Object.fromEntries(SAVES.map((s) => [s.field, null])) as Saves;
  const skills = Object.fromEntries(SKILL_FIELDS.map((f) => [f, null])) as Skills;
  return {
    name: '',
    size: 'medium',
    creature_type: 'Humanoid',
    subtype: '',
    alignment: 'Unaligned',
    armor_class: 10,
    armor_desc: '',
    shield_equipped: false,
    hit_points: 10,
    hit_dice: '2d8',
    hit_dice_qty: 0,
    hit_dice_type: '',
    hit_dice_used: 0,
    hit_dice_used_by_type: {},
    speed_walk: 30,
    speed_fly: 0,
    speed_swim: 0,
    speed_burrow: 0,
    speed_climb: 0,
    initiative_bonus: 0,
    proficiency_bonus: 2,
    concentrating_on: '',
    strength: 10,
    dexterity: 10,
    constitution: 10,
    intelligence: 10,
    wisdom: 10,
    charisma: 10,
    ...saves,
    ...skills,
    skill_expertise: {},
    prof_light_armor: false,
    prof_medium_armor: false,
    prof_heavy_armor: false,
    prof_shields: false,
    tool_proficiencies: '',
    weapon_proficiencies: '',
    damage_vulnerabilities: '',
    damage_resistances: '',
    damage_immunities: '',
    condition_immunities: '',
    senses: options.playerCharacter ? [{ type: 'normal', range: 0 }] : [],
    passive_perception: 10,
    languages: 'Common',
    challenge_rating: '1',
    xp: 200,
    legendary_actions: [],
    legendary_action_count: 0,
    loot: [],
    char_class: '',
    char_subclass: '',
    char_level: 1,
    char_xp: 0,
    multiclasses: [],
    class_state: {},
    background: '',
    background_state: {},
    race_state: {},
    class_features: [],
    feats: [],
    movement_actions: [],
    resource_state: {},
    inspiration_die: '',
    heroic_inspiration: false,
    death_save_successes: 0,
    death_save_failures: 0,
    special_abilities: [],
    actions: [],
    bonus_actions: [],
    reactions: [],
    spells: [],
    spell_slots: {},
    inventory: [],
    currency_gp: 0,
    currency_sp: 0,
    currency_cp: 0,
  };
}

/** Splits a text list ("fire, cold") into trimmed items, blanks dropped. */
export function splitTextList(text: unknown): string[] {
  if (typeof text !== 'string') return [];
  return text
    .split(/\s*,\s*/)
    .map((item) => item.trim())
    .filter((item) => item !== '');
}

/** True for a player character, whatever true-like form the flag arrived in. */
export function isPlayerCharacter(creature: CreatureLike): boolean {
  const flag = creature.is_player_character;
  return flag === true || toBoolean(flag) === true;
}

/** Multiclass entry id: "mc-" + epoch milliseconds + "-" + five base-36 characters. */
export function newMulticlassId(now: number = Date.now(), random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(random() * 36).toString(36);
  return `mc-${now}-${tail}`;
}

// ---- wire encodings ----

/** Text fields of a multipart create or full update, one per field of the record. */
export type CreatureFormFields = Array<[name: string, value: string]>;

/**
 * Name of the text part listing the fields to be set to null: a form body has no
 * null, and the game server keeps fields a body does not carry, so a cleared
 * proficiency would otherwise never reach the stored record.
 */
export const NULL_FIELDS_PART = '__null_fields';

/**
 * Every field as a multipart text part: lists and objects as JSON, booleans as
 * "true"/"false", numbers in decimal. `image_data` never travels as a field;
 * nulls travel by name in the part `__null_fields`.
 */
export function creatureFormFields(record: Readonly<Record<string, unknown>>): CreatureFormFields {
  const fields: CreatureFormFields = [];
  const nulls: string[] = [];
  for (const [name, value] of Object.entries(record)) {
    if (name === 'image_data' || name === NULL_FIELDS_PART || value === undefined) continue;
    if (value === null) nulls.push(name);
    else if (typeof value === 'string') fields.push([name, value]);
    else if (typeof value === 'boolean') fields.push([name, value ? 'true' : 'false']);
    else if (typeof value === 'number') fields.push([name, Number.isFinite(value) ? String(value) : '']);
    else fields.push([name, JSON.stringify(value)]);
  }
  if (nulls.length > 0) fields.push([NULL_FIELDS_PART, JSON.stringify(nulls)]);
  return fields;
}

type FieldKind = 'text' | 'number' | 'boolean' | 'json';

const NUMBER_FIELDS = new Set<string>([
  'id', 'armor_class', 'hit_points', 'hit_dice_qty', 'hit_dice_used', 'speed_walk', 'speed_fly', 'speed_swim',
  'speed_burrow', 'speed_climb', 'initiative_bonus', 'proficiency_bonus', 'strength', 'dexterity', 'constitution',
  'intelligence', 'wisdom', 'charisma', 'passive_perception', 'xp', 'legendary_action_count', 'char_level', 'char_xp',
  'death_save_successes', 'death_save_failures', 'currency_gp', 'currency_sp', 'currency_cp',
  ...SAVES.map((s) => s.field), ...SKILL_FIELDS,
]);
const BOOLEAN_FIELDS = new Set<string>([
  'is_player_character', 'shield_equipped', 'speed_hover', 'prof_light_armor', 'prof_medium_armor', 'prof_heavy_armor',
  'prof_shields', 'heroic_inspiration',
]);
const JSON_FIELDS = new Set<string>([
  'hit_dice_used_by_type', 'skill_expertise', 'senses', 'legendary_actions', 'loot', 'multiclasses', 'class_state',
  'background_state', 'race_state', 'class_features', 'feats', 'movement_actions', 'resource_state',
  'special_abilities', 'actions', 'bonus_actions', 'reactions', 'spells', 'spell_slots', 'inventory',
]);

/** How a known field's text part reads back; unknown fields stay text. */
export function creatureFieldKind(name: string): FieldKind {
  if (NUMBER_FIELDS.has(name)) return 'number';
  if (BOOLEAN_FIELDS.has(name)) return 'boolean';
  if (JSON_FIELDS.has(name)) return 'json';
  return 'text';
}

/**
 * The record a multipart body describes (what the game server stores): the
 * inverse of `creatureFormFields` for every known field. A part that does not
 * read as its kind is kept as the text it is.
 */
export function decodeCreatureFormFields(fields: Iterable<readonly [string, string]>): Record<string, unknown> {
  // Field names come from the sender: collected in a Map so that none of them
  // (`__proto__` say) is taken for a member every object has.
  const record = new Map<string, unknown>();
  for (const [name, text] of fields) {
    if (name === NULL_FIELDS_PART) {
      const names = parseJson(text);
      if (Array.isArray(names)) for (const n of names) if (typeof n === 'string') record.set(n, null);
      continue;
    }
    const kind = creatureFieldKind(name);
    let value: unknown = text;
    if (kind === 'number') value = toFiniteNumber(text) ?? text;
    else if (kind === 'boolean') value = toBoolean(text) ?? text;
    else if (kind === 'json') value = parseJson(text) ?? text;
    record.set(name, value);
  }
  return Object.fromEntries(record);
}

/** The multipart body of a create or update; the portrait, when pending, as the part `image`. */
export function creatureFormData(record: Readonly<Record<string, unknown>>, image?: Blob): FormData {
  const form = new FormData();
  for (const [name, value] of creatureFormFields(record)) form.append(name, value);
  if (image) form.append('image', image);
  return form;
}

// Fields that may arrive as JSON text; every other list is expected parsed.
const JSON_LIST_FIELDS = ['inventory', 'spells', 'loot', 'movement_actions'] as const;

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

function readList(value: unknown, textAllowed: (text: string) => boolean = () => true): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value === 'string' && textAllowed(value)) {
    const parsed = parseJson(value);
    if (Array.isArray(parsed)) return parsed;
  }
  return [];
}

function readObject(value: unknown): Record<string, unknown> {
  if (isPlainObject(value)) return value;
  if (typeof value === 'string') {
    const parsed = parseJson(value);
    if (isPlainObject(parsed)) return parsed;
  }
  return {};
}

/**
 * A record as the game server sends it, with the list fields that may arrive
 * as JSON text parsed (unparsable text reads as empty). Every other field is
 * kept as it came, so that sending it back changes nothing.
 */
export function readCreatureRecord(raw: Readonly<Record<string, unknown>>): CreatureRecord {
  const record: Record<string, unknown> = { ...raw };
  if ('senses' in raw) record.senses = readList(raw.senses, (text) => text.trimStart().startsWith('['));
  for (const field of JSON_LIST_FIELDS) if (field in raw) record[field] = readList(raw[field]);
  if ('spell_slots' in raw) record.spell_slots = readObject(raw.spell_slots);
  return record as CreatureRecord;
}

/** A number field of a record, or `fallback` when missing or not a number. */
export function numberField(creature: CreatureLike, field: string, fallback: number): number {
  return toFiniteNumber(creature[field]) ?? fallback;
}
