// Why a spot on the map is dark for a viewer, in one line a player reads.
// The answer is decided by the same engine that draws the fog: a point gets
// a reason exactly when the fog covers it fully, and the reason is the first
// link that breaks on the way from the viewer's eyes to the point — standing
// in darkness, walls, doors, magical darkness, heavy fog, then light.

import type { Role } from '../../protocol/records';
import type { DoorRecord, LightRecord, TokenRecord, WallRecord, ZoneRecord } from '../model/records';
import { makeGrid } from '../geometry/grid';
import { mapPx, type MapPoint } from '../geometry/units';
import { pointInZone } from '../geometry/zones';
import type { RevealPass } from './passes';
import { pointInPolygon, type FlatPoints } from './polygon';
import { passCovers, revealAt, type RevealContext } from './reveal';
import { blackedOutZones } from './seen';
import { doorSegments, isDarknessZone, isFogZone, wallSegments } from './segments';
import { seesThroughDarkness, visionSources, viewingTokens } from './sources';
import { packSegments, visibilityPolygonInBox } from './visibility';
import { VisionEngine, type VisionResult, type VisionScene } from './vision';

/** What the fog is computed from: the stage's scene fields of the same names, and the map's size. */
export interface DarknessScene {
  fogOfWar: boolean;
  ambientLight: string;
  gridSize: number;
  width: number;
  height: number;
  tokens: readonly TokenRecord[];
  walls: readonly WallRecord[];
  doors: readonly DoorRecord[];
  lights: readonly LightRecord[];
  /** All zones: darkness, heavy fog and water. */
  zones: readonly ZoneRecord[];
}

export interface DarknessViewer {
  role: Role;
  /** The player's own token. */
  playerTokenId?: number | null;
}

// How far along the way from the eyes a sense got before it failed; the
// sense that got furthest speaks.
const Link = { StandingInDarkness: 0, Wall: 1, Door: 2, Darkness: 3, Fog: 4, Light: 5 } as const;
type Link = (typeof Link)[keyof typeof Link];

interface Failure {
  link: Link;
  text: string;
  /** Among senses failing at the light, a ranged one's reach: the longest speaks. */
  reach: number;
}

/**
 * One line saying why `point` is dark for the viewer, or null when the fog
 * does not cover it fully (a half-lit spot is not dark). Pass the stage's
 * engine to reuse its polygons; a fresh one gives the same answer.
 */
export function explainDarkness(scene: DarknessScene, viewer: DarknessViewer, point: MapPoint, engine = new VisionEngine()): string | null {
  if (!scene.fogOfWar || viewer.role === 'dm') return null;
  const { width, height } = scene;
  const grid = makeGrid({ width: mapPx(width), height: mapPx(height) }, scene.gridSize);
  const who = { fogOfWar: true, role: viewer.role, playerTokenId: viewer.playerTokenId ?? null };
  const sources = visionSources(scene.tokens, who, grid);
  const visionScene: VisionScene = {
    width,
    height,
    gridSize: grid.size,
    walls: scene.walls,
    doors: scene.doors,
    lights: scene.lights,
    magicalDarkness: scene.zones,
    tokens: scene.tokens,
    ambientLight: scene.ambientLight,
  };
  const results = engine.compute(visionScene, sources);
  const ctx: RevealContext = { width, height, gridSize: grid.size, zones: scene.zones, sources };
  const { x, y } = point;
  if (revealAt(results, x, y, ctx) > 0) return null;

  if (sources.length === 0) return viewer.role === 'spectator' ? 'No player token is on this map.' : 'You have no token on this map.';
  if (results.length === 0) return 'You feel the ground through tremorsense but cannot see.';
  if (!(x >= 0 && x <= width && y >= 0 && y <= height)) return 'That is beyond the edge of the map.';

  const own = viewingTokens(scene.tokens, who);
  const carriesLight = own.some((t) => t.token_light_bright > 0 || t.token_light_dim > 0);
  const trace = new Tracer(scene, point, blackedOutZones(scene.zones, sources), grid.size, carriesLight);
  let best: Failure | undefined;
  for (const r of results) {
    const f = trace.failure(r);
    if (!best || f.link > best.link || (f.link === best.link && f.reach > best.reach)) best = f;
  }
  return best?.text ?? 'You cannot see there.';
}

const beyond = (sense: string, feetRange: number) => (feetRange > 0 ? `Beyond your ${sense} (${feetRange} ft).` : `Beyond the reach of your ${sense}.`);

