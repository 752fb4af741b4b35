// Finding items in the item library the way the DM types them: any letter
// case, any word order, with or without punctuation, and by the other names an
// item is known by ("Padded" finds "Padded Armor", "crossbow, light" finds
// "Light Crossbow"). Pure, so the item browser and the inventory pickers share it.

import type { ItemRarity, ItemRecord, ItemType } from './items';
import type { SrdEdition } from './records';

/** Lower case, apostrophes dropped, other punctuation read as a space: "Alchemist's Fire (flask)" → "alchemists fire flask". "+" stays, for "+1". */
export function searchText(text: string): string {
  return text
    .toLowerCase()
    .replace(/['’]/g, '')
    .replace(/[^a-z0-9+]+/g, ' ')
    .trim();
}

/** The words of a query, as compared. */
export function searchWords(query: string): string[] {
  const text = searchText(query);
  return text === '' ? [] : text.split(' ');
}

type Named = Pick<ItemRecord, 'name' | 'aliases'>;

/** A word and its singular, so "torches" finds the Torch and "potions" the potions ("glass" stays whole). */
function wordForms(word: string): string[] {
  if (word.length <= 3 || !word.endsWith('s') || word.endsWith('ss')) return [word];
  return word.endsWith('es') ? [word, word.slice(0, -1), word.slice(0, -2)] : [word, word.slice(0, -1)];
}

/**
 * True when every word of the query is part of the item's name, or every word
 * is part of one of its other names; an empty query matches every item. A
 * query the name holds as it stands always matches.
 */
export function itemMatchesWords(item: Named, words: readonly string[]): boolean {
  if (words.length === 0) return true;
  const forms = words.map(wordForms);
  return [item.name, ...item.aliases].some((name) => {
    const text = searchText(name);
    return forms.every((options) => options.some((word) => text.includes(word)));
  });
}

export const itemMatchesSearch = (item: Named, query: string): boolean => itemMatchesWords(item, searchWords(query));

/** Under the session's active SRD edition, SRD items of the other rule set are hidden; the DM's own items ("SRD " in any letter case is SRD) never are. */
export function itemShownForEdition(item: Pick<ItemRecord, 'source' | 'edition'>, active: SrdEdition): boolean {
  if (active === 'both' || !item.source.toLowerCase().startsWith('srd ')) return true;
  return item.edition === active;
}

export interface ItemFilter {
  query: string;
  /** "" for every type. */
  type: ItemType | '';
  /** "" for any rarity. */
  rarity: Exclude<ItemRarity, ''> | '';
  edition: SrdEdition;
}

export const NO_ITEM_FILTER: ItemFilter = { query: '', type: '', rarity: '', edition: 'both' };

/** The items the browser shows for a filter, in library order. */
export function filterItems<T extends ItemRecord>(items: readonly T[], filter: ItemFilter): T[] {
  const words = searchWords(filter.query);
  return items.filter(
    (item) =>
      (filter.type === '' || item.item_type === filter.type) &&
      (filter.rarity === '' || item.rarity === filter.rarity) &&
      itemShownForEdition(item, filter.edition) &&
      itemMatchesWords(item, words),
  );
}
