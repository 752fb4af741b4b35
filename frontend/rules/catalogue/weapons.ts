// Weapons with their categories, mastery properties and each edition's
// numbers (damage, type, properties), and the expansion of a weapon
// proficiency text list into weapon names.

import { splitTextList } from '../creature';

export type WeaponCategory = 'Simple' | 'Martial';
export type WeaponKind = 'Melee' | 'Ranged';
export const MASTERY_PROPERTIES = ['Cleave', 'Graze', 'Nick', 'Push', 'Sap', 'Slow', 'Topple', 'Vex'] as const;
export type MasteryProperty = (typeof MASTERY_PROPERTIES)[number];

export type WeaponDamageType = 'Bludgeoning' | 'Piercing' | 'Slashing';
export type AmmunitionKind = 'Arrow' | 'Bolt' | 'Bullet' | 'Needle';

/** Normal and long range in feet. */
export interface WeaponRange {
  normal: number;
  long: number;
}

/** One weapon's numbers under one edition's rules. */
export interface WeaponStats {
  /** Dice text, or "1" for the blowgun's fixed damage; "" for a weapon that deals none (the 2014 net). */
  damage: string;
  damageType: WeaponDamageType | null;
  finesse: boolean;
  light: boolean;
  heavy: boolean;
  reach: boolean;
  loading: boolean;
  /** "unless mounted": the 2024 lance needs two hands only when its wielder is not mounted. */
  twoHanded: boolean | 'unless mounted';
  /** The two-handed damage die of a versatile weapon. */
  versatile: string | null;
  thrown: WeaponRange | null;
  /** The 2024 rules name the ammunition each weapon fires; the 2014 rules do not. */
  ammunition: (WeaponRange & { kind?: AmmunitionKind }) | null;
  /** The 2014 "Special" property (lance, net). */
  special: boolean;
}

export interface WeaponRow {
  name: string;
  category: WeaponCategory;
  kind: WeaponKind;
  mastery: MasteryProperty;
  /** Numbers by edition; a weapon absent from an edition (firearms in 2014) has no entry. */
  stats: { srd2014?: WeaponStats; srd2024: WeaponStats };
}

type WeaponEdition = keyof WeaponRow['stats'];

// Property notation of the stat lines below, as the books print it: "F" finesse, "L" light,
// "H" heavy, "R" reach, "Lo" loading, "2H" two-handed, "2H*" two-handed unless mounted,
// "S" special, "V1d8" versatile, "T20/60" thrown, "A80/320" ammunition, "A80/320:Arrow".
function stats(damage: string, type: WeaponDamageType | null, notation = ''): WeaponStats {
  const result: WeaponStats = {
    damage, damageType: type, finesse: false, light: false, heavy: false, reach: false, loading: false,
    twoHanded: false, versatile: null, thrown: null, ammunition: null, special: false,
  };
  for (const token of notation.split(' ').filter((t) => t !== '')) {
    const range = /^([TA])(\d+)\/(\d+)(?::(\w+))?$/.exec(token);
    if (range) {
      const value = { normal: Number(range[2]), long: Number(range[3]) };
      if (range[1] === 'T') result.thrown = value;
      else result.ammunition = range[4] ? { ...value, kind: range[4] as AmmunitionKind } : value;
    } else if (token.startsWith('V')) result.versatile = token.slice(1);
    else if (token === 'F') result.finesse = true;
    else if (token === 'L') result.light = true;
    else if (token === 'H') result.heavy = true;
    else if (token === 'R') result.reach = true;
    else if (token === 'Lo') result.loading = true;
    else if (token === '2H') result.twoHanded = true;
    else if (token === '2H*') result.twoHanded = 'unless mounted';
    else if (token === 'S') result.special = true;
    else throw new Error(`unknown weapon property ${token}`);
  }
  return result;
}

const B = 'Bludgeoning';
const P = 'Piercing';
const S = 'Slashing';

/** Both editions print the same numbers unless a 2014 line is given. */
const row = (
  name: string,
  category: WeaponCategory,
  kind: WeaponKind,
  mastery: MasteryProperty,
  srd2024: WeaponStats,
  srd2014: WeaponStats | null = srd2024,
): WeaponRow => ({ name, category, kind, mastery, stats: srd2014 ? { srd2014, srd2024 } : { srd2024 } });