/** Follows one sense from its eyes to the point and names the first thing in the way. */
class Tracer {
  private readonly darkness: readonly ZoneRecord[];
  private readonly fog: readonly ZoneRecord[];
  private readonly polygons = new Map<string, FlatPoints>();
  private readonly wallsOnly;
  private readonly wallsAndDoors;

  constructor(
    private readonly scene: DarknessScene,
    private readonly point: MapPoint,
    private readonly blackedOut: readonly ZoneRecord[],
    private readonly gridSize: number,
    private readonly carriesLight: boolean,
  ) {
    this.darkness = scene.zones.filter(isDarknessZone);
    this.fog = scene.zones.filter(isFogZone);
    const walls = wallSegments(scene.walls);
    this.wallsOnly = packSegments(walls);
    this.wallsAndDoors = packSegments([...walls, ...doorSegments(scene.doors)]);
  }

  /** Whether the point lies in the visibility polygon of (x, y) against these segments. */
  private sees(x: number, y: number, doors: boolean): boolean {
    const key = `${doors ? 1 : 0}|${x}|${y}`;
    let pts = this.polygons.get(key);
    if (!pts) {
      pts = visibilityPolygonInBox(x, y, 0, 0, this.scene.width, this.scene.height, doors ? this.wallsAndDoors : this.wallsOnly);
      this.polygons.set(key, pts);
    }
    return pointInPolygon(pts, this.point.x, this.point.y);
  }

  failure(r: VisionResult): Failure {
    const p = this.point;
    const fail = (link: Link, text: string, reach = 0): Failure => ({ link, text, reach });
    const seesThrough = seesThroughDarkness(r.visionType);
    const eyes = { x: mapPx(r.ox), y: mapPx(r.oy) };
    if (!seesThrough && this.darkness.some((z) => pointInZone(z, eyes))) {
      return fail(Link.StandingInDarkness, 'You stand in magical darkness and can see nothing.');
    }

    // The engine's own polygon decides the line of sight; the plainer ones only say what cut it.
    if (r.pts.length < 4 || !pointInPolygon(r.pts, p.x, p.y)) {
      if (!this.sees(r.ox, r.oy, false)) return fail(Link.Wall, 'A wall blocks your line of sight.');
      if (!this.sees(r.ox, r.oy, true)) return fail(Link.Door, 'A closed door blocks your line of sight.');
      const inside = this.darkness.some((z) => pointInZone(z, p));
      return fail(Link.Darkness, inside ? 'Magical darkness: no light or darkvision reaches inside.' : 'Magical darkness blocks your line of sight.');
    }
    if (this.blackedOut.some((z) => pointInZone(z, p))) return fail(Link.Darkness, 'Magical darkness: no light or darkvision reaches inside.');

    const fogZone = this.fog.find((z) => pointInZone(z, p));
    let passes: readonly RevealPass[] = r.passes;
    if (fogZone) {
      const near = r.fogOrigin?.zone.id === fogZone.id && Math.hypot(p.x - r.ox, p.y - r.oy) <= this.gridSize;
      if (!near) {
        const inThisFog = pointInZone(fogZone, eyes);
        return fail(Link.Fog, inThisFog ? 'Heavy fog: you can see only the ground right around you.' : 'Heavy fog hides it.');
      }
      passes = r.fogOrigin!.fogPasses;
    }

    // In sight, but no pass clears it: too dark, or beyond a sense's range.
    const clears = passes.some((pass) => passCovers(pass, p.x, p.y, this.scene.width, this.scene.height));
    if (!clears) {
      const ranged = passes.find((pass): pass is Extract<RevealPass, { kind: 'range' }> => pass.kind === 'range');
      if (ranged && r.visionType !== 'normal') {
        const feetRange = r.visionRangePx > 0 ? Math.round((r.visionRangePx * 5) / this.gridSize) : 0;
        return fail(Link.Light, beyond(r.visionType, feetRange), ranged.r);
      }
      if (r.visionType === 'normal' || r.visionType === 'darkvision') {
        return fail(Link.Light, this.carriesLight ? "It is dark there and out of your light's reach." : 'It is dark there and no light reaches it.');
      }
      return fail(Link.Light, `Your ${r.visionType} shows nothing there.`);
    }
    // Every link held, yet the fog stays: only the engine knows why.
    return fail(Link.Light, 'You cannot see there.', -1);
  }
}
