// The item library request. A library that cannot be loaded counts as empty,
// so the pickers and the Items tab keep working.

import { requestJson, type RequestOptions } from './http';
import { isItemRecord, type ItemRecord } from './items';

/** The whole item library; a failed request or an answer that is not a list gives an empty list. */
export async function listItemLibrary(options: RequestOptions = {}): Promise<ItemRecord[]> {
  const result = await requestJson('/api/item-library', options);
  if (!result.ok || !Array.isArray(result.data)) return [];
  return result.data.filter(isItemRecord);
}