export const WEAPONS: readonly WeaponRow[] = [
  row('Club', 'Simple', 'Melee', 'Slow', stats('1d4', B, 'L')),
  row('Dagger', 'Simple', 'Melee', 'Nick', stats('1d4', P, 'F L T20/60')),
  row('Greatclub', 'Simple', 'Melee', 'Push', stats('1d8', B, '2H')),
  row('Handaxe', 'Simple', 'Melee', 'Vex', stats('1d6', S, 'L T20/60')),
  row('Javelin', 'Simple', 'Melee', 'Slow', stats('1d6', P, 'T30/120')),
  row('Light Hammer', 'Simple', 'Melee', 'Nick', stats('1d4', B, 'L T20/60')),
  row('Mace', 'Simple', 'Melee', 'Sap', stats('1d6', B)),
  row('Quarterstaff', 'Simple', 'Melee', 'Topple', stats('1d6', B, 'V1d8')),
  row('Sickle', 'Simple', 'Melee', 'Nick', stats('1d4', S, 'L')),
  row('Spear', 'Simple', 'Melee', 'Sap', stats('1d6', P, 'T20/60 V1d8')),
  row('Dart', 'Simple', 'Ranged', 'Vex', stats('1d4', P, 'F T20/60')),
  row('Light Crossbow', 'Simple', 'Ranged', 'Slow', stats('1d8', P, 'A80/320:Bolt Lo 2H'), stats('1d8', P, 'A80/320 Lo 2H')),
  row('Shortbow', 'Simple', 'Ranged', 'Vex', stats('1d6', P, 'A80/320:Arrow 2H'), stats('1d6', P, 'A80/320 2H')),
  row('Sling', 'Simple', 'Ranged', 'Slow', stats('1d4', B, 'A30/120:Bullet'), stats('1d4', B, 'A30/120')),
  row('Battleaxe', 'Martial', 'Melee', 'Topple', stats('1d8', S, 'V1d10')),
  row('Flail', 'Martial', 'Melee', 'Sap', stats('1d8', B)),
  row('Glaive', 'Martial', 'Melee', 'Graze', stats('1d10', S, 'H R 2H')),
  row('Greataxe', 'Martial', 'Melee', 'Cleave', stats('1d12', S, 'H 2H')),
  row('Greatsword', 'Martial', 'Melee', 'Graze', stats('2d6', S, 'H 2H')),
  row('Halberd', 'Martial', 'Melee', 'Cleave', stats('1d10', S, 'H R 2H')),
  row('Lance', 'Martial', 'Melee', 'Topple', stats('1d10', P, 'H R 2H*'), stats('1d12', P, 'R S')),
  row('Longsword', 'Martial', 'Melee', 'Sap', stats('1d8', S, 'V1d10')),
  row('Maul', 'Martial', 'Melee', 'Topple', stats('2d6', B, 'H 2H')),
  row('Morningstar', 'Martial', 'Melee', 'Sap', stats('1d8', P)),
  row('Pike', 'Martial', 'Melee', 'Push', stats('1d10', P, 'H R 2H')),
  row('Rapier', 'Martial', 'Melee', 'Vex', stats('1d8', P, 'F')),
  row('Scimitar', 'Martial', 'Melee', 'Nick', stats('1d6', S, 'F L')),
  row('Shortsword', 'Martial', 'Melee', 'Vex', stats('1d6', P, 'F L')),
  row('Trident', 'Martial', 'Melee', 'Topple', stats('1d8', P, 'T20/60 V1d10'), stats('1d6', P, 'T20/60 V1d8')),
  row('Warhammer', 'Martial', 'Melee', 'Push', stats('1d8', B, 'V1d10')),
  row('War Pick', 'Martial', 'Melee', 'Sap', stats('1d8', P, 'V1d10'), stats('1d8', P)),
  row('Whip', 'Martial', 'Melee', 'Slow', stats('1d4', S, 'F R')),
  row('Blowgun', 'Martial', 'Ranged', 'Vex', stats('1', P, 'A25/100:Needle Lo'), stats('1', P, 'A25/100 Lo')),
  row('Hand Crossbow', 'Martial', 'Ranged', 'Vex', stats('1d6', P, 'A30/120:Bolt L Lo'), stats('1d6', P, 'A30/120 L Lo')),
  row('Heavy Crossbow', 'Martial', 'Ranged', 'Push', stats('1d10', P, 'A100/400:Bolt H Lo 2H'), stats('1d10', P, 'A100/400 H Lo 2H')),
  row('Longbow', 'Martial', 'Ranged', 'Slow', stats('1d8', P, 'A150/600:Arrow H 2H'), stats('1d8', P, 'A150/600 H 2H')),
  // Firearms are SRD weapons only from the 2024 rules on.
  row('Musket', 'Martial', 'Ranged', 'Slow', stats('1d12', P, 'A40/120:Bullet Lo 2H'), null),
  row('Pistol', 'Martial', 'Ranged', 'Vex', stats('1d10', P, 'A30/90:Bullet Lo'), null),
];

/**
 * The 2014 net: a martial ranged weapon of that edition's table that the
 * 2024 rules made adventuring gear. Kept apart so that the weapon table (and
 * everything that expands categories from it) follows the 2024 list.
 */
