// The SRD weapons of both editions. Everything but the price and weight comes
// from the rules catalogue's weapon table (names, category, melee or ranged,
// damage, properties, 2024 mastery), so the library and the character tools
// can never disagree.
import type { ItemEdition, ItemRecord } from '../../../../frontend/protocol/items';
import {
  WEAPONS,
  weaponByName,
  weaponPropertiesText,
  weaponStats,
  type WeaponCategory,
  type WeaponKind,
} from '../../../../frontend/rules/catalogue/weapons';
import { itemRecord } from './record';

interface WeaponPrice {
  name: string;
  cost: string;
  weight: number | '';
}

const p = (name: string, cost: string, weight: number | ''): WeaponPrice => ({ name, cost, weight });

const WEAPONS_2014: WeaponPrice[] = [
  p('Club', '1 sp', 2),
  p('Dagger', '2 gp', 1),
  p('Greatclub', '2 sp', 10),
  p('Handaxe', '5 gp', 2),
  p('Javelin', '5 sp', 2),
  p('Light Hammer', '2 gp', 2),
  p('Mace', '5 gp', 4),
  p('Quarterstaff', '2 sp', 4),
  p('Sickle', '1 gp', 2),
  p('Spear', '1 gp', 3),
  p('Light Crossbow', '25 gp', 5),
  p('Dart', '5 cp', 0.25),
  p('Shortbow', '25 gp', 2),
  p('Sling', '1 sp', ''),
  p('Battleaxe', '10 gp', 4),
  p('Flail', '10 gp', 2),
  p('Glaive', '20 gp', 6),
  p('Greataxe', '30 gp', 7),
  p('Greatsword', '50 gp', 6),
  p('Halberd', '20 gp', 6),
  p('Lance', '10 gp', 6),
  p('Longsword', '15 gp', 3),
  p('Maul', '10 gp', 10),
  p('Morningstar', '15 gp', 4),
  p('Pike', '5 gp', 18),
  p('Rapier', '25 gp', 2),
  p('Scimitar', '25 gp', 3),
  p('Shortsword', '10 gp', 2),
  p('Trident', '5 gp', 4),
  p('War Pick', '5 gp', 2),
  p('Warhammer', '15 gp', 2),
  p('Whip', '2 gp', 3),
  p('Blowgun', '10 gp', 1),
  p('Hand Crossbow', '75 gp', 3),
  p('Heavy Crossbow', '50 gp', 18),
  p('Longbow', '50 gp', 2),
  p('Net', '1 gp', 3),
];

const WEAPONS_2024: WeaponPrice[] = [
  p('Club', '1 sp', 2),
  p('Dagger', '2 gp', 1),
  p('Greatclub', '2 sp', 10),
  p('Handaxe', '5 gp', 2),
  p('Javelin', '5 sp', 2),
  p('Light Hammer', '2 gp', 2),
  p('Mace', '5 gp', 4),
  p('Quarterstaff', '2 sp', 4),
  p('Sickle', '1 gp', 2),
  p('Spear', '1 gp', 3),
  p('Dart', '5 cp', 0.25),
  p('Light Crossbow', '25 gp', 5),
  p('Shortbow', '25 gp', 2),
  p('Sling', '1 sp', ''),
  p('Battleaxe', '10 gp', 4),
  p('Flail', '10 gp', 2),
  p('Glaive', '20 gp', 6),
  p('Greataxe', '30 gp', 7),
  p('Greatsword', '50 gp', 6),
  p('Halberd', '20 gp', 6),
  p('Lance', '10 gp', 6),
  p('Longsword', '15 gp', 3),
  p('Maul', '10 gp', 10),
  p('Morningstar', '15 gp', 4),
  p('Pike', '5 gp', 18),
  p('Rapier', '25 gp', 2),
  p('Scimitar', '25 gp', 3),
  p('Shortsword', '10 gp', 2),
  p('Trident', '5 gp', 4),
  p('Warhammer', '15 gp', 5),
  p('War Pick', '5 gp', 2),
  p('Whip', '2 gp', 3),
  p('Blowgun', '10 gp', 1),
  p('Hand Crossbow', '75 gp', 3),
  p('Heavy Crossbow', '50 gp', 18),
  p('Longbow', '50 gp', 2),
  p('Musket', '500 gp', 10),
  p('Pistol', '250 gp', 3),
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

const RULES_EDITION = { '2014': 'srd2014', '2024': 'srd2024' } as const;

function weaponRecord(edition: ItemEdition, price: WeaponPrice): ItemRecord {
  const row = weaponByName(price.name);
  const shape = row ?? OUTSIDE_THE_TABLE[`${edition}:${price.name}`];
  const stats = weaponStats(price.name, RULES_EDITION[edition]);
  if (!shape || !stats) throw new Error(`${price.name} (${edition}) is not in the weapon table`);
  // 2024 weapons carry a mastery property; the 2014 rules have none.
  const mastery = edition === '2024' && row ? row.mastery : '';
  const properties = weaponPropertiesText(stats, RULES_EDITION[edition]);
  const damageType = stats.damageType ?? '';
  const damage = stats.damage === '' ? 'No damage' : `${stats.damage} ${damageType.toLowerCase()} damage`;
  const details = [
    `${shape.category} ${shape.kind.toLowerCase()} weapon.`,
    `${damage}.`,
    properties === '' ? '' : `Properties: ${properties}.`,
    mastery === '' ? '' : `Mastery: ${mastery}.`,
  ];
  return itemRecord({
    name: row?.name ?? price.name,
    item_type: 'weapon',
    edition,
    cost: price.cost,
    weight: price.weight,
    description: details.filter((d) => d !== '').join(' '),
    damage_entries: stats.damage === '' ? [] : [{ damage: stats.damage, damage_type: damageType }],
    weapon_range: weaponRange(properties),
    // Ranged weapons attack with Dexterity, melee ones (thrown or not) with Strength.
    attack_stat: shape.kind === 'Ranged' ? 'DEX' : 'STR',
    properties,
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
