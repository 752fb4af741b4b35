// Weapons with their categories and mastery properties, and the expansion of
// a weapon proficiency text list into weapon names.

import { splitTextList } from '../creature';

export type WeaponCategory = 'Simple' | 'Martial';
export type WeaponKind = 'Melee' | 'Ranged';
export const MASTERY_PROPERTIES = ['Cleave', 'Graze', 'Nick', 'Push', 'Sap', 'Slow', 'Topple', 'Vex'] as const;
export type MasteryProperty = (typeof MASTERY_PROPERTIES)[number];

export interface WeaponRow {
  name: string;
  category: WeaponCategory;
  kind: WeaponKind;
  mastery: MasteryProperty;
}

const row = (name: string, category: WeaponCategory, kind: WeaponKind, mastery: MasteryProperty): WeaponRow => ({
  name, category, kind, mastery,
});

export const WEAPONS: readonly WeaponRow[] = [
  row('Club', 'Simple', 'Melee', 'Slow'),
  row('Dagger', 'Simple', 'Melee', 'Nick'),
  row('Greatclub', 'Simple', 'Melee', 'Push'),
  row('Handaxe', 'Simple', 'Melee', 'Vex'),
  row('Javelin', 'Simple', 'Melee', 'Slow'),
  row('Light Hammer', 'Simple', 'Melee', 'Nick'),
  row('Mace', 'Simple', 'Melee', 'Sap'),
  row('Quarterstaff', 'Simple', 'Melee', 'Topple'),
  row('Sickle', 'Simple', 'Melee', 'Nick'),
  row('Spear', 'Simple', 'Melee', 'Sap'),
  row('Dart', 'Simple', 'Ranged', 'Vex'),
  row('Light Crossbow', 'Simple', 'Ranged', 'Slow'),
  row('Shortbow', 'Simple', 'Ranged', 'Vex'),
  row('Sling', 'Simple', 'Ranged', 'Slow'),
  row('Battleaxe', 'Martial', 'Melee', 'Topple'),
  row('Flail', 'Martial', 'Melee', 'Sap'),
  row('Glaive', 'Martial', 'Melee', 'Graze'),
  row('Greataxe', 'Martial', 'Melee', 'Cleave'),
  row('Greatsword', 'Martial', 'Melee', 'Graze'),
  row('Halberd', 'Martial', 'Melee', 'Cleave'),
  row('Lance', 'Martial', 'Melee', 'Topple'),
  row('Longsword', 'Martial', 'Melee', 'Sap'),
  row('Maul', 'Martial', 'Melee', 'Topple'),
  row('Morningstar', 'Martial', 'Melee', 'Sap'),
  row('Pike', 'Martial', 'Melee', 'Push'),
  row('Rapier', 'Martial', 'Melee', 'Vex'),
  row('Scimitar', 'Martial', 'Melee', 'Nick'),
  row('Shortsword', 'Martial', 'Melee', 'Vex'),
  row('Trident', 'Martial', 'Melee', 'Topple'),
  row('Warhammer', 'Martial', 'Melee', 'Push'),
  row('War Pick', 'Martial', 'Melee', 'Sap'),
  row('Whip', 'Martial', 'Melee', 'Slow'),
  row('Blowgun', 'Martial', 'Ranged', 'Vex'),
  row('Hand Crossbow', 'Martial', 'Ranged', 'Vex'),
  row('Heavy Crossbow', 'Martial', 'Ranged', 'Push'),
  row('Longbow', 'Martial', 'Ranged', 'Slow'),
  row('Musket', 'Martial', 'Ranged', 'Slow'),
  row('Pistol', 'Martial', 'Ranged', 'Vex'),
];

export function weaponByName(name: string): WeaponRow | undefined {
  const wanted = name.trim().toLowerCase();
  return WEAPONS.find((w) => w.name.toLowerCase() === wanted);
}

const namesOf = (category: WeaponCategory) => WEAPONS.filter((w) => w.category === category).map((w) => w.name);

/**
 * The weapon names a `weapon_proficiencies` text list covers. Qualified
 * categories such as "Martial (Light)" count as the whole category.
 */
export function expandWeaponProficiencies(text: string): Set<string> {
  const names = new Set<string>();
  for (const item of splitTextList(text)) {
    const lower = item.toLowerCase();
    if (lower.startsWith('simple')) namesOf('Simple').forEach((n) => names.add(n));
    else if (lower.startsWith('martial')) namesOf('Martial').forEach((n) => names.add(n));
    else {
      const weapon = weaponByName(lower);
      if (weapon) names.add(weapon.name);
    }
  }
  return names;
}
