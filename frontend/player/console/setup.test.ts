import { describe, expect, it } from 'vitest';
import type { KeyValueStore } from '../../app/storage';
import { displayName, initialSetup, readAddress, readStoredSetup, setupFromCharacter, storeSetup, SETUP_KEY_PREFIX } from './setup';

function memoryStore(initial: Record<string, string> = {}): KeyValueStore & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k) => data.get(k) ?? null,
    setItem: (k, v) => void data.set(k, v),
    removeItem: (k) => void data.delete(k),
  };
}

const throwing: KeyValueStore = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('quota');
  },
  removeItem: () => {},
};

describe('the address of /play', () => {
  it.each([
    ['?code=ABC', { code: 'ABC', name: null, creatureId: null, hp: 20, size: 'medium', previewTokenId: null }],
    ['?code=ABC&name=Thorin%20Oak&creatureId=7', { code: 'ABC', name: 'Thorin Oak', creatureId: 7, hp: 20, size: 'medium', previewTokenId: null }],
    ['?code=ABC&name=A&hp=33&size=large', { code: 'ABC', name: 'A', creatureId: null, hp: 33, size: 'large', previewTokenId: null }],
    ['?code=ABC&hp=lots&size=colossal&creatureId=x', { code: 'ABC', name: null, creatureId: null, hp: 20, size: 'medium', previewTokenId: null }],
    ['?code=ABC&previewTokenId=12', { code: 'ABC', name: null, creatureId: null, hp: 20, size: 'medium', previewTokenId: 12 }],
    ['', { code: '', name: null, creatureId: null, hp: 20, size: 'medium', previewTokenId: null }],
  ])('%s', (search, expected) => {
    expect(readAddress(search)).toEqual(expected);
  });
});

describe('the setup', () => {
  it.each([
    ['a name makes it ready', '?code=C&name=Mira&creatureId=3&hp=15&size=small', { ready: true, name: 'Mira', creatureId: 3, maxHp: 15, size: 'small' }],
    ['a preview is ready as "Preview"', '?code=C&previewTokenId=4', { ready: true, name: 'Preview', creatureId: null, maxHp: 20, size: 'medium' }],
    ['without a name the wizard runs, prefilled', '?code=C', { ready: false, name: 'Stored', creatureId: 9, maxHp: 31, size: 'huge' }],
  ])('%s', (_, search, expected) => {
    const store = memoryStore({ [SETUP_KEY_PREFIX + 'C']: JSON.stringify({ name: 'Stored', creatureId: 9, maxHp: 31, size: 'huge' }) });
    expect(initialSetup(readAddress(search), store)).toEqual(expected);
  });

  it.each([
    ['nothing stored', null],
    ['not JSON', '{'],
    ['a list', '[1]'],
  ])('the wizard starts empty with %s', (_, stored) => {
    const store = memoryStore(stored === null ? {} : { [SETUP_KEY_PREFIX + 'C']: stored });
    expect(initialSetup(readAddress('?code=C'), store)).toEqual({ ready: false, name: '', creatureId: null, maxHp: 20, size: 'medium' });
  });

  it('is stored under its session code and read back', () => {
    const store = memoryStore();
    storeSetup(store, 'XYZ', { name: 'Bo', creatureId: null, maxHp: 20, size: 'medium' });
    expect(JSON.parse(store.data.get('corvane_player_setup_XYZ')!)).toEqual({ name: 'Bo', creatureId: null, maxHp: 20, size: 'medium' });
    expect(readStoredSetup(store, 'XYZ')).toEqual({ name: 'Bo', creatureId: null, maxHp: 20, size: 'medium' });
    expect(readStoredSetup(store, 'OTHER')).toBeNull();
  });

  it('survives storage that refuses', () => {
    expect(() => storeSetup(throwing, 'C', { name: 'Bo', creatureId: 1, maxHp: 5, size: 'tiny' })).not.toThrow();
    expect(initialSetup(readAddress('?code=C'), throwing).ready).toBe(false);
  });

  it.each([
    ['', 'Adventurer'],
    ['Mira', 'Mira'],
  ])('display name of %j is %j', (name, shown) => expect(displayName(name)).toBe(shown));

  it.each([
    ['hit points first', { id: 4, hit_points: '27', max_hp: 30, size: 'small' }, { creatureId: 4, maxHp: 27, size: 'small' }],
    ['max hp when no hit points', { id: '5', hit_points: '', max_hp: 30 }, { creatureId: 5, maxHp: 30, size: 'medium' }],
    ['20 when neither', { id: 6 }, { creatureId: 6, maxHp: 20, size: 'medium' }],
  ])('a picked character: %s', (_, character, expected) => {
    expect(setupFromCharacter('Mira', character)).toEqual({ name: 'Mira', ...expected });
  });
});
