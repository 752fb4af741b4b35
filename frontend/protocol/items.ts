// The item record of the server's item library: SRD armour, weapons,
// adventuring gear and magic items, one record per item and edition. The
// server checks its seeded list with the same rules the client reads by.

import { isPlainObject } from '../shared/coerce';

export const ITEM_TYPES = ['armor', 'weapon', 'magic_item', 'gear'] as const;
export type ItemType = (typeof ITEM_TYPES)[number];

/** "" for mundane items. */
export const ITEM_RARITIES = ['common', 'uncommon', 'rare', 'very rare', 'legendary', 'artifact', ''] as const;
export type ItemRarity = (typeof ITEM_RARITIES)[number];

export const ITEM_EDITIONS = ['2014', '2024'] as const;
export type ItemEdition = (typeof ITEM_EDITIONS)[number];

/** "" on everything but armour. */
export const ARMOR_CATEGORIES = ['light', 'medium', 'heavy', 'shield', ''] as const;
export type ItemArmorCategory = (typeof ARMOR_CATEGORIES)[number];

export interface ItemDamageEntry {
  damage: string;
  damage_type: string;
}

export interface ItemRecord {
  /** Edition and name slug, such as "2014-longsword"; unique in the library. */
  id: string;
  name: string;
  item_type: ItemType;
  rarity: ItemRarity;
  edition: ItemEdition;
  /** "SRD 5.1" for the 2014 rules, "SRD 5.2" for the 2024 rules. */
  source: string;
  /** Such as "15 gp"; "" when the rules give no price. */
  cost: string;
  /** Pounds; "" when the item has no listed weight. */
  weight: number | '';
  description: string;
  // Weapons ("" and empty lists elsewhere).
  damage_entries: ItemDamageEntry[];
  /** Normal/long range in feet, such as "80/320"; "" for weapons used only in melee. */
  weapon_range: string;
  /** "DEX" for ranged weapons, "STR" for melee ones, "" for other items. */
  attack_stat: 'STR' | 'DEX' | '';
  /** The +N of a magic weapon; 0 otherwise. */
  attack_bonus_misc: number;
  /** A text list, such as "Finesse, Light, Thrown (20/60)". */
  properties: string;
  /** One of the eight mastery properties on 2024 weapons, else "". */
  mastery: string;
  weapon_category: 'Simple' | 'Martial' | '';
  weapon_kind: 'Melee' | 'Ranged' | '';
  // Armour.
  ac_base: number | null;
  armor_category: ItemArmorCategory;
  str_req: number | null;
  stealth_disadvantage: boolean;
  /** Added to the armour class while equipped (magic armour, shields, cloaks, rings). */
  ac_bonus: number | null;
  // Magic items.
  attunement: boolean;
  /** Who may attune, such as "by a wizard"; "" when anyone may or none is needed. */
  attunement_req: string;
  /**
   * Other names players know the item by: its name in the other rule set
   * ("Padded" for "Padded Armor") and common spellings ("Apparatus of
   * Kwalish"). The item search matches them like the name.
   */
  aliases: string[];
}

/** An item with every field empty, in the record's field order; callers spread their own fields over it. */
export function blankItemRecord(): ItemRecord {
  return {
    id: '',
    name: '',
    item_type: 'gear',
    rarity: '',
    edition: '2014',
    source: '',
    cost: '',
    weight: '',
    description: '',
    damage_entries: [],
    weapon_range: '',
    attack_stat: '',
    attack_bonus_misc: 0,
    properties: '',
    mastery: '',
    weapon_category: '',
    weapon_kind: '',
    ac_base: null,
    armor_category: '',
    str_req: null,
    stealth_disadvantage: false,
    ac_bonus: null,
    attunement: false,
    attunement_req: '',
    aliases: [],
  };
}

const isText = (v: unknown): v is string => typeof v === 'string';
const isInt = (v: unknown): v is number => Number.isInteger(v);
const isIntOrNull = (v: unknown) => v === null || isInt(v);
const oneOf = (list: readonly unknown[]) => (v: unknown) => list.includes(v);

const FIELD_CHECKS: Record<keyof ItemRecord, (v: unknown) => boolean> = {
  id: (v) => isText(v) && /^[a-z0-9]+(-[a-z0-9]+)*$/.test(v),
  name: (v) => isText(v) && v.trim() !== '' && v.trim() === v,
  item_type: oneOf(ITEM_TYPES),
  rarity: oneOf(ITEM_RARITIES),
  edition: oneOf(ITEM_EDITIONS),
  source: (v) => isText(v) && v !== '',
  cost: isText,
  weight: (v) => v === '' || (typeof v === 'number' && Number.isFinite(v) && v > 0),
  description: isText,
  damage_entries: (v) =>
    Array.isArray(v) && v.every((e) => isPlainObject(e) && isText(e.damage) && isText(e.damage_type)),
  weapon_range: (v) => isText(v) && /^(\d+\/\d+)?$/.test(v),
  attack_stat: oneOf(['STR', 'DEX', '']),
  attack_bonus_misc: (v) => isInt(v) && v >= 0,
  properties: isText,
  mastery: isText,
  weapon_category: oneOf(['Simple', 'Martial', '']),
  weapon_kind: oneOf(['Melee', 'Ranged', '']),
  ac_base: (v) => v === null || (isInt(v) && v > 0),
  armor_category: oneOf(ARMOR_CATEGORIES),
  str_req: isIntOrNull,
  stealth_disadvantage: (v) => typeof v === 'boolean',
  ac_bonus: (v) => v === null || (isInt(v) && v > 0),
  attunement: (v) => typeof v === 'boolean',
  attunement_req: isText,
  aliases: (v) => Array.isArray(v) && v.every((a) => isText(a) && a.trim() !== '' && a.trim() === a),
};

export const ITEM_RECORD_FIELDS = Object.keys(FIELD_CHECKS) as (keyof ItemRecord)[];

/** The first field of `value` that is missing or of the wrong kind, or undefined for a sound item record. */
export function itemRecordProblem(value: unknown): string | undefined {
  if (!isPlainObject(value)) return 'not an object';
  for (const field of ITEM_RECORD_FIELDS) {
    if (!FIELD_CHECKS[field](value[field])) return `${field} is ${JSON.stringify(value[field]) ?? 'missing'}`;
  }
  // Armour numbers on armour only; an attunement qualifier only with attunement.
  if ((value.item_type === 'armor') !== (value.ac_base !== null)) return 'ac_base belongs to armour alone';
  if ((value.item_type === 'armor') !== (value.armor_category !== '')) return 'armor_category belongs to armour alone';
  if (!value.attunement && value.attunement_req !== '') return 'attunement_req without attunement';
  const names = [value.name as string, ...(value.aliases as string[])].map((n) => n.toLowerCase());
  if (new Set(names).size !== names.length) return 'aliases repeat a name';
  return undefined;
}

export function isItemRecord(value: unknown): value is ItemRecord {
  return itemRecordProblem(value) === undefined;
}
