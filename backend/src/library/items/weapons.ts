// The SRD weapons of both editions. Names, category, melee or ranged, and the
// 2024 mastery come from the rules catalogue's weapon table, so the library
// and the character tools can never disagree; this module adds the numbers.
import type { ItemEdition, ItemRecord } from '../../../../frontend/protocol/items';
import { WEAPONS, weaponByName, type WeaponCategory, type WeaponKind } from '../../../../frontend/rules/catalogue/weapons';
import { itemRecord } from './record';

interface WeaponNumbers {
  name: string;
  cost: string;
  /** "" for a weapon that deals no damage (the net). */
  damage: string;
  damageType: string;
  weight: number | '';
  properties: string;
}

const w = (name: string, cost: string, damage: string, damageType: string, weight: number | '', properties = ''): WeaponNumbers => ({
  name, cost, damage, damageType, weight, properties,
});

const WEAPONS_2014: WeaponNumbers[] = [
  w('Club', '1 sp', '1d4', 'Bludgeoning', 2, 'Light'),
  w('Dagger', '2 gp', '1d4', 'Piercing', 1, 'Finesse, Light, Thrown (20/60)'),
  w('Greatclub', '2 sp', '1d8', 'Bludgeoning', 10, 'Two-Handed'),
  w('Handaxe', '5 gp', '1d6', 'Slashing', 2, 'Light, Thrown (20/60)'),
  w('Javelin', '5 sp', '1d6', 'Piercing', 2, 'Thrown (30/120)'),
  w('Light Hammer', '2 gp', '1d4', 'Bludgeoning', 2, 'Light, Thrown (20/60)'),
  w('Mace', '5 gp', '1d6', 'Bludgeoning', 4),
  w('Quarterstaff', '2 sp', '1d6', 'Bludgeoning', 4, 'Versatile (1d8)'),
  w('Sickle', '1 gp', '1d4', 'Slashing', 2, 'Light'),
  w('Spear', '1 gp', '1d6', 'Piercing', 3, 'Thrown (20/60), Versatile (1d8)'),
  w('Light Crossbow', '25 gp', '1d8', 'Piercing', 5, 'Ammunition (80/320), Loading, Two-Handed'),
  w('Dart', '5 cp', '1d4', 'Piercing', 0.25, 'Finesse, Thrown (20/60)'),
  w('Shortbow', '25 gp', '1d6', 'Piercing', 2, 'Ammunition (80/320), Two-Handed'),
  w('Sling', '1 sp', '1d4', 'Bludgeoning', '', 'Ammunition (30/120)'),
  w('Battleaxe', '10 gp', '1d8', 'Slashing', 4, 'Versatile (1d10)'),
  w('Flail', '10 gp', '1d8', 'Bludgeoning', 2),
  w('Glaive', '20 gp', '1d10', 'Slashing', 6, 'Heavy, Reach, Two-Handed'),
  w('Greataxe', '30 gp', '1d12', 'Slashing', 7, 'Heavy, Two-Handed'),
  w('Greatsword', '50 gp', '2d6', 'Slashing', 6, 'Heavy, Two-Handed'),
  w('Halberd', '20 gp', '1d10', 'Slashing', 6, 'Heavy, Reach, Two-Handed'),
  w('Lance', '10 gp', '1d12', 'Piercing', 6, 'Reach, Special'),
  w('Longsword', '15 gp', '1d8', 'Slashing', 3, 'Versatile (1d10)'),
  w('Maul', '10 gp', '2d6', 'Bludgeoning', 10, 'Heavy, Two-Handed'),
  w('Morningstar', '15 gp', '1d8', 'Piercing', 4),
  w('Pike', '5 gp', '1d10', 'Piercing', 18, 'Heavy, Reach, Two-Handed'),
  w('Rapier', '25 gp', '1d8', 'Piercing', 2, 'Finesse'),
  w('Scimitar', '25 gp', '1d6', 'Slashing', 3, 'Finesse, Light'),
  w('Shortsword', '10 gp', '1d6', 'Piercing', 2, 'Finesse, Light'),
  w('Trident', '5 gp', '1d6', 'Piercing', 4, 'Thrown (20/60), Versatile (1d8)'),
  w('War Pick', '5 gp', '1d8', 'Piercing', 2),
  w('Warhammer', '15 gp', '1d8', 'Bludgeoning', 2, 'Versatile (1d10)'),
  w('Whip', '2 gp', '1d4', 'Slashing', 3, 'Finesse, Reach'),
  w('Blowgun', '10 gp', '1', 'Piercing', 1, 'Ammunition (25/100), Loading'),
  w('Hand Crossbow', '75 gp', '1d6', 'Piercing', 3, 'Ammunition (30/120), Light, Loading'),
  w('Heavy Crossbow', '50 gp', '1d10', 'Piercing', 18, 'Ammunition (100/400), Heavy, Loading, Two-Handed'),
  w('Longbow', '50 gp', '1d8', 'Piercing', 2, 'Ammunition (150/600), Heavy, Two-Handed'),
  w('Net', '1 gp', '', '', 3, 'Special, Thrown (5/15)'),
];

