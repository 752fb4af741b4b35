// The Session tab's sections and which of them the DM folded away, stored per
// device as {section id: collapsed}.
import { readItem, writeItem, type KeyValueStore } from '../../app/storage';
import { isPlainObject } from '../../shared/coerce';

export const SECTION_COLLAPSED_KEY = 'corvane_session_section_collapsed_v1';

export const SESSION_SECTIONS = [
  { id: 'session_info', title: 'Session Info', startsOpen: true },
  { id: 'connected_players', title: 'Connected Players', startsOpen: true },
  { id: 'split_the_party', title: 'Split the Party', startsOpen: false },
  { id: 'dice_reference', title: 'Quick Dice Reference', startsOpen: true },
  { id: 'ai_integration', title: 'AI Integration', startsOpen: false },
  { id: 'plugins', title: 'Plugins', startsOpen: true },
] as const;
export type SectionId = (typeof SESSION_SECTIONS)[number]['id'];

export type CollapsedMap = Readonly<Record<string, boolean>>;

/** The stored object; anything unreadable counts as nothing stored. Non-boolean members are dropped. */
export function readCollapsed(store: KeyValueStore | null): CollapsedMap {
  const text = readItem(store, SECTION_COLLAPSED_KEY);
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    if (!isPlainObject(value)) return {};
    return Object.fromEntries(Object.entries(value).filter(([, v]) => typeof v === 'boolean')) as CollapsedMap;
  } catch {
    return {};
  }
}

export function sectionOpen(collapsed: CollapsedMap, id: SectionId): boolean {
  if (Object.hasOwn(collapsed, id)) return !collapsed[id];
  return SESSION_SECTIONS.find((s) => s.id === id)?.startsOpen ?? true;
}

/** Flips one section; every other stored state stays as it was. */
export function toggleSection(collapsed: CollapsedMap, id: SectionId): CollapsedMap {
  return { ...collapsed, [id]: sectionOpen(collapsed, id) };
}

export function writeCollapsed(store: KeyValueStore | null, collapsed: CollapsedMap): void {
  writeItem(store, SECTION_COLLAPSED_KEY, JSON.stringify(collapsed));
}
