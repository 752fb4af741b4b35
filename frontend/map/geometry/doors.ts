// The strokes and dots a door and a ledge are drawn with.

import type { DoorRecord } from '../model/records';

export type Mark =
  | { kind: 'line'; points: number[]; stroke: string; width: number; dash?: number[]; roundCap?: boolean }
  | { kind: 'dot'; x: number; y: number; radius: number; fill: string };

export const DOOR_COLOURS = {
  standard: '#a16207',
  heavy: '#475569',
  portcullis: '#6b7280',
  open: '#16a34a',
} as const;

/** What a door is drawn with; empty when it has fewer than 4 numbers or is shorter than 2 px. */
export function doorMarks(door: Pick<DoorRecord, 'points' | 'is_open' | 'open_dir' | 'style'>): Mark[] {
  const p = door.points;
  if (p.length < 4) return [];
  const [ax, ay, bx, by] = [p[0]!, p[1]!, p[2]!, p[3]!];
  const length = Math.hypot(bx - ax, by - ay);
  if (length < 2) return [];
  const ux = (bx - ax) / length;
  const uy = (by - ay) / length;
  const s = door.open_dir === -1 ? -1 : 1;
  const nx = -uy * s;
  const ny = ux * s;
  const colour = door.is_open ? DOOR_COLOURS.open : DOOR_COLOURS[door.style];
  const marks: Mark[] = [];

  if (door.style === 'portcullis') {
    marks.push({ kind: 'line', points: [ax, ay, bx, by], stroke: colour, width: 2.5, roundCap: true });
    const bars = Math.max(2, Math.round(length / 14)) + 1;
    const h = Math.max(5, Math.min(14, 0.13 * length));
    const shift = door.is_open ? -1.2 * h : 0;
    for (let i = 0; i < bars; i++) {
      const t = i / (bars - 1);
      const cx = ax + (bx - ax) * t + nx * shift;
      const cy = ay + (by - ay) * t + ny * shift;
      marks.push({ kind: 'line', points: [cx - nx * h, cy - ny * h, cx + nx * h, cy + ny * h], stroke: colour, width: door.is_open ? 1.5 : 2.5 });
    }
    if (!door.is_open) {
      const o = 0.6 * h;
      marks.push({ kind: 'line', points: [ax + nx * o, ay + ny * o, bx + nx * o, by + ny * o], stroke: colour, width: 1.5 });
    }
    return marks;
  }

  const leaf = door.style === 'heavy' ? 5 : 3.5;
  const from = Math.atan2(uy, ux);
  let sweep = Math.atan2(ny, nx) - from;
  if (sweep > Math.PI) sweep -= 2 * Math.PI;
  if (sweep < -Math.PI) sweep += 2 * Math.PI;
  const arc: number[] = [];
  for (let i = 0; i <= 20; i++) {
    const a = from + (sweep * i) / 20;
    arc.push(ax + Math.cos(a) * length, ay + Math.sin(a) * length);
  }
  const arcMark: Mark = { kind: 'line', points: arc, stroke: `${colour}55`, width: 1 };
  if (!door.is_open) {
    marks.push(arcMark, { kind: 'line', points: [ax, ay, bx, by], stroke: colour, width: leaf, roundCap: true });
    if (door.style === 'heavy') {
      marks.push({ kind: 'line', points: [ax + nx * 2, ay + ny * 2, bx + nx * 2, by + ny * 2], stroke: `${colour}80`, width: 1.5 });
    }
    marks.push(
      { kind: 'dot', x: ax, y: ay, radius: 3, fill: colour },
      { kind: 'dot', x: (ax + bx) / 2 + nx * 4, y: (ay + by) / 2 + ny * 4, radius: 2.5, fill: colour },
    );
    return marks;
  }
  const ex = ax + nx * length;
  const ey = ay + ny * length;
  marks.push(
    { kind: 'line', points: [ax, ay, bx, by], stroke: '#374151', width: 1, dash: [5, 4] },
    arcMark,
    { kind: 'line', points: [ax, ay, ex, ey], stroke: colour, width: leaf, roundCap: true },
    { kind: 'dot', x: ax, y: ay, radius: 3, fill: colour },
    { kind: 'dot', x: ex, y: ey, radius: 2.5, fill: colour },
  );
  return marks;
}

/** The tick of a ledge: from its midpoint 18 px along the left-hand normal (dy, −dx) / length. */
export function ledgeTick(points: readonly number[]): [number, number, number, number] | undefined {
  if (points.length < 4) return undefined;
  const [x1, y1, x2, y2] = [points[0]!, points[1]!, points[2]!, points[3]!];
  const len = Math.hypot(x2 - x1, y2 - y1);
  if (len === 0) return undefined;
  const mx = (x1 + x2) / 2;
  const my = (y1 + y2) / 2;
  return [mx, my, mx + ((y2 - y1) / len) * 18, my + (-(x2 - x1) / len) * 18];
}
