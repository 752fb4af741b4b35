// Spawn points and multi-map play, as the console shows and sends them.
import type { CellPoint, MapRecord, NamedSpawnPoint } from '../../map/model/records';

export const LABEL_MAX = 100;

export const mapName = (map: Pick<MapRecord, 'id' | 'name'>) => map.name || `Map #${map.id}`;

export const spawnPointName = (point: Pick<NamedSpawnPoint, 'id' | 'label'>) => point.label || `Point ${point.id}`;

/** A slider's value as whole squares, never below 0. */
export const wholeRadius = (value: number) => Math.floor(Math.max(0, value));

/** A drawn polygon's anchor: the mean of its vertices (0, 0 for none). */
export function polygonCentre(points: readonly CellPoint[]): { gridCol: number; gridRow: number } {
  if (points.length === 0) return { gridCol: 0, gridRow: 0 };
  const mean = (key: keyof CellPoint) => points.reduce((sum, p) => sum + p[key], 0) / points.length;
  return { gridCol: mean('col'), gridRow: mean('row') };
}

/** What a label field sends when it loses focus: a trimmed, non-empty, changed label, else nothing. */
export function labelToSend(original: string, typed: string): string | undefined {
  const label = typed.trim();
  return label !== '' && label !== original ? label : undefined;
}

export interface SendTarget {
  map: MapRecord;
  /** The map's named spawn points; a target with some offers them in a further submenu. */
  points: NamedSpawnPoint[];
}

/** The maps a token can be sent to: every other map, and the current one when it has named points. */
export function sendTargets(maps: readonly MapRecord[], currentMapId: number | null, points: readonly NamedSpawnPoint[]): SendTarget[] {
  return maps
    .map((map) => ({ map, points: points.filter((p) => p.map_id === map.id) }))
    .filter((target) => target.map.id !== currentMapId || target.points.length > 0);
}

/** The players a DM can route, from the users list: everyone but the DM, by name. */
export const routablePlayers = (users: readonly { name: string; role: string }[]) => users.filter((u) => u.role !== 'dm');

export function routedCount(overrides: ReadonlyMap<string, number | null>): number {
  let n = 0;
  for (const mapId of overrides.values()) if (mapId != null) n += 1;
  return n;
}

export const splitTitle = (routed: number) => (routed > 0 ? `Split the Party — ${routed} routed` : 'Split the Party');

/** A map in the override drop-down; the DM's own map says so. */
export const overrideOption = (map: Pick<MapRecord, 'id' | 'name'>, gmMapId: number | null) =>
  map.id === gmMapId ? `${mapName(map)}  (GM viewing)` : mapName(map);
