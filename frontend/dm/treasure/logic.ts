// The treasure chest's pure side: the item the DM composes, how items from
// plugins, imports and exports are read and written, who can receive them,
// and the coins a currency send carries.
import type { TokenRecord } from '../../map/model/records';
import { isPlainObject } from '../../shared/coerce';

export const ITEM_TYPES = [
  ['item', 'Item'],
  ['weapon', 'Weapon'],
  ['magic_item', 'Magic Item'],
] as const;
export type ItemType = (typeof ITEM_TYPES)[number][0];

export const ATTACK_STATS = ['STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'] as const;
export type AttackStat = (typeof ATTACK_STATS)[number];

export const MASTERIES = ['Cleave', 'Graze', 'Nick', 'Push', 'Sap', 'Slow', 'Topple', 'Vex'] as const;

export interface DamageEntry {
  damage: string;
  damage_type: string;
}

export interface TreasureItem {
  /** Local only: never sent. */
  id: number;
  item_type: ItemType;
  name: string;
  qty: number;
  weight: string;
  desc: string;
  equipped: boolean;
  weapon_range: string;
  attack_stat: AttackStat;
  attack_bonus_misc: number;
  damage_entries: DamageEntry[];
  properties: string;
  mastery: string;
  attunement_required: boolean;
  attuned: boolean;
  sheds_light: boolean;
  bright_ft: number;
  dim_ft: number;
}

export type SentItem = Omit<TreasureItem, 'id'>;

/** Time in milliseconds plus a random fraction, as the chest's local ids are made. */
export const freshId = (now: () => number = Date.now, random: () => number = Math.random) => now() + random();

export function newTreasureItem(id: number = freshId()): TreasureItem {
  return {
    id,
    item_type: 'item',
    name: '',
    qty: 1,
    weight: '',
    desc: '',
    equipped: false,
    weapon_range: '',
    attack_stat: 'STR',
    attack_bonus_misc: 0,
    damage_entries: [{ damage: '', damage_type: '' }],
    properties: '',
    mastery: '',
    attunement_required: false,
    attuned: false,
    sheds_light: false,
    bright_ft: 20,
    dim_ft: 40,
  };
}

export function withoutId(item: TreasureItem): SentItem {
  const copy: Partial<TreasureItem> = { ...item };
  delete copy.id;
  return copy as SentItem;
}

const isItemType = (v: unknown): v is ItemType => ITEM_TYPES.some(([id]) => id === v);
const isAttackStat = (v: unknown): v is AttackStat => (ATTACK_STATS as readonly unknown[]).includes(v);
const textOr = (v: unknown) => (typeof v === 'string' ? v : '');
const whole = (v: unknown) => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? Math.trunc(n) : 0;
};

function damageEntries(value: unknown): DamageEntry[] {
  const list = Array.isArray(value) ? value : [];
  const entries = list.map((e) => {
    const entry = isPlainObject(e) ? e : {};
    return {
      damage: entry.damage == null ? '' : String(entry.damage),
      damage_type: entry.damage_type == null ? '' : String(entry.damage_type),
    };
  });
  return entries.length > 0 ? entries : [{ damage: '', damage_type: '' }];
}

/** One item from whatever a plugin handed in. */
export function normaliseTreasureItem(value: unknown, id: number = freshId()): TreasureItem {
  const raw = isPlainObject(value) ? value : {};
  const name = raw.name == null ? '' : String(raw.name).trim();
  const qty = Number(raw.qty);
  return {
    id,
    item_type: isItemType(raw.item_type) ? raw.item_type : 'item',
    name: name || 'Unnamed item',
    qty: Number.isFinite(qty) ? Math.max(1, Math.trunc(qty)) : 1,
    weight: textOr(raw.weight),
    desc: textOr(raw.desc),
    equipped: Boolean(raw.equipped),
    weapon_range: textOr(raw.weapon_range),
    attack_stat: isAttackStat(raw.attack_stat) ? raw.attack_stat : 'STR',
    attack_bonus_misc: whole(raw.attack_bonus_misc),
    damage_entries: damageEntries(raw.damage_entries),
    properties: textOr(raw.properties),
    mastery: textOr(raw.mastery),
    attunement_required: Boolean(raw.attunement_required),
    attuned: Boolean(raw.attuned),
    sheds_light: Boolean(raw.sheds_light),
    bright_ft: whole(raw.bright_ft),
    dim_ft: whole(raw.dim_ft),
  };
}

