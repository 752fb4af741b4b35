// Measuring in feet and the shapes the rulers, cones and circles are drawn
// with; also the size labels of templates, lights and zones being dragged.

import type { Measurement, TemplateType } from '../model/records';
import { FEET_PER_CELL } from './grid';
import type { Pt } from './picking';


/** round(px / g × 5). */
export function feetOf(px: number, gridSize: number): number {
  return Math.round((px / gridSize) * FEET_PER_CELL);
}

export function measurementLength(m: Pick<Measurement, 'start' | 'end'>): number {
  return Math.hypot(m.end.x - m.start.x, m.end.y - m.start.y);
}

/** Rulers below 1 px and cones and circles below 2 px are not drawn. */
export function measurementShown(m: Measurement): boolean {
  return measurementLength(m) >= (m.type === 'ruler' ? 1 : 2);
}

/** The text of a measurement's label: the feet and " ft"; circles read "r = … ft". */
export function measurementLabel(m: Measurement, gridSize: number): string {
  const ft = feetOf(measurementLength(m), gridSize);
  return m.type === 'circle' ? `r = ${ft} ft` : `${ft} ft`;
}

/** One tick per whole cell along a ruler, at (i + 1)·g from the start, 14 px across. */
export function rulerTicks(m: Pick<Measurement, 'start' | 'end'>, gridSize: number): [number, number, number, number][] {
  const d = measurementLength(m);
  if (d === 0) return [];
  const ux = (m.end.x - m.start.x) / d;
  const uy = (m.end.y - m.start.y) / d;
  const out: [number, number, number, number][] = [];
  for (let i = 0; i < Math.floor(d / gridSize); i++) {
    const cx = m.start.x + ux * (i + 1) * gridSize;
    const cy = m.start.y + uy * (i + 1) * gridSize;
    out.push([cx - uy * 7, cy + ux * 7, cx + uy * 7, cy - ux * 7]);
  }
  return out;
}

/** The measuring cone: from the start to the two points d / 2 to either side of the end. */
export function coneTriangle(m: Pick<Measurement, 'start' | 'end'>): number[] {
  const d = measurementLength(m);
  const nx = d === 0 ? 0 : -(m.end.y - m.start.y) / d;
  const ny = d === 0 ? 0 : (m.end.x - m.start.x) / d;
  return [m.start.x, m.start.y, m.end.x + (nx * d) / 2, m.end.y + (ny * d) / 2, m.end.x - (nx * d) / 2, m.end.y - (ny * d) / 2];
}

/** Centre of a measurement's label box. */
export function measurementLabelCentre(m: Measurement): Pt {
  const d = measurementLength(m);
  if (m.type === 'ruler') return { x: (m.start.x + m.end.x) / 2, y: (m.start.y + m.end.y) / 2 };
  if (m.type === 'cone') {
    const k = d === 0 ? 0 : 20 / d;
    return { x: m.end.x + (m.end.x - m.start.x) * k, y: m.end.y + (m.end.y - m.start.y) * k };
  }
  // A 104 × 22 box just above the centre.
  return { x: m.start.x, y: m.start.y - 11 - 8 };
}

export const MEASURE_BOX = { ruler: { width: 76, height: 22 }, cone: { width: 76, height: 22 }, circle: { width: 104, height: 22 } };

// ---------------------------------------------------------------- labels of drags

export interface SizeLabel {
  text: string;
  /** Centre of the label box. */
  x: number;
  y: number;
  width: number;
  height: number;
}

const TEMPLATE_LABEL_HEIGHT = 54;
const TEMPLATE_LABEL_FONT = 36;

export function templateLabelWidth(text: string): number {
  return Math.max(140, Math.ceil(text.length * TEMPLATE_LABEL_FONT * 0.62) + 40);
}

/** The large size label of a template being placed; undefined for a line shorter than 1 px. */
export function templatePreviewLabel(type: TemplateType, points: readonly number[], gridSize: number): SizeLabel | undefined {
  const box = (text: string, x: number, y: number): SizeLabel => ({ text, x, y, width: templateLabelWidth(text), height: TEMPLATE_LABEL_HEIGHT });
  const half = TEMPLATE_LABEL_HEIGHT / 2;
  if (type === 'circle') {
    if (points.length < 3) return undefined;
    const [cx, cy, r] = [points[0]!, points[1]!, points[2]!];
    return box(`r = ${feetOf(r, gridSize)} ft`, cx, cy - r - 8 - half);
  }
  if (points.length < 4) return undefined;
  const [x1, y1, x2, y2] = [points[0]!, points[1]!, points[2]!, points[3]!];
  const dx = x2 - x1;
  const dy = y2 - y1;
  const length = Math.hypot(dx, dy);
  if (type === 'square') {
    const w = feetOf(Math.abs(dx), gridSize);
    const h = feetOf(Math.abs(dy), gridSize);
    return box(w === h ? `${w} ft` : `${w} × ${h} ft`, (x1 + x2) / 2, Math.min(y1, y2) - 8 - half);
  }
  if (type === 'cone') {
    const r = length || 1;
    const a = Math.atan2(dy, dx);
    return box(`${feetOf(length, gridSize)} ft`, x1 + Math.cos(a) * (r + 40), y1 + Math.sin(a) * (r + 40));
  }
  if (length < 1) return undefined;
  const shift = half + 6;
  return box(`${feetOf(length, gridSize)} ft`, (x1 + x2) / 2 + (-dy / length) * shift, (y1 + y2) / 2 + (dx / length) * shift);
}

/** Bright and dim feet of a light dragged out to radius r: "«bright» / «dim» ft". */
export function lightPreviewText(r: number, gridSize: number): string {
  return `${feetOf(r, gridSize)} / ${feetOf(2 * r, gridSize)} ft`;
}
