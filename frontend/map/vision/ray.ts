// Ray against segment, and the line-of-sight test built on it.

import type { Segment } from './segments';

const PARALLEL = 1e-9;
const T_MIN = 1e-9;
const U_SLACK = 1e-9;

/**
 * Hit parameter t of the ray o + t·d on the segment, or undefined. End points
 * count as hits, and a segment through the origin is not hit there.
 */
export function raySegmentHit(ox: number, oy: number, dx: number, dy: number, s: Segment): number | undefined {
  const ex = s.bx - s.ax;
  const ey = s.by - s.ay;
  const den = dx * ey - dy * ex;
  if (Math.abs(den) < PARALLEL) return undefined;
  const wx = s.ax - ox;
  const wy = s.ay - oy;
  const t = (wx * ey - wy * ex) / den;
  const u = (wx * dy - wy * dx) / den;
  return t > T_MIN && u >= -U_SLACK && u <= 1 + U_SLACK ? t : undefined;
}

/** True when some segment cuts the line strictly before the second point. */
export function lineOfSightBlocked(x1: number, y1: number, x2: number, y2: number, segments: readonly Segment[]): boolean {
  const dx = x2 - x1;
  const dy = y2 - y1;
  if (dx === 0 && dy === 0) return false;
  for (const s of segments) {
    const t = raySegmentHit(x1, y1, dx, dy, s);
    if (t !== undefined && t < 1 - 1e-6) return true;
  }
  return false;
}