export type ImportResult = { ok: true; items: TreasureItem[] } | { ok: false; alert: string };

/**
 * A treasure file: an export's `loot` list or a bare list. Entries are kept as
 * they are apart from a fresh id, so a file from another table loses nothing.
 */
export function readTreasureImport(text: string, nextId: () => number = freshId): ImportResult {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { ok: false, alert: `Invalid JSON: ${error instanceof Error ? error.message : String(error)}` };
  }
  const list = isPlainObject(parsed) && Array.isArray(parsed.loot) ? parsed.loot : Array.isArray(parsed) ? parsed : null;
  if (!list || list.length === 0) return { ok: false, alert: 'No loot items found in file.' };
  return {
    ok: true,
    items: list.map((entry) => ({ ...newTreasureItem(), ...(isPlainObject(entry) ? entry : {}), id: nextId() }) as TreasureItem),
  };
}

export interface TreasureExport {
  version: 1;
  exported_at: string;
  loot: SentItem[];
}

/** The chosen items in list order, without their local ids. */
export function treasureExport(items: readonly TreasureItem[], chosen: ReadonlySet<number>, now: Date): TreasureExport {
  return { version: 1, exported_at: now.toISOString(), loot: items.filter((i) => chosen.has(i.id)).map(withoutId) };
}

const pad = (n: number) => String(n).padStart(2, '0');
export const treasureExportName = (now: Date) =>
  `treasure-export-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.json`;

/** The export dialog's row text after the name: "Weapon ×3 · attunement". */
export function exportRowDetail(item: Pick<TreasureItem, 'item_type' | 'qty' | 'attunement_required'>): string {
  const label = ITEM_TYPES.find(([id]) => id === item.item_type)?.[1] ?? 'Item';
  return `${label}${item.qty > 1 ? ` ×${item.qty}` : ''}${item.attunement_required ? ' · attunement' : ''}`;
}

export interface Recipient {
  creatureId: number;
  name: string;
}

/** Player characters on the current map, by their creature. */
export function treasureRecipients(tokens: readonly Pick<TokenRecord, 'creature_id' | 'is_player' | 'name'>[]): Recipient[] {
  const seen = new Set<number>();
  return tokens.flatMap((t) => {
    // Two tokens of one character would send it everything twice.
    if (!t.is_player || t.creature_id == null || seen.has(t.creature_id)) return [];
    seen.add(t.creature_id);
    return [{ creatureId: t.creature_id, name: t.name }];
  });
}

export const itemCount = (n: number) => `${n} item${n === 1 ? '' : 's'}`;

/** A field as a whole number: 0 when empty or not a number. */
export const wholeNumber = (text: string) => {
  const n = Number.parseInt(text.trim(), 10);
  return Number.isFinite(n) ? n : 0;
};

export interface CoinFields {
  gp: string;
  sp: string;
  cp: string;
}

/** The coins to send, or null when every field comes to 0. */
export function currencyToSend(fields: CoinFields): { gp: number; sp: number; cp: number } | null {
  const coins = { gp: wholeNumber(fields.gp), sp: wholeNumber(fields.sp), cp: wholeNumber(fields.cp) };
  return coins.gp === 0 && coins.sp === 0 && coins.cp === 0 ? null : coins;
}

/** A light radius field: invalid input gives 0, negative values become 0. */
export const lightRadius = (text: string) => Math.max(0, wholeNumber(text));

/** Removing a damage row never leaves the list empty. */
export function removeDamageRow(entries: readonly DamageEntry[], index: number): DamageEntry[] {
  return entries.length <= 1 ? [...entries] : entries.filter((_, i) => i !== index);
}
