// The armour table: base AC, how much Dexterity counts, the Strength a wearer
// needs and whether it hampers Stealth. Both editions print the same numbers;
// only some names differ ("Padded" in 2014, "Padded Armor" in 2024).

export type ArmorCategory = 'light' | 'medium' | 'heavy' | 'shield';

export interface ArmorRow {
  /** The 2024 name. */
  name: string;
  /** The 2014 name where it differs. */
  name2014?: string;
  category: ArmorCategory;
  /** Base AC; a shield's bonus. */
  ac: number;
  /** Highest Dexterity modifier added: null for all of it, 0 for none. */
  dexCap: number | null;
  /** Strength score below which the wearer's speed drops by 10 feet. */
  strength: number | null;
  stealthDisadvantage: boolean;
}

const armor = (
  name: string,
  name2014: string | undefined,
  category: ArmorCategory,
  ac: number,
  strength: number | null,
  stealthDisadvantage: boolean,
): ArmorRow => ({
  name,
  ...(name2014 ? { name2014 } : {}),
  category,
  ac,
  dexCap: category === 'light' ? null : category === 'medium' ? 2 : 0,
  strength,
  stealthDisadvantage,
});

export const ARMOR: readonly ArmorRow[] = [
  armor('Padded Armor', 'Padded', 'light', 11, null, true),
  armor('Leather Armor', 'Leather', 'light', 11, null, false),
  armor('Studded Leather Armor', 'Studded Leather', 'light', 12, null, false),
  armor('Hide Armor', 'Hide', 'medium', 12, null, false),
  armor('Chain Shirt', undefined, 'medium', 13, null, false),
  armor('Scale Mail', undefined, 'medium', 14, null, true),
  armor('Breastplate', undefined, 'medium', 14, null, false),
  armor('Half Plate Armor', 'Half Plate', 'medium', 15, null, true),
  armor('Ring Mail', undefined, 'heavy', 14, null, true),
  armor('Chain Mail', undefined, 'heavy', 16, 13, true),
  armor('Splint Armor', 'Splint', 'heavy', 17, 15, true),
  armor('Plate Armor', 'Plate', 'heavy', 18, 15, true),
  armor('Shield', undefined, 'shield', 2, null, false),
];

/**
 * An armour by either edition's name, ignoring case and a trailing "Armor"
 * ("plate", "Plate Armor" and "PLATE" find the same row). Magic armour such as
 * "+1 Chain Mail" or "Chain Mail +1" is not matched: its numbers differ.
 */
export function armorByName(name: string): ArmorRow | undefined {
  const key = (text: string) => text.trim().toLowerCase().replace(/\s+armou?r$/, '');
  const wanted = key(name);
  if (wanted === '') return undefined;
  return ARMOR.find((row) => key(row.name) === wanted || (row.name2014 !== undefined && key(row.name2014) === wanted));
}
