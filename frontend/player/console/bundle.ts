// The map override bundle: the records of another map than the session's,
// which this player is shown instead. It is kept as a session copy of that
// map, so the same reducers that keep the session's copy keep it too; this
// module only says which events reach it and the few rules of its own (a
// record is added only when it belongs to the bundle's map).
import { applyEvent, initialViewState, type SessionViewState } from '../../map/model/reducers';
import { readId } from '../../map/model/read';
import type { DefaultSpawnPoint, MapRecord, MapStateBundle } from '../../map/model/records';
import { SESSION_DEFAULTS, type SessionRecord } from '../../protocol/records';
import { isPlainObject } from '../../shared/coerce';

export interface OverrideBundle {
  mapId: number;
  map: MapRecord;
  spawnPoint: DefaultSpawnPoint;
  /** The map's records as a session copy whose current map is this one. */
  view: SessionViewState;
}

/** A bundle from the server's map state answer; hidden tokens are never kept. */
export function createBundle(mapId: number, state: MapStateBundle, session: SessionRecord | null): OverrideBundle {
  const base: SessionRecord = session ?? { ...SESSION_DEFAULTS, id: 0, name: '' };
  const map: MapRecord = state.map ?? { id: mapId, name: '', image_path: '', width: 0, height: 0, grid_size: base.grid_size, floor_label: '' };
  return {
    mapId,
    map,
    spawnPoint: state.spawnPoint,
    view: {
      ...initialViewState(),
      session: {
        ...base,
        map_id: mapId,
        map_image: map.image_path || null,
        map_name: map.name || null,
        map_width: map.width || null,
        map_height: map.height || null,
        grid_size: map.grid_size > 0 ? map.grid_size : base.grid_size,
      },
      tokens: state.tokens.filter((t) => !t.is_hidden),
      walls: state.walls,
      doors: state.doors,
      lights: state.lights,
      magicalDarkness: state.magicalDarkness,
      spawnPoint: state.spawnPoint,
    },
  };
}

/** Events that change the bundle's records exactly as they change the session's. */
const BOTH_LISTS: ReadonlySet<string> = new Set([
  'token_moved',
  'token_hp_changed',
  'token_temp_hp_changed',
  'token_conditions_changed',
  'token_initiative_changed',
  'token_size_changed',
  'token_nickname_changed',
  'token_visibility_changed',
  'token_removed',
  'wall_deleted',
  'walls_cleared',
  'door_deleted',
  'doors_cleared',
  'door_toggled',
  'door_dir_flipped',
  'light_updated',
  'light_deleted',
  'lights_cleared',
  'magical_darkness_deleted',
  'magical_darkness_cleared',
  'zone_feather_updated',
]);

/** Additions, by the payload member that carries the record. */
const ADDED: Readonly<Record<string, string>> = {
  wall_added: 'wall',
  door_added: 'door',
  light_added: 'light',
  magical_darkness_added: 'darkness',
};

function member(payload: unknown, key: string): unknown {
  return isPlainObject(payload) ? payload[key] : undefined;
}

/** The map a record names, null when it names none. */
const mapOfRecord = (record: unknown): number | null => readId(member(record, 'map_id')) ?? null;

export interface BundleUpdate {
  bundle: OverrideBundle;
  /** A token arrived on the bundle's map: the bundle should be asked for again. */
  refetch: boolean;
}

function withView(bundle: OverrideBundle, view: SessionViewState): OverrideBundle {
  return view === bundle.view ? bundle : { ...bundle, view };
}

const heldToken = (bundle: OverrideBundle, token: unknown) => {
  const id = readId(member(token, 'id'));
  return id !== undefined && bundle.view.tokens.some((t) => t.id === id);
};

/** One server event applied to the bundle; events that do not touch it leave it as it was. */
export function applyToBundle(bundle: OverrideBundle, event: string, payload: unknown): BundleUpdate {
  const reduce = (name: string, p: unknown) => withView(bundle, applyEvent(bundle.view, name, p, 'player'));
  const same = { bundle, refetch: false };
  if (BOTH_LISTS.has(event)) return { bundle: reduce(event, payload), refetch: false };

  const addedKey = ADDED[event];
  if (addedKey !== undefined) {
    return mapOfRecord(member(payload, addedKey)) === bundle.mapId ? { bundle: reduce(event, payload), refetch: false } : same;
  }

  switch (event) {
    case 'token_added': {
      const token = member(payload, 'token');
      if (mapOfRecord(token) !== bundle.mapId) return same;
      // Added, or merged into the copy already held.
      return { bundle: reduce(heldToken(bundle, token) ? 'token_refreshed' : 'token_added', payload), refetch: false };
    }
    case 'token_refreshed': {
      const token = member(payload, 'token');
      const mapId = member(token, 'map_id') === undefined ? bundle.mapId : mapOfRecord(token);
      if (mapId !== bundle.mapId) return { bundle: reduce('token_removed', { tokenId: member(token, 'id') }), refetch: false };
      return { bundle: reduce(heldToken(bundle, token) ? 'token_refreshed' : 'token_added', payload), refetch: false };
    }
    case 'token_map_changed': {
      const from = readId(member(payload, 'fromMapId'));
      const to = readId(member(payload, 'toMapId'));
      if (from === bundle.mapId) return { bundle: reduce('token_removed', { tokenId: member(payload, 'tokenId') }), refetch: false };
      return { bundle, refetch: to === bundle.mapId };
    }
    default:
      return same;
  }
}
