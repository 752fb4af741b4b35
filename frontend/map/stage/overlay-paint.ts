// What the four overlay canvases paint each frame, from the vision results
// the stage computed: fog, light glow, zone effects and tremorsense ripples.
// Nothing here decides what is seen; it only draws what it is given.
import { visibleMapRect, type Size } from '../geometry/camera';
import type { Camera } from '../geometry/grid';
import { isPolygonZone, zoneCentre, zoneRadius } from '../geometry/zones';
import type { ZoneRecord } from '../model/records';
import type { FeltToken, FlatPoints, GlowLight, VisionResult, WaterZone } from '../vision';
import { circleMeets, clipToSquare, FLICKER_MAX, fogPuffs, glowShape, hexRgb, lightPassesMeeting, lightSetKey, revealFeather, revealProfile, revealRadius, tremorCoreAlpha, tremorRings, waterStrips, type LightPass, type Rect } from './overlay-math';
import { drawSoftened } from './soft-canvas';
import { maskScale, zoneFeather } from './soft-edge';

type Zone = Pick<ZoneRecord, 'shape' | 'x' | 'y' | 'radius' | 'poly_points'>;

/** Everything the loops paint from; replaced as a whole after each recompute. */
export interface VisionFrame {
  fogOfWar: boolean;
  width: number;
  height: number;
  gridSize: number;
  fowBlur: number;
  fowColor: string;
  results: readonly VisionResult[];
  /** Darkness zones that no truesight or blindsight reaches. */
  blackedOut: readonly Zone[];
  fogZones: readonly ZoneRecord[];
  /** Each heavy-fog zone's view from its centre, by zone id. */
  fogPolygons: ReadonlyMap<number, FlatPoints>;
  glow: readonly { light: GlowLight; pts: FlatPoints }[];
  felt: readonly FeltToken[];
  /** Water first, then heavy fog, each with whether the viewer sees it. */
  effects: readonly { zone: WaterZone; kind: 'water' | 'fog'; visible: boolean }[];
  /** Something changes with time even when nothing else does. */
  fogAnimated: boolean;
}

// Paths are built once per outline and drawing scale: the outlines change
// only on recompute, and one can have tens of thousands of points, most of
// them closer together than a pixel. Points within `tolerance` map pixels of
// the last one kept are left out; the outline moves by less than that.
const paths = new WeakMap<object, Path2D>();
const coarsePaths = new WeakMap<object, Map<string, Path2D>>();

/** Tolerances in powers of two, so a path serves a range of zooms. */
const thinningStep = (tolerance: number) => Math.pow(2, Math.floor(Math.log2(tolerance)));

/** A closed path through the points, leaving out those within `step` of the last one kept. */
function thinnedPath(pts: ArrayLike<number>, step: number): Path2D {
  const p = new Path2D();
  let lx = pts[0]!;
  let ly = pts[1]!;
  p.moveTo(lx, ly);
  const n = pts.length;
  for (let i = 2; i + 1 < n; i += 2) {
    const x = pts[i]!;
    const y = pts[i + 1]!;
    if (Math.abs(x - lx) < step && Math.abs(y - ly) < step && i + 3 < n) continue;
    p.lineTo(x, y);
    lx = x;
    ly = y;
  }
  p.closePath();
  return p;
}

/** A kept path of an outline, by a key of how it was made. */
function keptPath(pts: FlatPoints, key: string, make: () => Path2D): Path2D {
  let byKey = coarsePaths.get(pts as object);
  if (!byKey) coarsePaths.set(pts as object, (byKey = new Map()));
  let p = byKey.get(key);
  if (!p) byKey.set(key, (p = make()));
  return p;
}

function pathOf(pts: FlatPoints, tolerance = 0): Path2D {
  if (tolerance > 0) {
    const step = thinningStep(tolerance);
    return keptPath(pts, `${step}`, () => thinnedPath(pts, step));
  }
  let p = paths.get(pts as object);
  if (!p) {
    p = new Path2D();
    p.moveTo(pts[0]!, pts[1]!);
    for (let i = 2; i + 1 < pts.length; i += 2) p.lineTo(pts[i]!, pts[i + 1]!);
    p.closePath();
    paths.set(pts as object, p);
  }
  return p;
}

