// Visibility polygons of lights: cut to the light's reach, and cached by
// rounded position for as long as the walls and doors stay the same.

import type { DoorRecord, WallRecord } from '../model/records';
import type { FlatPoints } from './polygon';
import { anyProperCrossing, SegmentIndex } from './segment-index';
import { doorSegments, wallSegments, type Segment } from './segments';
import { visibilityPolygonReference } from './visibility-reference';
import { visibilityPolygonInBox } from './visibility';

export const LIGHT_CACHE_SIZE = 256;

/**
 * How far from a light of this radius its polygon is ever looked at: the
 * flicker grows the radius by up to 11 % and the soft edge adds 15 % more.
 */
export function lightReach(radius: number): number {
  return radius * 1.3 + 16;
}

/**
 * The light's visibility polygon, the same as the whole map's within `reach`.
 * Only walls within a box round the light take part, cut at the box, whose
 * edges then stand in for the map border; a chord between two points on or
 * beyond the box stays outside the reach. Walls that cross each other inside
 * the box make the plain polygon cut corners that depend on far walls too, so
 * then the whole map is used.
 */
export function culledLightPolygon(index: SegmentIndex, x: number, y: number, reach: number, width: number, height: number): FlatPoints {
  const all = () => visibilityPolygonInBox(x, y, 0, 0, width, height, index.packed);
  if (!(reach > 0) || !Number.isFinite(reach) || !(x > 0 && x < width && y > 0 && y < height)) return all();
  const half = reach * Math.SQRT2 * 1.01 + 1;
  const x0 = Math.max(0, x - half);
  const y0 = Math.max(0, y - half);
  const x1 = Math.min(width, x + half);
  const y1 = Math.min(height, y + half);
  if (x0 === 0 && y0 === 0 && x1 === width && y1 === height) return all();
  const near = index.segmentsInBox(x0, y0, x1, y1);
  if (anyProperCrossing(near)) return all();
  return visibilityPolygonInBox(x, y, x0, y0, x1, y1, near);
}

type WallShape = Pick<WallRecord, 'id' | 'type' | 'points'>;
type DoorShape = Pick<DoorRecord, 'id' | 'is_open' | 'points'>;

// A wall edited in place keeps its id and its count of numbers, so the
// numbers themselves go into the key as a checksum.
function checksum(walls: readonly WallShape[], doors: readonly DoorShape[]): string {
  let h1 = 0x811c9dc5;
  let h2 = 0;
  const add = (n: number) => {
    const v = Math.round(n * 1024);
    h1 = Math.imul(h1 ^ (v | 0), 0x01000193);
    h2 = (h2 + Math.imul(v | 0, 0x9e3779b1) + (h1 >>> 7)) | 0;
  };
  for (const w of walls) for (const n of w.points) add(n);
  for (const d of doors) for (const n of d.points) add(n);
  return (h1 >>> 0).toString(36) + (h2 >>> 0).toString(36);
}

/** What the cached light polygons depend on. */
export function wallStateKey(walls: readonly WallShape[], doors: readonly DoorShape[], width: number, height: number): string {
  const wallPart = walls.map((w) => `${w.id ?? ''}:${w.points.length}`).join(',');
  const doorPart = doors.map((d) => `${d.id}:${d.is_open}:${d.points.length}`).join(',');
  return `${walls.length}#${wallPart}#${doorPart}#${width}x${height}#${checksum(walls, doors)}`;
}

interface Entry {
  pts: FlatPoints;
  reach: number;
}

/**
 * Light polygons against walls and closed doors (darkness does not stop
 * light), keyed by rounded position. One cache serves vision and the glow.
 */
export class LightPolygonCache {
  private key = '';
  private index = new SegmentIndex([]);
  private segments: Segment[] = [];
  private width = 0;
  private height = 0;
  private readonly entries = new Map<string, Entry>();
  /** Polygons computed since creation; lets callers see reuse. */
  misses = 0;

  /** `plain`: whole-map polygons by the plain algorithm, the yardstick for benchmarks. */
  constructor(private readonly plain = false) {}

  /** Empties the cache when the walls, doors or map size changed. */
  update(walls: readonly WallShape[], doors: readonly DoorShape[], width: number, height: number): void {
    const key = wallStateKey(walls, doors, width, height);
    if (key === this.key) return;
    this.key = key;
    this.entries.clear();
    this.segments = [...wallSegments(walls), ...doorSegments(doors)];
    this.index = new SegmentIndex(this.segments);
    this.width = width;
    this.height = height;
  }

  get size(): number {
    return this.entries.size;
  }

  /** The polygon of a light at (x, y) that is looked at up to `reach` away. */
  polygon(x: number, y: number, reach: number): FlatPoints {
    const id = `${Math.round(x)}|${Math.round(y)}`;
    const hit = this.entries.get(id);
    if (hit && hit.reach >= reach) return hit.pts;
    const pts = this.plain
      ? visibilityPolygonReference(x, y, this.width, this.height, this.segments)
      : culledLightPolygon(this.index, x, y, reach, this.width, this.height);
    this.misses++;
    this.entries.delete(id);
    this.entries.set(id, { pts, reach });
    if (this.entries.size > LIGHT_CACHE_SIZE) this.entries.delete(this.entries.keys().next().value!);
    return pts;
  }
}
