// Small external stores: pointer moves change tool state and the camera many
// times a second, and session events arrive in bursts; only the pieces that
// read a slice that changed should re-render. Components read them through
// `useSlice` (frontend/ui/useSlice.ts).
export interface ReadableStore<T> {
  get(): T;
  subscribe(listener: () => void): () => void;
}

export interface Store<T> extends ReadableStore<T> {
  set(next: T): void;
}

export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    set(next) {
      if (Object.is(next, value)) return;
      value = next;
      for (const l of [...listeners]) l();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** Equal when both hold the same members, each the same by `Object.is`. */
export function shallowEqual<S>(a: S, b: S): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => Object.hasOwn(b, k) && Object.is((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}

/**
 * Remembers the last slice: the same state gives the same slice without
 * selecting again, and a new slice equal to the last one gives the last one,
 * so readers compare by identity.
 */
export function sliceMemo<T, S>(select: (state: T) => S, equal: (a: S, b: S) => boolean = Object.is): (state: T) => S {
  let last: { state: T; slice: S } | null = null;
  return (state) => {
    if (last && Object.is(last.state, state)) return last.slice;
    const slice = select(state);
    const kept = last && equal(last.slice, slice) ? last.slice : slice;
    last = { state, slice: kept };
    return kept;
  };
}

/** A store of one slice of another; it changes only when the slice does. */
export function deriveStore<T, S>(
  source: ReadableStore<T>,
  select: (state: T) => S,
  equal: (a: S, b: S) => boolean = shallowEqual,
): ReadableStore<S> {
  const read = sliceMemo(select, equal);
  return {
    get: () => read(source.get()),
    subscribe: (listener) => {
      let seen = read(source.get());
      return source.subscribe(() => {
        const now = read(source.get());
        if (now === seen) return;
        seen = now;
        listener();
      });
    },
  };
}

/** A store of one value read from two stores; it changes only when the value does. */
export function combineStores<A, B, S>(
  a: ReadableStore<A>,
  b: ReadableStore<B>,
  select: (a: A, b: B) => S,
  equal = shallowEqual<S>,
): ReadableStore<S> {
  let last: { a: A; b: B; value: S } | null = null;
  const get = () => {
    const va = a.get();
    const vb = b.get();
    if (last && Object.is(last.a, va) && Object.is(last.b, vb)) return last.value;
    const fresh = select(va, vb);
    const value = last && equal(last.value, fresh) ? last.value : fresh;
    last = { a: va, b: vb, value };
    return value;
  };
  return {
    get,
    subscribe(listener) {
      let seen = get();
      const check = () => {
        const now = get();
        if (now === seen) return;
        seen = now;
        listener();
      };
      const offA = a.subscribe(check);
      const offB = b.subscribe(check);
      return () => {
        offA();
        offB();
      };
    },
  };
}
