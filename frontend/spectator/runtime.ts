// One television's live parts for one session code: the session as a
// spectator (it sends nothing but its join; the DM's camera choice arrives
// in its copy), the session's map names for the away banner, and the
// map-switch notice. Made when the view mounts, torn down when it goes.
import { listMaps } from '../protocol/maps-http';
import type { GameSocket } from '../protocol/socket';
import { connectSession, type Session } from '../session';
import { createStore, type ReadableStore } from '../shared/store';
import { mapNamesOf, switchedMapName } from './logic';

export const SPECTATOR_NAME = 'TV';

export interface MapSwitchNotice {
  name: string;
  /** Counts up with each switch, so a newer one restarts the notice's time. */
  serial: number;
}

export interface SpectatorRuntime {
  session: Session;
  mapNames: ReadableStore<ReadonlyMap<number, string>>;
  notice: ReadableStore<MapSwitchNotice | null>;
  /** The notice's time is up. */
  clearNotice(serial: number): void;
  dispose(): void;
}

export function startSpectatorRuntime(socket: GameSocket, code: string): SpectatorRuntime {
  const mapNames = createStore<ReadonlyMap<number, string>>(new Map());
  const notice = createStore<MapSwitchNotice | null>(null);
  let serial = 0;
  let disposed = false;

  const session = connectSession(
    socket,
    { sessionCode: code, role: 'spectator', name: SPECTATOR_NAME },
    {
      onEvent(event, payload) {
        if (event === 'map_changed') notice.set({ name: switchedMapName(payload), serial: ++serial });
      },
    },
  );

  // The map list, asked again whenever the joined session's id changes; failures keep "Elsewhere".
  let listedFor: number | null = null;
  const stopListing = session.store.subscribe(() => {
    const id = session.store.get().session?.id ?? null;
    if (id === null || id === listedFor) return;
    listedFor = id;
    void listMaps(id).then((result) => {
      if (!disposed && listedFor === id) mapNames.set(result.ok ? mapNamesOf(result.data) : new Map());
    });
  });

  return {
    session,
    mapNames,
    notice,
    clearNotice(which) {
      if (notice.get()?.serial === which) notice.set(null);
    },
    dispose() {
      disposed = true;
      stopListing();
      session.leave();
    },
  };
}
