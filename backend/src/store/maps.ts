// Maps of a session and the map state bundle. Plain prepared statements; list
// and flag columns leave here parsed, so callers see records as views read them.
import type { DefaultSpawnPoint } from '../../../frontend/map/model/records';
import { visibleList, visibleTo, type Participant } from '../../../frontend/protocol/visibility';
import type { Db } from './db';
import { elementsOfMap, tokensOfMap, type ElementRecord, type TokenRow } from './elements';

export interface MapRecord {
  id: number;
  name: string;
  image_path: string | null;
  width: number;
  height: number;
  grid_size: number;
  floor_label: string;
}

export interface MapRow extends MapRecord {
  session_id: number;
}

export interface NewWall {
  type: 'line' | 'rect' | 'polygon' | 'circle' | 'ledge';
  points: number[];
}

export interface NewDoor {
  points: number[];
  is_open: boolean;
  open_dir?: 1 | -1;
  style?: 'standard' | 'heavy' | 'portcullis';
}

export interface NewLight {
  x: number;
  y: number;
  bright_radius: number;
  dim_radius: number;
  color: string;
  flicker: boolean;
}

export interface NewMap {
  sessionId: number;
  name: string;
  imagePath: string;
  width: number;
  height: number;
  gridSize: number;
  now: string;
}

export interface MapStateBundle {
  map: MapRecord;
  walls: ElementRecord<'wall'>[];
  doors: ElementRecord<'door'>[];
  lights: ElementRecord<'light'>[];
  magicalDarkness: ElementRecord<'zone'>[];
  dmMarkers: ElementRecord<'marker'>[];
  tokens: TokenRow[];
  /** The DM's only. */
  spawnPoint?: DefaultSpawnPoint;
}

const MAP_COLUMNS = 'id, name, image_path, width, height, grid_size, floor_label';

export function sessionExists(db: Db, sessionId: number): boolean {
  return db.prepare('SELECT 1 FROM sessions WHERE id = ?').get(sessionId) !== undefined;
}

export function listMaps(db: Db, sessionId: number): MapRecord[] {
  return db.prepare(`SELECT ${MAP_COLUMNS} FROM maps WHERE session_id = ? ORDER BY id`).all(sessionId) as MapRecord[];
}

export function mapById(db: Db, mapId: number): MapRow | undefined {
  return db.prepare(`SELECT ${MAP_COLUMNS}, session_id FROM maps WHERE id = ?`).get(mapId) as MapRow | undefined;
}

export function mapRecord(row: MapRow): MapRecord {
  const { id, name, image_path, width, height, grid_size, floor_label } = row;
  return { id, name, image_path, width, height, grid_size, floor_label };
}

export function insertMap(db: Db, map: NewMap): number {
  const result = db
    .prepare(
      'INSERT INTO maps (session_id, name, image_path, width, height, grid_size, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
    )
    .run(map.sessionId, map.name, map.imagePath, map.width, map.height, map.gridSize, map.now);
  return Number(result.lastInsertRowid);
}

export function renameMap(db: Db, mapId: number, name: string): void {
  db.prepare('UPDATE maps SET name = ? WHERE id = ?').run(name, mapId);
}

export function setFloorLabel(db: Db, mapId: number, floorLabel: string): void {
  db.prepare('UPDATE maps SET floor_label = ? WHERE id = ?').run(floorLabel, mapId);
}

/** Deletes the map with everything on it; sessions showing it fall back to no map. */
export function deleteMap(db: Db, mapId: number): boolean {
  return db.transaction(() => {
    // Ambience is keyed by map id without a reference (0 stands for no map).
    db.prepare('DELETE FROM ambients WHERE map_id = ?').run(mapId);
    return db.prepare('DELETE FROM maps WHERE id = ?').run(mapId).changes > 0;
  })();
}

/** A new map with its walls, doors and lights, all or nothing. */
export function insertMapWithElements(
  db: Db,
  map: NewMap,
  elements: { walls: NewWall[]; doors: NewDoor[]; lights: NewLight[] },
): number {
  const wall = db.prepare('INSERT INTO walls (map_id, type, points) VALUES (?, ?, ?)');
  const door = db.prepare('INSERT INTO doors (map_id, points, is_open, open_dir, style) VALUES (?, ?, ?, ?, ?)');
  const light = db.prepare(
    'INSERT INTO lights (map_id, x, y, bright_radius, dim_radius, color, flicker) VALUES (?, ?, ?, ?, ?, ?, ?)',
  );
  return db.transaction(() => {
    const mapId = insertMap(db, map);
    for (const w of elements.walls) wall.run(mapId, w.type, JSON.stringify(w.points));
    for (const d of elements.doors) {
      door.run(mapId, JSON.stringify(d.points), d.is_open ? 1 : 0, d.open_dir ?? 1, d.style ?? 'standard');
    }
    for (const l of elements.lights) {
      light.run(mapId, l.x, l.y, l.bright_radius, l.dim_radius, l.color, l.flicker ? 1 : 0);
    }
    return mapId;
  })();
}

/** Everything on one map that `viewer` may see, as the map state request answers it. */
export function mapStateBundle(db: Db, mapId: number, viewer: Participant): MapStateBundle | undefined {
  const row = db
    .prepare(`SELECT ${MAP_COLUMNS}, spawn_col, spawn_row, spawn_radius FROM maps WHERE id = ?`)
    .get(mapId) as (MapRecord & { spawn_col: number; spawn_row: number; spawn_radius: number }) | undefined;
  if (!row) return undefined;
  const { spawn_col: col, spawn_row: rowIndex, spawn_radius: radius, ...map } = row;
  const spawnPoint = { col, row: rowIndex, radius };
  return {
    map,
    walls: visibleList('wall', elementsOfMap(db, 'wall', mapId), viewer),
    doors: visibleList('door', elementsOfMap(db, 'door', mapId), viewer),
    lights: visibleList('light', elementsOfMap(db, 'light', mapId), viewer),
    magicalDarkness: visibleList('zone', elementsOfMap(db, 'zone', mapId), viewer),
    dmMarkers: visibleList('marker', elementsOfMap(db, 'marker', mapId), viewer),
    tokens: visibleList('token', tokensOfMap(db, mapId), viewer),
    ...(visibleTo('defaultSpawnPoint', spawnPoint, viewer) ? { spawnPoint } : {}),
  };
}