/**
 * A light's outline cut to the square its light can ever reach (flicker
 * included), as a path at the drawing tolerance. Filling that path with the
 * light's gradient paints what clipping to the outline and drawing the
 * gradient did, at a fraction of the cost: a canvas rasterises a clip over
 * its whole area, and a light's outline reaches far beyond its radius.
 */
function lightPath(pts: FlatPoints, x: number, y: number, reach: number, tolerance: number): Path2D {
  const step = tolerance > 0 ? thinningStep(tolerance) : 0;
  return keptPath(pts, `${x},${y},${reach},${step}`, () => {
    const cut = clipToSquare(pts, x, y, reach);
    return cut.length >= 6 ? thinnedPath(cut, step) : new Path2D();
  });
}

function zonePath(zone: Zone): Path2D {
  let p = paths.get(zone);
  if (!p) {
    p = new Path2D();
    if (isPolygonZone(zone)) {
      const pts = zone.poly_points;
      p.moveTo(pts[0]!, pts[1]!);
      for (let i = 2; i + 1 < pts.length; i += 2) p.lineTo(pts[i]!, pts[i + 1]!);
      p.closePath();
    } else {
      p.arc(zone.x, zone.y, Math.max(0, zone.radius), 0, 2 * Math.PI);
    }
    paths.set(zone, p);
  }
  return p;
}

const RAD = Math.PI / 180;

function clipWedge(c: CanvasRenderingContext2D, x: number, y: number, r: number, dir: number, spread: number): void {
  if (!(spread < 360)) return;
  c.beginPath();
  c.moveTo(x, y);
  c.arc(x, y, r, (dir - spread / 2) * RAD, (dir + spread / 2) * RAD);
  c.closePath();
  c.clip();
}

function circle(c: CanvasRenderingContext2D, x: number, y: number, r: number): void {
  c.beginPath();
  c.arc(x, y, Math.max(0, r), 0, 2 * Math.PI);
}

/** Erases a light's area: opaque to R, fading to nothing over the rim F. */
function eraseLight(c: CanvasRenderingContext2D, pass: LightPass, t: number, flicker: boolean, tolerance = 0): void {
  c.save();
  const r = revealRadius(pass, t, flicker);
  clipWedge(c, pass.lx, pass.ly, r, pass.ldir, pass.lspread);
  if (pass.lightPts.length >= 4) c.clip(pathOf(pass.lightPts, tolerance));
  fillLight(c, pass, r);
  c.restore();
}

/**
 * Stretching one kept image of a gradient costs less than filling with a
 * fresh gradient; sprites are this many pixels wide, enough that stretching
 * them leaves the ramps as smooth as the gradients they replace.
 */
const SPRITE = 256;

function spriteCanvas(): [HTMLCanvasElement, CanvasRenderingContext2D] {
  const canvas = document.createElement('canvas');
  canvas.width = SPRITE;
  canvas.height = SPRITE;
  return [canvas, canvas.getContext('2d')!];
}

let revealSprite: HTMLCanvasElement | null = null;

/** A light's reveal when its rim is 0.15 R wide: opaque to 1 / 1.15 of the radius, then fading out. */
function revealSpriteCanvas(): HTMLCanvasElement {
  if (revealSprite) return revealSprite;
  const [canvas, c] = spriteCanvas();
  const h = SPRITE / 2;
  const g = c.createRadialGradient(h, h, 0, h, h, h);
  g.addColorStop(0, '#000');
  g.addColorStop(1 / 1.15, '#000');
  g.addColorStop(1, 'rgba(0,0,0,0)');
  c.fillStyle = g;
  c.fillRect(0, 0, SPRITE, SPRITE);
  return (revealSprite = canvas);
}

/** The gradient disc of a light of radius r, in the current clip. */
function fillLight(c: CanvasRenderingContext2D, pass: LightPass, r: number): void {
  const rim = revealFeather(r);
  const outer = r + rim;
  if (rim === 0.15 * r) {
    // The rim grows with the radius, so every such light is the same image at its own size.
    c.drawImage(revealSpriteCanvas(), pass.lx - outer, pass.ly - outer, 2 * outer, 2 * outer);
    return;
  }
  const g = c.createRadialGradient(pass.lx, pass.ly, 0, pass.lx, pass.ly, outer);
  g.addColorStop(0, '#000');
  g.addColorStop(r / outer, '#000');
  g.addColorStop(1, 'rgba(0,0,0,0)');
  c.fillStyle = g;
  circle(c, pass.lx, pass.ly, outer);
  c.fill();
}

