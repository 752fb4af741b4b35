import { describe, expect, it } from 'vitest';
import { HOST_MODE_KEY, handOverDmPassword, readHandedOverDmPassword, resolveHostMode, type KeyValueStore } from './storage';

function mapStore(initial: Record<string, string> = {}): KeyValueStore & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return { data, getItem: (k) => data.get(k) ?? null, setItem: (k, v) => void data.set(k, v), removeItem: (k) => void data.delete(k) };
}

const broken: KeyValueStore = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('SecurityError');
  },
  removeItem: () => {},
};

describe('host mode', () => {
  it.each([
    ['?host=1, nothing stored', '?host=1', {}, true, '1'],
    ['no query, flag stored in the tab', '', { [HOST_MODE_KEY]: '1' }, true, '1'],
    ['another query, flag stored', '?code=ABC', { [HOST_MODE_KEY]: '1' }, true, '1'],
    ['no query, nothing stored', '', {}, false, undefined],
    ['?host=0', '?host=0', {}, false, undefined],
    ['?host=true is not host=1', '?host=true', {}, false, undefined],
    ['a stored value other than "1"', '', { [HOST_MODE_KEY]: 'yes' }, false, 'yes'],
  ])('%s', (_name, search, initial, expected, stored) => {
    const store = mapStore(initial);
    expect(resolveHostMode(search, store)).toBe(expected);
    expect(store.data.get(HOST_MODE_KEY)).toBe(stored);
  });

  it.each([
    ['a throwing store', broken],
    ['no store at all', null],
  ])('%s means not host mode', (_name, store) => {
    expect(resolveHostMode('', store)).toBe(false);
  });

  it.each([
    ['a throwing store', broken],
    ['no store at all', null],
  ])('?host=1 with %s is not host mode', (_name, store) => {
    expect(resolveHostMode('?host=1', store)).toBe(false);
  });
});

describe('DM password hand-over', () => {
  it('is read back for the same code only', () => {
    const store = mapStore();
    handOverDmPassword(store, 'ABC123', 's3cret');
    expect(readHandedOverDmPassword(store, 'ABC123')).toBe('s3cret');
    expect(readHandedOverDmPassword(store, 'XYZ999')).toBeNull();
    expect(() => handOverDmPassword(broken, 'ABC123', 'x')).not.toThrow();
    expect(readHandedOverDmPassword(broken, 'ABC123')).toBeNull();
  });
});
