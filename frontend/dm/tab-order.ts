// The side panel's built-in tabs and the order the DM dragged them into,
// remembered per device. Plugin tabs are never stored: they follow the
// built-in ones in the plugin registry's order.
import { readItem, writeItem, type KeyValueStore } from '../app/storage';
import { reorderIds } from '../ui/logic';

export const BUILT_IN_TABS = [
  { id: 'map', label: 'Map' },
  { id: 'library', label: 'Library' },
  { id: 'terrain', label: 'Terrain' },
  { id: 'spells', label: 'Spells' },
  { id: 'items', label: 'Items' },
  { id: 'origins', label: 'Origins' },
  { id: 'tokens', label: 'Tokens' },
  { id: 'markers', label: 'Markers' },
  { id: 'treasure', label: 'Treasure' },
  { id: 'handouts', label: 'Handouts' },
  { id: 'session', label: 'Session' },
] as const;

export type BuiltInTabId = (typeof BUILT_IN_TABS)[number]['id'];

export const TAB_ORDER_KEY = 'corvane_dm_panel_tab_order';
// Tabs dragged in the bar carry this type; drops without it are not tab moves.
export const TAB_DRAG_TYPE = 'application/x-dm-tab';

const DEFAULT_ORDER: readonly BuiltInTabId[] = BUILT_IN_TABS.map((t) => t.id);
const isBuiltIn = (id: unknown): id is BuiltInTabId => typeof id === 'string' && (DEFAULT_ORDER as readonly string[]).includes(id);

/**
 * The stored order, cleaned: known ids in stored order (once each), then every
 * missing one in default order; the Session tab always last.
 */
export function tabOrderFrom(stored: unknown): readonly BuiltInTabId[] {
  const kept = Array.isArray(stored) ? [...new Set(stored.filter(isBuiltIn))] : [];
  const order = [...kept, ...DEFAULT_ORDER.filter((id) => !kept.includes(id))];
  return [...order.filter((id) => id !== 'session'), 'session'];
}

export function loadTabOrder(store: KeyValueStore | null): readonly BuiltInTabId[] {
  const text = readItem(store, TAB_ORDER_KEY);
  try {
    return tabOrderFrom(text === null ? null : JSON.parse(text));
  } catch {
    return tabOrderFrom(null);
  }
}

/** The order after a drag; stored when it changed. */
export function moveTab(
  store: KeyValueStore | null,
  order: readonly BuiltInTabId[],
  dragged: string,
  target: string,
): readonly BuiltInTabId[] {
  if (!isBuiltIn(dragged) || !isBuiltIn(target)) return order;
  const next = reorderIds(order, dragged, target);
  if (next !== order) writeItem(store, TAB_ORDER_KEY, JSON.stringify(next));
  return next;
}
