// The current map, its grid and display settings, fog of war and light level.
import type { MapChangedPayload } from '../../../../frontend/map/model/payloads';
import type { MapRecord } from '../../../../frontend/map/model/records';
import { visibleList, visibleTo, type Participant } from '../../../../frontend/protocol/visibility';
import { elementsOfMap, tokensOfMap } from '../../store/elements';
import type { Db } from '../../store/db';
import { currentMapId, defaultSpawnPoint, spawnPointRecords } from '../../store/sessions';
import { byRole, toDm, toSession, type Handler, type Outgoing } from '../types';
import { sessionMap } from './scope';
import { ambienceOnMapChange } from './sounds';

function mapRecord(db: Db, mapId: number): MapRecord | undefined {
  return db
    .prepare('SELECT id, name, image_path, width, height, grid_size, floor_label FROM maps WHERE id = ?')
    .get(mapId) as MapRecord | undefined;
}

/** What `viewer` receives of a map becoming current: its lists through the visibility policy. */
export function mapChangedFor(db: Db, mapId: number | null, viewer: Participant): MapChangedPayload {
  const spawn = defaultSpawnPoint(db, mapId) ?? { col: 0, row: 0 };
  return {
    map: mapId === null ? null : (mapRecord(db, mapId) ?? null),
    walls: visibleList('wall', elementsOfMap(db, 'wall', mapId), viewer),
    doors: visibleList('door', elementsOfMap(db, 'door', mapId), viewer),
    lights: visibleList('light', elementsOfMap(db, 'light', mapId), viewer),
    tokens: visibleList('token', tokensOfMap(db, mapId), viewer),
    magicalDarkness: visibleList('zone', elementsOfMap(db, 'zone', mapId), viewer),
    terrain: visibleList('terrain', elementsOfMap(db, 'terrain', mapId), viewer),
    ...(visibleTo('defaultSpawnPoint', spawn, viewer) ? { spawnPoint: spawn } : {}),
    ...(visibleTo('spawnPoint', {}, viewer)
      ? { spawnPoints: mapId === null ? [] : spawnPointRecords(db, 'WHERE sp.map_id = ?', mapId) }
      : {}),
  };
}

/** `map_changed` for each viewer, made once per role. */
export function mapChanged(db: Db, mapId: number | null): Outgoing {
  return {
    to: { kind: 'session' },
    event: 'map_changed',
    perViewer: byRole((viewer) => mapChangedFor(db, mapId, viewer)),
  };
}

export const changeMap: Handler<'change_map'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId }) {
    const target = mapId === null ? null : sessionMap(db, binding.sessionId, mapId);
    if (target === undefined) return [];
    const from = currentMapId(db, binding.sessionId);
    db.prepare('UPDATE sessions SET map_id = ? WHERE id = ?').run(target, binding.sessionId);
    return [mapChanged(db, target), ...ambienceOnMapChange(db, binding.sessionId, from, target)];
  },
};

// The server routes map events by the session's current map and each player's
// override, so a view's report of what it shows needs no answer.
export const setPlayerActiveMapId: Handler<'set_player_active_map_id'> = {
  roles: ['dm', 'player'],
  relay: true,
  apply() {
    return [];
  },
};

// Columns are named by this module, never by a request.
function updateCurrentMap(db: Db, sessionId: number, column: string, value: unknown): boolean {
  const mapId = currentMapId(db, sessionId);
  if (mapId === null) return false;
  db.prepare(`UPDATE maps SET ${column} = ? WHERE id = ?`).run(value, mapId);
  return true;
}

/** A one-column setting of the current map, broadcast to the session when there is one. */
function currentMapSetting<E extends 'change_grid_size' | 'set_fow_blur' | 'set_fow_color' | 'set_ambient_light'>(
  column: string,
  event: 'grid_size_changed' | 'fow_blur_changed' | 'fow_color_changed' | 'ambient_light_changed',
  field: string,
): Handler<E> {
  return {
    roles: ['dm'],
    apply({ db }, binding, payload) {
      const value = (payload as Record<string, unknown>)[field];
      if (!updateCurrentMap(db, binding.sessionId, column, value)) return [];
      return [toSession(event, { [field]: value } as never)];
    },
  };
}

export const changeGridSize = currentMapSetting<'change_grid_size'>('grid_size', 'grid_size_changed', 'gridSize');
export const setFowBlur = currentMapSetting<'set_fow_blur'>('fow_blur', 'fow_blur_changed', 'blur');
export const setFowColor = currentMapSetting<'set_fow_color'>('fow_color', 'fow_color_changed', 'color');
export const setAmbientLight = currentMapSetting<'set_ambient_light'>('ambient_light', 'ambient_light_changed', 'ambientLight');

export const changeGridStyle: Handler<'change_grid_style'> = {
  roles: ['dm'],
  apply({ db }, binding, { gridColor, gridThickness }) {
    const mapId = currentMapId(db, binding.sessionId);
    if (mapId === null) return [];
    db.prepare('UPDATE maps SET grid_color = ?, grid_thickness = ? WHERE id = ?').run(gridColor, gridThickness, mapId);
    return [toSession('grid_style_changed', { gridColor, gridThickness })];
  },
};

export const changeTokenNameFontSize: Handler<'change_token_name_font_size'> = {
  roles: ['dm'],
  apply({ db }, binding, { tokenNameFontSize }) {
    db.prepare('UPDATE sessions SET token_name_font_size = ? WHERE id = ?').run(tokenNameFontSize, binding.sessionId);
    return [toSession('token_name_font_size_changed', { tokenNameFontSize })];
  },
};

export const changeSpawnMap: Handler<'change_spawn_map'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId }) {
    const target = mapId === null ? null : sessionMap(db, binding.sessionId, mapId);
    if (target === undefined) return [];
    db.prepare('UPDATE sessions SET spawn_map_id = ? WHERE id = ?').run(target, binding.sessionId);
    return [toDm('spawn_map_changed', { spawnMapId: target })];
  },
};

export const toggleFow: Handler<'toggle_fow'> = {
  roles: ['dm'],
  apply({ db }, binding) {
    const mapId = currentMapId(db, binding.sessionId);
    if (mapId === null) return [];
    db.prepare('UPDATE maps SET fow_enabled = 1 - fow_enabled WHERE id = ?').run(mapId);
    const { fow_enabled } = db.prepare('SELECT fow_enabled FROM maps WHERE id = ?').get(mapId) as { fow_enabled: number };
    return [toSession('fow_changed', { enabled: fow_enabled === 1 })];
  },
};
