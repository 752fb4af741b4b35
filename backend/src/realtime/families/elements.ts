// Walls, doors, lights, zones, spell templates, terrain pieces, DM markers,
// spawn points and player map overrides.
import type { ServerEventName } from '../../../../frontend/protocol/events';
import { shownRecord } from '../../../../frontend/protocol/visibility';
import {
  clearElements,
  deleteElement,
  insertElement,
  updateElement,
  type ElementRecord,
  type Kind,
  type Row,
} from '../../store/elements';
import { currentMapId } from '../../store/sessions';
import { byRole, toDm, toMap, toSession, type Emit, type Handler } from '../types';
import { sessionElement, sessionMap, targetMap } from './scope';

const mapOf = (record: ElementRecord) => record.map_id;

/** A delete of one element, broadcast with its id under `idKey` to whoever shows its map and may see it. */
function remover(kind: Kind, event: ServerEventName, idKey: string): Handler<never> {
  return {
    roles: ['dm'],
    apply({ db }, binding, payload: Record<string, number>) {
      const id = payload[idKey]!;
      const element = sessionElement(db, binding, kind, id);
      if (!element) return [];
      deleteElement(db, kind, id);
      return [toMap(mapOf(element), element, event as 'wall_deleted', { [idKey]: id } as never)];
    },
  } as Handler<never>;
}

/** A clear-all of one kind on one map of the session. */
function clearer(kind: Kind, event: 'walls_cleared' | 'doors_cleared' | 'lights_cleared'): Handler<never> {
  return {
    roles: ['dm'],
    apply({ db }, binding, { mapId }: { mapId: number }) {
      const map = sessionMap(db, binding.sessionId, mapId);
      if (map === undefined) return [];
      clearElements(db, kind, map);
      return [toMap(map, undefined, event)];
    },
  } as Handler<never>;
}

/** A light event, its caption only for the DM. */
function aboutLight(event: 'light_added' | 'light_updated', light: ElementRecord<'light'>): Emit {
  return { ...toMap(mapOf(light), light, event, { light }), perViewer: byRole((viewer) => ({ light: shownRecord('light', light, viewer) })) } as Emit;
}

// Walls -------------------------------------------------------------------

export const addWall: Handler<'add_wall'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId, type, points }) {
    const map = sessionMap(db, binding.sessionId, mapId);
    if (map === undefined) return [];
    const wall = insertElement(db, 'wall', { map_id: map, type, points });
    return [toMap(map, wall, 'wall_added', { wall })];
  },
};
export const deleteWall = remover('wall', 'wall_deleted', 'wallId') as Handler<'delete_wall'>;
export const clearWalls = clearer('wall', 'walls_cleared') as Handler<'clear_walls'>;

// Doors -------------------------------------------------------------------

export const addDoor: Handler<'add_door'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId, style, points }) {
    const map = sessionMap(db, binding.sessionId, mapId);
    if (map === undefined) return [];
    const door = insertElement(db, 'door', { map_id: map, style, points: points.slice(0, 4) });
    return [toMap(map, door, 'door_added', { door })];
  },
};
export const deleteDoor = remover('door', 'door_deleted', 'doorId') as Handler<'delete_door'>;
export const clearDoors = clearer('door', 'doors_cleared') as Handler<'clear_doors'>;

export const toggleDoor: Handler<'toggle_door'> = {
  roles: ['dm', 'player'],
  apply({ db }, binding, { doorId }) {
    const door = sessionElement(db, binding, 'door', doorId);
    if (!door) return [];
    const updated = updateElement(db, 'door', doorId, { is_open: !door.is_open });
    return [toMap(mapOf(door), door, 'door_toggled', { doorId, isOpen: updated.is_open })];
  },
};

export const flipDoorDir: Handler<'flip_door_dir'> = {
  roles: ['dm'],
  apply({ db }, binding, { doorId }) {
    const door = sessionElement(db, binding, 'door', doorId);
    if (!door) return [];
    const openDir = door.open_dir === -1 ? 1 : -1;
    updateElement(db, 'door', doorId, { open_dir: openDir });
    return [toMap(mapOf(door), door, 'door_dir_flipped', { doorId, openDir })];
  },
};

// Lights ------------------------------------------------------------------

export const addLight: Handler<'add_light'> = {
  roles: ['dm'],
  apply({ db }, binding, l) {
    const map = sessionMap(db, binding.sessionId, l.mapId);
    if (map === undefined) return [];
    const light = insertElement(db, 'light', {
      map_id: map,
      x: l.x,
      y: l.y,
      bright_radius: l.brightRadius,
      dim_radius: l.dimRadius,
      color: l.color,
      direction: l.direction,
      spread_angle: l.spreadAngle,
    });
    return [aboutLight('light_added', light)];
  },
};

