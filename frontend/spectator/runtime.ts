// One television's live parts for one session code: the session as a
// spectator (it sends nothing but its join), the camera the DM chose, the
// session's map names for the away banner, and the map-switch notice. Made
// when the view mounts, torn down when it goes.
import { listMaps } from '../protocol/maps-http';
import type { GameSocket } from '../protocol/socket';
import { normaliseTvCamera, DEFAULT_TV_CAMERA, type TvCamera } from '../protocol/tv-camera';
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
  camera: ReadableStore<TvCamera>;
  mapNames: ReadableStore<ReadonlyMap<number, string>>;
  notice: ReadableStore<MapSwitchNotice | null>;
  /** The notice's time is up. */
  clearNotice(serial: number): void;
  dispose(): void;
}

const field = (payload: unknown, key: string): unknown =>
  typeof payload === 'object' && payload !== null ? (payload as Record<string, unknown>)[key] : undefined;

export function startSpectatorRuntime(socket: GameSocket, code: string): SpectatorRuntime {
  const camera = createStore<TvCamera>(DEFAULT_TV_CAMERA);
  const mapNames = createStore<ReadonlyMap<number, string>>(new Map());
  const notice = createStore<MapSwitchNotice | null>(null);
  let serial = 0;
  let disposed = false;

  const session = connectSession(
    socket,
    { sessionCode: code, role: 'spectator', name: SPECTATOR_NAME },
    {
      onEvent(event, payload) {
        if (event === 'session_joined') camera.set(normaliseTvCamera(field(field(payload, 'state'), 'tvCamera')));
        else if (event === 'tv_camera_changed') camera.set(normaliseTvCamera(field(payload, 'camera')));
        else if (event === 'map_changed') notice.set({ name: switchedMapName(payload), serial: ++serial });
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
    camera,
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
