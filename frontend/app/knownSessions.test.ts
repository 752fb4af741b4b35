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
const gm = (code: string, pass: string): NewEntry => ({ type: 'gm', code, pass, sessionName: null });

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
  const stored = { id: 'a', type: 'gm', code: 'ABC123', lastUsedAt: 5, pass: 'pw', sessionName: 'Mines' };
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
      'a GM login to the same code with a new password replaces the old one',
      [
        [gm('ABC', 'old'), 10],
        [gm('ABC', 'new'), 20],
      ],
      [['gm ABC new', 20]],
    ],
    [
      'a GM login and a player entry of one code are separate',
      [
        [gm('ABC', 'pw'), 10],
        [player('ABC', 'Ann', 1), 20],
      ],
      [
        ['gm ABC pw', 10],
        ['player ABC Ann 1', 20],
      ],
    ],
  ];
  const describeEntry = (e: KnownSessions['entries'][number]) =>
    e.type === 'player' ? `player ${e.code} ${e.playerName} ${e.creatureId}` : `gm ${e.code} ${e.pass}`;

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
    list = rememberEntry(list, gm('C', 'x'), 10, () => 'g1');
    list = rememberEntry(list, gm('D', 'y'), 40, () => 'g2');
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
    const list = rememberEntry(loadKnownSessions(store), gm('ABC', 'pw'), 1, () => 'g');
    saveKnownSessions(store, list);
    expect(JSON.parse(store.data.get(KNOWN_SESSIONS_KEY) ?? '')).toEqual({
      version: 1,
      entries: [{ id: 'g', type: 'gm', code: 'ABC', pass: 'pw', sessionName: null, lastUsedAt: 1 }],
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