const WEAPONS_2024: WeaponNumbers[] = [
  w('Club', '1 sp', '1d4', 'Bludgeoning', 2, 'Light'),
  w('Dagger', '2 gp', '1d4', 'Piercing', 1, 'Finesse, Light, Thrown (20/60)'),
  w('Greatclub', '2 sp', '1d8', 'Bludgeoning', 10, 'Two-Handed'),
  w('Handaxe', '5 gp', '1d6', 'Slashing', 2, 'Light, Thrown (20/60)'),
  w('Javelin', '5 sp', '1d6', 'Piercing', 2, 'Thrown (30/120)'),
  w('Light Hammer', '2 gp', '1d4', 'Bludgeoning', 2, 'Light, Thrown (20/60)'),
  w('Mace', '5 gp', '1d6', 'Bludgeoning', 4),
  w('Quarterstaff', '2 sp', '1d6', 'Bludgeoning', 4, 'Versatile (1d8)'),
  w('Sickle', '1 gp', '1d4', 'Slashing', 2, 'Light'),
  w('Spear', '1 gp', '1d6', 'Piercing', 3, 'Thrown (20/60), Versatile (1d8)'),
  w('Dart', '5 cp', '1d4', 'Piercing', 0.25, 'Finesse, Thrown (20/60)'),
  w('Light Crossbow', '25 gp', '1d8', 'Piercing', 5, 'Ammunition (80/320; Bolt), Loading, Two-Handed'),
  w('Shortbow', '25 gp', '1d6', 'Piercing', 2, 'Ammunition (80/320; Arrow), Two-Handed'),
  w('Sling', '1 sp', '1d4', 'Bludgeoning', '', 'Ammunition (30/120; Bullet)'),
  w('Battleaxe', '10 gp', '1d8', 'Slashing', 4, 'Versatile (1d10)'),
  w('Flail', '10 gp', '1d8', 'Bludgeoning', 2),
  w('Glaive', '20 gp', '1d10', 'Slashing', 6, 'Heavy, Reach, Two-Handed'),
  w('Greataxe', '30 gp', '1d12', 'Slashing', 7, 'Heavy, Two-Handed'),
  w('Greatsword', '50 gp', '2d6', 'Slashing', 6, 'Heavy, Two-Handed'),
  w('Halberd', '20 gp', '1d10', 'Slashing', 6, 'Heavy, Reach, Two-Handed'),
  w('Lance', '10 gp', '1d10', 'Piercing', 6, 'Heavy, Reach, Two-Handed (unless mounted)'),
  w('Longsword', '15 gp', '1d8', 'Slashing', 3, 'Versatile (1d10)'),
  w('Maul', '10 gp', '2d6', 'Bludgeoning', 10, 'Heavy, Two-Handed'),
  w('Morningstar', '15 gp', '1d8', 'Piercing', 4),
  w('Pike', '5 gp', '1d10', 'Piercing', 18, 'Heavy, Reach, Two-Handed'),
  w('Rapier', '25 gp', '1d8', 'Piercing', 2, 'Finesse'),
  w('Scimitar', '25 gp', '1d6', 'Slashing', 3, 'Finesse, Light'),
  w('Shortsword', '10 gp', '1d6', 'Piercing', 2, 'Finesse, Light'),
  w('Trident', '5 gp', '1d8', 'Piercing', 4, 'Thrown (20/60), Versatile (1d10)'),
  w('Warhammer', '15 gp', '1d8', 'Bludgeoning', 5, 'Versatile (1d10)'),
  w('War Pick', '5 gp', '1d8', 'Piercing', 2, 'Versatile (1d10)'),
  w('Whip', '2 gp', '1d4', 'Slashing', 3, 'Finesse, Reach'),
  w('Blowgun', '10 gp', '1', 'Piercing', 1, 'Ammunition (25/100; Needle), Loading'),
  w('Hand Crossbow', '75 gp', '1d6', 'Piercing', 3, 'Ammunition (30/120; Bolt), Light, Loading'),
  w('Heavy Crossbow', '50 gp', '1d10', 'Piercing', 18, 'Ammunition (100/400; Bolt), Heavy, Loading, Two-Handed'),
  w('Longbow', '50 gp', '1d8', 'Piercing', 2, 'Ammunition (150/600; Arrow), Heavy, Two-Handed'),
  w('Musket', '500 gp', '1d12', 'Piercing', 10, 'Ammunition (40/120; Bullet), Loading, Two-Handed'),
  w('Pistol', '250 gp', '1d10', 'Piercing', 3, 'Ammunition (30/90; Bullet), Loading'),
];

