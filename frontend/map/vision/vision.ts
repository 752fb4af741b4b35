// Vision results: for each source its visibility polygon, the reveal passes
// that clear fog, the heavy fog it stands in and the ledge shadows it sees.
// The engine keeps what stays valid between recomputes: the blocking
// segments, the light polygon cache and the polygons of sources that did not
// move.

import type { DoorRecord, LightRecord, TokenRecord, WallRecord, ZoneRecord } from '../model/records';
import { makeGrid, type Grid } from '../geometry/grid';
import { mapPx } from '../geometry/units';
import { pointInZone, zoneCentre } from '../geometry/zones';
import { lightReach, LightPolygonCache, wallStateKey } from './light-cache';
import { visionLights, type VisionLight } from './lights';
import { revealPasses, type RevealPass, type UsableLight } from './passes';
import { darknessSegments, doorSegments, isDarknessZone, isFogZone, wallSegments, type Segment } from './segments';
import { seesThroughDarkness, type VisionSource } from './sources';
import { packSegments, visibilityPolygonInBox, type PackedSegments } from './visibility';
import { visibilityPolygonReference } from './visibility-reference';
import type { FlatPoints } from './polygon';

export interface FogOrigin {
  zone: ZoneRecord;
  ox: number;
  oy: number;
  fogPasses: RevealPass[];
}

export interface VisionResult {
  pts: FlatPoints;
  passes: RevealPass[];
  fogOrigin: FogOrigin | null;
  visionType: string;
  ox: number;
  oy: number;
  visionRangePx: number;
  /** Quadrilaterals a, b, b′, a′ beyond ledges, as flat lists. */
  ledgeDimPolys: number[][];
}

/** What vision depends on besides the sources. */
export interface VisionScene {
  width: number;
  height: number;
  gridSize: number;
  walls: readonly WallRecord[];
  doors: readonly DoorRecord[];
  lights: readonly LightRecord[];
  /** All zones: darkness, heavy fog and water. */
  magicalDarkness: readonly ZoneRecord[];
  /** Tokens carrying lights. */
  tokens: readonly TokenRecord[];
  ambientLight: string;
}

/** Ledge shadows for a viewer at p: only a ledge seen from its right-hand side casts one. */
export function ledgeShadows(walls: readonly Pick<WallRecord, 'type' | 'points'>[], px: number, py: number, width: number, height: number): number[][] {
  const far = 4 * Math.max(width, height);
  const out: number[][] = [];
  for (const w of walls) {
    if (w.type !== 'ledge' || w.points.length < 4) continue;
    const [ax, ay, bx, by] = [w.points[0]!, w.points[1]!, w.points[2]!, w.points[3]!];
    const side = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (!(side > 1e-6)) continue;
    const away = (x: number, y: number): [number, number] => {
      const dx = x - px;
      const dy = y - py;
      const len = Math.hypot(dx, dy) || 1;
      return [x + (far * dx) / len, y + (far * dy) / len];
    };
    const [a2x, a2y] = away(ax, ay);
    const [b2x, b2y] = away(bx, by);
    out.push([ax, ay, bx, by, b2x, b2y, a2x, a2y]);
  }
  return out;
}

function zoneKey(zones: readonly ZoneRecord[]): string {
  return zones.map((z) => `${z.id}:${z.zone_type}:${z.shape}:${z.x}:${z.y}:${z.radius}:${z.poly_points.join(' ')}`).join(',');
}

export class VisionEngine {
  readonly lightCache: LightPolygonCache;
  private wallKey = '';
  private darkKey = '';
  private blocking: PackedSegments = packSegments([]);
  private blockingPlus: PackedSegments = packSegments([]);
  private plainSegments: [Segment[], Segment[]] = [[], []];
  private anyDarkness = false;
  private sourcePolygons = new Map<string, FlatPoints>();
  private fogPolygons = new Map<number, FlatPoints>();
  /** Source polygons computed since creation. */
  polygonsComputed = 0;

  /** `plain`: every polygon by the plain algorithm, uncut, as benchmarks' yardstick. */
  constructor(private readonly plain = false) {
    this.lightCache = new LightPolygonCache(plain);
  }

