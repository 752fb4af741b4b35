// The other names players look items up by. A DM who learned the 2014 rules
// types "Padded" and expects the 2024 "Padded Armor" too; a player with an
// older book asks for the Apparatus of Kwalish. The item search matches these
// like the name; word order and punctuation it handles by itself, so
// "crossbow, light" needs no entry here.
import type { ItemEdition, ItemRecord } from '../../../../frontend/protocol/items';

/**
 * Mundane items the 2024 rules name differently: [2014 name, 2024 name]. Each
 * is found by the other's name. Magic items carry their 2024 name in their
 * own rows.
 */
const RENAMED_IN_2024: readonly [string, string][] = [
  ['Padded', 'Padded Armor'],
  ['Leather', 'Leather Armor'],
  ['Studded Leather', 'Studded Leather Armor'],
  ['Hide', 'Hide Armor'],
  ['Half Plate', 'Half Plate Armor'],
  ['Splint', 'Splint Armor'],
  ['Plate', 'Plate Armor'],
  ['Crossbow Bolts (20)', 'Bolts (20)'],
  ['Blowgun Needles (50)', 'Needles (50)'],
  ['Acid (vial)', 'Acid'],
  ["Alchemist's Fire (flask)", "Alchemist's Fire"],
  ['Antitoxin (vial)', 'Antitoxin'],
  ['Ball Bearings (bag of 1,000)', 'Ball Bearings'],
  ['Caltrops (bag of 20)', 'Caltrops'],
  ['Chain (10 feet)', 'Chain'],
  ['Clothes, Costume', 'Costume'],
  ['Flask or Tankard', 'Flask'],
  ['Holy Water (flask)', 'Holy Water'],
  ['Ink (1 ounce bottle)', 'Ink'],
  ['Jug or Pitcher', 'Jug'],
  ['Ladder (10-foot)', 'Ladder'],
  ['Mirror, Steel', 'Mirror'],
  ['Oil (flask)', 'Oil'],
  ['Paper (one sheet)', 'Paper'],
  ['Parchment (one sheet)', 'Parchment'],
  ['Perfume (vial)', 'Perfume'],
  ['Poison, Basic (vial)', 'Poison, Basic'],
  ['Pole (10-foot)', 'Pole'],
  ['Rations (1 day)', 'Rations'],
  ['Robes', 'Robe'],
  ['Spikes, Iron (10)', 'Spikes, Iron'],
  ['Tent, Two-Person', 'Tent'],
];

/** Names from outside the SRD that players still use, given to the item of that name in every rule set that has it. */
const COMMON_SPELLINGS: readonly [string, string[]][] = [
  ['Plate', ['Plate Mail', 'Full Plate']],
  ['Plate Armor', ['Plate Mail', 'Full Plate']],
  ['Splint', ['Splint Mail']],
  ['Splint Armor', ['Splint Mail']],
  ['Hammer, Sledge', ['Sledgehammer']],
  ['Apparatus of the Crab', ['Apparatus of Kwalish']],
  ['Iron Bands of Binding', ['Iron Bands of Bilarro']],
  ['Iron Bands', ['Iron Bands of Bilarro']],
];

/**
 * The items with these tables' names added to their aliases. A table entry
 * naming no item stops the library from loading, so a renamed item cannot
 * silently lose its other name.
 */
export function withAliases(items: readonly ItemRecord[]): ItemRecord[] {
  const added = new Map<string, string[]>();
  const key = (edition: ItemEdition, name: string) => `${edition}:${name}`;
  const present = new Set(items.map((item) => key(item.edition, item.name)));
  const add = (edition: ItemEdition, name: string, aliases: string[]) => {
    const k = key(edition, name);
    if (!present.has(k)) throw new Error(`The alias table names "${name}" (${edition}), which is not in the library`);
    added.set(k, [...(added.get(k) ?? []), ...aliases]);
  };
  for (const [name2014, name2024] of RENAMED_IN_2024) {
    add('2014', name2014, [name2024]);
    add('2024', name2024, [name2014]);
  }
  for (const [name, spellings] of COMMON_SPELLINGS) {
    const editions = (['2014', '2024'] as const).filter((edition) => present.has(key(edition, name)));
    if (editions.length === 0) throw new Error(`The alias table names "${name}", which is not in the library`);
    for (const edition of editions) add(edition, name, spellings);
  }
  return items.map((item) => {
    const more = added.get(key(item.edition, item.name));
    return more ? { ...item, aliases: [...new Set([...item.aliases, ...more])] } : item;
  });
}
