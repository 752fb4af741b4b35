// The sessions this device has used, so a returning user resumes with one click.
import { readItem, writeItem, type KeyValueStore } from './storage';

export const KNOWN_SESSIONS_KEY = 'corvane_known_sessions';

export interface PlayerEntry {
  id: string;
  type: 'player';
  code: string;
  lastUsedAt: number;
  playerName: string;
  creatureId: number | string;
  creatureName: string | null;
  creatureImagePath: string | null;
}

export interface GmEntry {
  id: string;
  type: 'gm';
  code: string;
  lastUsedAt: number;
  pass: string;
  sessionName: string | null;
}

export type KnownSession = PlayerEntry | GmEntry;

export interface KnownSessions {
  version: 1;
  entries: KnownSession[];
}

/** What a caller stores: the list adds `id` and `lastUsedAt`. */
export type NewPlayerEntry = Omit<PlayerEntry, 'id' | 'lastUsedAt'>;
export type NewGmEntry = Omit<GmEntry, 'id' | 'lastUsedAt'>;
export type NewEntry = NewPlayerEntry | NewGmEntry;

const empty = (): KnownSessions => ({ version: 1, entries: [] });

/** Anything but a version 1 value with an entries list counts as empty. */
export function parseKnownSessions(text: string | null): KnownSessions {
  if (text === null) return empty();
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return empty();
  }
  if (typeof value !== 'object' || value === null) return empty();
  const { version, entries } = value as { version?: unknown; entries?: unknown };
  if (version !== 1 || !Array.isArray(entries)) return empty();
  return { version: 1, entries: entries.filter(isEntry) };
}

function isEntry(value: unknown): value is KnownSession {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Partial<KnownSession>;
  if (typeof entry.id !== 'string' || typeof entry.code !== 'string') return false;
  if (entry.type === 'player') return typeof entry.playerName === 'string' && entry.creatureId !== undefined;
  return entry.type === 'gm';
}

export function newEntryId(random: () => number = Math.random, now: () => number = Date.now): string {
  return random().toString(36).slice(2) + now().toString(36);
}

function sameIdentity(a: KnownSession, b: NewEntry): boolean {
  if (a.type !== b.type || a.code !== b.code) return false;
  if (a.type === 'player' && b.type === 'player') {
    return a.playerName === b.playerName && String(a.creatureId) === String(b.creatureId);
  }
  return true;
}

/**
 * Adds an entry, or replaces the one with the same identity (keeping its id);
 * either way the entry is stamped as used now.
 */
export function rememberEntry(list: KnownSessions, entry: NewEntry, now: number, makeId: () => string = () => newEntryId()): KnownSessions {
  const existing = list.entries.find((e) => sameIdentity(e, entry));
  const stored = { ...entry, id: existing?.id ?? makeId(), lastUsedAt: now } as KnownSession;
  return {
    version: 1,
    entries: existing ? list.entries.map((e) => (e === existing ? stored : e)) : [...list.entries, stored],
  };
}

export function forgetEntry(list: KnownSessions, id: string): KnownSessions {
  return { version: 1, entries: list.entries.filter((e) => e.id !== id) };
}

const newestFirst = (a: KnownSession, b: KnownSession) => b.lastUsedAt - a.lastUsedAt;

export function playerEntries(list: KnownSessions): PlayerEntry[] {
  return list.entries.filter((e): e is PlayerEntry => e.type === 'player').sort(newestFirst);
}

export function gmEntries(list: KnownSessions): GmEntry[] {
  return list.entries.filter((e): e is GmEntry => e.type === 'gm').sort(newestFirst);
}

export function loadKnownSessions(store: KeyValueStore | null): KnownSessions {
  return parseKnownSessions(readItem(store, KNOWN_SESSIONS_KEY));
}

export function saveKnownSessions(store: KeyValueStore | null, list: KnownSessions): void {
  writeItem(store, KNOWN_SESSIONS_KEY, JSON.stringify(list));
}
