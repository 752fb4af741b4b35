// A view's copy of the session: one store per view and role, changed only by
// applying server events through the shared reducers.

import { applyEvent, initialViewState, type SessionViewState } from '../map/model/reducers';
import type { Role } from '../protocol/records';
import { createStore, type ReadableStore } from '../shared/store';

export interface SessionStore extends ReadableStore<SessionViewState> {
  readonly role: Role;
  /** Applies one event (a broadcast, or a local-first change written as its broadcast). */
  apply(event: string, payload?: unknown): void;
}

export function createSessionStore(role: Role, initial: SessionViewState = initialViewState()): SessionStore {
  const inner = createStore(initial);
  return {
    role,
    get: inner.get,
    subscribe: inner.subscribe,
    apply(event, payload) {
      inner.set(applyEvent(inner.get(), event, payload, role));
    },
  };
}
