// `window.__wyrmhold.dm`: a plain interface to the console for plugins and
// scripts — a snapshot of maps, users, session and spawn map, change
// notifications, and switching the side panel's tab.
import type { SessionViewState } from '../../map/model/reducers';
import type { MapRecord } from '../../map/model/records';
import type { SessionRecord, UserEntry } from '../../protocol/records';
import type { ReadableStore } from '../../shared/store';

export interface DmSnapshot {
  maps: MapRecord[];
  users: UserEntry[];
  session: SessionRecord | null;
  spawnMapId: number | null;
}

export interface DmGlobal {
  get(): DmSnapshot;
  subscribe(listener: (snapshot: DmSnapshot) => void): () => void;
  setPanelTab(tabId: string): void;
}

interface Sources {
  maps: ReadableStore<readonly MapRecord[]>;
  session: ReadableStore<SessionViewState>;
  setPanelTab(tabId: string): void;
}

/** Copies, so a script that changes what it got changes nothing in the console. */
export function dmSnapshot(maps: readonly MapRecord[], state: SessionViewState): DmSnapshot {
  return {
    maps: maps.map((m) => ({ ...m })),
    users: state.users.map((u) => ({ ...u })),
    session: state.session && { ...state.session },
    spawnMapId: state.session?.spawn_map_id ?? null,
  };
}

type Watched = [readonly MapRecord[], SessionViewState['users'], SessionRecord | null];

export function createDmGlobal({ maps, session, setPanelTab }: Sources): DmGlobal & { dispose(): void } {
  const listeners = new Set<(snapshot: DmSnapshot) => void>();
  const watched = (): Watched => [maps.get(), session.get().users, session.get().session];
  let last = watched();
  const check = () => {
    const now = watched();
    if (now.every((v, i) => Object.is(v, last[i]))) return;
    last = now;
    const snapshot = dmSnapshot(maps.get(), session.get());
    for (const listener of [...listeners]) {
      try {
        listener(snapshot);
      } catch {
        // A script's failing listener is its own affair.
      }
    }
  };
  const unsubscribe = [maps.subscribe(check), session.subscribe(check)];
  return {
    get: () => dmSnapshot(maps.get(), session.get()),
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    setPanelTab,
    dispose() {
      for (const u of unsubscribe) u();
      listeners.clear();
    },
  };
}

type WyrmholdGlobal = { dm?: DmGlobal; [key: string]: unknown };
export type WyrmholdHost = { __wyrmhold?: WyrmholdGlobal };

/** Puts `dm` on `window.__wyrmhold` (created if absent); the returned function takes it off again. */
export function installDmGlobal(target: WyrmholdHost, dm: DmGlobal): () => void {
  const host = (target.__wyrmhold ??= {});
  host.dm = dm;
  return () => {
    if (target.__wyrmhold?.dm === dm) delete target.__wyrmhold.dm;
  };
}