/**
 * Gathers light passes on a canvas: the passes of one light (its dim and
 * bright light) as one gradient of their combined opacity, filling the
 * light's outline cut to its reach. A light with a wedge is clipped to it
 * instead.
 */
function gatherLights(c: CanvasRenderingContext2D, lit: readonly LightPass[], t: number, tolerance: number): void {
  for (let i = 0; i < lit.length; ) {
    const p = lit[i]!;
    if (p.lspread < 360) {
      c.globalAlpha = p.alpha;
      eraseLight(c, p, t, true, tolerance);
      i++;
      continue;
    }
    let j = i + 1;
    while (j < lit.length && lit[j]!.lightPts === p.lightPts && lit[j]!.lx === p.lx && lit[j]!.ly === p.ly && !(lit[j]!.lspread < 360)) j++;
    const group = lit.slice(i, j);
    i = j;
    const { outer, stops } = revealProfile(group.map((q) => ({ r: revealRadius(q, t, true), alpha: q.alpha })));
    if (!(outer > 0)) continue;
    const g = c.createRadialGradient(p.lx, p.ly, 0, p.lx, p.ly, outer);
    for (const [at, alpha] of stops) g.addColorStop(Math.min(1, at), `rgba(0,0,0,${alpha.toFixed(4)})`);
    c.globalAlpha = 1;
    c.fillStyle = g;
    if (p.lightPts.length >= 4) {
      const most = Math.max(...group.map((q) => q.lr * (q.flicker ? FLICKER_MAX : 1)));
      c.fill(lightPath(p.lightPts, p.lx, p.ly, most + revealFeather(most), tolerance));
    } else {
      circle(c, p.lx, p.ly, outer);
      c.fill();
    }
  }
}

/** Canvases on which each frame gathers the lights of the sources that share them. */
const gatherPool: HTMLCanvasElement[] = [];

/** The visible map area, and the same grown by the fog canvas's overhang (for culling), in map pixels. */
function fogView(camera: Camera, container: Size, pad: number) {
  const view = visibleMapRect(camera, container);
  const m = pad / camera.scale;
  return { view, seen: { x: view.x - m, y: view.y - m, width: view.width + 2 * m, height: view.height + 2 * m } };
}

/**
 * The fog, sharp: the page blurs the canvas (a CSS filter). `pad` is the
 * margin by which the canvas overhangs the container on every side; `scale`
 * the size of this canvas against its size on screen.
 */
