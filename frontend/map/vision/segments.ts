// Blocking segments: what stops sight, derived from walls, closed doors, the
// map border and magical darkness.

import type { ZoneRecord } from '../model/records';
import { circleChords, polygonEdges, type Segment } from '../geometry/segments';
import { isPolygonZone } from '../geometry/zones';

// Walls and doors block sight exactly as the map tools outline them.
export { doorSegments, wallSegments, type Segment } from '../geometry/segments';

const seg = (ax: number, ay: number, bx: number, by: number): Segment => ({ ax, ay, bx, by });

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
    if (isPolygonZone(zone)) polygonEdges(zone.poly_points, out);
    else circleChords(zone.x, zone.y, zone.radius, out);
  }
  return out;
}
