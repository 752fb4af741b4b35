// Builds item records with every field present, so each data module states
// only what its kind of item has.
import { blankItemRecord, type ItemEdition, type ItemRecord } from '../../../../frontend/protocol/items';

export const SOURCE: Record<ItemEdition, string> = { '2014': 'SRD 5.1', '2024': 'SRD 5.2' };

/** Lower case, words joined by "-": "Potion of Healing (Greater)" → "potion-of-healing-greater". */
export function itemSlug(name: string): string {
  return name
    .toLowerCase()
    .replace(/['’]/g, '')
    .replace(/\+/g, 'plus-')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

export type ItemFields = Partial<ItemRecord> & Pick<ItemRecord, 'name' | 'item_type' | 'edition'>;

export function itemRecord({ name, item_type, edition, ...fields }: ItemFields): ItemRecord {
  return { ...blankItemRecord(), id: `${edition}-${itemSlug(name)}`, name, item_type, edition, source: SOURCE[edition], ...fields };
}
