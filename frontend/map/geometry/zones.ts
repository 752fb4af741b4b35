// Where a zone (magical darkness, heavy fog, water) lies: its polygon or
// circle form, centre, radius and the inside test.

import type { ZoneRecord } from '../model/records';
import { mapPx, type MapPoint, type MapPx } from './units';

type ZoneShape = Pick<ZoneRecord, 'shape' | 'x' | 'y' | 'radius' | 'poly_points'>;

/** A polygon needs `shape` "polygon" and at least three vertices; anything else is a circle. */
export function isPolygonZone(zone: ZoneShape): boolean {
  return zone.shape === 'polygon' && zone.poly_points.length >= 6;
}

function vertices(points: readonly number[]): MapPoint[] {
  const out: MapPoint[] = [];
  for (let i = 0; i + 1 < points.length; i += 2) out.push({ x: mapPx(points[i]!), y: mapPx(points[i + 1]!) });
  return out;
}

// For centre and radius two vertices already count as an outline.
function outline(zone: ZoneShape): MapPoint[] | undefined {
  return zone.shape === 'polygon' && zone.poly_points.length >= 4 ? vertices(zone.poly_points) : undefined;
}

/** The vertex average of the outline, else (x, y). */
export function zoneCentre(zone: ZoneShape): MapPoint {
  const vs = outline(zone);
  if (!vs) return { x: mapPx(zone.x), y: mapPx(zone.y) };
  const sum = vs.reduce((acc, v) => ({ x: acc.x + v.x, y: acc.y + v.y }), { x: 0, y: 0 });
  return { x: mapPx(sum.x / vs.length), y: mapPx(sum.y / vs.length) };
}

/** The largest distance from the centre to a vertex, else `radius`. */
export function zoneRadius(zone: ZoneShape): MapPx {
  const vs = outline(zone);
  if (!vs) return mapPx(zone.radius || 0);
  const c = zoneCentre(zone);
  return mapPx(Math.max(...vs.map((v) => Math.hypot(v.x - c.x, v.y - c.y))));
}

/** Even-odd rule for a polygon; for a circle, at most `radius` from (x, y). */
export function pointInZone(zone: ZoneShape, p: MapPoint): boolean {
  if (!isPolygonZone(zone)) return Math.hypot(p.x - zone.x, p.y - zone.y) <= zone.radius;
  const vs = vertices(zone.poly_points);
  let inside = false;
  for (let i = 0, j = vs.length - 1; i < vs.length; j = i++) {
    const a = vs[i]!;
    const b = vs[j]!;
    if (a.y > p.y !== b.y > p.y && p.x < ((b.x - a.x) * (p.y - a.y)) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}