export function paintFog(c: CanvasRenderingContext2D, frame: VisionFrame, camera: Camera, container: Size, pad: number, scale: number, t: number): void {
  const { width: W, height: H, gridSize: g } = frame;
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.globalCompositeOperation = 'source-over';
  c.globalAlpha = 1;
  c.filter = 'none';
  c.clearRect(0, 0, c.canvas.width, c.canvas.height);
  const k = camera.scale * scale;
  c.setTransform(k, 0, 0, k, (camera.panX + pad) * scale, (camera.panY + pad) * scale);
  const { view, seen } = fogView(camera, container, pad);

  c.fillStyle = frame.fowColor;
  c.fillRect(view.x - view.width, view.y - view.height, 3 * view.width, 3 * view.height);

  // What the sources see: each pass erases, clipped to the source's outline.
  // Erasing multiplies what is left by (1 − alpha), in any order, so the
  // lights of a source are first gathered on a canvas of their own (drawn
  // over each other with their alphas they compound the same way) and then
  // erased in one draw. Sources with the same lights, as all sources of one
  // sense have, share that canvas.
  const gathered = new Map<string, HTMLCanvasElement>();
  let pooled = 0;
  let clipped: FlatPoints | null = null;
  for (const r of frame.results) {
    if (r.pts.length < 4 || r.passes.length === 0) continue;
    const lit = lightPassesMeeting(r.passes, seen);
    let lights: HTMLCanvasElement | undefined;
    if (lit.length > 0) {
      const key = lightSetKey(lit);
      lights = gathered.get(key);
      if (!lights) {
        lights = gatherPool[pooled] ??= document.createElement('canvas');
        pooled++;
        const g2 = scratch2d(lights, c.canvas.width, c.canvas.height);
        g2.setTransform(k, 0, 0, k, (camera.panX + pad) * scale, (camera.panY + pad) * scale);
        gatherLights(g2, lit, t, 0.5 / k);
        gathered.set(key, lights);
      }
    }
    // The senses of one token share its outline, and its clip.
    if (clipped !== r.pts) {
      if (clipped) c.restore();
      c.save();
      c.clip(pathOf(r.pts, 0.5 / k));
      c.globalCompositeOperation = 'destination-out';
      c.fillStyle = '#000';
      clipped = r.pts;
    }
    for (const pass of r.passes) {
      c.globalAlpha = pass.alpha;
      if (pass.kind === 'full') {
        c.fillRect(0, 0, W, H);
      } else if (pass.kind === 'range' && circleMeets(pass.ox, pass.oy, pass.r, seen)) {
        circle(c, pass.ox, pass.oy, pass.r);
        c.fill();
      }
    }
    if (lights) {
      c.globalAlpha = 1;
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.drawImage(lights, 0, 0);
      c.setTransform(k, 0, 0, k, (camera.panX + pad) * scale, (camera.panY + pad) * scale);
    }
  }
  if (clipped) c.restore();
  c.globalAlpha = 1;

  // Ledges dim what lies beyond them.
  c.globalCompositeOperation = 'source-over';
  for (const r of frame.results) {
    if (r.pts.length < 4 || r.ledgeDimPolys.length === 0) continue;
    for (const shadow of r.ledgeDimPolys) {
      c.save();
      c.clip(pathOf(r.pts, 0.5 / k));
      c.clip(pathOf(shadow, 0.5 / k));
      c.fillStyle = 'rgba(0,0,0,0.5)';
      c.fillRect(view.x - view.width, view.y - view.height, 3 * view.width, 3 * view.height);
      c.restore();
    }
  }

  // Magical darkness nobody here sees through.
  c.fillStyle = '#000';
  for (const zone of frame.blackedOut) c.fill(zonePath(zone));

  // Heavy fog: an opaque cloud wherever the fog was cleared inside it.
  for (const zone of frame.fogZones) {
    const centre = zoneCentre(zone);
    const R = Math.max(zoneRadius(zone), 40);
    // The body reaches 1.05 R; puffs wander up to 0.65 R out, 0.59 R wide.
    if (!circleMeets(centre.x, centre.y, 1.6 * R, seen)) continue;
    const shape = zonePath(zone);
    const outlook = frame.fogPolygons.get(zone.id);
    c.save();
    if (outlook && outlook.length >= 4) c.clip(pathOf(outlook, 0.5 / k));
    c.clip(shape);
    c.globalCompositeOperation = 'destination-over';
    // Front first: each fill goes behind the ones before it.
    for (const puff of fogPuffs(centre.x, centre.y, R, t)) {
      const grad = c.createRadialGradient(puff.x, puff.y, 0, puff.x, puff.y, Math.max(puff.radius, 1e-3));
      for (const [at, colour] of puff.stops) grad.addColorStop(at, colour);
      c.fillStyle = grad;
      c.fillRect(0, 0, W, H);
    }
    c.restore();

    // A viewer inside sees the cell round itself.
    for (const r of frame.results) {
      if (!r.fogOrigin || r.fogOrigin.zone.id !== zone.id || r.pts.length < 4) continue;
      for (const pass of r.fogOrigin.fogPasses) {
        c.save();
        c.clip(pathOf(r.pts, 0.5 / k));
        c.clip(shape);
        circle(c, r.ox, r.oy, g);
        c.clip();
        c.globalCompositeOperation = 'destination-out';
        c.globalAlpha = pass.alpha;
        c.fillStyle = '#000';
        if (pass.kind === 'light') {
          eraseLight(c, pass, t, false, 0.5 / k);
        } else {
          if (pass.kind === 'range' && pass.r < g) {
            circle(c, pass.ox, pass.oy, pass.r);
            c.clip();
          }
          c.fillRect(0, 0, W, H);
        }
        c.restore();
      }
    }
    // Truesight and blindsight see through the cloud.
    for (const r of frame.results) {
      if ((r.visionType !== 'truesight' && r.visionType !== 'blindsight') || r.pts.length < 4) continue;
      c.save();
      c.clip(pathOf(r.pts, 0.5 / k));
      c.clip(shape);
      c.globalCompositeOperation = 'destination-out';
      c.fillStyle = '#000';
      if (r.visionRangePx > 0) {
        circle(c, r.ox, r.oy, r.visionRangePx);
        c.fill();
      } else c.fillRect(0, 0, W, H);
      c.restore();
    }
  }
  c.globalCompositeOperation = 'source-over';
  c.globalAlpha = 1;
}

