import { describe, expect, it } from 'vitest';
import {
  forgetEntry,
  gmEntries,
  KNOWN_SESSIONS_KEY,
  loadKnownSessions,
  newEntryId,
  parseKnownSessions,
  playerEntries,
  rememberEntry,
  saveKnownSessions,
  takeLegacyPasswords,
  type KnownSessions,
  type NewEntry,
} from './knownSessions';
import type { KeyValueStore } from './storage';

const player = (code: string, playerName: string, creatureId: number): NewEntry => ({
  type: 'player',
  code,
  playerName,
  creatureId,
  creatureName: null,
  creatureImagePath: null,
});
const gm = (code: string, sessionName: string | null = null): NewEntry => ({ type: 'gm', code, sessionName });

function mapStore(initial: Record<string, string> = {}, failWrites = false): KeyValueStore & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k) => data.get(k) ?? null,
    setItem: (k, v) => {
      if (failWrites) throw new Error('QuotaExceededError');
      data.set(k, v);
    },
    removeItem: (k) => void data.delete(k),
  };
}

describe('reading the known sessions list', () => {
  const stored = { id: 'a', type: 'gm', code: 'ABC123', lastUsedAt: 5, sessionName: 'Mines' };
  it.each([
    ['nothing stored', null, 0],
    ['text that is not JSON', '{oops', 0],
    ['JSON that is not an object', '"hello"', 0],
    ['version 2', JSON.stringify({ version: 2, entries: [stored] }), 0],
    ['no entries list', JSON.stringify({ version: 1 }), 0],
    ['entries that are not a list', JSON.stringify({ version: 1, entries: {} }), 0],
    ['a version 1 list', JSON.stringify({ version: 1, entries: [stored] }), 1],
    ['a list with a malformed entry', JSON.stringify({ version: 1, entries: [stored, { type: 'gm' }, 7] }), 1],
  ])('%s gives %i entries', (_name, text, count) => {
    const list = parseKnownSessions(text);
    expect(list.version).toBe(1);
    expect(list.entries).toHaveLength(count);
  });
});

describe('remembering entries', () => {
  // steps: [entry to store, time]; expected: what the list holds afterwards, oldest id first
  const cases: Array<[string, Array<[NewEntry, number]>, Array<[string, number]>]> = [
    ['one player', [[player('ABC', 'Ann', 1), 10]], [['player ABC Ann 1', 10]]],
    [
      'the same player and character twice keeps one entry, newer',
      [
        [player('ABC', 'Ann', 1), 10],
        [player('ABC', 'Ann', 1), 20],
      ],
      [['player ABC Ann 1', 20]],
    ],
    [
      'another character of the same player is a second entry',
      [
        [player('ABC', 'Ann', 1), 10],
        [player('ABC', 'Ann', 2), 20],
      ],
      [
        ['player ABC Ann 1', 10],
        ['player ABC Ann 2', 20],
      ],
    ],
    [
      'another player name is a second entry',
      [
        [player('ABC', 'Ann', 1), 10],
        [player('ABC', 'Bob', 1), 20],
      ],
      [
        ['player ABC Ann 1', 10],
        ['player ABC Bob 1', 20],
      ],
    ],
    [
      'a GM login to the same code replaces the old one, session name and all',
      [
        [gm('ABC', 'Old Keep'), 10],
        [gm('ABC', 'New Keep'), 20],
      ],
      [['gm ABC New Keep', 20]],
    ],
    [
      'a GM login and a player entry of one code are separate',
      [
        [gm('ABC', 'Keep'), 10],
        [player('ABC', 'Ann', 1), 20],
      ],
      [
        ['gm ABC Keep', 10],
        ['player ABC Ann 1', 20],
      ],
    ],
  ];
  const describeEntry = (e: KnownSessions['entries'][number]) =>
    e.type === 'player' ? `player ${e.code} ${e.playerName} ${e.creatureId}` : `gm ${e.code} ${e.sessionName}`;

  it.each(cases)('%s', (_name, steps, expected) => {
    let n = 0;
    let list = parseKnownSessions(null);
    const idsSeen = new Map<string, string>();
    for (const [entry, time] of steps) {
      list = rememberEntry(list, entry, time, () => `id${n++}`);
      // An entry keeps its id when it is replaced.
      for (const e of list.entries) {
        const key = e.type === 'player' ? describeEntry(e) : `gm ${e.code}`;
        if (idsSeen.has(key)) expect(e.id).toBe(idsSeen.get(key));
        idsSeen.set(key, e.id);
      }
    }
    expect(list.entries.map((e) => [describeEntry(e), e.lastUsedAt])).toEqual(expected);
    expect(new Set(list.entries.map((e) => e.id)).size).toBe(list.entries.length);
  });

  it('lists each kind newest first and forgets by id', () => {
    let list = parseKnownSessions(null);
    list = rememberEntry(list, player('A', 'Ann', 1), 30, () => 'p1');
    list = rememberEntry(list, player('B', 'Ann', 1), 50, () => 'p2');
    list = rememberEntry(list, gm('C'), 10, () => 'g1');
    list = rememberEntry(list, gm('D'), 40, () => 'g2');
    expect(playerEntries(list).map((e) => e.id)).toEqual(['p2', 'p1']);
    expect(gmEntries(list).map((e) => e.id)).toEqual(['g2', 'g1']);
    list = forgetEntry(list, 'p2');
    expect(list.entries.map((e) => e.id)).toEqual(['p1', 'g1', 'g2']);
    expect(forgetEntry(list, 'nope').entries).toHaveLength(3);
  });
});

