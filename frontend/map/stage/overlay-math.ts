// The numbers the overlay canvases animate with: flicker, glow stops,
// tremor rings, heavy-fog puffs and water strips. Pure, so each can be
// checked without a canvas.
import type { RevealPass } from '../vision';

/** Radius factor of a flickering light at t seconds with seed s. */
export function flickerRadius(t: number, s: number): number {
  return 1 + 0.05 * Math.sin(6.7 * t + s) + 0.035 * Math.sin(3.1 * t + 1.7 * s) + 0.02 * Math.sin(11.3 * t + 0.5 * s);
}

/** The seed the fog uses for a light at (x, y). */
export const fogFlickerSeed = (x: number, y: number) => 0.013 * x + 0.029 * y;

/** The largest factor flicker gives a radius: the fog's sines at their peaks, plus the glow's jitter. */
export const FLICKER_MAX = 1 + 0.05 + 0.035 + 0.02 + 0.0075;

/**
 * The part of a closed outline inside the square of half-side `h` about
 * (cx, cy), as a flat list (Sutherland–Hodgman: exact for a square window,
 * with zero-width seams along its sides where the outline leaves and comes
 * back, which fill nothing).
 */
export function clipToSquare(pts: ArrayLike<number>, cx: number, cy: number, h: number): number[] {
  let cur: number[] = Array.from(pts);
  const sides: [axis: 0 | 1, limit: number, keepBelow: boolean][] = [
    [0, cx - h, false],
    [0, cx + h, true],
    [1, cy - h, false],
    [1, cy + h, true],
  ];
  for (const [axis, limit, below] of sides) {
    const n = cur.length >> 1;
    if (n === 0) break;
    const out: number[] = [];
    const inside = (i: number) => (below ? cur[2 * i + axis]! <= limit : cur[2 * i + axis]! >= limit);
    for (let i = 0; i < n; i++) {
      const j = (i + n - 1) % n;
      const inI = inside(i);
      const inJ = inside(j);
      if (inI !== inJ) {
        const a = cur[2 * j + axis]!;
        const b = cur[2 * i + axis]!;
        const u = (limit - a) / (b - a);
        const x = cur[2 * j]! + u * (cur[2 * i]! - cur[2 * j]!);
        const y = cur[2 * j + 1]! + u * (cur[2 * i + 1]! - cur[2 * j + 1]!);
        // Exactly on the side, whatever the rounding.
        out.push(axis === 0 ? limit : x, axis === 1 ? limit : y);
      }
      if (inI) out.push(cur[2 * i]!, cur[2 * i + 1]!);
    }
    cur = out;
  }
  return cur;
}

/** Radius of a light's reveal in the fog at t seconds; `flicker` false keeps it steady. */
export function revealRadius(pass: { lx: number; ly: number; lr: number; flicker: boolean }, t: number, flicker: boolean): number {
  const f = flicker && pass.flicker ? flickerRadius(t, fogFlickerSeed(pass.lx, pass.ly)) : 1;
  return Math.max(0, pass.lr * f);
}

/** Whether a circle overlaps a rectangle's box (cheap culling of off-screen lights). */
export const circleMeets = (x: number, y: number, r: number, v: { x: number; y: number; width: number; height: number }) =>
  x + r >= v.x && x - r <= v.x + v.width && y + r >= v.y && y - r <= v.y + v.height;

export type LightPass = Extract<RevealPass, { kind: 'light' }>;

/** A result's light passes that can reach the rectangle `seen` (map pixels). */
export const lightPassesMeeting = (passes: readonly RevealPass[], seen: { x: number; y: number; width: number; height: number }): LightPass[] =>
  passes.filter((p): p is LightPass => p.kind === 'light' && circleMeets(p.lx, p.ly, p.lr * 1.3 + 8, seen));

/** Sources with the same light passes (all sources of one sense) share one gathering of them. */
export const lightSetKey = (lit: readonly LightPass[]) => lit.map((p) => `${p.lx},${p.ly},${p.lr},${p.alpha},${p.ldir},${p.lspread},${p.flicker}`).join(';');

/** The soft rim of a light's reveal: F = max(8, 0.15 R). */
export const revealFeather = (r: number) => Math.max(8, 0.15 * r);

/** One reveal of a light: opaque to `r`, fading to nothing over the rim, at `alpha`. */
export interface RevealRing {
  r: number;
  alpha: number;
}

