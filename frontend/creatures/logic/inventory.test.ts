import { describe, expect, it } from 'vitest';
import type { ItemRecord } from '../../protocol/items';
import type { InventoryItem } from '../../rules/creature';
import { armorClassFromGear } from '../../rules/derive';
import {
  ATTUNEMENT_LIMIT_ALERT,
  itemDamageEntries,
  itemFromLibrary,
  libraryItemLine,
  lightPreset,
  newInventoryId,
  newInventoryItem,
  renameItem,
  setAttuned,
  setItemDamage,
  shedsLight,
} from './inventory';

function libraryItem(fields: Partial<ItemRecord>): ItemRecord {
  return {
    id: '2024-x', name: 'X', item_type: 'gear', rarity: '', edition: '2024', source: 'SRD 5.2', cost: '', weight: '',
    description: '', damage_entries: [], weapon_range: '', attack_stat: '', attack_bonus_misc: 0, properties: '',
    mastery: '', weapon_category: '', weapon_kind: '', ac_base: null, armor_category: '', str_req: null,
    stealth_disadvantage: false, ac_bonus: null, attunement: false, attunement_req: '', aliases: [], ...fields,
  };
}

describe('light sources', () => {
  it.each([
    ['Torch of Revealing', { bright: 20, dim: 40 }],
    ['  candle (tallow)', { bright: 0, dim: 5 }],
    ['Lantern, hooded', { bright: 30, dim: 60 }],
    ['Bullseye Lantern', undefined],
    ['', undefined],
  ])('%j → %j', (name, preset) => {
    expect(lightPreset(name)).toEqual(preset);
    const item = renameItem(newInventoryItem(), name);
    expect(shedsLight(item)).toBe(preset !== undefined);
    if (preset) expect(item).toMatchObject({ sheds_light: true, bright_ft: preset.bright, dim_ft: preset.dim });
  });
});

describe('attunement', () => {
  const item = (attuned: boolean, required = true): InventoryItem => ({ name: 'ring', attunement_required: required, attuned });

  it('refuses a fourth attuned item and allows it once one is let go', () => {
    const inventory = [item(true), item(true), item(true), item(false), item(true, false)];
    expect(setAttuned(inventory, 3, true)).toEqual({ ok: false, alert: ATTUNEMENT_LIMIT_ALERT });
    const freed = setAttuned(inventory, 0, false);
    expect(freed.ok).toBe(true);
    const fourth = freed.ok ? setAttuned(freed.inventory, 3, true) : freed;
    expect(fourth.ok && fourth.inventory.map((i) => i.attuned)).toEqual([false, true, true, true, true]);
  });

  it('an item already attuned can be set again at the limit', () => {
    expect(setAttuned([item(true), item(true), item(true)], 1, true).ok).toBe(true);
  });
});

describe('items from the item library', () => {
  it.each([
    [
      libraryItem({ name: 'Longsword', item_type: 'weapon', weight: 3, damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }], attack_stat: 'STR', properties: 'Versatile (1d10)', mastery: 'Sap' }),
      { item_type: 'weapon', qty: 1, weight: 3, damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }], mastery: 'Sap', _source: 'library:2024:Longsword', ac_base: 0, str_req: null },
      'weapon · 2024 · 1d8 Slashing',
    ],
    [
      libraryItem({ name: 'Chain Mail', item_type: 'armor', edition: '2014', ac_base: 16, armor_category: 'heavy', str_req: 13, stealth_disadvantage: true }),
      { item_type: 'armor', ac_base: 16, armor_category: 'heavy', str_req: 13, stealth_disadvantage: true, attack_stat: 'STR', weight: '' },
      'armor · 2014 · AC 16 · heavy',
    ],
    [
      libraryItem({ name: 'Ring of Protection', item_type: 'magic_item', rarity: 'rare', ac_bonus: 1, attunement: true }),
      { item_type: 'magic_item', ac_bonus: 1, attunement_required: true, rarity: 'rare', damage_entries: [{ damage: '', damage_type: '' }] },
      'magic_item · rare · 2024',
    ],
    [libraryItem({ name: 'Torch', item_type: 'gear' }), { item_type: 'item', sheds_light: false, bright_ft: 20, dim_ft: 40, equipped: false }, 'gear · 2024'],
  ])('%#: %o', (record, expected, line) => {
    const item = itemFromLibrary(record, 'inv-1-abcde');
    expect(item).toMatchObject({ id: 'inv-1-abcde', name: record.name, ...expected });
    expect(libraryItemLine(record)).toBe(line);
  });

  it('a library id is "inv-" + milliseconds + five base-36 characters', () => {
    expect(newInventoryId(1700, () => 0.999)).toBe('inv-1700-zzzzz');
    expect(newInventoryId()).toMatch(/^inv-\d+-[0-9a-z]{5}$/);
  });

  it('equipped library armour drives the armour class through the rules', () => {
    const mail = { ...itemFromLibrary(libraryItem({ name: 'Chain Shirt', item_type: 'armor', ac_base: 13, armor_category: 'medium' })), equipped: true };
    expect(armorClassFromGear({ dexterity: 14, inventory: [mail] })?.total).toBe(15);
  });
});

describe('weapon damage rows', () => {
  it('reads an older damage pair as one row and drops it on the first edit', () => {
    const old: InventoryItem = { name: 'Axe', damage: '1d6', damage_type: 'slashing' };
    expect(itemDamageEntries(old)).toEqual([{ damage: '1d6', damage_type: 'slashing' }]);
    const edited = setItemDamage(old, [{ damage: '1d6+1', damage_type: 'slashing' }]);
    expect(edited).toEqual({ name: 'Axe', damage_entries: [{ damage: '1d6+1', damage_type: 'slashing' }] });
  });
});
