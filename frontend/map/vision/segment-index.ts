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
  if (n < 2) return false;
  // Only segments sharing a bucket of a coarse grid can cross.
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (let i = 0; i < n * 4; i += 2) {
    minX = Math.min(minX, d[i]!);
    maxX = Math.max(maxX, d[i]!);
    minY = Math.min(minY, d[i + 1]!);
    maxY = Math.max(maxY, d[i + 1]!);
  }
  const side = Math.max(1, Math.min(64, Math.ceil(Math.sqrt(n / 2))));
  const cw = (maxX - minX) / side || 1;
  const ch = (maxY - minY) / side || 1;
  const cellOf = (v: number, min: number, size: number) => Math.min(side - 1, Math.max(0, Math.floor((v - min) / size)));
  const buckets: number[][] = Array.from({ length: side * side }, () => []);
  for (let i = 0; i < n; i++) {
    const c0 = cellOf(Math.min(d[4 * i]!, d[4 * i + 2]!), minX, cw);
    const c1 = cellOf(Math.max(d[4 * i]!, d[4 * i + 2]!), minX, cw);
    const r0 = cellOf(Math.min(d[4 * i + 1]!, d[4 * i + 3]!), minY, ch);
    const r1 = cellOf(Math.max(d[4 * i + 1]!, d[4 * i + 3]!), minY, ch);
    for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) buckets[r * side + c]!.push(i);
  }
  for (const bucket of buckets) {
    for (let p = 0; p < bucket.length; p++) {
      for (let q = p + 1; q < bucket.length; q++) if (crosses(d, bucket[p]!, bucket[q]!)) return true;
    }
  }
  return false;
}

function orient(ax: number, ay: number, bx: number, by: number, cx: number, cy: number): number {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

function crosses(d: Float64Array, i: number, j: number): boolean {
  const ax = d[4 * i]!, ay = d[4 * i + 1]!, bx = d[4 * i + 2]!, by = d[4 * i + 3]!;
  const cx = d[4 * j]!, cy = d[4 * j + 1]!, ex = d[4 * j + 2]!, ey = d[4 * j + 3]!;
  const o1 = orient(ax, ay, bx, by, cx, cy);
  const o2 = orient(ax, ay, bx, by, ex, ey);
  if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0))) return false;
  const o3 = orient(cx, cy, ex, ey, ax, ay);
  const o4 = orient(cx, cy, ex, ey, bx, by);
  return (o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0);
}
