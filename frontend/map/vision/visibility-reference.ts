// The visibility polygon the plain way: three rays per end point against every
// segment, O(n²). Kept as the yardstick the fast polygon is tested against.

import { raySegmentHit } from './ray';
import { borderSegments, type Segment } from './segments';

const ANGLE_STEP = 1e-5;

/** Flat x1, y1, x2, y2, … sorted by angle about the origin. */
export function visibilityPolygonReference(
  ox: number,
  oy: number,
  width: number,
  height: number,
  segments: readonly Segment[],
): number[] {
  const all = [...segments, ...borderSegments(width, height)];
  const candidates: [number, number][] = [
    [0, 0],
    [width, 0],
    [width, height],
    [0, height],
  ];
  for (const s of segments) candidates.push([s.ax, s.ay], [s.bx, s.by]);

  const angles = new Set<number>();
  for (const [x, y] of candidates) {
    const a = Math.atan2(y - oy, x - ox);
    angles.add(a - ANGLE_STEP);
    angles.add(a);
    angles.add(a + ANGLE_STEP);
  }

  const kept: { angle: number; x: number; y: number }[] = [];
  for (const angle of angles) {
    const dx = Math.cos(angle);
    const dy = Math.sin(angle);
    let best = Infinity;
    for (const s of all) {
      const t = raySegmentHit(ox, oy, dx, dy, s);
      if (t !== undefined && t < best) best = t;
    }
    if (best < Infinity) kept.push({ angle, x: ox + best * dx, y: oy + best * dy });
  }
  kept.sort((p, q) => p.angle - q.angle);
  const out: number[] = [];
  for (const p of kept) out.push(p.x, p.y);
  return out;
}
