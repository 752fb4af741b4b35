// The sessions this device has used, so a returning user resumes with one click.
// A GM entry keeps no password: resuming relies on the DM's HttpOnly proof of
// login, which the game server issued when the password was checked.
import { isPlainObject } from '../shared/coerce';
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

/** Anything but a version 1 value with an entries list counts as empty. */
export function parseKnownSessions(text: string | null): KnownSessions {
  return { version: 1, entries: storedEntries(text).flatMap(readEntry) };
}

/** The raw entries of a stored version 1 list; none for anything else. */
function storedEntries(text: string | null): unknown[] {
  let value: unknown;
  try {
    value = JSON.parse(text ?? 'null');
  } catch {
    return [];
  }
  return isPlainObject(value) && value.version === 1 && Array.isArray(value.entries) ? value.entries : [];
}

/** The entry, or nothing when it is malformed. A GM entry is rebuilt field by field, so a stored password stays behind. */
function readEntry(value: unknown): KnownSession[] {
  if (!isPlainObject(value) || typeof value.id !== 'string' || typeof value.code !== 'string') return [];
  if (value.type === 'player') {
    return typeof value.playerName === 'string' && value.creatureId !== undefined ? [value as unknown as PlayerEntry] : [];
  }
  if (value.type !== 'gm') return [];
  return [
    {
      id: value.id,
      type: 'gm',
      code: value.code,
      lastUsedAt: typeof value.lastUsedAt === 'number' ? value.lastUsedAt : 0,
      sessionName: typeof value.sessionName === 'string' ? value.sessionName : null,
    },
  ];
}

/**
 * The DM passwords that GM entries stored by earlier versions still carry, by
 * entry id; the stored list is rewritten without them at once. Each serves one
 * resume of its entry, from memory; empty passwords are dropped.
 */
export function takeLegacyPasswords(store: KeyValueStore | null): Map<string, string> {
  const text = readItem(store, KNOWN_SESSIONS_KEY);
  const passwords = new Map<string, string>();
  let carried = false;
  for (const entry of storedEntries(text)) {
    if (!isPlainObject(entry) || entry.type !== 'gm' || !('pass' in entry)) continue;
    carried = true;
    if (typeof entry.pass === 'string' && entry.pass !== '' && typeof entry.id === 'string') passwords.set(entry.id, entry.pass);
  }
  if (carried) saveKnownSessions(store, parseKnownSessions(text));
  return passwords;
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
