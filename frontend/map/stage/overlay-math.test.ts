import { describe, expect, it } from 'vitest';
import { flickerRadius, fogPuffs, glowShape, hexRgb, revealFeather, tremorRings, waterStrips } from './overlay-math';

describe('glow', () => {
  it.each([
    ['steady light: bright 60, dim 120', 60, 120, false, 120, [[0, 0.4], [0.3, 0.24], [0.5, 0.12], [1, 0]]],
    ['bright only', 100, 0, false, 100, [[0, 0.4], [0.6, 0.24], [1, 0.12], [1, 0]]],
    ['no light', 0, 0, false, 0, []],
  ] as const)('%s', (_name, bright, dim, flicker, radius, stops) => {
    const shape = glowShape(bright, dim, flicker, 3.7, 1.1, 0.2, 0.9);
    expect(shape.radius).toBe(radius);
    expect(shape.stops.length).toBe(stops.length);
    shape.stops.forEach(([at, alpha], i) => {
      expect(at).toBeCloseTo(stops[i]![0], 12);
      expect(alpha).toBeCloseTo(stops[i]![1], 12);
    });
  });

  it('a flickering light breathes within a few per cent and keeps its intensity within 0.5–1.4', () => {
    for (let t = 0; t < 20; t += 0.37) {
      const shape = glowShape(60, 120, true, t, 2.2, Math.random(), Math.random());
      expect(shape.radius / 120).toBeGreaterThan(1 - 0.05 - 0.035 - 0.02 - 0.0075 - 1e-9);
      expect(shape.radius / 120).toBeLessThan(1 + 0.05 + 0.035 + 0.02 + 0.0075 + 1e-9);
      const z = shape.stops[0]![1] / 0.4;
      expect(z).toBeGreaterThanOrEqual(0.5);
      expect(z).toBeLessThanOrEqual(1.4);
    }
    expect(flickerRadius(0, 0)).toBe(1);
  });

  it.each([
    ['#fbbf24', [251, 191, 36]],
    ['#abc', [170, 187, 204]],
    ['  #60A5FA ', [96, 165, 250]],
    ['red', [251, 191, 36]],
    ['#12345', [251, 191, 36]],
    [undefined, [251, 191, 36]],
  ])('reads the colour %s', (colour, rgb) => expect(hexRgb(colour)).toEqual(rgb));
});

describe('reveal rim and tremor rings', () => {
  it.each([
    [20, 8],
    [100, 15],
    [400, 60],
  ])('a light of radius %d fades over %d px', (r, f) => expect(revealFeather(r)).toBeCloseTo(f, 12));

  it('rings grow from the core to 2.2 times it, fading and thinning as they go, a third apart', () => {
    const rings = tremorRings(25, 0.1, 0.9, 2);
    const qs = rings.map((r) => (r.radius - 25) / 30);
    expect(qs.map((q) => Number(q.toFixed(6)))).toEqual([0.6, 0.933333, 0.266667]);
    rings.forEach((r, i) => {
      expect(r.alpha).toBeCloseTo((1 - qs[i]!) * 0.58, 9);
      expect(r.width).toBeCloseTo(2 * (1.8 - qs[i]!), 9);
    });
  });
});

describe('heavy fog puffs', () => {
  it('four light puffs, three dark ones, then the opaque body at the centre', () => {
    const puffs = fogPuffs(500, 300, 100, 2.5);
    expect(puffs).toHaveLength(8);
    expect(puffs.slice(0, 4).map((p) => p.stops[0]![1])).toEqual(Array(4).fill('rgba(255,255,255,0.58)'));
    expect(puffs.slice(4, 7).map((p) => p.stops[0]![1])).toEqual(Array(3).fill('rgba(125,133,158,0.50)'));
    expect(puffs[7]).toMatchObject({ x: 500, y: 300, radius: 105 });
    // Puffs wander at most 0.48 R across and 0.44 R down from the centre.
    for (const p of puffs) expect(Math.hypot(p.x - 500, p.y - 300)).toBeLessThanOrEqual(Math.hypot(48, 44));
  });
});

describe('water strips', () => {
  const camera = { scale: 2, panX: 10, panY: -20 };
  it('51 strips down the work area, each read from its own place on the layer, displaced by at most q', () => {
    const work = { x: 100, y: 100, w: 200, h: 100 };
    const strips = waterStrips(work, 1.3, camera, 1.5, { width: 5000, height: 5000 });
    expect(strips).toHaveLength(51);
    const q = Math.min(0.045 * 200, 12);
    strips.forEach((s, i) => {
      const top = 100 + i * 2;
      // Source in device pixels of the strip's screen place, shifted.
      const dx = (s.src.x / 1.5 - 10) / 2 - 100;
      expect(Math.abs(dx)).toBeLessThanOrEqual(1.45 * q + 1e-9);
      expect(s.src.w).toBeCloseTo(200 * 2 * 1.5, 9);
      expect(s.src.h).toBeCloseTo(3 * 2 * 1.5, 9);
      expect(Math.abs(s.dst.y - top)).toBeLessThanOrEqual(0.25 * q + 1e-9);
      expect(s.dst).toMatchObject({ x: 100, w: 200 });
      expect(s.dst.h).toBeCloseTo(2 + 1 / 2, 9);
    });
  });

  it('cuts source rectangles to the layer canvas and shrinks the destination with them', () => {
    const work = { x: -50, y: 0, w: 200, h: 100 };
    const layer = { width: 300, height: 120 };
    const strips = waterStrips(work, 0, camera, 1, layer);
    expect(strips.length).toBeGreaterThan(0);
    for (const s of strips) {
      expect(s.src.x).toBeGreaterThanOrEqual(0);
      expect(s.src.y).toBeGreaterThanOrEqual(0);
      expect(s.src.x + s.src.w).toBeLessThanOrEqual(300 + 1e-9);
      expect(s.src.y + s.src.h).toBeLessThanOrEqual(120 + 1e-9);
      // Map pixels of the destination match device pixels of the source at zoom 2.
      expect(s.dst.w * 2).toBeCloseTo(s.src.w, 9);
      expect(s.dst.h).toBeGreaterThan(0);
    }
    // Strips that would be read wholly below the layer are left out.
    expect(strips.length).toBeLessThan(51);
  });
});
