import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startGame } from './game.mjs';
import { loadSource } from './src-module.mjs';

const { WEAPONS } = loadSource('../../frontend/rules/catalogue/weapons.ts');
const { checkItemLibrary, ITEM_TYPES, ITEM_RARITIES } = {
  ...loadSource('library/items/index.ts'),
  ...loadSource('../../frontend/protocol/items.ts'),
};
const { filterItems, NO_ITEM_FILTER } = loadSource('../../frontend/protocol/item-search.ts');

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
  ['2014', 'Longbow', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], weapon_range: '150/600', properties: 'Ammunition (Range 150/600), Heavy, Two-Handed', attack_stat: 'DEX', weight: 2, cost: '50 gp' }],
  ['2024', 'Longbow', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], weapon_range: '150/600', attack_stat: 'DEX', mastery: 'Slow', weight: 2, cost: '50 gp' }],
  ['2014', 'Dagger', { weapon_range: '20/60', properties: 'Finesse, Light, Thrown (Range 20/60)', attack_stat: 'STR', weight: 1, cost: '2 gp' }],
  ['2014', 'Trident', { damage_entries: [{ damage: '1d6', damage_type: 'Piercing' }], properties: 'Thrown (Range 20/60), Versatile (1d8)' }],
  ['2024', 'Trident', { damage_entries: [{ damage: '1d8', damage_type: 'Piercing' }], properties: 'Thrown (Range 20/60), Versatile (1d10)', mastery: 'Topple' }],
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
  // Ammunition in its bundles, focuses, kits and the spellbook.
  ['2014', 'Arrows (20)', { item_type: 'gear', cost: '1 gp', weight: 1 }],
  ['2014', 'Crossbow Bolts (20)', { cost: '1 gp', weight: 1.5, aliases: ['Bolts (20)'] }],
  ['2014', 'Sling Bullets (20)', { cost: '4 cp', weight: 1.5 }],
  ['2014', 'Blowgun Needles (50)', { cost: '1 gp', weight: 1, aliases: ['Needles (50)'] }],
  ['2024', 'Bolts (20)', { cost: '1 gp', weight: 1.5, aliases: ['Crossbow Bolts (20)'] }],
  ['2024', 'Needles (50)', { cost: '1 gp', weight: 1 }],
  ['2024', 'Firearm Bullets (10)', { cost: '3 gp', weight: 2 }],
  ['2014', 'Orb (Arcane Focus)', { cost: '20 gp', weight: 3 }],
  ['2024', 'Staff (Arcane Focus)', { cost: '5 gp', weight: 4 }],
  ['2014', 'Totem (Druidic Focus)', { cost: '1 gp', weight: '' }],
  ['2024', 'Yew Wand (Druidic Focus)', { cost: '10 gp', weight: 1 }],
  ['2024', 'Reliquary (Holy Symbol)', { cost: '5 gp', weight: 2 }],
  ['2014', 'Disguise Kit', { item_type: 'gear', cost: '25 gp', weight: 3 }],
  ['2014', 'Forgery Kit', { cost: '15 gp', weight: 5 }],
  ['2014', 'Herbalism Kit', { cost: '5 gp', weight: 3 }],
  ['2014', "Poisoner's Kit", { cost: '50 gp', weight: 2 }],
  ['2024', 'Disguise Kit', { cost: '25 gp', weight: 3 }],
  ['2024', 'Forgery Kit', { cost: '15 gp', weight: 5 }],
  ['2024', 'Herbalism Kit', { cost: '5 gp', weight: 3 }],
  ['2024', "Poisoner's Kit", { cost: '50 gp', weight: 2 }],
  ['2014', 'Spellbook', { cost: '50 gp', weight: 3 }],
  ['2024', 'Spellbook', { cost: '50 gp', weight: 3 }],
  ['2024', 'String', { cost: '1 sp', weight: '' }],
  // The 2014 rules sell these only inside a pack.
  ['2014', 'String', { item_type: 'gear', cost: '', weight: '' }],
  ['2014', 'Alms Box', { cost: '', weight: '' }],
  ['2014', 'Block of Incense', { cost: '', weight: '' }],
  ['2014', 'Censer', { cost: '', weight: '' }],
  ['2014', 'Vestments', { cost: '', weight: '' }],
  ['2014', 'Little Bag of Sand', { cost: '', weight: '' }],
  ['2014', 'Small Knife', { cost: '', weight: '' }],
  // Single magic items, by the name each rule set gives them.
  ['2014', 'Wand of the War Mage, +2', { rarity: 'rare', attunement: true, attunement_req: 'by a spellcaster' }],
  ['2024', 'Wand of the War Mage, +3', { rarity: 'very rare', attunement: true, attunement_req: 'by a Spellcaster' }],
  ['2014', 'Glamoured Studded Leather', { rarity: 'rare', attunement: false, ac_bonus: 1 }],
  ['2024', 'Glamoured Studded Leather', { rarity: 'rare', attunement: false, ac_bonus: 1 }],
  ['2014', 'Deck of Illusions', { rarity: 'uncommon', attunement: false }],
  ['2024', 'Deck of Illusions', { rarity: 'uncommon', attunement: false }],
  ['2014', 'Iron Bands of Binding', { rarity: 'rare', attunement: false, aliases: ['Iron Bands', 'Iron Bands of Bilarro'] }],
  ['2024', 'Iron Bands', { rarity: 'rare', attunement: false, aliases: ['Iron Bands of Binding', 'Iron Bands of Bilarro'] }],
  ['2024', 'Weapon of Warning', { rarity: 'uncommon', attunement: true, attunement_req: '' }],
  ['2014', 'Apparatus of the Crab', { rarity: 'legendary', attunement: false, aliases: ['Apparatus of Kwalish'] }],
  ['2024', 'Apparatus of the Crab', { rarity: 'legendary', attunement: false }],
  ['2014', 'Orb of Dragonkind', { rarity: 'artifact', attunement: true, aliases: ['Dragon Orb'] }],
  ['2024', 'Dragon Orb', { rarity: 'artifact', attunement: true, aliases: ['Orb of Dragonkind'] }],
  ['2014', 'Deck of Many Things', { rarity: 'legendary', attunement: false, aliases: ['Mysterious Deck'] }],
  ['2024', 'Mysterious Deck', { rarity: 'legendary', attunement: false, aliases: ['Deck of Many Things'] }],
  ['2014', 'Arrow of Slaying', { rarity: 'very rare', attunement: false }],
  ['2024', 'Ammunition of Slaying', { rarity: 'very rare', attunement: false, aliases: ['Arrow of Slaying'] }],
  ['2014', 'Staff of Swarming Insects', { rarity: 'rare', attunement: true }],
  ['2024', 'Staff of Swarming Insects', { rarity: 'rare', attunement: true }],
  ['2014', 'Hammer of Thunderbolts', { rarity: 'legendary', attunement: false, attack_bonus_misc: 1 }],
  ['2024', 'Hammer of Thunderbolts', { rarity: 'legendary', attunement: true, attack_bonus_misc: 1 }],
  ['2014', 'Padded', { aliases: ['Padded Armor'] }],
  ['2024', 'Plate Armor', { aliases: ['Plate', 'Plate Mail', 'Full Plate'] }],
];