/** Opacity at distance d of reveals of one light erasing one after another: 1 − Π (1 − alpha · ramp). */
export function revealOpacity(rings: readonly RevealRing[], d: number): number {
  let left = 1;
  for (const { r, alpha } of rings) {
    const rim = revealFeather(r);
    const ramp = d <= r ? 1 : d >= r + rim ? 0 : 1 - (d - r) / rim;
    left *= 1 - alpha * ramp;
  }
  return 1 - left;
}

/** Stops added where two rims overlap, whose product is no longer a straight ramp. */
const OVERLAP_STEPS = 6;

/**
 * Several reveals of one light (its bright and dim light, say) as one
 * radial gradient: stops as [offset of the outer radius, opacity], and that
 * radius. Between the rings' edges each reveal is a straight ramp, so the
 * stops at those edges are exact where at most one rim is fading; where
 * rims overlap, stops in between follow the curve.
 */
export function revealProfile(rings: readonly RevealRing[]): { outer: number; stops: [number, number][] } {
  const edges = new Set<number>([0]);
  for (const { r } of rings) {
    edges.add(r);
    edges.add(r + revealFeather(r));
  }
  const sorted = [...edges].filter((e) => e >= 0).sort((a, b) => a - b);
  const outer = sorted[sorted.length - 1]!;
  if (!(outer > 0)) return { outer: 0, stops: [] };
  const at: number[] = [];
  for (let i = 0; i < sorted.length; i++) {
    const a = sorted[i]!;
    at.push(a);
    const b = sorted[i + 1];
    if (b === undefined) break;
    const mid = (a + b) / 2;
    const fading = rings.filter(({ r }) => mid > r && mid < r + revealFeather(r)).length;
    if (fading > 1) for (let k = 1; k < OVERLAP_STEPS; k++) at.push(a + ((b - a) * k) / OVERLAP_STEPS);
  }
  return { outer, stops: at.map((d) => [d / outer, revealOpacity(rings, d)]) };
}

export interface GlowShape {
  /** Outer radius; nothing is drawn at 0. */
  radius: number;
  /** Gradient stops: offset 0..1 and opacity. */
  stops: [number, number][];
}

/**
 * A glow light's gradient this frame: jitter ρ, ρ′ in [0, 1) are drawn by
 * the caller, once per frame.
 */
export function glowShape(bright: number, dim: number, flicker: boolean, t: number, seed: number, rho: number, rho2: number): GlowShape {
  const f = flicker ? flickerRadius(t, seed) + 0.015 * (rho - 0.5) : 1;
  const k = flicker ? 1 + 0.1 * Math.sin(8.9 * t + 2.3 * seed) + 0.05 * Math.sin(4.2 * t + seed) + 0.04 * (rho2 - 0.5) : 1;
  const b = Math.max(0, bright * f);
  const d = Math.max(0, dim * f);
  const radius = Math.max(b, d);
  if (!(radius > 0)) return { radius: 0, stops: [] };
  const z = Math.min(1.4, Math.max(0.5, k));
  return {
    radius,
    stops: [
      [0, 0.4 * z],
      [(0.6 * b) / radius, 0.24 * z],
      [b / radius, 0.12 * z],
      [1, 0],
    ],
  };
}

/** r, g, b of a 3- or 6-digit hex colour; the light's amber otherwise. */
export function hexRgb(colour: string | null | undefined): [number, number, number] {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(colour?.trim() ?? '');
  if (!m) return [251, 191, 36];
  const h = m[1]!.length === 3 ? [...m[1]!].map((c) => c + c).join('') : m[1]!;
  return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];
}

export interface TremorRing {
  radius: number;
  alpha: number;
  width: number;
}

/** The three rings round a felt token of core radius A at t seconds, for a line unit w. */
export function tremorRings(coreRadius: number, phase: number, t: number, lineUnit: number): TremorRing[] {
  return [0, 1, 2].map((k) => {
    const q = (((t / 1.8 + phase + k / 3) % 1) + 1) % 1;
    return { radius: coreRadius + 1.2 * coreRadius * q, alpha: (1 - q) * 0.58, width: lineUnit * (1.8 - q) };
  });
}

/** Opacity of a felt token's core disc. */
export const tremorCoreAlpha = (phase: number, t: number) => 0.55 + 0.12 * Math.sin(3.2 * t + 2 * Math.PI * phase);

export interface FogPuff {
  x: number;
  y: number;
  radius: number;
  stops: [number, string][];
}