/** Strongest intensity factor of a glow; sprites are drawn at it and faded by globalAlpha. */
const GLOW_MAX = 1.4;
const glowSprites = new Map<string, HTMLCanvasElement>();

/**
 * A glow light's gradient at full strength. Flicker scales both radii
 * alike, so the stops stay where they are and one image serves every frame.
 */
function glowSprite(colour: string, brightAt: number): HTMLCanvasElement {
  const key = `${colour}|${brightAt}`;
  let sprite = glowSprites.get(key);
  if (sprite) return sprite;
  const [canvas, c] = spriteCanvas();
  const h = SPRITE / 2;
  const [r, g, b] = hexRgb(colour);
  const grad = c.createRadialGradient(h, h, 0, h, h, h);
  for (const [at, alpha] of glowShape(brightAt, 1, false, 0, 0, 0, 0).stops) {
    grad.addColorStop(Math.min(1, Math.max(0, at)), `rgba(${r},${g},${b},${alpha * GLOW_MAX})`);
  }
  c.fillStyle = grad;
  c.fillRect(0, 0, SPRITE, SPRITE);
  if (glowSprites.size >= 256) glowSprites.clear();
  glowSprites.set(key, (sprite = canvas));
  return sprite;
}

/** Light glow, blended onto the stage with "screen". */
export function paintGlow(c: CanvasRenderingContext2D, frame: VisionFrame, camera: Camera, container: Size, ratio: number, t: number): void {
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.clearRect(0, 0, c.canvas.width, c.canvas.height);
  c.setTransform(camera.scale * ratio, 0, 0, camera.scale * ratio, camera.panX * ratio, camera.panY * ratio);
  const view = visibleMapRect(camera, container);
  const tolerance = 0.5 / (camera.scale * ratio);
  c.globalAlpha = 1;
  for (const { light, pts } of frame.glow) {
    const shape = glowShape(light.bright, light.dim, light.flicker, t, light.seed, Math.random(), Math.random());
    if (shape.radius <= 0 || !circleMeets(light.x, light.y, shape.radius, view)) continue;
    const R = shape.radius;
    if (light.spread < 360) {
      c.save();
      clipWedge(c, light.x, light.y, R, light.direction, light.spread);
      if (pts.length >= 4) c.clip(pathOf(pts, tolerance));
      // The stops are those of the sprite, their opacities scaled by the intensity.
      c.globalAlpha = shape.stops[0]![1] / (0.4 * GLOW_MAX);
      c.drawImage(glowSprite(light.color, shape.stops[2]![0]), light.x - R, light.y - R, 2 * R, 2 * R);
      c.restore();
      continue;
    }
    // Unclipped: the outline, cut to the light's reach, filled with its gradient.
    const [r, g, b] = hexRgb(light.color);
    const grad = c.createRadialGradient(light.x, light.y, 0, light.x, light.y, R);
    for (const [at, alpha] of shape.stops) grad.addColorStop(Math.min(1, Math.max(0, at)), `rgba(${r},${g},${b},${alpha.toFixed(4)})`);
    c.fillStyle = grad;
    if (pts.length >= 4) c.fill(lightPath(pts, light.x, light.y, Math.max(light.bright, light.dim) * (light.flicker ? FLICKER_MAX : 1), tolerance));
    else {
      circle(c, light.x, light.y, R);
      c.fill();
    }
  }
}

