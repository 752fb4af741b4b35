import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startGame } from './game.mjs';
import { loadSource } from './src-module.mjs';

const { WEAPONS } = loadSource('../../frontend/rules/catalogue/weapons.ts');
const { checkItemLibrary, ITEM_TYPES, ITEM_RARITIES } = {
  ...loadSource('library/items/index.ts'),
  ...loadSource('../../frontend/protocol/items.ts'),
};

async function library(t) {
  const game = await startGame(t);
  const res = await fetch(`${game.base}/api/item-library`);
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /^application\/json/);
  return res.json();
}

const find = (items, edition, name) => {
  const item = items.find((i) => i.edition === edition && i.name === name);
  assert.ok(item, `${name} (${edition}) is in the library`);
  return item;
};

// edition | name | the fields that must hold exactly
const SPOT_CHECKS = [
  ['2014', 'Plate', { item_type: 'armor', ac_base: 18, armor_category: 'heavy', str_req: 15, stealth_disadvantage: true, weight: 65, cost: '1,500 gp', source: 'SRD 5.1' }],
  ['2024', 'Plate Armor', { item_type: 'armor', ac_base: 18, armor_category: 'heavy', str_req: 15, stealth_disadvantage: true, weight: 65, cost: '1,500 gp', source: 'SRD 5.2' }],
  ['2014', 'Studded Leather', { ac_base: 12, armor_category: 'light', str_req: null, stealth_disadvantage: false, weight: 13, cost: '45 gp' }],
  ['2024', 'Half Plate Armor', { ac_base: 15, armor_category: 'medium', str_req: null, stealth_disadvantage: true, weight: 40, cost: '750 gp' }],
  ['2014', 'Chain Mail', { ac_base: 16, armor_category: 'heavy', str_req: 13, stealth_disadvantage: true, weight: 55, cost: '75 gp' }],
  ['2014', 'Shield', { item_type: 'armor', ac_base: 2, armor_category: 'shield', ac_bonus: null, weight: 6, cost: '10 gp' }],
  ['2024', 'Shield', { item_type: 'armor', ac_base: 2, armor_category: 'shield', ac_bonus: null, weight: 6, cost: '10 gp' }],
  ['2014', 'Longsword', { damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }], properties: 'Versatile (1d10)', weight: 3, cost: '15 gp', mastery: '', attack_stat: 'STR', weapon_range: '' }],
  ['2024', 'Longsword', { damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }], properties: 'Versatile (1d10)', weight: 3, cost: '15 gp', mastery: 'Sap', attack_stat: 'STR' }],
  ['2014', 'Longbow', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], weapon_range: '150/600', properties: 'Ammunition (150/600), Heavy, Two-Handed', attack_stat: 'DEX', weight: 2, cost: '50 gp' }],
  ['2024', 'Longbow', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], weapon_range: '150/600', attack_stat: 'DEX', mastery: 'Slow', weight: 2, cost: '50 gp' }],
  ['2014', 'Dagger', { weapon_range: '20/60', properties: 'Finesse, Light, Thrown (20/60)', attack_stat: 'STR', weight: 1, cost: '2 gp' }],
  ['2014', 'Trident', { damage_entries: [{ damage: '1d6', damage_type: 'Piercing' }], properties: 'Thrown (20/60), Versatile (1d8)' }],
  ['2024', 'Trident', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], properties: 'Thrown (20/60), Versatile (1d10)', mastery: 'Topple' }],
  ['2014', 'Dart', { weight: 0.25, cost: '5 cp', weapon_range: '20/60', attack_stat: 'DEX' }],
  ['2024', 'Pistol', { damage_entries: [{ damage: '1d10', damage_type: 'Piercing' }], weapon_range: '30/90', weight: 3, cost: '250 gp', mastery: 'Vex' }],
  ['2014', 'Sling', { weight: '', weapon_range: '30/120' }],
  ['2014', 'Weapon, +1', { item_type: 'magic_item', rarity: 'uncommon', attack_bonus_misc: 1, attunement: false }],
  ['2024', '+3 Weapon', { rarity: 'very rare', attack_bonus_misc: 3 }],
  ['2024', '+1 Shield', { rarity: 'uncommon', ac_bonus: 1 }],
  ['2014', 'Armor, +2', { rarity: 'very rare', ac_bonus: 2 }],
  ['2014', 'Bag of Holding', { item_type: 'magic_item', rarity: 'uncommon', weight: 15, attunement: false }],
  ['2024', 'Bag of Holding', { rarity: 'uncommon', weight: 5, attunement: false }],
  ['2014', 'Cloak of Protection', { rarity: 'uncommon', attunement: true, attunement_req: '', ac_bonus: 1 }],
  ['2024', 'Cloak of Protection', { rarity: 'uncommon', attunement: true, ac_bonus: 1 }],
  ['2014', 'Staff of the Magi', { rarity: 'legendary', attunement: true, attunement_req: 'by a sorcerer, warlock, or wizard', attack_bonus_misc: 2 }],
  ['2024', 'Staff of the Magi', { rarity: 'legendary', attunement: true, attunement_req: 'by a Sorcerer, Warlock, or Wizard' }],
  ['2014', 'Potion of Healing', { rarity: 'common', cost: '50 gp', weight: 0.5 }],
  ['2024', 'Potion of Healing (Greater)', { rarity: 'uncommon' }],
  ['2014', 'Torch', { item_type: 'gear', cost: '1 cp', weight: 1 }],
  ['2024', "Explorer's Pack", { item_type: 'gear', cost: '10 gp', weight: 55 }],
];

