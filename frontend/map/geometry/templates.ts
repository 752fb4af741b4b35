// The shape a spell template covers, derived from its points, with the
// colours it is drawn in. Plugins' template decorators receive the same.

import type { SpellTemplateRecord } from '../model/records';
import { DEFAULT_TEMPLATE_COLOUR } from '../model/records';
import { angleBetween, distance, normaliseDegrees } from './grid';
import { mapPx, type Degrees, type MapPx } from './units';

export interface TemplateLook {
  fill: string;
  stroke: string;
  dash: [number, number];
}

export type TemplateGeometry = TemplateLook &
  (
    | { kind: 'circle'; x: MapPx; y: MapPx; radius: MapPx }
    | { kind: 'rect'; x: MapPx; y: MapPx; width: MapPx; height: MapPx }
    | {
        kind: 'line';
        ax: MapPx;
        ay: MapPx;
        bx: MapPx;
        by: MapPx;
        length: MapPx;
        angleDeg: Degrees;
        /** One foot wide. */
        widthPx: MapPx;
        points: [number, number, number, number];
      }
    | { kind: 'wedge'; x: MapPx; y: MapPx; radius: MapPx; angle: 60; rotation: Degrees }
  );

/** r, g, b of "#rgb", "#rrggbb" or "#rrggbbaa" (alpha ignored); the default purple otherwise. */
export function templateRgb(color: string): [number, number, number] {
  let hex = /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i.exec(color)?.[1] ?? DEFAULT_TEMPLATE_COLOUR.slice(1);
  if (hex.length === 3) hex = [...hex].map((c) => c + c).join('');
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)) as [number, number, number];
}

export function templateLook(color: string, selected = false): TemplateLook {
  const [r, g, b] = templateRgb(color);
  return {
    fill: `rgba(${r},${g},${b},0.18)`,
    stroke: `rgba(${r},${g},${b},0.95)`,
    dash: selected ? [3, 2] : [6, 3],
  };
}

/** Undefined when the points are too short for the type: such a template is not drawn. */
export function templateGeometry(
  template: Pick<SpellTemplateRecord, 'type' | 'points' | 'color'>,
  gridSize: MapPx,
  selected = false,
): TemplateGeometry | undefined {
  const look = templateLook(template.color, selected);
  const p = template.points;
  if (template.type === 'circle') {
    if (p.length < 3) return undefined;
    return { ...look, kind: 'circle', x: mapPx(p[0]!), y: mapPx(p[1]!), radius: mapPx(Math.max(2, p[2]!)) };
  }
  if (p.length < 4) return undefined;
  const [x1, y1, x2, y2] = [p[0]!, p[1]!, p[2]!, p[3]!];
  const a = { x: mapPx(x1), y: mapPx(y1) };
  const b = { x: mapPx(x2), y: mapPx(y2) };
  switch (template.type) {
    case 'square':
      return {
        ...look,
        kind: 'rect',
        x: mapPx(Math.min(x1, x2)),
        y: mapPx(Math.min(y1, y2)),
        width: mapPx(Math.abs(x2 - x1)),
        height: mapPx(Math.abs(y2 - y1)),
      };
    case 'line':
      return {
        ...look,
        kind: 'line',
        ax: a.x,
        ay: a.y,
        bx: b.x,
        by: b.y,
        length: distance(a, b),
        angleDeg: angleBetween(a, b),
        widthPx: mapPx(gridSize / 5),
        points: [x1, y1, x2, y2],
      };
    case 'cone':
      return {
        ...look,
        kind: 'wedge',
        x: a.x,
        y: a.y,
        radius: mapPx(distance(a, b) || 1),
        angle: 60,
        rotation: normaliseDegrees(angleBetween(a, b) - 30),
      };
  }
}
