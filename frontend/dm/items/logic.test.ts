import { describe, expect, it } from 'vitest';
import { filterItems } from '../../protocol/item-search';
import { blankItemRecord, type ItemRecord } from '../../protocol/items';
import { countLine, itemMetaLine, itemStatsLine } from './logic';

const item = (fields: Partial<ItemRecord>): ItemRecord => ({
  ...blankItemRecord(),
  id: fields.name ?? 'x',
  name: 'Thing',
  source: 'SRD 5.1',
  ...fields,
});

const LIBRARY = [
  item({ id: '2014-chain-mail', name: 'Chain Mail', item_type: 'armor', edition: '2014' }),
  item({ id: '2024-chain-mail', name: 'Chain Mail', item_type: 'armor', edition: '2024', source: 'SRD 5.2' }),
  item({ id: '2014-longsword', name: 'Longsword', item_type: 'weapon' }),
  item({ id: 'w', name: 'Wand of Webs', item_type: 'magic_item', rarity: 'uncommon' }),
  item({ id: 'home', name: 'Homebrew Lantern', edition: '2024', source: 'Kept by the DM' }),
  item({ id: 'lower', name: 'Odd Rope', edition: '2024', source: 'srd 5.2' }),
];

describe('item browser filter', () => {
  it.each([
    [
      'everything for both editions',
      { query: '', type: '', rarity: '', edition: 'both' },
      ['2014-chain-mail', '2024-chain-mail', '2014-longsword', 'w', 'home', 'lower'],
    ],
    [
      '2014 hides the other SRD edition, never the DM’s own items',
      { query: '', type: '', rarity: '', edition: '2014' },
      ['2014-chain-mail', '2014-longsword', 'w', 'home'],
    ],
    ['a lower-case "srd " source still counts as SRD', { query: 'rope', type: '', rarity: '', edition: '2014' }, []],
    ['by type', { query: '', type: 'armor', rarity: '', edition: 'both' }, ['2014-chain-mail', '2024-chain-mail']],
    ['by rarity', { query: '', type: '', rarity: 'uncommon', edition: 'both' }, ['w']],
    ['by name, any letter case', { query: 'LONG', type: '', rarity: '', edition: 'both' }, ['2014-longsword']],
    ['name and type together', { query: 'chain', type: 'weapon', rarity: '', edition: 'both' }, []],
  ] as const)('%s', (_, filter, ids) => {
    expect(filterItems(LIBRARY, filter).map((i) => i.id)).toEqual(ids);
  });
});

describe('item rows and details', () => {
  it.each([
    [
      'armour with every part',
      item({ item_type: 'armor', ac_base: 16, armor_category: 'heavy', str_req: 13, stealth_disadvantage: true }),
      'AC 16 · heavy · STR 13 · stealth disadvantage',
    ],
    ['armour, bare', item({ item_type: 'armor', ac_base: 11 }), 'AC 11'],
    [
      'a weapon with range and properties',
      item({
        item_type: 'weapon',
        damage_entries: [{ damage: '1d8', damage_type: 'piercing' }],
        weapon_range: '80/320',
        properties: 'Ammunition, Two-Handed',
      }),
      '1d8 piercing · range 80/320 · Ammunition, Two-Handed',
    ],
    ['a weapon without damage', item({ item_type: 'weapon', properties: 'Special' }), 'Special'],
    ['gear has no numbers line', item({ item_type: 'gear', ac_base: 3 }), ''],
  ])('%s', (_, it2, line) => {
    expect(itemStatsLine(it2)).toBe(line);
  });

  it('names type, rarity and edition', () => {
    expect(itemMetaLine({ item_type: 'magic_item', rarity: 'very rare', edition: '2024' })).toBe('magic_item · very rare · 2024');
    expect(itemMetaLine({ item_type: 'gear', rarity: '', edition: '2014' })).toBe('gear · 2014');
  });

  it('counts what is shown', () => {
    expect(countLine(12, 893, false)).toBe('12 of 893 items');
    expect(countLine(0, 0, true)).toBe('Loading…');
  });
});
