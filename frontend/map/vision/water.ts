// Spell templates a plugin turned into water become water zones.

import type { SpellTemplateRecord, ZoneRecord } from '../model/records';
import { templateGeometry } from '../geometry/templates';
import { mapPx } from '../geometry/units';

/** A zone record, or a template's water with a text id. */
export type WaterZone = Omit<ZoneRecord, 'id'> & { id: number | string };

/**
 * Water zones of the templates whose overlay kind is "water" (ids as the
 * registry keys them): circles stay circles, the rest become polygons.
 */
export function templateWaterZones(
  templates: readonly SpellTemplateRecord[],
  waterTemplateIds: ReadonlySet<string>,
  gridSize: number,
): WaterZone[] {
  const out: WaterZone[] = [];
  for (const template of templates) {
    if (!waterTemplateIds.has(String(template.id))) continue;
    const g = templateGeometry(template, mapPx(gridSize));
    if (!g) continue;
    const base = { id: `tpl-water-${template.id}`, zone_type: 'water' as const, feather_amount: 0 };
    switch (g.kind) {
      case 'circle':
        out.push({ ...base, shape: 'circle', x: g.x, y: g.y, radius: g.radius, poly_points: [] });
        break;
      case 'rect':
        out.push({ ...base, ...polygon([g.x, g.y, g.x + g.width, g.y, g.x + g.width, g.y + g.height, g.x, g.y + g.height]) });
        break;
      case 'wedge': {
        const pts: number[] = [g.x, g.y];
        for (let i = 0; i <= 14; i++) {
          const a = ((g.rotation + (i / 14) * g.angle) * Math.PI) / 180;
          pts.push(g.x + g.radius * Math.cos(a), g.y + g.radius * Math.sin(a));
        }
        out.push({ ...base, ...polygon(pts) });
        break;
      }
      case 'line': {
        const half = (g.widthPx || 8) / 2;
        const len = Math.hypot(g.bx - g.ax, g.by - g.ay);
        // A zero-length line still gets a sliver of water, lying east–west.
        const [ux, uy] = len > 0 ? [(g.bx - g.ax) / len, (g.by - g.ay) / len] : [1, 0];
        const [nx, ny] = [-uy * half, ux * half];
        out.push({ ...base, ...polygon([g.ax + nx, g.ay + ny, g.bx + nx, g.by + ny, g.bx - nx, g.by - ny, g.ax - nx, g.ay - ny]) });
        break;
      }
    }
  }
  return out;
}

function polygon(points: number[]) {
  return { shape: 'polygon' as const, x: 0, y: 0, radius: 0, poly_points: points };
}
