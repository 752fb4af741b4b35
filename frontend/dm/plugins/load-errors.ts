// What the plugin loader reported when a console loaded its plugins, by id, so
// the manager can show each failure on its plugin's row.
import { createStore, type ReadableStore } from '../../shared/store';

export interface LoadError {
  id: string;
  error: string;
}

const store = createStore<ReadonlyMap<string, string>>(new Map());

export const pluginLoadErrors: ReadableStore<ReadonlyMap<string, string>> = store;

/** Errors of a whole load replace the last ones. */
export function recordLoadErrors(errors: readonly LoadError[]): void {
  store.set(new Map(errors.map((e) => [e.id, e.error])));
}

/** One plugin loaded again: its error, or none. */
export function recordLoadOutcome(id: string, error: string | null): void {
  const next = new Map(store.get());
  if (error === null) next.delete(id);
  else next.set(id, error);
  store.set(next);
}
