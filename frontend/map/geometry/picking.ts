// What lies under a point: tokens, walls, doors, lights, zones, templates,
// terrain pieces and spawn points. Linear scans over the lists; the caller
// converts pick distances from screen pixels (÷ zoom) before asking.

import type {
  DoorRecord,
  LightRecord,
  NamedSpawnPoint,
  SpellTemplateRecord,
  TerrainPiece,
  TokenRecord,
  WallRecord,
  ZoneRecord,
} from '../model/records';
import { TOKEN_SIZE_TABLE, tokenSize } from '../model/records';
import type { Grid } from './grid';
import { distanceToSegment, doorSegment, wallOutline } from './segments';
import { mapPx, type MapPoint } from './units';
import { pointInZone, zoneCentre } from './zones';

const asMapPoint = (p: { x: number; y: number }): MapPoint => ({ x: mapPx(p.x), y: mapPx(p.y) });

export interface Pt {
  x: number;
  y: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Even-odd rule over a closed outline given as points. */
export function pointInPolygon(p: Pt, vs: readonly Pt[]): boolean {
  let inside = false;
  for (let i = 0, j = vs.length - 1; i < vs.length; j = i++) {
    const a = vs[i]!;
    const b = vs[j]!;
    if (a.y > p.y !== b.y > p.y && p.x < ((b.x - a.x) * (p.y - a.y)) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

/** The token's cell box in map pixels. */
export function tokenBox(grid: Grid, token: Pick<TokenRecord, 'grid_col' | 'grid_row' | 'size'>): Box {
  const n = TOKEN_SIZE_TABLE[tokenSize(token.size)].cells * grid.size;
  return { x: grid.offsetX + token.grid_col * grid.size, y: grid.offsetY + token.grid_row * grid.size, width: n, height: n };
}

/** Left and top edges inclusive, right and bottom exclusive. */
export function boxContains(box: Box, p: Pt): boolean {
  return p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height;
}

/** The first token in list order whose cell box contains the point. */
export function tokenAt<T extends Pick<TokenRecord, 'grid_col' | 'grid_row' | 'size'>>(
  tokens: readonly T[],
  grid: Grid,
  p: Pt,
): T | undefined {
  return tokens.find((t) => boxContains(tokenBox(grid, t), p));
}

/** Distance to a wall: a circle's rim, a ledge's segment, else its nearest blocking segment. */
export function wallDistance(wall: Pick<WallRecord, 'type' | 'points'>, p: Pt): number {
  const pts = wall.points;
  if (wall.type === 'circle') {
    return pts.length >= 3 ? Math.abs(Math.hypot(p.x - pts[0]!, p.y - pts[1]!) - pts[2]!) : Infinity;
  }
  if (wall.type === 'ledge') {
    return pts.length >= 4 ? distanceToSegment(p.x, p.y, { ax: pts[0]!, ay: pts[1]!, bx: pts[2]!, by: pts[3]! }) : Infinity;
  }
  let best = Infinity;
  for (const s of wallOutline(wall)) best = Math.min(best, distanceToSegment(p.x, p.y, s));
  return best;
}

export interface Nearest<T> {
  item: T;
  distance: number;
}

function nearest<T>(items: readonly T[], measure: (item: T) => number, limit: number): Nearest<T> | undefined {
  let best: Nearest<T> | undefined;
  for (const item of items) {
    const d = measure(item);
    if (d <= limit && (!best || d < best.distance)) best = { item, distance: d };
  }
  return best;
}

export function nearestWall<T extends Pick<WallRecord, 'type' | 'points'>>(walls: readonly T[], p: Pt, limit: number) {
  return nearest(walls, (w) => wallDistance(w, p), limit);
}

export function doorDistance(door: Pick<DoorRecord, 'points'>, p: Pt): number {
  const s = doorSegment(door);
  return s ? distanceToSegment(p.x, p.y, s) : Infinity;
}

export function nearestDoor<T extends Pick<DoorRecord, 'points'>>(doors: readonly T[], p: Pt, limit: number) {
  return nearest(doors, (d) => doorDistance(d, p), limit);
}

export function nearestLight<T extends Pick<LightRecord, 'x' | 'y'>>(lights: readonly T[], p: Pt, limit: number) {
  return nearest(lights, (l) => Math.hypot(p.x - l.x, p.y - l.y), limit);
}

/**
 * The eraser: the nearest wall and the nearest door within the limit; the
 * wall wins when it is at least as near.
 */
export function eraseTarget(
  walls: readonly WallRecord[],
  doors: readonly DoorRecord[],
  p: Pt,
  limit: number,
): { wall: WallRecord } | { door: DoorRecord } | undefined {
  const w = nearestWall(walls, p, limit);
  const d = nearestDoor(doors, p, limit);
  if (w && (!d || w.distance <= d.distance)) return { wall: w.item };
  return d ? { door: d.item } : undefined;
}

/** The first zone of any kind containing the point, else the one whose (x, y) is nearest within the limit. */
export function zoneToErase<T extends ZoneRecord>(zones: readonly T[], p: Pt, limit: number): T | undefined {
  return zones.find((z) => pointInZone(z, asMapPoint(p))) ?? nearest(zones, (z) => Math.hypot(p.x - z.x, p.y - z.y), limit)?.item;
}

/** The first water or heavy-fog zone containing the point. */
export function featherZoneAt<T extends ZoneRecord>(zones: readonly T[], p: Pt): T | undefined {
  return zones.find((z) => (z.zone_type === 'water' || z.zone_type === 'heavy-fog') && pointInZone(z, asMapPoint(p)));
}

export { zoneCentre };

// ---------------------------------------------------------------- templates

const CONE_HALF_ANGLE = 30;

/** Distance from a point to a template's area; 0 inside. Infinity when its points are too short. */
export function templateDistance(template: Pick<SpellTemplateRecord, 'type' | 'points'>, p: Pt, gridSize: number): number {
  const pts = template.points;
  if (template.type === 'circle') {
    if (pts.length < 3) return Infinity;
    const d = Math.hypot(p.x - pts[0]!, p.y - pts[1]!);
    return d <= pts[2]! ? 0 : d - pts[2]!;
  }
  if (pts.length < 4) return Infinity;
  const [x1, y1, x2, y2] = [pts[0]!, pts[1]!, pts[2]!, pts[3]!];
  if (template.type === 'square') {
    const [left, right, top, bottom] = [Math.min(x1, x2), Math.max(x1, x2), Math.min(y1, y2), Math.max(y1, y2)];
    if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) return 0;
    return Math.min(Math.abs(p.x - left), Math.abs(p.x - right), Math.abs(p.y - top), Math.abs(p.y - bottom));
  }
  const dx = x2 - x1;
  const dy = y2 - y1;
  const length = Math.hypot(dx, dy);
  if (template.type === 'line') {
    if (length < 0.001) return Math.hypot(p.x - x1, p.y - y1);
    const w = 0.1 * gridSize;
    const ux = dx / length;
    const uy = dy / length;
    const along = (p.x - x1) * ux + (p.y - y1) * uy;
    const across = -(p.x - x1) * uy + (p.y - y1) * ux;
    if (along >= 0 && along <= length && Math.abs(across) <= w) return 0;
    const ca = Math.max(0, Math.min(length, along));
    const cc = Math.max(-w, Math.min(w, across));
    return Math.hypot(along - ca, across - cc);
  }
  // cone
  const r = Math.hypot(p.x - x1, p.y - y1);
  if (r === 0 || length === 0) return 0;
  const axis = Math.atan2(dy, dx);
  let rel = ((Math.atan2(p.y - y1, p.x - x1) - axis) * 180) / Math.PI;
  rel = ((((rel + 180) % 360) + 360) % 360) - 180;
  if (Math.abs(rel) <= CONE_HALF_ANGLE) return r <= length ? 0 : r - length;
  const edge = axis + (Math.sign(rel) * CONE_HALF_ANGLE * Math.PI) / 180;
  const ex = Math.cos(edge);
  const ey = Math.sin(edge);
  const s = (p.x - x1) * ex + (p.y - y1) * ey;
  if (s <= 0) return r;
  if (s >= length) return Math.hypot(p.x - (x1 + length * ex), p.y - (y1 + length * ey));
  return Math.abs(-(p.x - x1) * ey + (p.y - y1) * ex);
}

/** The template with the smallest distance below the limit. */
export function nearestTemplate<T extends Pick<SpellTemplateRecord, 'type' | 'points'>>(
  templates: readonly T[],
  p: Pt,
  limit: number,
  gridSize: number,
): T | undefined {
  let best: Nearest<T> | undefined;
  for (const t of templates) {
    const d = templateDistance(t, p, gridSize);
    if (d < limit && (!best || d < best.distance)) best = { item: t, distance: d };
  }
  return best?.item;
}

/** A template moved by (dx, dy): a circle moves its centre only. */
export function translateTemplatePoints(type: SpellTemplateRecord['type'], points: readonly number[], dx: number, dy: number): number[] {
  return points.map((v, i) => (type === 'circle' && i >= 2 ? v : i % 2 === 0 ? v + dx : v + dy));
}

// ---------------------------------------------------------------- terrain

export interface TerrainFrame {
  /** Top-left of the unrotated piece, map px. */
  x: number;
  y: number;
  width: number;
  height: number;
  /** Degrees clockwise. */
  rotation: number;
}

export function terrainFrame(grid: Grid, piece: Pick<TerrainPiece, 'grid_col' | 'grid_row' | 'width' | 'height' | 'rotation'>): TerrainFrame {
  return {
    x: grid.offsetX + piece.grid_col * grid.size,
    y: grid.offsetY + piece.grid_row * grid.size,
    width: piece.width * grid.size,
    height: piece.height * grid.size,
    rotation: piece.rotation,
  };
}

/** A map point in the piece's own unrotated frame (origin at its top-left). */
export function toTerrainFrame(frame: TerrainFrame, p: Pt): Pt {
  const cx = frame.x + frame.width / 2;
  const cy = frame.y + frame.height / 2;
  const a = (-frame.rotation * Math.PI) / 180;
  const dx = p.x - cx;
  const dy = p.y - cy;
  return {
    x: dx * Math.cos(a) - dy * Math.sin(a) + frame.width / 2,
    y: dx * Math.sin(a) + dy * Math.cos(a) + frame.height / 2,
  };
}

export function pointInTerrain(frame: TerrainFrame, p: Pt): boolean {
  const q = toTerrainFrame(frame, p);
  return q.x >= 0 && q.x <= frame.width && q.y >= 0 && q.y <= frame.height;
}

/** The topmost piece under the point: the last in the list first. */
export function terrainAt<T extends TerrainPiece>(pieces: readonly T[], grid: Grid, p: Pt): T | undefined {
  for (let i = pieces.length - 1; i >= 0; i--) {
    if (pointInTerrain(terrainFrame(grid, pieces[i]!), p)) return pieces[i];
  }
  return undefined;
}

export type TerrainHandle = 'rotate' | 'corner' | 'right' | 'bottom';

/** Handle positions in the piece's unrotated frame, in testing order. */
export function terrainHandles(frame: Pick<TerrainFrame, 'width' | 'height'>): { handle: TerrainHandle; x: number; y: number }[] {
  const { width: w, height: h } = frame;
  return [
    { handle: 'rotate', x: w / 2, y: -Math.max(0.18 * h, 8) },
    { handle: 'corner', x: w, y: h },
    { handle: 'right', x: w, y: h / 2 },
    { handle: 'bottom', x: w / 2, y: h },
  ];
}

/** The first handle within `limit` map pixels in both x and y. */
export function terrainHandleAt(frame: TerrainFrame, p: Pt, limit: number): TerrainHandle | undefined {
  const q = toTerrainFrame(frame, p);
  return terrainHandles(frame).find((h) => Math.abs(q.x - h.x) <= limit && Math.abs(q.y - h.y) <= limit)?.handle;
}

/** Pointer angle about the centre: 0 straight above, clockwise positive; Shift snaps to 15°. */
export function terrainRotation(centre: Pt, p: Pt, snap: boolean): number {
  const deg = (Math.atan2(p.x - centre.x, -(p.y - centre.y)) * 180) / Math.PI;
  return snap ? Math.round(deg / 15) * 15 : deg;
}

// ---------------------------------------------------------------- spawn points

/** Centre of a named spawn in map px. */
export function spawnAnchor(grid: Grid, spawn: Pick<NamedSpawnPoint, 'grid_col' | 'grid_row'>): Pt {
  return { x: grid.offsetX + spawn.grid_col * grid.size, y: grid.offsetY + spawn.grid_row * grid.size };
}

export function spawnOutline(grid: Grid, spawn: Pick<NamedSpawnPoint, 'shape_points'>): Pt[] {
  return spawn.shape_points.map((c) => ({ x: grid.offsetX + c.col * grid.size, y: grid.offsetY + c.row * grid.size }));
}

/** The first named spawn under the point: polygon by even-odd, else its circle. */
export function spawnAt<T extends NamedSpawnPoint>(spawns: readonly T[], grid: Grid, p: Pt): T | undefined {
  return spawns.find((s) => {
    if (s.shape_points.length >= 3) return pointInPolygon(p, spawnOutline(grid, s));
    const c = spawnAnchor(grid, s);
    const r = s.radius > 0 ? s.radius * grid.size : Math.max(14, 0.4 * grid.size);
    return Math.hypot(p.x - c.x, p.y - c.y) <= r;
  });
}

/** Token ids whose centres lie inside the rectangle spanned by two points (edges inclusive). */
export function tokensInBox<T extends Pick<TokenRecord, 'id' | 'grid_col' | 'grid_row' | 'size'>>(
  tokens: readonly T[],
  grid: Grid,
  a: Pt,
  b: Pt,
): number[] {
  const [left, right, top, bottom] = [Math.min(a.x, b.x), Math.max(a.x, b.x), Math.min(a.y, b.y), Math.max(a.y, b.y)];
  return tokens
    .filter((t) => {
      const box = tokenBox(grid, t);
      const cx = box.x + box.width / 2;
      const cy = box.y + box.height / 2;
      return cx >= left && cx <= right && cy >= top && cy <= bottom;
    })
    .map((t) => t.id);
}