export const updateLight: Handler<'update_light'> = {
  roles: ['dm'],
  apply({ db }, binding, l) {
    const light = sessionElement(db, binding, 'light', l.lightId);
    if (!light) return [];
    const updated = updateElement(db, 'light', l.lightId, {
      bright_radius: l.brightRadius,
      dim_radius: l.dimRadius,
      color: l.color,
      label: l.label,
      direction: l.direction,
      spread_angle: l.spreadAngle,
      flicker: l.flicker,
    });
    return [aboutLight('light_updated', updated)];
  },
};
export const deleteLight = remover('light', 'light_deleted', 'lightId') as Handler<'delete_light'>;
export const clearLights = clearer('light', 'lights_cleared') as Handler<'clear_lights'>;

// Zones -------------------------------------------------------------------

export const addZone: Handler<'add_magical_darkness'> = {
  roles: ['dm'],
  apply({ db }, binding, z) {
    const map = targetMap(db, binding.sessionId, z.mapId);
    if (map === undefined) return [];
    const polygon = z.shape === 'polygon';
    const darkness = insertElement(db, 'zone', {
      map_id: map,
      zone_type: z.zoneType,
      shape: z.shape,
      x: polygon ? 0 : z.x,
      y: polygon ? 0 : z.y,
      radius: polygon ? 0 : z.radius,
      poly_points: polygon ? z.polyPoints : [],
    });
    return [toMap(map, darkness, 'magical_darkness_added', { darkness })];
  },
};
export const deleteZone = remover('zone', 'magical_darkness_deleted', 'darknessId') as Handler<'delete_magical_darkness'>;

export const clearZones: Handler<'clear_magical_darkness'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId }) {
    const map = targetMap(db, binding.sessionId, mapId);
    if (map === undefined) return [];
    clearElements(db, 'zone', map);
    return [toMap(map, undefined, 'magical_darkness_cleared')];
  },
};

export const updateZoneFeather: Handler<'update_zone_feather'> = {
  roles: ['dm'],
  apply({ db }, binding, { darknessId, featherAmount }) {
    const zone = sessionElement(db, binding, 'zone', darknessId);
    if (!zone) return [];
    updateElement(db, 'zone', darknessId, { feather_amount: featherAmount });
    return [toMap(mapOf(zone), zone, 'zone_feather_updated', { darknessId, featherAmount })];
  },
};

// Spell templates ------------------------------------------------------------

export const placeTemplate: Handler<'place_template'> = {
  roles: ['dm'],
  apply({ db }, binding, { type, points }) {
    const map = currentMapId(db, binding.sessionId);
    if (map === null) return [];
    const template = insertElement(db, 'template', { map_id: map, type, points });
    return [toMap(map, template, 'template_placed', template)];
  },
};

export const updateTemplate: Handler<'update_template'> = {
  roles: ['dm'],
  apply({ db }, binding, change) {
    const template = sessionElement(db, binding, 'template', change.id);
    if (!template) return [];
    const values = 'points' in change ? { points: change.points } : 'color' in change ? { color: change.color } : { label: change.label };
    const updated = updateElement(db, 'template', change.id, values);
    return [toMap(mapOf(template), updated, 'template_updated', updated)];
  },
};
export const deleteTemplate = remover('template', 'template_deleted', 'id') as Handler<'delete_template'>;

// Terrain -----------------------------------------------------------------

export const placeTerrain: Handler<'place_terrain'> = {
  roles: ['dm'],
  apply({ db }, binding, { libraryId, gridCol, gridRow, width, height }) {
    const map = currentMapId(db, binding.sessionId);
    const piece = db
      .prepare('SELECT id, lib_image_path, hide_until_revealed FROM terrain_library WHERE id = ? AND (session_id = ? OR session_id IS NULL)')
      .get(libraryId, binding.sessionId) as { id: number; lib_image_path: string; hide_until_revealed: number } | undefined;
    if (map === null || !piece) return [];
    const terrain = insertElement(db, 'terrain', {
      map_id: map,
      library_id: piece.id,
      lib_image_path: piece.lib_image_path,
      grid_col: gridCol,
      grid_row: gridRow,
      width,
      height,
      hide_until_revealed: piece.hide_until_revealed === 1,
    });
    return [toMap(map, terrain, 'terrain_added', { terrain })];
  },
};

/**
 * A change of a placed piece. Those who see it before and after get the
 * update; a secret piece revealed arrives as added, and hidden again leaves
 * as removed.
 */
function terrainChange<E extends 'move_terrain' | 'resize_terrain' | 'reveal_terrain'>(
  values: (payload: Parameters<Handler<E>['apply']>[2]) => Row,
): Handler<E> {
  return {
    roles: ['dm'],
    apply({ db }, binding, payload) {
      const piece = sessionElement(db, binding, 'terrain', payload.id);
      if (!piece) return [];
      const terrain = updateElement(db, 'terrain', payload.id, values(payload));
      return [
        {
          ...toMap(mapOf(piece), terrain, 'terrain_updated', { terrain }),
          before: piece,
          appear: { event: 'terrain_added', payload: { terrain } },
          vanish: { event: 'terrain_removed', payload: { id: piece.id } },
        } as Emit,
      ];
    },
  };
}

