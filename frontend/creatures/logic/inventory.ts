// The Inventory tab: items typed in or copied from the item library, light
// sources, armour and attunement.

import type { ItemRecord } from '../../protocol/items';
import type { DamageEntry, InventoryItem } from '../../rules/creature';
import { isPlainObject, toFiniteNumber } from '../../shared/coerce';

export const INVENTORY_TYPES = [
  { value: 'item', label: 'Item' },
  { value: 'weapon', label: 'Weapon' },
  { value: 'armor', label: 'Armor' },
  { value: 'magic_item', label: 'Magic Item' },
] as const;

export const ARMOR_CATEGORY_CHOICES = [
  { value: 'light', label: 'Light (+ DEX)' },
  { value: 'medium', label: 'Medium (+ DEX, max 2)' },
  { value: 'heavy', label: 'Heavy (no DEX)' },
  { value: 'shield', label: 'Shield (+2 flat)' },
] as const;

export const DEFAULT_LIGHT_COLOR = '#fbbf24';
export const MAX_ATTUNED = 3;
export const ATTUNEMENT_LIMIT_ALERT = 'You can only attune to 3 items at a time.';

/** "inv-" + milliseconds + "-" + five base-36 characters. */
export function newInventoryId(now: number = Date.now(), random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(random() * 36).toString(36);
  return `inv-${now}-${tail}`;
}

const emptyDamage = (): DamageEntry => ({ damage: '', damage_type: '' });

/** What "+ Add Item" appends. */
export function newInventoryItem(): InventoryItem {
  return {
    item_type: 'item',
    name: '',
    qty: 1,
    weight: '',
    desc: '',
    equipped: false,
    sheds_light: false,
    bright_ft: 20,
    dim_ft: 40,
    weapon_range: '',
    attack_stat: 'STR',
    attack_bonus_misc: 0,
    damage_entries: [emptyDamage()],
    properties: '',
  };
}

const LIGHT_PRESETS = [
  { prefix: 'candle', bright: 0, dim: 5 },
  { prefix: 'torch', bright: 20, dim: 40 },
  { prefix: 'lantern', bright: 30, dim: 60 },
] as const;

/** The light preset an item's name calls for ("Torch of Revealing" is a torch), or undefined. */
export function lightPreset(name: unknown): { bright: number; dim: number } | undefined {
  const key = typeof name === 'string' ? name.trim().toLowerCase() : '';
  const preset = LIGHT_PRESETS.find((p) => key.startsWith(p.prefix));
  return preset ? { bright: preset.bright, dim: preset.dim } : undefined;
}

/** True when the item gives light: by its flag or by its name. */
export function shedsLight(item: InventoryItem): boolean {
  return item.sheds_light === true || lightPreset(item.name) !== undefined;
}

/** Typing a name: a preset name also turns the light on with the preset's radii. */
export function renameItem(item: InventoryItem, name: string): InventoryItem {
  const preset = lightPreset(name);
  return preset ? { ...item, name, sheds_light: true, bright_ft: preset.bright, dim_ft: preset.dim } : { ...item, name };
}

/** Damage rows of an item; an older damage/damage_type pair reads as one row. */
export function itemDamageEntries(item: InventoryItem): DamageEntry[] {
  if (Array.isArray(item.damage_entries) && item.damage_entries.length > 0) return item.damage_entries;
  if (typeof item.damage === 'string' || typeof item.damage_type === 'string') {
    return [{ damage: item.damage ?? '', damage_type: item.damage_type ?? '' }];
  }
  return [emptyDamage()];
}

/** Any damage edit stores the rows and drops the older pair. */
export function setItemDamage(item: InventoryItem, entries: DamageEntry[]): InventoryItem {
  const next: InventoryItem = { ...item, damage_entries: entries };
  delete next.damage;
  delete next.damage_type;
  return next;
}

export function attunedCount(inventory: readonly InventoryItem[]): number {
  return inventory.filter((i) => i.attunement_required === true && i.attuned === true).length;
}

export type AttuneResult = { ok: true; inventory: InventoryItem[] } | { ok: false; alert: string };

/** Attuning a fourth item is refused; un-attuning always works. */
export function setAttuned(inventory: readonly InventoryItem[], index: number, attuned: boolean): AttuneResult {
  const item = inventory[index];
  if (!item) return { ok: true, inventory: [...inventory] };
  if (attuned && item.attuned !== true && attunedCount(inventory) >= MAX_ATTUNED) return { ok: false, alert: ATTUNEMENT_LIMIT_ALERT };
  return { ok: true, inventory: inventory.map((it, i) => (i === index ? { ...it, attuned } : it)) };
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');
const numberOr = (v: unknown, fallback: number) => toFiniteNumber(v) ?? fallback;

/** The inventory item copied from a library record. */
export function itemFromLibrary(record: ItemRecord, id: string = newInventoryId()): InventoryItem {
  const type = record.item_type === 'weapon' || record.item_type === 'armor' || record.item_type === 'magic_item' ? record.item_type : 'item';
  const damage = Array.isArray(record.damage_entries)
    ? record.damage_entries.filter(isPlainObject).map((d) => ({ damage: text(d.damage), damage_type: text(d.damage_type) }))
    : [];
  const weight = toFiniteNumber(record.weight);
  return {
    id,
    item_type: type,
    name: record.name,
    qty: 1,
    desc: text(record.description),
    weight: weight ?? '',
    equipped: false,
    sheds_light: false,
    bright_ft: 20,
    dim_ft: 40,
    damage_entries: damage.length > 0 ? damage : [emptyDamage()],
    weapon_range: text(record.weapon_range),
    attack_stat: text(record.attack_stat) || 'STR',
    attack_bonus_misc: numberOr(record.attack_bonus_misc, 0),
    properties: text(record.properties),
    mastery: text(record.mastery),
    ac_base: numberOr(record.ac_base, 0),
    ac_bonus: numberOr(record.ac_bonus, 0),
    armor_category: text(record.armor_category),
    str_req: toFiniteNumber(record.str_req) ?? null,
    stealth_disadvantage: record.stealth_disadvantage === true,
    rarity: text(record.rarity),
    attunement_required: record.attunement === true,
    attunement_req: text(record.attunement_req),
    _source: `library:${record.edition}:${record.name}`,
  };
}

/** One line under a library entry's name: type, rarity, edition, and AC or damage. */
export function libraryItemLine(record: ItemRecord): string {
  let line = record.item_type + (record.rarity ? ` · ${record.rarity}` : '') + ` · ${record.edition}`;
  if (record.item_type === 'armor') line += ` · AC ${record.ac_base ?? ''}` + (record.armor_category ? ` · ${record.armor_category}` : '');
  const first = record.damage_entries[0];
  if (record.item_type === 'weapon' && first) line += ` · ${first.damage} ${first.damage_type}`.trimEnd();
  return line;
}
