import { describe, expect, it } from 'vitest';
import { composeGridColour, gridColourParts } from './grid-colour';
import { BUILT_IN_TABS, TAB_ORDER_KEY, loadTabOrder, moveTab, tabOrderFrom } from './tab-order';

const DEFAULT = BUILT_IN_TABS.map((t) => t.id);

function memoryStore(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
    removeItem: (k: string) => void data.delete(k),
  };
}

describe('tab order', () => {
  it.each([
    ['nothing stored', null, DEFAULT],
    ['not an array', { map: 1 }, DEFAULT],
    ['an empty array', [], DEFAULT],
    ['session, map, an unknown id', ['session', 'map', 'plugin:dice'], DEFAULT],
    [
      'a dragged order',
      ['tokens', 'map'],
      ['tokens', 'map', 'library', 'terrain', 'spells', 'items', 'origins', 'markers', 'treasure', 'handouts', 'session'],
    ],
    [
      'duplicates and non-strings',
      ['items', 'items', 3, null, 'map'],
      ['items', 'map', 'library', 'terrain', 'spells', 'origins', 'tokens', 'markers', 'treasure', 'handouts', 'session'],
    ],
  ])('%s', (_, stored, expected) => {
    expect(tabOrderFrom(stored)).toEqual(expected);
  });

  it('reads unreadable storage as the default and stores a drag only when it changed the order', () => {
    const store = memoryStore({ [TAB_ORDER_KEY]: '{not json' });
    const order = loadTabOrder(store);
    expect(order).toEqual(DEFAULT);
    expect(moveTab(store, order, 'plugin:x', 'map')).toBe(order);
    expect(moveTab(store, order, 'map', 'map')).toBe(order);
    expect(store.data.get(TAB_ORDER_KEY)).toBe('{not json');
    const moved = moveTab(store, order, 'tokens', 'library');
    expect(moved.slice(0, 3)).toEqual(['map', 'tokens', 'library']);
    expect(loadTabOrder(store)).toEqual(moved);
  });
});

describe('grid colour parts', () => {
  it.each([
    ['rgba(0,0,0,0.35)', '#000000', 0.35],
    ['rgb(255, 128, 0)', '#ff8000', 1],
    [' rgba( 10 , 20 , 30 , 0.5 ) ', '#0a141e', 0.5],
    ['#ff0000', '#000000', 0.35],
    ['hsl(0, 50%, 50%)', '#000000', 0.35],
    ['', '#000000', 0.35],
  ])('%j → %s at %d', (text, hex, opacity) => {
    expect(gridColourParts(text)).toEqual({ hex, opacity });
  });

  it.each([
    [{ hex: '#ff8000', opacity: 0.35 }, 'rgba(255,128,0,0.35)'],
    [{ hex: '#000000', opacity: 1 }, 'rgba(0,0,0,1.00)'],
    [{ hex: '#0A141E', opacity: 0.05 }, 'rgba(10,20,30,0.05)'],
  ])('%j composes %s and reads back the same', (parts, text) => {
    expect(composeGridColour(parts)).toBe(text);
    expect(gridColourParts(text)).toEqual({ ...parts, hex: parts.hex.toLowerCase() });
  });
});