/** The moving gradients of a heavy-fog cloud about c with radius R, back to front: light puffs, dark puffs, body. */
export function fogPuffs(cx: number, cy: number, r: number, t: number): FogPuff[] {
  const out: FogPuff[] = [];
  for (let i = 0; i < 4; i++) {
    const b = 2.618 * i;
    const v = 0.7 + 0.18 * i;
    out.push({
      x: cx + Math.sin(t * v + b) * 0.42 * r,
      y: cy + Math.cos(0.71 * t * v + b + 1.3) * 0.38 * r,
      radius: (0.38 + 0.07 * i) * r,
      stops: [
        [0, 'rgba(255,255,255,0.58)'],
        [0.45, 'rgba(238,244,255,0.26)'],
        [1, 'rgba(218,226,245,0)'],
      ],
    });
  }
  for (let i = 0; i < 3; i++) {
    const b = 3.14 * i + 0.9;
    const v = 0.5 + 0.13 * i;
    out.push({
      x: cx + Math.sin(t * v + b + 2.5) * 0.48 * r,
      y: cy + Math.cos(0.83 * t * v + b + 3.7) * 0.44 * r,
      radius: (0.32 + 0.09 * i) * r,
      stops: [
        [0, 'rgba(125,133,158,0.50)'],
        [0.55, 'rgba(150,158,178,0.22)'],
        [1, 'rgba(178,186,205,0)'],
      ],
    });
  }
  out.push({
    x: cx,
    y: cy,
    radius: 1.05 * r,
    stops: [
      [0, 'rgba(220,228,245,1.0)'],
      [0.55, 'rgba(200,210,228,1.0)'],
      [0.85, 'rgba(182,192,212,1.0)'],
      [1, 'rgba(165,175,198,1.0)'],
    ],
  });
  return out;
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface WaterStrip {
  /** Device pixels of the layer canvas. */
  src: Rect;
  /** Map pixels. */
  dst: Rect;
}

/**
 * The 51 strips of a water zone's ripple: each a band of the work area
 * sampled from the layer canvas a little displaced, clipped to the canvas
 * with the destination shrunk to match. Strips wholly off the canvas are left out.
 */
export function waterStrips(
  work: Rect,
  t: number,
  camera: { scale: number; panX: number; panY: number },
  ratio: number,
  canvas: { width: number; height: number },
  /** Fewer strips ripple more coarsely for less work; 50 at full quality. */
  count = 50,
): WaterStrip[] {
  const h = work.h / count;
  const q = Math.min(0.045 * work.w, 12);
  const zoom = camera.scale;
  const out: WaterStrip[] = [];
  // The wave's phase runs along the zone's height, whatever the strip count.
  const along = 50 / count;
  for (let i = 0; i <= count; i++) {
    const a = i * along;
    const dx = Math.sin(0.42 * a + 1.5 * t) * q + 0.45 * q * Math.sin(0.75 * a + 0.8 * t);
    const dy = 0.25 * q * Math.cos(0.6 * a + 1.1 * t);
    const top = work.y + i * h;
    // Source: the strip's place on screen, shifted, in device pixels.
    let sx = ((work.x + dx) * zoom + camera.panX) * ratio;
    let sy = ((top + dy) * zoom + camera.panY) * ratio;
    let sw = work.w * zoom * ratio;
    let sh = (h + 1) * zoom * ratio;
    let dst: Rect = { x: work.x, y: top + dy, w: work.w, h: h + 1 / zoom };
    // Map pixels per device pixel, to shrink the destination with the source.
    const k = 1 / (zoom * ratio);
    if (sx < 0) {
      dst = { ...dst, x: dst.x - sx * k, w: dst.w + sx * k };
      sw += sx;
      sx = 0;
    }
    if (sy < 0) {
      dst = { ...dst, y: dst.y - sy * k, h: dst.h + sy * k };
      sh += sy;
      sy = 0;
    }
    if (sx + sw > canvas.width) {
      const cut = sx + sw - canvas.width;
      sw -= cut;
      dst = { ...dst, w: dst.w - cut * k };
    }
    if (sy + sh > canvas.height) {
      const cut = sy + sh - canvas.height;
      sh -= cut;
      dst = { ...dst, h: dst.h - cut * k };
    }
    if (sw <= 0 || sh <= 0 || dst.w <= 0 || dst.h <= 0) continue;
    out.push({ src: { x: sx, y: sy, w: sw, h: sh }, dst });
  }
  return out;
}
