// The item browser's decisions: the filter choices, the count line and what a
// row and its opened details say about an item. The filtering itself is the
// library's shared search (protocol/item-search), so pickers find the same items.
import type { ItemRecord, ItemType } from '../../protocol/items';
import type { SrdEdition } from '../../protocol/records';

export const TYPE_CHOICES: ReadonlyArray<{ value: ItemType | ''; label: string }> = [
  { value: '', label: 'All types' },
  { value: 'armor', label: 'Armor' },
  { value: 'weapon', label: 'Weapon' },
  { value: 'magic_item', label: 'Magic item' },
  { value: 'gear', label: 'Adventuring gear' },
];

export const RARITY_CHOICES = ['common', 'uncommon', 'rare', 'very rare', 'legendary', 'artifact'] as const;

export const EDITION_CHOICES: ReadonlyArray<{ value: SrdEdition; label: string }> = [
  { value: '2014', label: '2014' },
  { value: '2024', label: '2024' },
  { value: 'both', label: 'Both' },
];

/** "12 of 893 items", or "Loading…" before the library arrives. */
export function countLine(shown: number, all: number, loading: boolean): string {
  return loading ? 'Loading…' : `${shown} of ${all} items`;
}

/** The small-capitals line under the name: type, rarity when set, edition. */
export function itemMetaLine(item: Pick<ItemRecord, 'item_type' | 'rarity' | 'edition'>): string {
  return [item.item_type, item.rarity, item.edition].filter((part) => String(part ?? '') !== '').join(' · ');
}

type DetailFields = Pick<
  ItemRecord,
  'item_type' | 'ac_base' | 'armor_category' | 'str_req' | 'stealth_disadvantage' | 'damage_entries' | 'weapon_range' | 'properties'
>;

/** The numbers line of the details: armour class for armour, damage for weapons, nothing otherwise. */
export function itemStatsLine(item: DetailFields): string {
  if (item.item_type === 'armor') {
    if (item.ac_base === null || item.ac_base === undefined) return '';
    let line = `AC ${item.ac_base}`;
    if (item.armor_category) line += ` · ${item.armor_category}`;
    if (item.str_req) line += ` · STR ${item.str_req}`;
    if (item.stealth_disadvantage) line += ' · stealth disadvantage';
    return line;
  }
  if (item.item_type === 'weapon') {
    const first = item.damage_entries[0];
    let line = first ? `${first.damage} ${first.damage_type}`.trim() : '';
    if (item.weapon_range) line += ` · range ${item.weapon_range}`;
    if (item.properties) line += ` · ${item.properties}`;
    return line.replace(/^ · /, '');
  }
  return '';
}