export const NET_2014: Readonly<{ name: string; category: WeaponCategory; kind: WeaponKind; stats: WeaponStats }> = {
  name: 'Net', category: 'Martial', kind: 'Ranged', stats: stats('', null, 'S T5/15'),
};

export function weaponByName(name: string): WeaponRow | undefined {
  const wanted = name.trim().toLowerCase();
  return WEAPONS.find((w) => w.name.toLowerCase() === wanted);
}

/** A weapon's numbers under an edition's rules; the 2014 net included. Undefined when the edition has no such weapon. */
export function weaponStats(name: string, edition: WeaponEdition): WeaponStats | undefined {
  const weapon = weaponByName(name);
  if (weapon) return weapon.stats[edition];
  return edition === 'srd2014' && name.trim().toLowerCase() === 'net' ? NET_2014.stats : undefined;
}

const rangeText = (r: WeaponRange) => `${r.normal}/${r.long}`;

/** The property list as the edition's weapon table prints it: "Finesse, Light, Thrown (Range 20/60)". */
export function weaponPropertiesText(stats: WeaponStats, edition: WeaponEdition): string {
  const parts: string[] = [];
  if (stats.ammunition) {
    const kind = edition === 'srd2024' && stats.ammunition.kind ? `; ${stats.ammunition.kind}` : '';
    parts.push(`Ammunition (Range ${rangeText(stats.ammunition)}${kind})`);
  }
  if (stats.finesse) parts.push('Finesse');
  if (stats.heavy) parts.push('Heavy');
  if (stats.light) parts.push('Light');
  if (stats.loading) parts.push('Loading');
  if (stats.reach) parts.push('Reach');
  if (stats.special) parts.push('Special');
  if (stats.thrown) parts.push(`Thrown (Range ${rangeText(stats.thrown)})`);
  if (stats.twoHanded === true) parts.push('Two-Handed');
  if (stats.twoHanded === 'unless mounted') parts.push('Two-Handed (unless mounted)');
  if (stats.versatile) parts.push(`Versatile (${stats.versatile})`);
  return parts.join(', ');
}

const namesOf = (category: WeaponCategory) => WEAPONS.filter((w) => w.category === category).map((w) => w.name);

type QualifyingProperty = 'finesse' | 'light' | 'heavy' | 'reach' | 'loading' | 'thrown' | 'versatile';
const QUALIFYING_PROPERTIES: readonly QualifyingProperty[] = ['finesse', 'light', 'heavy', 'reach', 'loading', 'thrown', 'versatile'];

function hasProperty(stats: WeaponStats, property: QualifyingProperty): boolean {
  if (property === 'thrown') return stats.thrown !== null;
  if (property === 'versatile') return stats.versatile !== null;
  return stats[property];
}

/**
 * The weapons of a qualified category such as "Martial (Finesse or Light)" or
 * "Martial weapons with the Light property": those of the category with any
 * of the named properties (by the 2024 table, where these qualifiers come
 * from). Undefined when the qualifier names no known property.
 */
function qualifiedNames(category: WeaponCategory, qualifier: string): string[] | undefined {
  const words = qualifier.toLowerCase().split(/[^a-z]+/);
  const wanted = QUALIFYING_PROPERTIES.filter((p) => words.includes(p));
  if (wanted.length === 0) return undefined;
  return WEAPONS.filter((w) => w.category === category && wanted.some((p) => hasProperty(w.stats.srd2024, p))).map((w) => w.name);
}

/**
 * The weapon names a `weapon_proficiencies` text list covers. A category
 * qualified by properties ("Martial (Light)") covers exactly the weapons of
 * the category with one of them; any other text that begins with a category
 * covers the whole category.
 */
export function expandWeaponProficiencies(text: string): Set<string> {
  const names = new Set<string>();
  for (const item of splitTextList(text)) {
    const lower = item.toLowerCase();
    const category: WeaponCategory | undefined = lower.startsWith('simple') ? 'Simple' : lower.startsWith('martial') ? 'Martial' : undefined;
    if (category) {
      const rest = lower.slice(category.length).replace(/^\s*weapons?\b/, '');
      (qualifiedNames(category, rest) ?? namesOf(category)).forEach((n) => names.add(n));
    } else {
      const weapon = weaponByName(lower);
      if (weapon) names.add(weapon.name);
    }
  }
  return names;
}

/**
 * The ability a weapon attacks with: Dexterity for a ranged weapon, Strength
 * for a melee one (thrown or not), the better of the two for a finesse weapon.
 */
export function weaponAttackAbility(
  row: Pick<WeaponRow, 'kind'>,
  stats: Pick<WeaponStats, 'finesse'>,
  modifiers: { STR: number; DEX: number },
): 'STR' | 'DEX' {
  if (stats.finesse) return modifiers.DEX > modifiers.STR ? 'DEX' : 'STR';
  return row.kind === 'Ranged' ? 'DEX' : 'STR';
}