  /** Brings the segments up to date; everything derived from stale ones is dropped. */
  private sync(scene: VisionScene): void {
    const wallKey = wallStateKey(scene.walls, scene.doors, scene.width, scene.height);
    const darkKey = zoneKey(scene.magicalDarkness);
    this.lightCache.update(scene.walls, scene.doors, scene.width, scene.height);
    if (wallKey === this.wallKey && darkKey === this.darkKey) return;
    const b = [...wallSegments(scene.walls), ...doorSegments(scene.doors)];
    const bPlus = [...b, ...darknessSegments(scene.magicalDarkness)];
    this.blocking = packSegments(b);
    this.blockingPlus = packSegments(bPlus);
    this.anyDarkness = bPlus.length > b.length;
    if (this.plain) this.plainSegments = [b, bPlus];
    this.wallKey = wallKey;
    this.darkKey = darkKey;
    this.sourcePolygons.clear();
    this.fogPolygons.clear();
  }

  private polygon(x: number, y: number, seesThrough: boolean, scene: VisionScene, next: Map<string, FlatPoints>) {
    // Without darkness both senses see against the same walls.
    const key = `${seesThrough && this.anyDarkness ? 1 : 0}|${x}|${y}`;
    let pts = next.get(key) ?? this.sourcePolygons.get(key);
    if (!pts) {
      pts = this.plain
        ? visibilityPolygonReference(x, y, scene.width, scene.height, this.plainSegments[seesThrough ? 0 : 1])
        : visibilityPolygonInBox(x, y, 0, 0, scene.width, scene.height, seesThrough ? this.blocking : this.blockingPlus);
      this.polygonsComputed++;
    }
    next.set(key, pts);
    return pts;
  }

  /** One result per source that is not tremorsense, in source order. */
  compute(scene: VisionScene, sources: readonly VisionSource[]): VisionResult[] {
    this.sync(scene);
    const grid: Grid = makeGrid({ width: mapPx(scene.width), height: mapPx(scene.height) }, scene.gridSize);
    const darkness = scene.magicalDarkness.filter(isDarknessZone);
    const fog = scene.magicalDarkness.filter(isFogZone);
    const inDarkness = (x: number, y: number) => darkness.some((z) => pointInZone(z, { x: mapPx(x), y: mapPx(y) }));

    const lights = visionLights(scene.lights, scene.tokens, grid);
    const usable = lights.map((light): UsableLight & { dark: boolean } => {
      let pts: FlatPoints | undefined;
      return {
        light,
        dark: inDarkness(light.x, light.y),
        polygon: () => (pts ??= this.lightCache.polygon(light.x, light.y, lightReach(Math.max(light.bright, light.dim)))),
      };
    });
    const litOutsideDarkness = usable.filter((u) => !u.dark);

    const next = new Map<string, FlatPoints>();
    const out: VisionResult[] = [];
    for (const s of sources) {
      if (s.visionType === 'tremorsense') continue;
      const seesThrough = seesThroughDarkness(s.visionType);
      const result: VisionResult = {
        pts: this.polygon(s.x, s.y, seesThrough, scene, next),
        passes: [],
        fogOrigin: null,
        visionType: s.visionType,
        ox: s.x,
        oy: s.y,
        visionRangePx: s.visionRangePx,
        ledgeDimPolys: [],
      };
      out.push(result);
      // Inside magical darkness only truesight and blindsight see anything.
      if (!seesThrough && inDarkness(s.x, s.y)) continue;
      result.passes = revealPasses(s, scene.ambientLight, seesThrough ? usable : litOutsideDarkness, scene.width);
      if (!seesThrough) {
        const zone = fog.find((z) => pointInZone(z, { x: mapPx(s.x), y: mapPx(s.y) }));
        if (zone) result.fogOrigin = { zone, ox: s.x, oy: s.y, fogPasses: result.passes };
      }
      result.ledgeDimPolys = ledgeShadows(scene.walls, s.x, s.y, scene.width, scene.height);
    }
    this.sourcePolygons = next;
    return out;
  }

  /** Visibility polygon of each heavy-fog zone's centre against walls and closed doors, by zone id. */
  fogZonePolygons(scene: VisionScene): Map<number, FlatPoints> {
    this.sync(scene);
    const out = new Map<number, FlatPoints>();
    for (const zone of scene.magicalDarkness) {
      if (!isFogZone(zone)) continue;
      let pts = this.fogPolygons.get(zone.id);
      if (!pts) {
        const c = zoneCentre(zone);
        pts = visibilityPolygonInBox(c.x, c.y, 0, 0, scene.width, scene.height, this.blocking);
        this.fogPolygons.set(zone.id, pts);
      }
      out.set(zone.id, pts);
    }
    return out;
  }
}

export type { VisionLight };
