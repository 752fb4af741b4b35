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
): WaterStrip[] {
  const h = work.h / 50;
  const q = Math.min(0.045 * work.w, 12);
  const zoom = camera.scale;
  const out: WaterStrip[] = [];
  for (let i = 0; i <= 50; i++) {
    const dx = Math.sin(0.42 * i + 1.5 * t) * q + 0.45 * q * Math.sin(0.75 * i + 0.8 * t);
    const dy = 0.25 * q * Math.cos(0.6 * i + 1.1 * t);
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
