import { describe, expect, it } from 'vitest';
import { filterItems, itemMatchesSearch, NO_ITEM_FILTER, searchText, type ItemFilter } from './item-search';
import type { ItemRecord } from './items';

function item(fields: Partial<ItemRecord> & Pick<ItemRecord, 'id' | 'name'>): ItemRecord {
  return {
    item_type: 'gear', rarity: '', edition: '2014', source: 'SRD 5.1', cost: '', weight: '', description: '',
    damage_entries: [], weapon_range: '', attack_stat: '', attack_bonus_misc: 0, properties: '', mastery: '',
    weapon_category: '', weapon_kind: '', ac_base: null, armor_category: '', str_req: null,
    stealth_disadvantage: false, ac_bonus: null, attunement: false, attunement_req: '', aliases: [],
    ...fields,
  };
}

const named = (name: string, aliases: string[] = []) => ({ name, aliases });

describe('item search by name', () => {
  // query | item name | its other names | found
  it.each([
    ['light crossbow', 'Light Crossbow', [], true],
    ['crossbow, light', 'Light Crossbow', [], true],
    ['CROSSBOW   Light', 'Light Crossbow', [], true],
    ['ight cross', 'Light Crossbow', [], true],
    ['heavy crossbow', 'Light Crossbow', [], false],
    ['padded', 'Padded Armor', ['Padded'], true],
    ['padded armor', 'Padded', ['Padded Armor'], true],
    ['studded armor', 'Studded Leather', ['Studded Leather Armor'], true],
    ['alchemists fire', "Alchemist's Fire (flask)", [], true],
    ['alchemist’s fire', "Alchemist's Fire (flask)", [], true],
    ['fire flask', "Alchemist's Fire (flask)", [], true],
    ['half-plate', 'Half Plate', [], true],
    ['+1 weapon', 'Weapon, +1', ['+1 Weapon'], true],
    ['weapon +1', '+1 Weapon', [], true],
    ['+2 weapon', 'Weapon, +1', ['+1 Weapon'], false],
    ['kwalish', 'Apparatus of the Crab', ['Apparatus of Kwalish'], true],
    ['apparatus kwalish', 'Apparatus of the Crab', ['Apparatus of Kwalish'], true],
    // Each name is judged alone: words spread over the name and an alias do not add up.
    ['crab kwalish', 'Apparatus of the Crab', ['Apparatus of Kwalish'], false],
    ['', 'Torch', [], true],
    [' , ( ) ', 'Torch', [], true],
    ['torches', 'Torch', [], true],
    ['potions of healing', 'Potion of Healing', [], true],
    ['spell scrolls', 'Spell Scroll (Level 3)', [], true],
    ['glass', 'Bottle, Glass', [], true],
    ['glasses', 'Magnifying Glass', [], true],
    ['bags', 'Bag of Holding', [], true],
    ['torchs', 'Tinderbox', [], false],
    ['torch', 'Torches', [], true],
    ['lamps', 'Lantern, Hooded', [], false],
  ] as const)('%j finds %j (also %j): %s', (query, name, aliases, found) => {
    expect(itemMatchesSearch(named(name, [...aliases]), query)).toBe(found);
  });

  it('reads a name the way it compares it', () => {
    expect(searchText("  Alchemist's  Fire (flask) ")).toBe('alchemists fire flask');
    expect(searchText('Ball Bearings (bag of 1,000)')).toBe('ball bearings bag of 1 000');
    expect(searchText('+3 Weapon')).toBe('+3 weapon');
  });
});

describe('item browser filters', () => {
  const items = [
    item({ id: '2014-padded', name: 'Padded', item_type: 'armor', aliases: ['Padded Armor'] }),
    item({ id: '2024-padded-armor', name: 'Padded Armor', item_type: 'armor', edition: '2024', source: 'SRD 5.2', aliases: ['Padded'] }),
    item({ id: '2014-bag-of-holding', name: 'Bag of Holding', item_type: 'magic_item', rarity: 'uncommon' }),
    item({ id: '2024-bag-of-holding', name: 'Bag of Holding', item_type: 'magic_item', rarity: 'uncommon', edition: '2024', source: 'SRD 5.2' }),
    item({ id: '2024-vorpal-sword', name: 'Vorpal Sword', item_type: 'magic_item', rarity: 'legendary', edition: '2024', source: 'srd 5.2' }),
    item({ id: '2014-lucky-sock', name: 'Lucky Sock', item_type: 'magic_item', rarity: 'common', source: 'Homebrew' }),
  ];
  const ids = (filter: Partial<ItemFilter>) => filterItems(items, { ...NO_ITEM_FILTER, ...filter }).map((i) => i.id);

  // filter | the ids shown, in library order
  it.each([
    [{}, items.map((i) => i.id)],
    [{ query: 'padded armor' }, ['2014-padded', '2024-padded-armor']],
    [{ query: 'padded armor', edition: '2014' }, ['2014-padded']],
    [{ edition: '2024' }, ['2024-padded-armor', '2024-bag-of-holding', '2024-vorpal-sword', '2014-lucky-sock']],
    // "srd " in lower case is still SRD; a homebrew item shows under every edition.
    [{ edition: '2014' }, ['2014-padded', '2014-bag-of-holding', '2014-lucky-sock']],
    [{ type: 'armor' }, ['2014-padded', '2024-padded-armor']],
    [{ type: 'magic_item', rarity: 'uncommon' }, ['2014-bag-of-holding', '2024-bag-of-holding']],
    [{ rarity: 'legendary', edition: '2014' }, []],
    [{ query: 'holding bag', edition: '2024', type: 'magic_item' }, ['2024-bag-of-holding']],
  ] as [Partial<ItemFilter>, string[]][])('%j shows %j', (filter, expected) => {
    expect(ids(filter)).toEqual(expected);
  });
});
