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
  cost: string;
  weight: number | '';
}

// Price and weight as the 2014 equipment table lists them; the 2024 table
// agrees but for the changes below (and has the firearms).
const PRICES: Record<string, WeaponPrice> = {
  'Club': { cost: '1 sp', weight: 2 },
  'Dagger': { cost: '2 gp', weight: 1 },
  'Greatclub': { cost: '2 sp', weight: 10 },
  'Handaxe': { cost: '5 gp', weight: 2 },
  'Javelin': { cost: '5 sp', weight: 2 },
  'Light Hammer': { cost: '2 gp', weight: 2 },
  'Mace': { cost: '5 gp', weight: 4 },
  'Quarterstaff': { cost: '2 sp', weight: 4 },
  'Sickle': { cost: '1 gp', weight: 2 },
  'Spear': { cost: '1 gp', weight: 3 },
  'Light Crossbow': { cost: '25 gp', weight: 5 },
  'Dart': { cost: '5 cp', weight: 0.25 },
  'Shortbow': { cost: '25 gp', weight: 2 },
  'Sling': { cost: '1 sp', weight: '' },
  'Battleaxe': { cost: '10 gp', weight: 4 },
  'Flail': { cost: '10 gp', weight: 2 },
  'Glaive': { cost: '20 gp', weight: 6 },
  'Greataxe': { cost: '30 gp', weight: 7 },
  'Greatsword': { cost: '50 gp', weight: 6 },
  'Halberd': { cost: '20 gp', weight: 6 },
  'Lance': { cost: '10 gp', weight: 6 },
  'Longsword': { cost: '15 gp', weight: 3 },
  'Maul': { cost: '10 gp', weight: 10 },
  'Morningstar': { cost: '15 gp', weight: 4 },
  'Pike': { cost: '5 gp', weight: 18 },
  'Rapier': { cost: '25 gp', weight: 2 },
  'Scimitar': { cost: '25 gp', weight: 3 },
  'Shortsword': { cost: '10 gp', weight: 2 },
  'Trident': { cost: '5 gp', weight: 4 },
  'War Pick': { cost: '5 gp', weight: 2 },
  'Warhammer': { cost: '15 gp', weight: 2 },
  'Whip': { cost: '2 gp', weight: 3 },
  'Blowgun': { cost: '10 gp', weight: 1 },
  'Hand Crossbow': { cost: '75 gp', weight: 3 },
  'Heavy Crossbow': { cost: '50 gp', weight: 18 },
  'Longbow': { cost: '50 gp', weight: 2 },
  'Net': { cost: '1 gp', weight: 3 },
};

const PRICES_2024: Record<string, WeaponPrice> = {
  ...PRICES,
  Warhammer: { cost: '15 gp', weight: 5 },
  Musket: { cost: '500 gp', weight: 10 },
  Pistol: { cost: '250 gp', weight: 3 },
};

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

function weaponRecord(edition: ItemEdition, name: string, price: WeaponPrice): ItemRecord {
  const row = weaponByName(name);
  const shape = row ?? OUTSIDE_THE_TABLE[`${edition}:${name}`];
  const stats = weaponStats(name, RULES_EDITION[edition]);
  if (!shape || !stats) throw new Error(`${name} (${edition}) is not in the weapon table`);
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
    name: row?.name ?? name,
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
    ...Object.entries(PRICES).map(([name, price]) => weaponRecord('2014', name, price)),
    ...Object.entries(PRICES_2024)
      .filter(([name]) => weaponStats(name, 'srd2024'))
      .map(([name, price]) => weaponRecord('2024', name, price)),
  ];
  for (const edition of ['2014', '2024'] as const) {
    const names = new Set(records.filter((r) => r.edition === edition).map((r) => r.name));
    const missing = WEAPONS.filter((row) => !names.has(row.name) && !(edition === '2014' && WEAPONS_NOT_IN_2014.has(row.name)));
    if (missing.length > 0) throw new Error(`${edition} weapons lack ${missing.map((r) => r.name).join(', ')}`);
  }
  return records;
}
