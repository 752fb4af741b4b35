import { describe, expect, it } from 'vitest';
import {
  currencyToSend,
  exportRowDetail,
  lightRadius,
  newTreasureItem,
  normaliseTreasureItem,
  readTreasureImport,
  removeDamageRow,
  treasureExport,
  treasureExportName,
  treasureRecipients,
  withoutId,
} from './logic';
import { createTreasureChest, installTreasureGlobal } from './chest';

describe('normaliseTreasureItem (what a plugin adds)', () => {
  it.each([
    ['no name', {}, { name: 'Unnamed item', qty: 1, item_type: 'item', damage_entries: [{ damage: '', damage_type: '' }] }],
    ['blank name trimmed', { name: '   ' }, { name: 'Unnamed item' }],
    ['name as text', { name: 42 }, { name: '42' }],
    ['qty below one', { name: 'a', qty: 0 }, { qty: 1 }],
    ['qty fraction', { name: 'a', qty: '3.7' }, { qty: 3 }],
    ['qty not a number', { name: 'a', qty: 'many' }, { qty: 1 }],
    ['unknown type', { item_type: 'relic' }, { item_type: 'item' }],
    ['weapon kept', { item_type: 'weapon', attack_stat: 'DEX' }, { item_type: 'weapon', attack_stat: 'DEX' }],
    ['bad stat', { attack_stat: 'LUCK' }, { attack_stat: 'STR' }],
    ['numbers made whole', { attack_bonus_misc: '2.9', bright_ft: 'x', dim_ft: 15 }, { attack_bonus_misc: 2, bright_ft: 0, dim_ft: 15 }],
    ['flags as booleans', { equipped: 1, attuned: '', sheds_light: 'yes' }, { equipped: true, attuned: false, sheds_light: true }],
    [
      'damage entries reduced',
      { damage_entries: [{ damage: '1d8', damage_type: 'Slashing', extra: 1 }, { damage: '2d6' }] },
      {
        damage_entries: [
          { damage: '1d8', damage_type: 'Slashing' },
          { damage: '2d6', damage_type: '' },
        ],
      },
    ],
    ['empty damage list', { damage_entries: [] }, { damage_entries: [{ damage: '', damage_type: '' }] }],
  ])('%s', (_case, input, expected) => {
    expect(normaliseTreasureItem(input, 7)).toMatchObject({ id: 7, ...expected });
  });
});

describe('the chest and its page interface', () => {
  it('adds, reports, copies and comes off the page', () => {
    const chest = createTreasureChest();
    const seen: number[] = [];
    const host: { __wyrmhold?: Record<string, unknown> } = {};
    const uninstall = installTreasureGlobal(host, chest.global);
    const api = host.__wyrmhold?.treasure as typeof chest.global;
    const off = api.subscribe((list) => seen.push(list.length));
    api.subscribe(() => {
      throw new Error('a broken plugin');
    });
    expect(api.addItems([])).toBe(0);
    expect(api.addItems('sword')).toBe(0);
    expect(api.addItems([{ name: 'Rope' }, { name: 'Torch', qty: 5 }])).toBe(2);
    expect(seen).toEqual([2]);
    const list = api.getList();
    expect(list.map((i) => [i.name, i.qty])).toEqual([
      ['Rope', 1],
      ['Torch', 5],
    ]);
    const [first] = list;
    first!.name = 'changed';
    first!.damage_entries[0]!.damage = '9d9';
    expect(chest.items.get()[0]).toMatchObject({ name: 'Rope', damage_entries: [{ damage: '' }] });
    off();
    chest.setItems([]);
    expect(seen).toEqual([2]);
    uninstall();
    expect(host.__wyrmhold?.treasure).toBeUndefined();
  });
});