/** Ripples over the tokens the player feels through the ground. */
export function paintTremors(c: CanvasRenderingContext2D, frame: VisionFrame, camera: Camera, ratio: number, t: number): void {
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.clearRect(0, 0, c.canvas.width, c.canvas.height);
  if (!frame.fogOfWar) return;
  c.setTransform(camera.scale * ratio, 0, 0, camera.scale * ratio, camera.panX * ratio, camera.panY * ratio);
  const w = Math.max(1, 2 / camera.scale);
  for (const felt of frame.felt) {
    for (const ring of tremorRings(felt.coreRadius, felt.phase, t, w)) {
      c.strokeStyle = `rgba(205,133,50,${ring.alpha})`;
      c.lineWidth = ring.width;
      circle(c, felt.x, felt.y, ring.radius);
      c.stroke();
    }
    circle(c, felt.x, felt.y, felt.coreRadius);
    c.fillStyle = `rgba(205,133,50,${tremorCoreAlpha(felt.phase, t)})`;
    c.fill();
    c.strokeStyle = 'rgba(255,185,90,0.90)';
    c.lineWidth = 1.5 * w;
    c.stroke();
  }
}

function scratch2d(canvas: HTMLCanvasElement, w: number, h: number): CanvasRenderingContext2D {
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  const c = canvas.getContext('2d')!;
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.globalCompositeOperation = 'source-over';
  c.globalAlpha = 1;
  c.clearRect(0, 0, w, h);
  return c;
}

const zoneKey = (zone: WaterZone) => `${zone.id}:${zone.shape}:${zone.x}:${zone.y}:${zone.radius}:${zone.poly_points.join(' ')}`;

export interface ZoneEffectCanvases {
  work: HTMLCanvasElement;
  mask: HTMLCanvasElement;
  /** The mask softened, kept while the zone, camera and feather stay the same. */
  soft: HTMLCanvasElement;
  softKey?: string;
  /** What the soft mask leaves out, stretched to the work area's size, so each frame erases by it one to one. */
  full?: HTMLCanvasElement;
  /** The finished haze of a heavy-fog zone, which does not move: key of what `work` holds. */
  workKey?: string;
}

/**
 * Water ripples and the grey haze of heavy fog, each zone softened at its
 * edge. Each zone is drawn on a scratch canvas covering only its work area
 * on screen (plus the blur), which is then laid on the overlay.
 */
