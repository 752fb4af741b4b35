// The React side of the shared stores: a component reads one slice and
// re-renders only when that slice changes.
import { useRef, useSyncExternalStore } from 'react';
import type { ReadableStore } from '../shared/store';

/**
 * A slice of a store for a component, which re-renders only when the slice
 * changes (by `equal`, identity unless given). The selector may be written
 * inline; it is run again only when the state or the selector changed.
 */
export function useSlice<T, S>(store: ReadableStore<T>, select: (state: T) => S, equal: (a: S, b: S) => boolean = Object.is): S {
  const memo = useRef<{ state: T; select: (state: T) => S; slice: S } | null>(null);
  const snapshot = () => {
    const state = store.get();
    const last = memo.current;
    if (last && Object.is(last.state, state) && last.select === select) return last.slice;
    const fresh = select(state);
    const slice = last && equal(last.slice, fresh) ? last.slice : fresh;
    memo.current = { state, select, slice };
    return slice;
  };
  return useSyncExternalStore(store.subscribe, snapshot, snapshot);
}