// Magic items that come in variants: one entry per variant a DM hands out.
// +N items are one entry per bonus; which weapon or armour it is gets named
// when it is handed out.
const plusN = (kind, rarities, field) =>
  rarities.flatMap((rarity, i) => [
    ['2014', `${kind}, +${i + 1}`, { rarity, [field]: i + 1, attunement: false }],
    ['2024', `+${i + 1} ${kind}`, { rarity, [field]: i + 1, attunement: false }],
  ]);
const bothEditions = (rows) => rows.flatMap(([name, fields]) => [['2014', name, fields], ['2024', name, fields]]);
const GIANTS = [
  // giant | Strength | belt | potion
  ['Hill', 21, 'rare', 'uncommon'],
  ['Stone', 23, 'very rare', 'rare'],
  ['Frost', 23, 'very rare', 'rare'],
  ['Fire', 25, 'very rare', 'rare'],
  ['Cloud', 27, 'legendary', 'very rare'],
  ['Storm', 29, 'legendary', 'legendary'],
];
const SCROLLS = [
  // 2014 level | 2024 level | rarity | save DC | attack bonus
  ['Cantrip', 'Cantrip', 'common', 13, 5],
  ['1st Level', 'Level 1', 'common', 13, 5],
  ['2nd Level', 'Level 2', 'uncommon', 13, 5],
  ['3rd Level', 'Level 3', 'uncommon', 15, 7],
  ['4th Level', 'Level 4', 'rare', 15, 7],
  ['5th Level', 'Level 5', 'rare', 17, 9],
  ['6th Level', 'Level 6', 'very rare', 17, 9],
  ['7th Level', 'Level 7', 'very rare', 18, 10],
  ['8th Level', 'Level 8', 'very rare', 18, 10],
  ['9th Level', 'Level 9', 'legendary', 19, 11],
];
const VARIANTS = [
  ...plusN('Weapon', ['uncommon', 'rare', 'very rare'], 'attack_bonus_misc'),
  ...plusN('Ammunition', ['uncommon', 'rare', 'very rare'], 'attack_bonus_misc'),
  ...plusN('Armor', ['rare', 'very rare', 'legendary'], 'ac_bonus'),
  ...plusN('Shield', ['uncommon', 'rare', 'very rare'], 'ac_bonus'),
  ...bothEditions(GIANTS.flatMap(([giant, score, belt, potion]) => [
    [`Belt of ${giant} Giant Strength`, { rarity: belt, attunement: true, mentions: `${score}` }],
    [`Potion of ${giant} Giant Strength`, { rarity: potion, attunement: false, mentions: `${score}` }],
  ])),
  ...SCROLLS.flatMap(([level2014, level2024, rarity, dc, bonus]) => [
    ['2014', `Spell Scroll (${level2014})`, { rarity, mentions: `DC ${dc}`, aliases: level2014 === level2024 ? [] : [`Spell Scroll (${level2024})`] }],
    ['2024', `Spell Scroll (${level2024})`, { rarity, mentions: `+${bonus}` }],
  ]),
  ...bothEditions([
    ['Ioun Stone (Absorption)', { rarity: 'very rare', attunement: true }],
    ['Ioun Stone (Awareness)', { rarity: 'rare' }],
    ['Ioun Stone (Greater Absorption)', { rarity: 'legendary' }],
    ['Ioun Stone (Mastery)', { rarity: 'legendary' }],
    ['Ioun Stone (Protection)', { rarity: 'rare', ac_bonus: 1 }],
    ['Ioun Stone (Regeneration)', { rarity: 'legendary' }],
    ['Ioun Stone (Strength)', { rarity: 'very rare' }],
    ['Ioun Stone (Sustenance)', { rarity: 'rare' }],
    ['Figurine of Wondrous Power (Bronze Griffon)', { rarity: 'rare', attunement: false }],
    ['Figurine of Wondrous Power (Obsidian Steed)', { rarity: 'very rare' }],
    ['Figurine of Wondrous Power (Silver Raven)', { rarity: 'uncommon' }],
    ['Figurine of Wondrous Power (Ivory Goats)', { rarity: 'rare' }],
    ['Wand of the War Mage, +1', { rarity: 'uncommon', attunement: true }],
  ]),
  // The 2024 horns call a fixed number of spirits.
  ...[
    ['Silver', 'rare', '2d4 + 2 berserkers', '2 berserker spirits'],
    ['Brass', 'rare', '3d4 + 3 berserkers', '3 berserker spirits'],
    ['Bronze', 'very rare', '4d4 + 4 berserkers', '4 berserker spirits'],
    ['Iron', 'legendary', '5d4 + 5 berserkers', '5 berserker spirits'],
  ].flatMap(([metal, rarity, old, late]) => [
    ['2014', `Horn of Valhalla (${metal})`, { rarity, attunement: false, mentions: old }],
    ['2024', `Horn of Valhalla (${metal})`, { rarity, attunement: false, mentions: late }],
  ]),
  // Ioun stones the 2024 rules changed.
  ['2014', 'Ioun Stone (Awareness)', { mentions: 'cannot be surprised' }],
  ['2024', 'Ioun Stone (Awareness)', { mentions: 'advantage on initiative rolls' }],
  ['2014', 'Ioun Stone (Greater Absorption)', { mentions: '50 levels' }],
  ['2024', 'Ioun Stone (Greater Absorption)', { mentions: '20 levels' }],
  ['2014', 'Ioun Stone (Reserve)', { mentions: '3 levels' }],
  ['2024', 'Ioun Stone (Reserve)', { mentions: '4 levels' }],
];

