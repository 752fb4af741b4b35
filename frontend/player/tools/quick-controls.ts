// The row of quick controls: which are offered, in the player's own order,
// and how a drop changes that order. The order lives in browser storage so a
// phone keeps it between sessions.
import { reorderIds } from '../../ui/logic';

export const QUICK_CONTROL_IDS = ['actions', 'character', 'quickref', 'notes', 'light'] as const;
export type QuickControlId = (typeof QUICK_CONTROL_IDS)[number];

export const QUICK_CONTROL_ORDER_KEY = 'corvane_player_quick_ctrl_order_v1';
export const QUICK_CONTROL_DRAG_TYPE = 'application/x-quick-ctrl';

export const QUICK_CONTROL_TITLES: Readonly<Record<QuickControlId, string>> = {
  actions: 'Actions Reference',
  character: 'My Character',
  quickref: 'Quick Reference (HP, spells, hit dice, death saves)',
  notes: 'Notes / journal',
  light: 'Light source',
};

export interface QuickControlFacts {
  characterLoaded: boolean;
  ownTokenKnown: boolean;
  /** How many light options the menu would offer ("No Light" included). */
  lightOptionCount: number;
}

/** The controls offered now, in default order. */
export function availableQuickControls(facts: QuickControlFacts): QuickControlId[] {
  return QUICK_CONTROL_IDS.filter((id) => {
    switch (id) {
      case 'actions':
        return true;
      case 'character':
      case 'quickref':
      case 'notes':
        return facts.characterLoaded;
      case 'light':
        return facts.ownTokenKnown && facts.lightOptionCount > 1;
    }
  });
}

export const isQuickControlId = (value: unknown): value is QuickControlId => (QUICK_CONTROL_IDS as readonly unknown[]).includes(value);

/** The stored order: known ids only, each once; anything unreadable reads as no order. */
export function parseStoredOrder(text: string | null): QuickControlId[] {
  if (text === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const ids: QuickControlId[] = [];
  for (const item of value) if (isQuickControlId(item) && !ids.includes(item)) ids.push(item);
  return ids;
}

/** The available ids by their place in the stored order; ids it lacks follow in default order. */
export function orderQuickControls(available: readonly QuickControlId[], stored: readonly QuickControlId[]): QuickControlId[] {
  const rank = (id: QuickControlId) => {
    const at = stored.indexOf(id);
    return at === -1 ? stored.length + QUICK_CONTROL_IDS.indexOf(id) : at;
  };
  return [...available].sort((a, b) => rank(a) - rank(b));
}

/**
 * The order after dropping `dragged` on `target`: the dragged id lands just
 * before the target. Null when nothing changes (a drop on itself, an id that is
 * not shown), so nothing is stored.
 */
export function droppedOrder(current: readonly QuickControlId[], dragged: string, target: QuickControlId): QuickControlId[] | null {
  if (!isQuickControlId(dragged)) return null;
  const next = reorderIds(current, dragged, target);
  return next === current ? null : [...next];
}

export interface OrderStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export function readQuickControlOrder(storage: OrderStorage | null): QuickControlId[] {
  try {
    return parseStoredOrder(storage?.getItem(QUICK_CONTROL_ORDER_KEY) ?? null);
  } catch {
    return [];
  }
}

/** Stores the order; a full or forbidden storage is ignored. */
export function writeQuickControlOrder(storage: OrderStorage | null, order: readonly QuickControlId[]): void {
  try {
    storage?.setItem(QUICK_CONTROL_ORDER_KEY, JSON.stringify(order));
  } catch {
    // The order simply is not remembered.
  }
}