/** Firearms first appear among the SRD weapons with the 2024 rules. */
export const WEAPONS_NOT_IN_2014 = new Set(['Musket', 'Pistol']);

/** The 2014 net is a weapon the weapon table (which follows the 2024 rules, where it is gear) does not hold. */
const OUTSIDE_THE_TABLE: Record<string, { category: WeaponCategory; kind: WeaponKind }> = {
  '2014:Net': { category: 'Martial', kind: 'Ranged' },
};

/** The normal/long range of a thrown or ammunition weapon, from its properties. */
export function weaponRange(properties: string): string {
  return /\((?:Range )?(\d+\/\d+)/.exec(properties)?.[1] ?? '';
}

function weaponRecord(edition: ItemEdition, numbers: WeaponNumbers): ItemRecord {
  const row = weaponByName(numbers.name);
  const shape = row ?? OUTSIDE_THE_TABLE[`${edition}:${numbers.name}`];
  if (!shape) throw new Error(`${numbers.name} (${edition}) is not in the weapon table`);
  // 2024 weapons carry a mastery property; the 2014 rules have none.
  const mastery = edition === '2024' && row ? row.mastery : '';
  const damage = numbers.damage === '' ? 'No damage' : `${numbers.damage} ${numbers.damageType.toLowerCase()} damage`;
  const details = [
    `${shape.category} ${shape.kind.toLowerCase()} weapon.`,
    `${damage}.`,
    numbers.properties === '' ? '' : `Properties: ${numbers.properties}.`,
    mastery === '' ? '' : `Mastery: ${mastery}.`,
  ];
  return itemRecord({
    name: row?.name ?? numbers.name,
    item_type: 'weapon',
    edition,
    cost: numbers.cost,
    weight: numbers.weight,
    description: details.filter((d) => d !== '').join(' '),
    damage_entries: numbers.damage === '' ? [] : [{ damage: numbers.damage, damage_type: numbers.damageType }],
    weapon_range: weaponRange(numbers.properties),
    // Ranged weapons attack with Dexterity, melee ones (thrown or not) with Strength.
    attack_stat: shape.kind === 'Ranged' ? 'DEX' : 'STR',
    properties: numbers.properties,
    mastery,
    weapon_category: shape.category,
    weapon_kind: shape.kind,
  });
}

export function weaponRecords(): ItemRecord[] {
  const records = [
    ...WEAPONS_2014.map((n) => weaponRecord('2014', n)),
    ...WEAPONS_2024.map((n) => weaponRecord('2024', n)),
  ];
  for (const edition of ['2014', '2024'] as const) {
    const names = new Set(records.filter((r) => r.edition === edition).map((r) => r.name));
    const missing = WEAPONS.filter((row) => !names.has(row.name) && !(edition === '2014' && WEAPONS_NOT_IN_2014.has(row.name)));
    if (missing.length > 0) throw new Error(`${edition} weapons lack ${missing.map((r) => r.name).join(', ')}`);
  }
  return records;
}