export function paintZoneEffects(
  c: CanvasRenderingContext2D,
  frame: VisionFrame,
  camera: Camera,
  container: Size,
  /** Device pixels per screen pixel of the overlay, of the stage's layers, and how many strips the water ripple has. */
  quality: { ratio: number; layerRatio: number; strips: number },
  t: number,
  /** Scratch canvases by zone: each keeps its size from frame to frame. */
  scratchFor: (index: number) => ZoneEffectCanvases,
  layerCanvas: (layer: 'map' | 'submerged') => HTMLCanvasElement | null,
  feather: { zoneId: number; value: number } | null,
): void {
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.clearRect(0, 0, c.canvas.width, c.canvas.height);
  const zoom = camera.scale;
  const { ratio, layerRatio, strips } = quality;
  for (const [index, { zone, kind, visible }] of frame.effects.entries()) {
    if (!visible) continue;
    const scratch = scratchFor(index);
    const v = feather && feather.zoneId === zone.id ? feather.value : zone.feather_amount || 0;
    const radius = zoneRadius(zone);
    const { blur, margin } = zoneFeather(v, radius, zoom);
    const centre = zoneCentre(zone);
    let box: Rect;
    if (isPolygonZone(zone)) {
      const xs = zone.poly_points.filter((_, i) => i % 2 === 0);
      const ys = zone.poly_points.filter((_, i) => i % 2 === 1);
      box = { x: Math.min(...xs), y: Math.min(...ys), w: Math.max(...xs) - Math.min(...xs), h: Math.max(...ys) - Math.min(...ys) };
    } else {
      box = { x: zone.x - zone.radius, y: zone.y - zone.radius, w: 2 * zone.radius, h: 2 * zone.radius };
    }
    const work: Rect = { x: box.x - margin, y: box.y - margin, w: box.w + 2 * margin, h: box.h + 2 * margin };
    // The work area on screen, cut to the container and the blur's reach beyond it.
    const reach = blur * 3;
    const sx0 = Math.max(-reach, work.x * zoom + camera.panX);
    const sy0 = Math.max(-reach, work.y * zoom + camera.panY);
    const sx1 = Math.min(container.width + reach, (work.x + work.w) * zoom + camera.panX);
    const sy1 = Math.min(container.height + reach, (work.y + work.h) * zoom + camera.panY);
    if (sx1 <= sx0 || sy1 <= sy0 || !Number.isFinite(centre.x)) continue;
    const ox = Math.floor(sx0 * ratio);
    const oy = Math.floor(sy0 * ratio);
    const w = Math.ceil(sx1 * ratio) - ox;
    const h = Math.ceil(sy1 * ratio) - oy;
    const s = maskScale(blur * ratio);
    const mw = Math.max(1, Math.ceil(w * s));
    const mh = Math.max(1, Math.ceil(h * s));
    const key = `${zoneKey(zone)}|${zoom}|${camera.panX}|${camera.panY}|${ratio}|${blur}|${ox}|${oy}|${w}|${h}`;
    if (kind === 'fog' && scratch.workKey === key) {
      c.drawImage(scratch.work, ox, oy);
      continue;
    }
    const wc = scratch2d(scratch.work, w, h);
    wc.setTransform(zoom * ratio, 0, 0, zoom * ratio, camera.panX * ratio - ox, camera.panY * ratio - oy);
    if (kind === 'water') {
      const map = layerCanvas('map');
      if (map) {
        wc.globalAlpha = 0.9;
        for (const layer of [map, layerCanvas('submerged')]) {
          if (!layer || layer.width === 0 || layer.height === 0) continue;
          // The strips' sources are read off the stage's layers, at their own resolution.
          for (const strip of waterStrips(work, t, camera, layerRatio, layer, strips)) {
            wc.drawImage(layer, strip.src.x, strip.src.y, strip.src.w, strip.src.h, strip.dst.x, strip.dst.y, strip.dst.w, strip.dst.h);
          }
        }
        wc.globalAlpha = 1;
      }
      wc.fillStyle = 'rgba(8, 38, 88, 0.25)';
      wc.fillRect(work.x, work.y, work.w + 1, work.h + 1);
    } else {
      wc.fillStyle = 'rgba(100, 116, 139, 0.55)';
      wc.fillRect(work.x, work.y, work.w, work.h);
    }
    // Keep only the zone's shape, its edge fading over about `blur` pixels;
    // the mask has no detail finer than that, so it is drawn small, and it
    // only changes with the zone, the camera or the feather.
    if (scratch.softKey !== key) {
      const mc = scratch2d(scratch.mask, mw, mh);
      const sx = mw / w;
      const sy = mh / h;
      mc.setTransform(zoom * ratio * sx, 0, 0, zoom * ratio * sy, (camera.panX * ratio - ox) * sx, (camera.panY * ratio - oy) * sy);
      mc.fillStyle = '#000';
      mc.fill(zonePath(zone));
      drawSoftened(scratch2d(scratch.soft, mw, mh), scratch.mask, blur * ratio * s);
      // Kept as the mask's complement: erasing by it ("destination-out")
      // leaves the same pixels as keeping by the mask ("destination-in"),
      // and a canvas carries it out only where the image lies, where
      // "destination-in" makes it redo the whole canvas.
      const fc = scratch2d((scratch.full ??= document.createElement('canvas')), w, h);
      fc.fillStyle = '#000';
      fc.fillRect(0, 0, w, h);
      fc.globalCompositeOperation = 'destination-out';
      fc.imageSmoothingEnabled = true;
      fc.drawImage(scratch.soft, 0, 0, mw, mh, 0, 0, w, h);
      fc.globalCompositeOperation = 'source-over';
      scratch.softKey = key;
    }
    wc.setTransform(1, 0, 0, 1, 0, 0);
    wc.globalCompositeOperation = 'destination-out';
    wc.drawImage(scratch.full!, 0, 0);
    wc.globalCompositeOperation = 'source-over';
    scratch.workKey = kind === 'fog' ? key : undefined;
    c.drawImage(scratch.work, ox, oy);
  }
}
