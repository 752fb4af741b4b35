import { describe, expect, it } from 'vitest';
import { clipToSquare, revealOpacity, revealProfile, flickerRadius, fogPuffs, glowShape, hexRgb, revealFeather, tremorRings, waterStrips } from './overlay-math';
import { pointInPolygon } from '../vision';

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

  it('fewer strips cover the same area with the same wave, sampled more coarsely', () => {
    const work = { x: 100, y: 100, w: 200, h: 100 };
    const layer = { width: 5000, height: 5000 };
    const full = waterStrips(work, 0.7, camera, 1, layer);
    const coarse = waterStrips(work, 0.7, camera, 1, layer, 25);
    expect(coarse).toHaveLength(26);
    expect(coarse.at(-1)!.dst.y + coarse.at(-1)!.dst.h).toBeGreaterThanOrEqual(full.at(-1)!.dst.y + full.at(-1)!.dst.h - 1);
    // Every other full strip lies where each coarse one lies: the wave follows the height, not the count.
    coarse.forEach((s, i) => {
      expect(s.src.x).toBeCloseTo(full[2 * i]!.src.x, 9);
      expect(s.dst.y).toBeCloseTo(full[2 * i]!.dst.y, 9);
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

describe('an outline cut to a light\'s square', () => {
  // A U-shaped room whose notch runs through the square's middle.
  const u = [0, 0, 40, 0, 40, 80, 60, 80, 60, 0, 100, 0, 100, 100, 0, 100];
  const area = (pts: number[]) => {
    let a = 0;
    for (let i = 0, n = pts.length >> 1; i < n; i++) {
      const j = (i + 1) % n;
      a += pts[2 * i]! * pts[2 * j + 1]! - pts[2 * j]! * pts[2 * i + 1]!;
    }
    return Math.abs(a) / 2;
  };
  it.each([
    ['square well inside the outline', [0, 0, 100, 0, 100, 100, 0, 100], 50, 50, 10, 400],
    ['outline well inside the square', [40, 40, 60, 40, 60, 60, 40, 60], 50, 50, 30, 400],
    ['nothing in common', [200, 200, 210, 200, 210, 210], 50, 50, 10, 0],
    ['a concave outline keeps its notch', u, 50, 50, 30, 60 * 60 - 20 * 60],
  ] as const)('%s', (_name, pts, cx, cy, h, expected) => {
    const cut = clipToSquare(pts, cx, cy, h);
    expect(area(cut)).toBeCloseTo(expected, 6);
    // Every point of the square is inside the cut exactly when it is inside the outline.
    for (let x = cx - h + 0.5; x < cx + h; x += 3) {
      for (let y = cy - h + 0.5; y < cy + h; y += 3) {
        expect(pointInPolygon(cut, x, y)).toBe(pointInPolygon(pts, x, y));
      }
    }
  });
});

describe("one light's reveals as one gradient", () => {
  /** The gradient's opacity at distance d: straight lines between its stops. */
  const gradientAt = ({ outer, stops }: ReturnType<typeof revealProfile>, d: number) => {
    const t = d / outer;
    if (t >= 1) return stops[stops.length - 1]![1];
    for (let i = 1; i < stops.length; i++) {
      const [a, va] = stops[i - 1]!;
      const [b, vb] = stops[i]!;
      if (t <= b) return b === a ? vb : va + ((vb - va) * (t - a)) / (b - a);
    }
    return 0;
  };
  it.each([
    ['one light', [{ r: 100, alpha: 1 }], 1e-9],
    ['bright inside dim, rims apart (normal sight)', [{ r: 120, alpha: 0.5 }, { r: 60, alpha: 1 }], 1e-9],
    ['rims overlapping', [{ r: 100, alpha: 0.5 }, { r: 95, alpha: 1 }], 0.01],
    ['tiny light with the 8 px rim', [{ r: 4, alpha: 1 }], 1e-9],
  ] as const)('%s', (_name, rings, tolerance) => {
    const profile = revealProfile(rings);
    expect(profile.stops[0]).toEqual([0, revealOpacity(rings, 0)]);
    expect(profile.stops[profile.stops.length - 1]![1]).toBe(0);
    for (let d = 0; d <= profile.outer * 1.1; d += 0.37) expect(Math.abs(gradientAt(profile, d) - revealOpacity(rings, d))).toBeLessThanOrEqual(tolerance);
  });

  it('reads as successive erasing: bright light clears, dim light halves', () => {
    const rings = [{ r: 120, alpha: 0.5 }, { r: 60, alpha: 1 }];
    expect(revealOpacity(rings, 30)).toBe(1);
    expect(revealOpacity(rings, 100)).toBeCloseTo(0.5, 12);
    expect(revealOpacity(rings, 200)).toBe(0);
  });
});
