// A uniform grid over the blocking segments, so that a light finds the few
// walls within its reach without looking at the whole map.

import type { Segment } from './segments';
import { packSegments, type PackedSegments } from './visibility';

export class SegmentIndex {
  readonly packed: PackedSegments;
  private readonly cellSize: number;
  private readonly cols: number;
  private readonly rows: number;
  private readonly minX: number;
  private readonly minY: number;
  private readonly cellStart: Int32Array;
  private readonly cellItems: Int32Array;
  private readonly stamp: Int32Array;
  private stampValue = 0;

  constructor(segments: readonly Segment[] | PackedSegments) {
    this.packed = Array.isArray(segments) ? packSegments(segments) : (segments as PackedSegments);
    const { data, count } = this.packed;
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (let i = 0; i < count * 4; i += 2) {
      minX = Math.min(minX, data[i]!);
      maxX = Math.max(maxX, data[i]!);
      minY = Math.min(minY, data[i + 1]!);
      maxY = Math.max(maxY, data[i + 1]!);
    }
    if (count === 0) minX = minY = maxX = maxY = 0;
    const span = Math.max(maxX - minX, maxY - minY, 1);
    // About one cell per segment.
    const perSide = Math.max(1, Math.min(256, Math.ceil(Math.sqrt(count))));
    this.cellSize = span / perSide;
    this.cols = Math.max(1, Math.ceil((maxX - minX) / this.cellSize) + 1);
    this.rows = Math.max(1, Math.ceil((maxY - minY) / this.cellSize) + 1);
    this.minX = minX;
    this.minY = minY;
    const cells = this.cols * this.rows;
    const counts = new Int32Array(cells + 1);
    this.forEachCell((cell) => counts[cell + 1]!++);
    for (let c = 0; c < cells; c++) counts[c + 1]! += counts[c]!;
    this.cellStart = counts.slice();
    const fill = counts.slice(0, cells);
    this.cellItems = new Int32Array(this.cellStart[cells]!);
    this.forEachCell((cell, i) => (this.cellItems[fill[cell]!++] = i));
    this.stamp = new Int32Array(count);
  }

  private col(x: number): number {
    return Math.min(this.cols - 1, Math.max(0, Math.floor((x - this.minX) / this.cellSize)));
  }

  private row(y: number): number {
    return Math.min(this.rows - 1, Math.max(0, Math.floor((y - this.minY) / this.cellSize)));
  }

  // Every cell a segment's bounding box touches: long walls are few.
  private forEachCell(visit: (cell: number, segment: number) => void): void {
    const d = this.packed.data;
    for (let i = 0; i < this.packed.count; i++) {
      const c0 = this.col(Math.min(d[4 * i]!, d[4 * i + 2]!));
      const c1 = this.col(Math.max(d[4 * i]!, d[4 * i + 2]!));
      const r0 = this.row(Math.min(d[4 * i + 1]!, d[4 * i + 3]!));
      const r1 = this.row(Math.max(d[4 * i + 1]!, d[4 * i + 3]!));
      for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) visit(r * this.cols + c, i);
    }
  }

  /**
   * The segments that reach into the box, cut to it. A segment wholly inside
   * keeps its exact coordinates.
   */
  segmentsInBox(x0: number, y0: number, x1: number, y1: number): PackedSegments {
    const d = this.packed.data;
    if (++this.stampValue === 0x7fffffff) {
      this.stamp.fill(0);
      this.stampValue = 1;
    }
    const mark = this.stampValue;
    const out: number[] = [];
    const c0 = this.col(x0);
    const c1 = this.col(x1);
    const r0 = this.row(y0);
    const r1 = this.row(y1);
    for (let r = r0; r <= r1; r++) {
      for (let c = c0; c <= c1; c++) {
        const cell = r * this.cols + c;
        for (let e = this.cellStart[cell]!; e < this.cellStart[cell + 1]!; e++) {
          const i = this.cellItems[e]!;
          if (this.stamp[i] === mark) continue;
          this.stamp[i] = mark;
          clipInto(d[4 * i]!, d[4 * i + 1]!, d[4 * i + 2]!, d[4 * i + 3]!, x0, y0, x1, y1, out);
        }
      }
    }
    return { data: Float64Array.from(out), count: out.length / 4 };
  }
}

/** Liang–Barsky: appends the part of a–b inside the box, if any. */
function clipInto(ax: number, ay: number, bx: number, by: number, x0: number, y0: number, x1: number, y1: number, out: number[]): void {
  const inside = (x: number, y: number) => x >= x0 && x <= x1 && y >= y0 && y <= y1;
  if (inside(ax, ay) && inside(bx, by)) {
    out.push(ax, ay, bx, by);
    return;
  }
  const dx = bx - ax;
  const dy = by - ay;
  let t0 = 0;
  let t1 = 1;
  const edges: [number, number][] = [
    [-dx, ax - x0],
    [dx, x1 - ax],
    [-dy, ay - y0],
    [dy, y1 - ay],
  ];
  for (const [p, q] of edges) {
    if (p === 0) {
      if (q < 0) return;
      continue;
    }
    const r = q / p;
    if (p < 0) {
      if (r > t1) return;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return;
      if (r < t1) t1 = r;
    }
  }
  out.push(t0 === 0 ? ax : ax + t0 * dx, t0 === 0 ? ay : ay + t0 * dy, t1 === 1 ? bx : ax + t1 * dx, t1 === 1 ? by : ay + t1 * dy);
}

/** Whether any two segments cross at a point inside both (touching ends do not count). */
export function anyProperCrossing(segments: PackedSegments): boolean {
  const d = segments.data;
  const n = segments.count;
  const orient = (ax: number, ay: number, bx: number, by: number, cx: number, cy: number) =>
    (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  for (let i = 0; i < n; i++) {
    const ax = d[4 * i]!, ay = d[4 * i + 1]!, bx = d[4 * i + 2]!, by = d[4 * i + 3]!;
    const minX = Math.min(ax, bx), maxX = Math.max(ax, bx), minY = Math.min(ay, by), maxY = Math.max(ay, by);
    for (let j = i + 1; j < n; j++) {
      const cx = d[4 * j]!, cy = d[4 * j + 1]!, ex = d[4 * j + 2]!, ey = d[4 * j + 3]!;
      if (Math.max(cx, ex) < minX || Math.min(cx, ex) > maxX || Math.max(cy, ey) < minY || Math.min(cy, ey) > maxY) continue;
      const o1 = orient(ax, ay, bx, by, cx, cy);
      const o2 = orient(ax, ay, bx, by, ex, ey);
      if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0))) continue;
      const o3 = orient(cx, cy, ex, ey, ax, ay);
      const o4 = orient(cx, cy, ex, ey, bx, by);
      if ((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0)) return true;
    }
  }
  return false;
}
