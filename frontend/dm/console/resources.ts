// What the DM console loads over HTTP beside its session copy: the session's
// maps, the terrain library, every map's named spawn points, the server's
// version, and the current map's tokens when one arrives from another map.
// Background loads fail silently: the affected state keeps its last value.
import { tokenArrivesOnCurrentMap } from '../../map/model/reducers';
import type { MapRecord } from '../../map/model/records';
import { getServerVersion, type ServerVersion } from '../../protocol/creatures-http';
import { getSpawnPoints } from '../../protocol/http';
import { getMapState, listMaps } from '../../protocol/maps-http';
import { listTerrainLibrary, type TerrainLibraryPiece } from '../../protocol/terrain-http';
import type { Session } from '../../session';
import { createStore, type ReadableStore } from '../../shared/store';

/** The requests, replaceable in tests. */
export interface DmHttp {
  listMaps: typeof listMaps;
  listTerrainLibrary: typeof listTerrainLibrary;
  getSpawnPoints: typeof getSpawnPoints;
  getMapState: typeof getMapState;
  getServerVersion: typeof getServerVersion;
}

const HTTP: DmHttp = { listMaps, listTerrainLibrary, getSpawnPoints, getMapState, getServerVersion };

export interface DmResources {
  maps: ReadableStore<readonly MapRecord[]>;
  refreshMaps(): Promise<void>;
  terrainLibrary: ReadableStore<readonly TerrainLibraryPiece[]>;
  refreshTerrainLibrary(): Promise<void>;
  version: ReadableStore<ServerVersion | null>;
  /** The console's reaction to a server event after its copy took it in. */
  onEvent(event: string, payload: unknown): void;
}

export function createDmResources(session: Pick<Session, 'store' | 'commands'>, http: DmHttp = HTTP): DmResources {
  const { store, commands } = session;
  const maps = createStore<readonly MapRecord[]>([]);
  const terrainLibrary = createStore<readonly TerrainLibraryPiece[]>([]);
  const version = createStore<ServerVersion | null>(null);
  const sessionId = () => store.get().session?.id;

  async function refreshMaps(): Promise<void> {
    const id = sessionId();
    if (id === undefined) return;
    const result = await http.listMaps(id);
    // An answer for a session the console left is not this session's list.
    if (result.ok && sessionId() === id) maps.set(result.data);
  }

  async function refreshTerrainLibrary(): Promise<void> {
    const result = await http.listTerrainLibrary();
    if (result.ok) terrainLibrary.set(result.data);
  }

  async function loadSpawnPoints(id: number): Promise<void> {
    const result = await http.getSpawnPoints(id);
    if (result.ok && sessionId() === id) store.apply('spawn_points_loaded', { spawnPoints: result.data });
  }

  async function reloadCurrentTokens(mapId: number, id: number): Promise<void> {
    const result = await http.getMapState(mapId, id);
    if (result.ok) store.apply('map_tokens_loaded', { mapId, tokens: result.data.tokens });
  }

  /** Players who follow the DM see the map the DM shows. */
  function announceMap(): void {
    const mapId = store.get().session?.map_id;
    if (mapId != null) commands.request('set_player_active_map_id', { mapId });
  }

  void http.getServerVersion().then((result) => {
    if (result.ok) version.set(result.data);
  });

  return {
    maps,
    refreshMaps,
    terrainLibrary,
    refreshTerrainLibrary,
    version,
    onEvent(event, payload) {
      const state = store.get();
      const id = state.session?.id;
      switch (event) {
        case 'session_joined':
          if (id === undefined) return;
          void refreshMaps();
          void refreshTerrainLibrary();
          void loadSpawnPoints(id);
          announceMap();
          return;
        case 'map_changed':
          announceMap();
          return;
        case 'token_map_changed':
          if (id !== undefined && state.session?.map_id != null && tokenArrivesOnCurrentMap(state, payload)) {
            void reloadCurrentTokens(state.session.map_id, id);
          }
          return;
      }
    },
  };
}
