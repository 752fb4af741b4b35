// The item library: every SRD item of both editions, assembled and checked
// once. A broken entry stops the server at start rather than reaching a client.
import { itemRecordProblem, type ItemRecord } from '../../../../frontend/protocol/items';
import { withAliases } from './aliases';
import { armorRecords } from './armor';
import { gearRecords } from './gear';
import { magicItemRecords } from './magic';
import { weaponRecords } from './weapons';

export class ItemLibraryError extends Error {}

/**
 * Checks a whole library: each record sound, ids unique, names unique within
 * an edition, and no alias that is another item's name in the same edition
 * (searching for that item would bring up the wrong one too).
 */
export function checkItemLibrary(items: readonly ItemRecord[]): void {
  const ids = new Set<string>();
  const names = new Set<string>();
  for (const item of items) {
    const problem = itemRecordProblem(item);
    if (problem) throw new ItemLibraryError(`Item "${item.name}" (${item.edition}): ${problem}`);
    if (ids.has(item.id)) throw new ItemLibraryError(`Item id ${item.id} is used twice`);
    const key = `${item.edition}:${item.name.toLowerCase()}`;
    if (names.has(key)) throw new ItemLibraryError(`Item "${item.name}" appears twice in the ${item.edition} rules`);
    ids.add(item.id);
    names.add(key);
  }
  for (const item of items) {
    const taken = item.aliases.find((alias) => names.has(`${item.edition}:${alias.toLowerCase()}`));
    if (taken) throw new ItemLibraryError(`Item "${item.name}" (${item.edition}) has the alias "${taken}", another item's name`);
  }
}

let library: { items: readonly ItemRecord[]; json: string } | undefined;

function load() {
  if (!library) {
    const items = withAliases([...armorRecords(), ...weaponRecords(), ...gearRecords(), ...magicItemRecords()]);
    checkItemLibrary(items);
    library = { items: Object.freeze(items.map((item) => Object.freeze(item))), json: JSON.stringify(items) };
  }
  return library;
}

export const itemLibrary = (): readonly ItemRecord[] => load().items;

/** The library as the JSON text the API answers with, made once. */
export const itemLibraryJson = (): string => load().json;