// Numbers that the description repeats must be the record's own.
const DESCRIPTION_MENTIONS = [
  ['2014', 'Plate', ['AC 18', 'Strength 15', 'Stealth']],
  ['2024', 'Longsword', ['1d8 slashing', 'Versatile (1d10)', 'Mastery: Sap']],
  ['2014', 'Bag of Holding', ['500 pounds', '64 cubic feet', '15 pounds']],
  ['2014', 'Potion of Greater Healing', ['4d4 + 4']],
];

describe('item library over HTTP', () => {
  it('answers the SRD numbers of both editions', async (t) => {
    const items = await library(t);
    for (const [edition, name, expected] of SPOT_CHECKS) {
      const item = find(items, edition, name);
      for (const [field, value] of Object.entries(expected)) {
        assert.deepEqual(item[field], value, `${name} (${edition}) ${field}`);
      }
    }
    for (const [edition, name, parts] of DESCRIPTION_MENTIONS) {
      const { description } = find(items, edition, name);
      for (const part of parts) assert.ok(description.includes(part), `${name} (${edition}) description names ${part}`);
    }
  });

  it('holds every weapon of the weapon table in each edition, shaped by it', async (t) => {
    const items = await library(t);
    for (const edition of ['2014', '2024']) {
      const weapons = items.filter((i) => i.edition === edition && i.item_type === 'weapon');
      for (const row of WEAPONS) {
        const item = weapons.find((w) => w.name === row.name);
        // Firearms join the SRD weapons with the 2024 rules.
        if (edition === '2014' && (row.name === 'Musket' || row.name === 'Pistol')) {
          assert.equal(item, undefined, `${row.name} is not a 2014 weapon`);
          continue;
        }
        assert.ok(item, `${row.name} (${edition}) is listed`);
        assert.equal(item.weapon_category, row.category, `${row.name} (${edition}) category`);
        assert.equal(item.weapon_kind, row.kind, `${row.name} (${edition}) kind`);
        assert.equal(item.mastery, edition === '2024' ? row.mastery : '', `${row.name} (${edition}) mastery`);
        assert.equal(item.attack_stat, row.kind === 'Ranged' ? 'DEX' : 'STR', `${row.name} (${edition}) attack stat`);
      }
    }
    // The 2014 net is a weapon outside the table; in 2024 it is gear.
    assert.equal(find(items, '2014', 'Net').item_type, 'weapon');
    assert.equal(find(items, '2024', 'Net').item_type, 'gear');
  });

  it('answers well-formed records: unique ids, one name per edition, fields of the right kind', async (t) => {
    const items = await library(t);
    assert.ok(items.length > 800, `the full SRD lists (${items.length} records)`);
    assert.equal(new Set(items.map((i) => i.id)).size, items.length, 'ids are unique');
    for (const edition of ['2014', '2024']) {
      const names = items.filter((i) => i.edition === edition).map((i) => i.name.toLowerCase());
      assert.equal(new Set(names).size, names.length, `names are unique within ${edition}`);
      for (const type of ITEM_TYPES) {
        assert.ok(items.some((i) => i.edition === edition && i.item_type === type), `${edition} has ${type} items`);
      }
    }
    const dice = /^(\d+d\d+|\d+)$/;
    for (const item of items) {
      const label = `${item.name} (${item.edition})`;
      assert.ok(ITEM_TYPES.includes(item.item_type), `${label} item_type`);
      assert.ok(ITEM_RARITIES.includes(item.rarity), `${label} rarity`);
      assert.match(item.id, /^(2014|2024)-[a-z0-9-]+$/, `${label} id`);
      assert.ok(item.id.startsWith(`${item.edition}-`), `${label} id carries its edition`);
      assert.equal(item.source, item.edition === '2014' ? 'SRD 5.1' : 'SRD 5.2', `${label} source`);
      for (const field of ['name', 'cost', 'description', 'weapon_range', 'properties', 'mastery', 'attunement_req']) {
        assert.equal(typeof item[field], 'string', `${label} ${field}`);
      }
      assert.ok(item.weight === '' || (typeof item.weight === 'number' && item.weight > 0), `${label} weight`);
      assert.ok(item.cost === '' || /^\d{1,3}(,\d{3})* (cp|sp|gp)$/.test(item.cost), `${label} cost ${item.cost}`);
      assert.ok(Number.isInteger(item.attack_bonus_misc), `${label} attack_bonus_misc`);
      assert.equal(typeof item.stealth_disadvantage, 'boolean', `${label} stealth_disadvantage`);
      assert.equal(typeof item.attunement, 'boolean', `${label} attunement`);
      assert.ok(item.ac_bonus === null || Number.isInteger(item.ac_bonus), `${label} ac_bonus`);
      assert.ok(item.str_req === null || Number.isInteger(item.str_req), `${label} str_req`);
      assert.ok(Array.isArray(item.damage_entries), `${label} damage_entries`);
      if (item.item_type === 'armor') {
        assert.ok(Number.isInteger(item.ac_base) && item.ac_base > 0, `${label} ac_base`);
        assert.ok(['light', 'medium', 'heavy', 'shield'].includes(item.armor_category), `${label} armor_category`);
      } else {
        assert.equal(item.ac_base, null, `${label} has no base AC`);
        assert.equal(item.armor_category, '', `${label} has no armour category`);
      }
      if (item.item_type === 'weapon') {
        assert.ok(['STR', 'DEX'].includes(item.attack_stat), `${label} attack_stat`);
        for (const entry of item.damage_entries) assert.match(entry.damage, dice, `${label} damage`);
        // The range is the one the properties state.
        const stated = /\((?:Range )?(\d+\/\d+)/.exec(item.properties)?.[1] ?? '';
        assert.equal(item.weapon_range, stated, `${label} weapon_range`);
        const versatile = /Versatile \((\d+d\d+)\)/.exec(item.properties);
        if (versatile) assert.ok(item.description.includes(versatile[0]), `${label} description names ${versatile[0]}`);
      }
      if (item.item_type === 'magic_item') {
        assert.notEqual(item.rarity, '', `${label} has a rarity`);
        assert.notEqual(item.description, '', `${label} has a description`);
      } else {
        assert.equal(item.rarity, '', `${label} is mundane`);
        assert.equal(item.attunement, false, `${label} needs no attunement`);
      }
      if (!item.attunement) assert.equal(item.attunement_req, '', `${label} attunement_req`);
    }
  });

  it('refuses a library with a broken record, a reused id or a name twice in an edition', async (t) => {
    const items = await library(t);
    const longsword = find(items, '2014', 'Longsword');
    assert.doesNotThrow(() => checkItemLibrary(items));
    const cases = [
      ['a rarity outside the set', [{ ...longsword, rarity: 'mythic' }], /rarity/],
      ['a weight given as text', [{ ...longsword, weight: '3 lb' }], /weight/],
      ['a missing field', [Object.fromEntries(Object.entries(longsword).filter(([k]) => k !== 'mastery'))], /mastery/],
      ['a requirement without attunement', [{ ...longsword, attunement_req: 'by a wizard' }], /attunement_req/],
      ['base AC on a weapon', [{ ...longsword, ac_base: 12 }], /ac_base/],
      ['one id twice', [longsword, { ...longsword, name: 'Long Sword' }], /id 2014-longsword is used twice/],
      ['one name twice', [longsword, { ...longsword, id: '2014-longsword-again' }], /"Longsword" appears twice/],
    ];
    for (const [what, list, message] of cases) {
      assert.throws(() => checkItemLibrary(list), message, what);
    }
  });
});
