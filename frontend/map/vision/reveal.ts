// How much of the map shows through the fog at one point, by the same rules
// the fog canvas paints with but without soft edges or flicker. Useful to
// check a reveal without pixels.

import type { ZoneRecord } from '../model/records';
import { mapPx } from '../geometry/units';
import { pointInZone } from '../geometry/zones';
import type { RevealPass } from './passes';
import { pointInPolygon } from './polygon';
import { blackedOutZones } from './seen';
import { isFogZone } from './segments';
import { seesThroughDarkness, type VisionSource } from './sources';
import type { VisionResult } from './vision';

export interface RevealContext {
  width: number;
  height: number;
  gridSize: number;
  zones: readonly ZoneRecord[];
  sources: readonly VisionSource[];
}

function inWedge(pass: Extract<RevealPass, { kind: 'light' }>, x: number, y: number): boolean {
  if (!(pass.lspread < 360)) return true;
  const deg = (Math.atan2(y - pass.ly, x - pass.lx) * 180) / Math.PI;
  const off = ((((deg - pass.ldir) % 360) + 540) % 360) - 180;
  return Math.abs(off) <= pass.lspread / 2;
}

/** Whether a pass clears the point (its polygon clip aside). */
export function passCovers(pass: RevealPass, x: number, y: number, width: number, height: number): boolean {
  switch (pass.kind) {
    case 'full':
      return x >= 0 && x <= width && y >= 0 && y <= height;
    case 'range':
      return Math.hypot(x - pass.ox, y - pass.oy) <= pass.r;
    case 'light':
      return (
        Math.hypot(x - pass.lx, y - pass.ly) <= pass.lr &&
        inWedge(pass, x, y) &&
        (pass.lightPts.length < 4 || pointInPolygon(pass.lightPts, x, y))
      );
  }
}

/** 0 = fully fogged, 1 = fully visible. */
export function revealAt(results: readonly VisionResult[], x: number, y: number, ctx: RevealContext): number {
  const p = { x: mapPx(x), y: mapPx(y) };
  if (blackedOutZones(ctx.zones, ctx.sources).some((z) => pointInZone(z, p))) return 0;
  const fogZone = ctx.zones.find((z) => isFogZone(z) && pointInZone(z, p));
  let fog = 1;
  if (fogZone) {
    // The cloud is opaque: only a viewer inside it, within one cell, or
    // truesight and blindsight clear it.
    for (const r of results) {
      if (r.pts.length < 4 || !pointInPolygon(r.pts, x, y)) continue;
      if (r.fogOrigin && r.fogOrigin.zone.id === fogZone.id && Math.hypot(x - r.ox, y - r.oy) <= ctx.gridSize) {
        for (const pass of r.fogOrigin.fogPasses) {
          if (pass.kind === 'range' && !(Math.hypot(x - pass.ox, y - pass.oy) <= pass.r)) continue;
          if (pass.kind === 'light' && !passCovers(pass, x, y, ctx.width, ctx.height)) continue;
          fog *= 1 - pass.alpha;
        }
      }
      if (seesThroughDarkness(r.visionType) && (r.visionRangePx === 0 || Math.hypot(x - r.ox, y - r.oy) <= r.visionRangePx)) fog = 0;
    }
    return 1 - fog;
  }
  for (const r of results) {
    if (r.pts.length < 4 || r.passes.length === 0 || !pointInPolygon(r.pts, x, y)) continue;
    for (const pass of r.passes) if (passCovers(pass, x, y, ctx.width, ctx.height)) fog *= 1 - pass.alpha;
  }
  let shown = 1 - fog;
  for (const r of results) {
    if (r.pts.length < 4 || !pointInPolygon(r.pts, x, y)) continue;
    for (const shadow of r.ledgeDimPolys) if (pointInPolygon(shadow, x, y)) shown *= 0.5;
  }
  return shown;
}
