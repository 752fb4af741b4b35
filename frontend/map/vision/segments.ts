// Blocking segments: what stops sight, derived from walls, closed doors, the
// map border and magical darkness.

import type { DoorRecord, WallRecord, ZoneRecord } from '../model/records';
import { isPolygonZone } from '../geometry/zones';

export interface Segment {
  ax: number;
  ay: number;
  bx: number;
  by: number;
}

const CIRCLE_CHORDS = 32;

const seg = (ax: number, ay: number, bx: number, by: number): Segment => ({ ax, ay, bx, by });

/** 32 chords round a circle; chord k joins the points at angles 2πk/32 and 2π(k+1)/32. */
export function circleChords(cx: number, cy: number, r: number, out: Segment[] = []): Segment[] {
  for (let k = 0; k < CIRCLE_CHORDS; k++) {
    const a0 = (2 * Math.PI * k) / CIRCLE_CHORDS;
    const a1 = (2 * Math.PI * (k + 1)) / CIRCLE_CHORDS;
    out.push(seg(cx + r * Math.cos(a0), cy + r * Math.sin(a0), cx + r * Math.cos(a1), cy + r * Math.sin(a1)));
  }
  return out;
}

/** A closed outline: vertex i joins vertex (i + 1) mod n, n = floor(count / 2). */
export function outlineSegments(points: readonly number[], out: Segment[] = []): Segment[] {
  const n = Math.floor(points.length / 2);
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    out.push(seg(points[2 * i]!, points[2 * i + 1]!, points[2 * j]!, points[2 * j + 1]!));
  }
  return out;
}

function addWall(wall: Pick<WallRecord, 'type' | 'points'>, out: Segment[]): void {
  const p = wall.points;
  switch (wall.type) {
    case 'line':
      if (p.length >= 4) out.push(seg(p[0]!, p[1]!, p[2]!, p[3]!));
      return;
    case 'rect': {
      if (p.length < 4) return;
      const [x1, y1, x2, y2] = [p[0]!, p[1]!, p[2]!, p[3]!];
      out.push(seg(x1, y1, x2, y1), seg(x2, y1, x2, y2), seg(x2, y2, x1, y2), seg(x1, y2, x1, y1));
      return;
    }
    case 'polygon':
      outlineSegments(p, out);
      return;
    case 'circle':
      if (p.length >= 3) circleChords(p[0]!, p[1]!, p[2]!, out);
      return;
    // Ledges dim what lies beyond them but block nothing.
    case 'ledge':
      return;
  }
}

/** Blocking segments of all walls, in list order. */
export function wallSegments(walls: readonly Pick<WallRecord, 'type' | 'points'>[]): Segment[] {
  const out: Segment[] = [];
  for (const wall of walls) addWall(wall, out);
  return out;
}

/** Blocking segments of the closed doors. */
export function doorSegments(doors: readonly Pick<DoorRecord, 'points' | 'is_open'>[]): Segment[] {
  const out: Segment[] = [];
  for (const door of doors) {
    const p = door.points;
    if (!door.is_open && p.length >= 4) out.push(seg(p[0]!, p[1]!, p[2]!, p[3]!));
  }
  return out;
}

export function borderSegments(width: number, height: number): Segment[] {
  return [seg(0, 0, width, 0), seg(width, 0, width, height), seg(width, height, 0, height), seg(0, height, 0, 0)];
}

type ZoneKind = Pick<ZoneRecord, 'zone_type'>;

/** Every zone that is neither heavy fog nor water is magical darkness. */
export function isDarknessZone(zone: ZoneKind): boolean {
  return zone.zone_type !== 'heavy-fog' && zone.zone_type !== 'water';
}

export function isFogZone(zone: ZoneKind): boolean {
  return zone.zone_type === 'heavy-fog';
}

export function isWaterZone(zone: ZoneKind): boolean {
  return zone.zone_type === 'water';
}

type ZoneOutline = Pick<ZoneRecord, 'zone_type' | 'shape' | 'x' | 'y' | 'radius' | 'poly_points'>;

/** Outlines of the darkness zones: polygons closed, circles as 32 chords. */
export function darknessSegments(zones: readonly ZoneOutline[]): Segment[] {
  const out: Segment[] = [];
  for (const zone of zones) {
    if (!isDarknessZone(zone)) continue;
    if (isPolygonZone(zone)) outlineSegments(zone.poly_points, out);
    else circleChords(zone.x, zone.y, zone.radius, out);
  }
  return out;
}
