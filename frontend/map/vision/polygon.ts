// Point-in-polygon for flat x1, y1, x2, y2, … outlines.

/** An outline as a flat list x1, y1, x2, y2, …: a plain list or a typed array. */
export type FlatPoints = ArrayLike<number>;

/** Even-odd rule; fewer than 3 vertices contain nothing. */
export function pointInPolygon(pts: ArrayLike<number>, x: number, y: number): boolean {
  const n = pts.length >> 1;
  if (n < 3) return false;
  let inside = false;
  for (let i = 0, j = n - 1; i < n; j = i++) {
    const xi = pts[2 * i]!;
    const yi = pts[2 * i + 1]!;
    const xj = pts[2 * j]!;
    const yj = pts[2 * j + 1]!;
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/** Distance from a point to the outline's nearest edge. */
export function distanceToOutline(pts: ArrayLike<number>, x: number, y: number): number {
  const n = pts.length >> 1;
  let best = Infinity;
  for (let i = 0, j = n - 1; i < n; j = i++) {
    const ax = pts[2 * j]!;
    const ay = pts[2 * j + 1]!;
    const ex = pts[2 * i]! - ax;
    const ey = pts[2 * i + 1]! - ay;
    const len2 = ex * ex + ey * ey;
    let s = len2 > 0 ? ((x - ax) * ex + (y - ay) * ey) / len2 : 0;
    s = Math.max(0, Math.min(1, s));
    best = Math.min(best, Math.hypot(ax + s * ex - x, ay + s * ey - y));
  }
  return best;
}