describe('storing the list', () => {
  it('a stored version 2 value is read as empty and overwritten by the next entry', () => {
    const store = mapStore({ [KNOWN_SESSIONS_KEY]: JSON.stringify({ version: 2, entries: [{ id: 'z' }] }) });
    const list = rememberEntry(loadKnownSessions(store), gm('ABC', 'Keep'), 1, () => 'g');
    saveKnownSessions(store, list);
    expect(JSON.parse(store.data.get(KNOWN_SESSIONS_KEY) ?? '')).toEqual({
      version: 1,
      entries: [{ id: 'g', type: 'gm', code: 'ABC', sessionName: 'Keep', lastUsedAt: 1 }],
    });
  });

  it('a failing store reads as empty and ignores writes', () => {
    const throwing: KeyValueStore = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => {},
    };
    expect(loadKnownSessions(throwing).entries).toEqual([]);
    expect(() => saveKnownSessions(throwing, parseKnownSessions(null))).not.toThrow();
    expect(loadKnownSessions(null).entries).toEqual([]);
  });

  it('ids are the base-36 digits of a random fraction then the time in base 36', () => {
    expect(
      newEntryId(
        () => 0.5,
        () => 36 ** 3,
      ),
    ).toBe('i1000');
  });
});

describe('GM entries stored with their password by earlier versions', () => {
  const gmRow = (id: string, extra: object = {}) => ({ id, type: 'gm', code: 'KEEP1', lastUsedAt: 7, sessionName: 'Keep', ...extra });
  const playerRow = {
    id: 'p',
    type: 'player',
    code: 'KEEP1',
    lastUsedAt: 3,
    playerName: 'Ann',
    creatureId: 4,
    creatureName: null,
    creatureImagePath: null,
  };
  const v1 = (...entries: object[]) => JSON.stringify({ version: 1, entries });

  // stored text → passwords handed back by entry id, and what storage holds afterwards (the same text when untouched)
  it.each([
    ['nothing stored', null, {}, null],
    ['text that is not JSON', '{oops', {}, '{oops'],
    ['a list without passwords is left untouched', v1(gmRow('g'), playerRow), {}, v1(gmRow('g'), playerRow)],
    ['a password is handed back and rewritten away', v1(gmRow('g', { pass: 'barovia' })), { g: 'barovia' }, v1(gmRow('g'))],
    [
      'only GM entries carry one; player entries stay as they were',
      v1(playerRow, gmRow('g1', { pass: 'a' }), gmRow('g2')),
      { g1: 'a' },
      v1(playerRow, gmRow('g1'), gmRow('g2')),
    ],
    ['an empty password is dropped and not handed back', v1(gmRow('g', { pass: '' })), {}, v1(gmRow('g'))],
    ['a password that is not text is dropped', v1(gmRow('g', { pass: 1234 })), {}, v1(gmRow('g'))],
    ['an entry without id loses its password with the entry', v1({ type: 'gm', code: 'X', pass: 'pw' }, gmRow('g')), {}, v1(gmRow('g'))],
    [
      'a version 2 value is not read as ours and left alone',
      JSON.stringify({ version: 2, entries: [gmRow('g', { pass: 'pw' })] }),
      {},
      JSON.stringify({ version: 2, entries: [gmRow('g', { pass: 'pw' })] }),
    ],
  ])('%s', (_name, text, passwords, after) => {
    const store = mapStore(text === null ? {} : { [KNOWN_SESSIONS_KEY]: text });
    expect(Object.fromEntries(takeLegacyPasswords(store))).toEqual(passwords);
    const stored = store.data.get(KNOWN_SESSIONS_KEY) ?? null;
    if (after === text) expect(stored).toBe(text);
    else expect(JSON.parse(stored ?? 'null')).toEqual(JSON.parse(after ?? 'null'));
    // Taken once: a second look finds nothing more.
    expect(takeLegacyPasswords(store).size).toBe(0);
  });

  it('a store that cannot be written still hands the password back', () => {
    const store = mapStore({ [KNOWN_SESSIONS_KEY]: v1(gmRow('g', { pass: 'pw' })) }, true);
    expect(Object.fromEntries(takeLegacyPasswords(store))).toEqual({ g: 'pw' });
    expect(loadKnownSessions(store).entries).toEqual([gmRow('g')]);
  });
});