describe('import', () => {
  let n = 0;
  const nextId = () => ++n;
  it.each([
    ['an export object', '{"version":1,"loot":[{"name":"Gem","qty":2,"id":5}]}', [['Gem', 2]]],
    [
      'a bare list',
      '[{"name":"Gem"},{"name":"Axe","item_type":"weapon"}]',
      [
        ['Gem', 1],
        ['Axe', 1],
      ],
    ],
  ])('reads %s with fresh ids', (_case, text, expected) => {
    const result = readTreasureImport(text, nextId);
    if (!result.ok) throw new Error(result.alert);
    expect(result.items.map((i) => [i.name, i.qty])).toEqual(expected);
    expect(result.items.every((i) => i.id !== 5)).toBe(true);
  });
  it.each([
    ['{"loot":[]}', 'No loot items found in file.'],
    ['{"items":[1]}', 'No loot items found in file.'],
    ['"loot"', 'No loot items found in file.'],
  ])('refuses %s', (text, alert) => {
    expect(readTreasureImport(text)).toEqual({ ok: false, alert });
  });
  it('reports a parse failure with its message', () => {
    const result = readTreasureImport('{oops');
    expect(result.ok).toBe(false);
    expect(!result.ok && result.alert).toMatch(/^Invalid JSON: ./);
  });
});

describe('export', () => {
  it('writes the ticked items in list order without ids, and a dated name', () => {
    const a = { ...newTreasureItem(1), name: 'A' };
    const b = { ...newTreasureItem(2), name: 'B' };
    const c = { ...newTreasureItem(3), name: 'C' };
    const when = new Date(2026, 0, 5, 10, 0);
    const file = treasureExport([a, b, c], new Set([3, 1]), when);
    expect(file.version).toBe(1);
    expect(file.exported_at).toBe(when.toISOString());
    expect(file.loot.map((i) => i.name)).toEqual(['A', 'C']);
    expect(file.loot.some((i) => 'id' in i)).toBe(false);
    expect(treasureExportName(when)).toBe('treasure-export-2026-01-05.json');
    // What goes out again reads back in.
    const back = readTreasureImport(JSON.stringify(file));
    expect(back.ok && back.items.map(withoutId)).toEqual([withoutId(a), withoutId(c)]);
  });
  it.each([
    [{ item_type: 'weapon', qty: 3, attunement_required: true }, 'Weapon ×3 · attunement'],
    [{ item_type: 'magic_item', qty: 1, attunement_required: false }, 'Magic Item'],
    [{ item_type: 'item', qty: 2, attunement_required: false }, 'Item ×2'],
  ] as const)('row detail of %o is %s', (item, text) => {
    expect(exportRowDetail(item)).toBe(text);
  });
});

describe('recipients, coins and fields', () => {
  it('takes player characters with a creature, once each', () => {
    const tokens = [
      { creature_id: 4, is_player: true, name: 'Aria' },
      { creature_id: null, is_player: true, name: 'No sheet' },
      { creature_id: 9, is_player: false, name: 'Goblin' },
      { creature_id: 4, is_player: true, name: 'Aria again' },
      { creature_id: 5, is_player: true, name: 'Bram' },
    ];
    expect(treasureRecipients(tokens)).toEqual([
      { creatureId: 4, name: 'Aria' },
      { creatureId: 5, name: 'Bram' },
    ]);
  });
  it.each([
    [
      { gp: '5', sp: '', cp: '' },
      { gp: 5, sp: 0, cp: 0 },
    ],
    [{ gp: '', sp: '', cp: '' }, null],
    [{ gp: 'lots', sp: '0', cp: ' ' }, null],
    [
      { gp: '1.9', sp: '-2', cp: '30' },
      { gp: 1, sp: -2, cp: 30 },
    ],
  ])('coins %o send %o', (fields, expected) => {
    expect(currencyToSend(fields)).toEqual(expected);
  });
  it.each([
    ['15', 15],
    ['-5', 0],
    ['x', 0],
    ['', 0],
  ])('light radius %s is %i', (text, n) => expect(lightRadius(text)).toBe(n));
  it('never removes the last damage row', () => {
    const one = [{ damage: '1d6', damage_type: 'Fire' }];
    expect(removeDamageRow(one, 0)).toEqual(one);
    expect(removeDamageRow([...one, { damage: '1d4', damage_type: 'Cold' }], 0)).toEqual([{ damage: '1d4', damage_type: 'Cold' }]);
  });
});
