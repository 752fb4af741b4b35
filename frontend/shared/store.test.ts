import { describe, expect, it } from 'vitest';
import { combineStores, createStore } from './store';

describe('combined stores', () => {
  it('a combined store tells its readers only of real changes', () => {
    const a = createStore(1);
    const b = createStore({ n: 1 });
    const both = combineStores(a, b, (x, y) => ({ sum: x + y.n }));
    let told = 0;
    both.subscribe(() => told++);
    const first = both.get();
    b.set({ n: 1 });
    expect([told, both.get()]).toEqual([0, first]);
    a.set(2);
    expect([told, both.get()]).toEqual([1, { sum: 3 }]);
  });
});
