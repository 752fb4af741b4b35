// Blocking segments of walls and doors, and distances to them. Picking and
// line of sight measure against the same outlines.

import type { DoorRecord, WallRecord } from '../model/records';

/** A straight edge in map pixels. */
export interface Segment {
  ax: number;
  ay: number;
  bx: number;
  by: number;
}

const CIRCLE_CHORDS = 32;

const seg = (ax: number, ay: number, bx: number, by: number): Segment => ({ ax, ay, bx, by });

// Builders append to `out` so that vision can gather thousands of segments without copies.

/** The 32 chords of a circle, chord k from angle 2πk/32 to 2π(k+1)/32. */
export function circleChords(cx: number, cy: number, r: number, out: Segment[] = []): Segment[] {
  for (let k = 0; k < CIRCLE_CHORDS; k++) {
    const a = (2 * Math.PI * k) / CIRCLE_CHORDS;
    const b = (2 * Math.PI * (k + 1)) / CIRCLE_CHORDS;
    out.push(seg(cx + r * Math.cos(a), cy + r * Math.sin(a), cx + r * Math.cos(b), cy + r * Math.sin(b)));
  }
  return out;
}

/** Edges of a closed outline x1, y1, …, xn, yn: edge i joins vertex i and vertex (i + 1) mod n. */
export function polygonEdges(points: readonly number[], out: Segment[] = []): Segment[] {
  const n = Math.floor(points.length / 2);
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    out.push(seg(points[2 * i]!, points[2 * i + 1]!, points[2 * j]!, points[2 * j + 1]!));
  }
  return out;
}

/** What one wall blocks; ledges (they only dim what lies beyond) and walls too short for their type block nothing. */
export function wallOutline(wall: Pick<WallRecord, 'type' | 'points'>, out: Segment[] = []): Segment[] {
  const p = wall.points;
  switch (wall.type) {
    case 'line':
      if (p.length >= 4) out.push(seg(p[0]!, p[1]!, p[2]!, p[3]!));
      break;
    case 'rect': {
      if (p.length < 4) break;
      const [x1, y1, x2, y2] = [p[0]!, p[1]!, p[2]!, p[3]!];
      out.push(seg(x1, y1, x2, y1), seg(x2, y1, x2, y2), seg(x2, y2, x1, y2), seg(x1, y2, x1, y1));
      break;
    }
    case 'polygon':
      if (p.length >= 4) polygonEdges(p, out);
      break;
    case 'circle':
      if (p.length >= 3) circleChords(p[0]!, p[1]!, p[2]!, out);
      break;
    case 'ledge':
      break;
  }
  return out;
}

/** Blocking segments of all walls, in list order. */
export function wallSegments(walls: readonly Pick<WallRecord, 'type' | 'points'>[]): Segment[] {
  const out: Segment[] = [];
  for (const wall of walls) wallOutline(wall, out);
  return out;
}

/** The door's leaf as a segment; undefined when it has fewer than 4 numbers. */
export function doorSegment(door: Pick<DoorRecord, 'points'>): Segment | undefined {
  const p = door.points;
  return p.length >= 4 ? seg(p[0]!, p[1]!, p[2]!, p[3]!) : undefined;
}

/** Blocking segments of the closed doors. */
export function doorSegments(doors: readonly Pick<DoorRecord, 'points' | 'is_open'>[]): Segment[] {
  const out: Segment[] = [];
  for (const door of doors) {
    const s = door.is_open ? undefined : doorSegment(door);
    if (s) out.push(s);
  }
  return out;
}

/** Distance from (px, py) to a segment, the projection clamped to the segment. */
export function distanceToSegment(px: number, py: number, s: Segment): number {
  const dx = s.bx - s.ax;
  const dy = s.by - s.ay;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, ((px - s.ax) * dx + (py - s.ay) * dy) / len2));
  return Math.hypot(px - (s.ax + t * dx), py - (s.ay + t * dy));
}