export const moveTerrain = terrainChange<'move_terrain'>((p) => ({ grid_col: p.gridCol, grid_row: p.gridRow }));
export const resizeTerrain = terrainChange<'resize_terrain'>((p) =>
  'rotation' in p ? { rotation: p.rotation } : { width: p.width, height: p.height },
);
export const revealTerrain = terrainChange<'reveal_terrain'>((p) => ({ is_revealed: p.isRevealed }));
export const removeTerrain = remover('terrain', 'terrain_removed', 'id') as Handler<'remove_terrain'>;

// DM markers: the visibility policy keeps them to the DM ------------------------

export const addDmMarker: Handler<'add_dm_marker'> = {
  roles: ['dm'],
  apply({ db }, binding, m) {
    const map = currentMapId(db, binding.sessionId);
    if (map === null) return [];
    const marker = insertElement(db, 'marker', {
      map_id: map,
      marker_type: m.markerType,
      label: m.label,
      note: m.note,
      grid_col: m.gridCol,
      grid_row: m.gridRow,
    });
    return [toMap(map, marker, 'dm_marker_added', { marker })];
  },
};

export const updateDmMarker: Handler<'update_dm_marker'> = {
  roles: ['dm'],
  apply({ db }, binding, { markerId, note, label }) {
    const marker = sessionElement(db, binding, 'marker', markerId);
    if (!marker) return [];
    const updated = updateElement(db, 'marker', markerId, { note, label });
    return [toMap(mapOf(marker), updated, 'dm_marker_updated', { marker: updated })];
  },
};
export const removeDmMarker = remover('marker', 'dm_marker_removed', 'markerId') as Handler<'remove_dm_marker'>;

// Spawn points: the DM's alone ------------------------------------------------

export const setSpawnPoint: Handler<'set_spawn_point'> = {
  roles: ['dm'],
  apply({ db }, binding, change) {
    const map = sessionMap(db, binding.sessionId, change.mapId);
    if (map === undefined) return [];
    if ('radius' in change) {
      db.prepare('UPDATE maps SET spawn_radius = ? WHERE id = ?').run(change.radius, map);
      return [toDm('spawn_point_set', { radius: change.radius })];
    }
    db.prepare('UPDATE maps SET spawn_col = ?, spawn_row = ? WHERE id = ?').run(change.col, change.row, map);
    return [toDm('spawn_point_set', { col: change.col, row: change.row })];
  },
};

export const addSpawnPoint: Handler<'add_spawn_point'> = {
  roles: ['dm'],
  apply({ db }, binding, s) {
    const map = sessionMap(db, binding.sessionId, s.mapId);
    if (map === undefined) return [];
    const spawnPoint = insertElement(db, 'spawnPoint', {
      map_id: map,
      label: s.label,
      grid_col: s.gridCol,
      grid_row: s.gridRow,
      shape_points: s.shapePoints,
    });
    return [toDm('spawn_point_added', { spawnPoint })];
  },
};

export const updateSpawnPoint: Handler<'update_spawn_point'> = {
  roles: ['dm'],
  apply({ db }, binding, change) {
    const point = sessionElement(db, binding, 'spawnPoint', change.id);
    if (!point) return [];
    let values: Row;
    if ('gridCol' in change) {
      // The outline moves with its centre.
      const dc = change.gridCol - point.grid_col;
      const dr = change.gridRow - point.grid_row;
      const outline = point.shape_points.map((p) => ({ col: p.col + dc, row: p.row + dr }));
      values = { grid_col: change.gridCol, grid_row: change.gridRow, shape_points: outline };
    } else if ('label' in change) {
      values = { label: change.label };
    } else {
      values = { radius: change.radius };
    }
    return [toDm('spawn_point_updated', { spawnPoint: updateElement(db, 'spawnPoint', change.id, values) })];
  },
};

export const removeSpawnPoint: Handler<'remove_spawn_point'> = {
  roles: ['dm'],
  apply({ db }, binding, { id }) {
    const point = sessionElement(db, binding, 'spawnPoint', id);
    if (!point) return [];
    deleteElement(db, 'spawnPoint', id);
    return [toDm('spawn_point_removed', { id, mapId: mapOf(point) })];
  },
};

// Player map overrides -------------------------------------------------------

export const setPlayerMapOverride: Handler<'set_player_map_override'> = {
  roles: ['dm'],
  apply({ db }, binding, { playerName, mapId }) {
    if (mapId === null) {
      db.prepare('DELETE FROM player_map_overrides WHERE session_id = ? AND player_name = ?').run(binding.sessionId, playerName);
    } else {
      const map = sessionMap(db, binding.sessionId, mapId);
      if (map === undefined) return [];
      db.prepare(
        `INSERT INTO player_map_overrides (session_id, player_name, map_id) VALUES (?, ?, ?)
         ON CONFLICT (session_id, player_name) DO UPDATE SET map_id = excluded.map_id`,
      ).run(binding.sessionId, playerName, map);
    }
    return [toSession('player_map_override_changed', { playerName, mapId })];
  },
};

export const clearPlayerMapOverrides: Handler<'clear_player_map_overrides'> = {
  roles: ['dm'],
  apply({ db }, binding) {
    db.prepare('DELETE FROM player_map_overrides WHERE session_id = ?').run(binding.sessionId);
    return [toSession('player_map_overrides_cleared')];
  },
};
