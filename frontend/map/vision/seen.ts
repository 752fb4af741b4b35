// What the viewers' senses reveal beyond the fog itself: labels, zones,
// invisible tokens, magical darkness and tremorsense.

import type { TokenRecord, ZoneRecord } from '../model/records';
import { feetToPx, tokenCentre, type Grid } from '../geometry/grid';
import { feet, mapPx, type MapPoint } from '../geometry/units';
import { isPolygonZone, pointInZone, zoneCentre, zoneRadius } from '../geometry/zones';
import { TOKEN_SIZE_TABLE, tokenSize } from '../model/records';
import { pointInPolygon } from './polygon';
import { isDarknessZone, isFogZone } from './segments';
import { seesThroughDarkness, type VisionSource } from './sources';
import type { VisionResult } from './vision';

type Outline = Pick<VisionResult, 'pts' | 'passes'>;

/** Inside the polygon of some result that reveals anything (even-odd). */
export function seenByResults(results: readonly Outline[], x: number, y: number): boolean {
  return results.some((r) => r.passes.length > 0 && pointInPolygon(r.pts, x, y));
}

/**
 * A token's label under fog: both its centre and the point 24 px below its
 * cell box must be seen, possibly by different sources.
 */
export function labelVisible(results: readonly Outline[], centre: MapPoint, boxHeight: number): boolean {
  if (results.length === 0) return true;
  return seenByResults(results, centre.x, centre.y) && seenByResults(results, centre.x, centre.y + boxHeight / 2 + 24);
}

const within = (s: VisionSource, x: number, y: number) => s.visionRangePx === 0 || Math.hypot(x - s.x, y - s.y) <= s.visionRangePx;

/** Truesight or blindsight in range sees an invisible token; walls do not matter. */
export function seesInvisibleAt(sources: readonly VisionSource[], x: number, y: number): boolean {
  return sources.some((s) => seesThroughDarkness(s.visionType) && within(s, x, y));
}

type ZoneShape = Pick<ZoneRecord, 'zone_type' | 'shape' | 'x' | 'y' | 'radius' | 'poly_points'>;

/** Darkness zones that no truesight or blindsight source reaches: painted opaque black. */
export function blackedOutZones<Z extends ZoneShape>(zones: readonly Z[], sources: readonly VisionSource[]): Z[] {
  const seers = sources.filter((s) => seesThroughDarkness(s.visionType));
  return zones.filter((zone) => {
    if (!isDarknessZone(zone)) return false;
    const c = zoneCentre(zone);
    const r = zoneRadius(zone);
    return !seers.some((s) => s.visionRangePx === 0 || Math.hypot(c.x - s.x, c.y - s.y) - r <= s.visionRangePx);
  });
}

/** Points at which a zone counts as seen: its centre, then its vertices or eight points at 0.8 of its radius. */
export function zoneSamplePoints(zone: ZoneShape): MapPoint[] {
  const c = zoneCentre(zone);
  const out: MapPoint[] = [c];
  if (isPolygonZone(zone)) {
    for (let i = 0; i + 1 < zone.poly_points.length; i += 2) out.push({ x: mapPx(zone.poly_points[i]!), y: mapPx(zone.poly_points[i + 1]!) });
  } else {
    const r = 0.8 * zone.radius;
    for (let k = 0; k < 8; k++) {
      const a = (k * Math.PI) / 4;
      out.push({ x: mapPx(zone.x + r * Math.cos(a)), y: mapPx(zone.y + r * Math.sin(a)) });
    }
  }
  return out;
}

/** A water or fog effect is drawn when fog of war is off or one of its sample points is seen. */
export function zoneEffectVisible(zone: ZoneShape, fogOfWar: boolean, results: readonly Outline[]): boolean {
  return !fogOfWar || zoneSamplePoints(zone).some((p) => seenByResults(results, p.x, p.y));
}

const CORE_FACTOR: Record<string, number> = { tiny: 0.25, small: 0.45, medium: 0.5, large: 1, huge: 1.5, gargantuan: 2 };

export interface FeltToken {
  token: TokenRecord;
  x: number;
  y: number;
  /** Ring phase, 0..1, fixed per token. */
  phase: number;
  /** Radius of the core disc in map px. */
  coreRadius: number;
}

/** Ring phase of a token: its id hashed to 0..1. */
export function tremorPhase(id: number): number {
  // The low 32 bits of id × 2654435761, as an unsigned multiply gives them.
  const h = (Math.imul(Math.trunc(id), 2654435761 | 0) >>> 0) & 16777215;
  return h / 16777215;
}

/**
 * Tokens the player feels through tremorsense: in range, on the ground, not
 * already seen, and not so close in fog that they are plain to see anyway.
 * Only tokens hidden by fog or darkness, or out of sight, are felt.
 */
export function feltTokens(args: {
  tokens: readonly TokenRecord[];
  playerTokenId: number | null | undefined;
  sources: readonly VisionSource[];
  zones: readonly ZoneRecord[];
  results: readonly Outline[];
  grid: Grid;
}): FeltToken[] {
  const { tokens, playerTokenId, zones, results, grid } = args;
  const player = tokens.find((t) => t.id === playerTokenId);
  if (playerTokenId == null || !player) return [];
  const tremor = args.sources.filter((s) => s.visionType === 'tremorsense' && s.tokenId === playerTokenId);
  if (tremor.length === 0) return [];
  const fog = zones.filter(isFogZone);
  const darkness = zones.filter(isDarknessZone);
  const p = tokenCentre(grid, player);
  const inFog = fog.some((z) => pointInZone(z, p));
  const close = feetToPx(feet(8), grid.size);
  const out: FeltToken[] = [];
  for (const t of tokens) {
    if (t.id === player.id || t.is_hidden || t.is_flying) continue;
    const c = tokenCentre(grid, t);
    if (!tremor.some((s) => within(s, c.x, c.y))) continue;
    if (inFog && Math.hypot(c.x - p.x, c.y - p.y) <= close) continue;
    const shrouded = fog.some((z) => pointInZone(z, c)) || darkness.some((z) => pointInZone(z, c));
    if (!shrouded && seenByResults(results, c.x, c.y)) continue;
    out.push({ token: t, x: c.x, y: c.y, phase: tremorPhase(t.id), coreRadius: (CORE_FACTOR[tokenSize(t.size)] ?? 0.5) * grid.size });
  }
  return out;
}

/** Height of a token's cell box in map px. */
export function tokenBoxHeight(grid: Grid, token: Pick<TokenRecord, 'size'>): number {
  return TOKEN_SIZE_TABLE[tokenSize(token.size)].cells * grid.size;
}
