import { describe, expect, it } from 'vitest';
import { newCreatureRecord, type CreatureRecord } from '../../rules/creature';
import {
  NO_ADVANCED,
  anyAdvanced,
  coins,
  inventoryRows,
  inventoryToSave,
  newInventoryRow,
  viewTabLabel,
  viewTabs,
  creatureQuery,
  editorTitle,
  exportButtonLabel,
  kindLine,
  listQuery,
  passesAdvanced,
  readInventory,
  sizeBadge,
  typeChoices,
  vitalsLine,
} from './logic';

describe('library rows', () => {
  it.each([
    ['a monster', { creature_type: 'Humanoid', challenge_rating: '1/4' }, 'Humanoid • CR 1/4'],
    ['a blank type and rating', { creature_type: '  ', challenge_rating: '' }, 'Creature • CR —'],
    ['a player character', { is_player_character: true, creature_type: 'Humanoid' }, 'Player Character'],
    ['the flag as stored text', { is_player_character: '1' as unknown as boolean }, 'Player Character'],
    [
      'the flag off as text',
      { is_player_character: 'false' as unknown as boolean, creature_type: 'Undead', challenge_rating: '2' },
      'Undead • CR 2',
    ],
  ])('%s', (_, fields, line) => {
    expect(kindLine({ ...newCreatureRecord(), ...fields })).toBe(line);
  });

  it('shows hit points and armour class', () => {
    expect(vitalsLine({ hit_points: 27, armor_class: 15 })).toBe('HP 27 • AC 15');
  });
});

describe('library editor and search', () => {
  it('names the editor after what it is open on', () => {
    expect(editorTitle({ mode: 'create' })).toBe('New Creature');
    expect(editorTitle({ mode: 'edit', creature: { ...newCreatureRecord(), id: 4, name: 'Goblin Boss' } })).toBe('Edit: Goblin Boss');
  });

  it.each([
    ['', {}],
    ['   ', {}],
    [' gob ', { search: 'gob' }],
  ])('search %j asks with %j', (text, query) => {
    expect(listQuery(text)).toEqual(query);
  });
});

describe('library filters', () => {
  const c = (fields: Partial<CreatureRecord>): CreatureRecord => ({ ...newCreatureRecord(), ...fields });
  const wolf = c({ name: 'Wolf', size: 'medium', challenge_rating: '1/4', creature_type: 'Beast' });
  const ogre = c({ name: 'Ogre', size: 'Large', challenge_rating: '2', creature_type: ' Giant ' });
  const lich = c({ name: 'Lich', size: 'medium', challenge_rating: '21', creature_type: 'Undead' });
  const hero = c({ name: 'Hero', is_player_character: true, creature_type: 'Humanoid' });
  const all = [wolf, ogre, lich, hero];

  it.each([
    ['nothing set', NO_ADVANCED, ['Wolf', 'Ogre', 'Lich', 'Hero']],
    ['size, stored in any case', { ...NO_ADVANCED, size: 'large' }, ['Ogre']],
    ['challenge rating as text', { ...NO_ADVANCED, cr: '1/4' }, ['Wolf']],
    ['type, trimmed', { ...NO_ADVANCED, type: 'Giant' }, ['Ogre']],
    ['all three together', { size: 'medium', cr: '21', type: 'Undead' }, ['Lich']],
    ['a combination nobody has', { size: 'medium', cr: '2', type: '' }, []],
  ])('%s', (_, filters, names) => {
    expect(all.filter((x) => passesAdvanced(x, filters)).map((x) => x.name)).toEqual(names);
    expect(anyAdvanced(filters)).toBe(filters !== NO_ADVANCED);
  });

  it('offers the monsters’ distinct types, sorted, without the characters’', () => {
    expect(typeChoices([...all, c({ creature_type: 'Beast' }), c({ creature_type: '  ' })])).toEqual(['Beast', 'Giant', 'Undead']);
  });

  it.each([
    ['', 'all', {}],
    [' ogre ', 'all', { search: 'ogre' }],
    ['', 'monsters', { filter: 'monsters' }],
    ['x', 'characters', { search: 'x', filter: 'characters' }],
  ] as const)('search %j and kind %s ask with %j', (search, kind, query) => {
    expect(creatureQuery(search, kind)).toEqual(query);
  });

  it.each([
    ['tiny', 'T', '#a855f7'],
    ['Gargantuan', 'G', '#ef4444'],
    ['enormous', 'M', '#22c55e'],
    [undefined, 'M', '#22c55e'],
  ])('size %s shows %s', (size, letter, colour) => {
    expect(sizeBadge(size)).toEqual({ letter, colour });
  });

  it('says token or tokens on the export button', () => {
    expect(exportButtonLabel(1)).toBe('Export 1 Token');
    expect(exportButtonLabel(4)).toBe('Export 4 Tokens');
  });

  it.each([
    [[{ name: 'Rope' }], 1],
    ['[{"name":"Rope"},{"name":"Torch"}]', 2],
    ['[broken', 0],
    ['Rope, Torch', 0],
    [null, 0],
  ])('inventory %j has %s items', (value, n) => {
    expect(readInventory(value)).toHaveLength(n);
  });

  it('names a generated creature’s editor', () => {
    expect(editorTitle({ mode: 'create', generated: { name: 'Cinder Imp' } })).toBe('AI Generated: Cinder Imp');
  });
});

describe('the view’s inventory', () => {
  it('reads stored items as rows and saves them without the editor’s keys, keeping fields it does not edit', () => {
    const rows = inventoryRows(
      '[{"name":"Rope","qty":"2","weight":10,"item_type":"item"},{"name":"Dagger","qty":0,"equipped":true},"junk"]',
    );
    expect(rows.map((r) => [r.name, r.qty, r.weight, r.equipped])).toEqual([
      ['Rope', 2, '10', false],
      ['Dagger', 1, '', true],
    ]);
    expect(new Set(rows.map((r) => r.key)).size).toBe(2);
    const saved = inventoryToSave([...rows, newInventoryRow()]);
    expect(saved).toEqual([
      { item_type: 'item', name: 'Rope', qty: 2, weight: '10', desc: '', equipped: false },
      { name: 'Dagger', qty: 1, weight: '', desc: '', equipped: true },
      { name: '', qty: 1, weight: '', desc: '', equipped: false },
    ]);
    expect(saved.some((item) => 'key' in item)).toBe(false);
  });

  it.each([
    [undefined, 0],
    ['12', 12],
    [-3, 0],
    [2.7, 2],
    ['lots', 0],
  ])('coins %j → %s', (value, n) => {
    expect(coins(value)).toBe(n);
  });

  it('offers loot only for monsters', () => {
    expect(viewTabs(false).map(viewTabLabel)).toEqual(['Stat Block', 'Inventory', 'Spells', 'Loot']);
    expect(viewTabs(true).map(viewTabLabel)).toEqual(['Stat Block', 'Inventory', 'Spells']);
  });
});