// How many entries each variant family has per edition: no stray or missing variant.
const FAMILY_SIZES = [
  [/^Ioun Stone \(/, 14],
  [/^Figurine of Wondrous Power \(/, 9],
  [/^Horn of Valhalla \(/, 4],
  [/^Spell Scroll \(/, 10],
  [/^Belt of \w+ Giant Strength$/, 6],
  [/^Potion of \w+ Giant Strength$/, 6],
  [/^Wand of the War Mage, \+\d$/, 3],
];

// Items one rule set's SRD has and the other's lacks, under these names.
const NOT_IN_EDITION = [
  ['2014', 'Weapon of Warning'],
  ['2014', 'Musket'],
  ['2024', 'Totem (Druidic Focus)'],
  ['2024', 'Iron Bands of Binding'],
  ['2024', 'Orb of Dragonkind'],
  ['2024', 'Deck of Many Things'],
  ['2024', 'Arrow of Slaying'],
  ['2024', 'Alms Box'],
];

// What the item browser's search finds in the real library: the query, then
// items it must bring up and items it must not.
const SEARCHES = [
  ['crossbow, light', [['2014', 'Light Crossbow'], ['2024', 'Light Crossbow']], [['2014', 'Heavy Crossbow']]],
  ['padded', [['2014', 'Padded'], ['2024', 'Padded Armor']], []],
  ['padded armor', [['2014', 'Padded'], ['2024', 'Padded Armor']], []],
  ['studded leather armor', [['2014', 'Studded Leather'], ['2024', 'Studded Leather Armor']], [['2014', 'Leather']]],
  ['plate mail', [['2014', 'Plate'], ['2024', 'Plate Armor']], [['2014', 'Half Plate']]],
  ['crossbow bolts', [['2014', 'Crossbow Bolts (20)'], ['2024', 'Bolts (20)']], []],
  ['blowgun needles', [['2014', 'Blowgun Needles (50)'], ['2024', 'Needles (50)']], [['2014', 'Blowgun']]],
  ['bullets, sling', [['2014', 'Sling Bullets (20)'], ['2024', 'Sling Bullets (20)']], [['2024', 'Firearm Bullets (10)']]],
  ['weapon +1', [['2014', 'Weapon, +1'], ['2024', '+1 Weapon']], [['2024', '+2 Weapon']]],
  ['+3 armor', [['2014', 'Armor, +3'], ['2024', '+3 Armor']], [['2024', '+3 Shield']]],
  ['potion of greater healing', [['2014', 'Potion of Greater Healing'], ['2024', 'Potion of Healing (Greater)']], [['2024', 'Potion of Healing (Superior)']]],
  ['3rd level scroll', [['2014', 'Spell Scroll (3rd Level)'], ['2024', 'Spell Scroll (Level 3)']], [['2024', 'Spell Scroll (Level 2)']]],
  ['deck of many things', [['2014', 'Deck of Many Things'], ['2024', 'Mysterious Deck']], [['2024', 'Deck of Illusions']]],
  ['dragon orb', [['2014', 'Orb of Dragonkind'], ['2024', 'Dragon Orb']], []],
  ['iron bands of bilarro', [['2014', 'Iron Bands of Binding'], ['2024', 'Iron Bands']], []],
  ['apparatus of kwalish', [['2014', 'Apparatus of the Crab'], ['2024', 'Apparatus of the Crab']], []],
  ['arrow of slaying', [['2014', 'Arrow of Slaying'], ['2024', 'Ammunition of Slaying']], []],
  ["alchemist's fire (flask)", [['2014', "Alchemist's Fire (flask)"], ['2024', "Alchemist's Fire"]], []],
  ['sledgehammer', [['2014', 'Hammer, Sledge']], []],
  ['glass bottle', [['2014', 'Bottle, Glass'], ['2024', 'Bottle, Glass']], []],
  ['giant strength hill', [['2014', 'Belt of Hill Giant Strength'], ['2024', 'Potion of Hill Giant Strength']], [['2014', 'Belt of Frost Giant Strength']]],
];

// Numbers that the description repeats must be the record's own.
const DESCRIPTION_MENTIONS = [
  ['2014', 'Plate', ['AC 18', 'Strength 15', 'Stealth']],
  ['2024', 'Longsword', ['1d8 slashing', 'Versatile (1d10)', 'Mastery: Sap']],
  ['2014', 'Bag of Holding', ['500 pounds', '64 cubic feet', '15 pounds']],
  ['2014', 'Potion of Greater Healing', ['4d4 + 4']],
  ['2014', 'Handy Haversack', ['20 pounds within 2 cubic feet', '80 pounds within 8 cubic feet']],
  ['2024', 'Handy Haversack', ['200 pounds within 25 cubic feet', '500 pounds within 64 cubic feet']],
  ['2024', 'Ammunition of Slaying', ['6d10 force']],
  ['2014', 'Arrow of Slaying', ['6d10 piercing']],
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

  it('holds one entry per variant a DM hands out, in the rule sets that have it', async (t) => {
    const items = await library(t);
    for (const [edition, name, { mentions, ...expected }] of VARIANTS) {
      const item = find(items, edition, name);
      assert.equal(item.item_type, 'magic_item', `${name} (${edition}) is a magic item`);
      for (const [field, value] of Object.entries(expected)) {
        assert.deepEqual(item[field], value, `${name} (${edition}) ${field}`);
      }
      if (mentions) assert.ok(item.description.includes(mentions), `${name} (${edition}) description names ${mentions}`);
    }
    for (const edition of ['2014', '2024']) {
      for (const [family, size] of FAMILY_SIZES) {
        const members = items.filter((i) => i.edition === edition && family.test(i.name));
        assert.equal(members.length, size, `${edition} has ${size} entries matching ${family}`);
      }
    }
    for (const [edition, name] of NOT_IN_EDITION) {
      assert.equal(items.find((i) => i.edition === edition && i.name === name), undefined, `${name} is not a ${edition} item`);
    }
  });

  it('finds items by the names players know them by', async (t) => {
    const items = await library(t);
    const label = ([edition, name]) => `${name} (${edition})`;
    for (const [query, found, missed] of SEARCHES) {
      const shown = new Set(filterItems(items, { ...NO_ITEM_FILTER, query }).map((i) => label([i.edition, i.name])));
      for (const wanted of found) {
        find(items, ...wanted);
        assert.ok(shown.has(label(wanted)), `"${query}" finds ${label(wanted)}`);
      }
      for (const unwanted of missed) {
        find(items, ...unwanted);
        assert.ok(!shown.has(label(unwanted)), `"${query}" does not find ${label(unwanted)}`);
      }
    }
    // Under one rule set the other's renamed item stays hidden, found though it is by name.
    const only2024 = filterItems(items, { ...NO_ITEM_FILTER, query: 'padded armor', edition: '2024' });
    assert.deepEqual(only2024.map((i) => label([i.edition, i.name])), ['Padded Armor (2024)']);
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
      ['an alias that repeats the name', [{ ...longsword, aliases: ['longsword'] }], /aliases repeat a name/],
      ['an alias padded with blanks', [{ ...longsword, aliases: [' Long Sword'] }], /aliases/],
      ['an alias that is another item\'s name', [longsword, { ...find(items, '2014', 'Shortsword'), aliases: ['Longsword'] }], /alias "Longsword", another item's name/],
    ];
    for (const [what, list, message] of cases) {
      assert.throws(() => checkItemLibrary(list), message, what);
    }
  });
});
