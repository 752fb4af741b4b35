import { describe, expect, it } from 'vitest';
import { culledLightPolygon } from './light-cache';
import { distanceToOutline, pointInPolygon } from './polygon';
import { SegmentIndex } from './segment-index';
import type { Segment } from './segments';
import { visibilityPolygon } from './visibility';
import { visibilityPolygonReference } from './visibility-reference';
import { random } from '../../testbed/dungeon';

// Seeded: the seed is in every case name, so a failure reproduces.

type Rng = () => number;
const W = 1000;
const H = 800;
const seg = (ax: number, ay: number, bx: number, by: number): Segment => ({ ax, ay, bx, by });
const int = (r: Rng, n: number) => Math.floor(r() * n);

interface Scene {
  segments: Segment[];
  ox: number;
  oy: number;
}

// Each family builds walls around an origin; many snap to a coarse lattice so
// that end points, angles and lines coincide exactly.
const FAMILIES: Record<string, (r: Rng) => Scene> = {
  random: (r) => ({
    segments: Array.from({ length: 60 }, () => seg(r() * W, r() * H, r() * W, r() * H)),
    ox: r() * W,
    oy: r() * H,
  }),
  collinear: (r) => {
    const y = 100 + int(r, 6) * 100;
    const segments = Array.from({ length: 30 }, () => {
      const x = int(r, 20) * 50;
      return seg(x, y, x + 50 * (1 + int(r, 3)), y);
    });
    // The origin on the same line looks along the walls.
    return { segments, ox: 25 + int(r, 18) * 50, oy: r() < 0.5 ? y : 50 + int(r, 14) * 50 };
  },
  'shared ends': (r) => {
    const segments: Segment[] = [];
    for (let k = 0; k < 8; k++) {
      let x = int(r, 20) * 50;
      let y = int(r, 16) * 50;
      for (let i = 0; i < 6; i++) {
        const nx = Math.min(W, Math.max(0, x + (int(r, 5) - 2) * 50));
        const ny = Math.min(H, Math.max(0, y + (int(r, 5) - 2) * 50));
        segments.push(seg(x, y, nx, ny));
        [x, y] = [nx, ny];
      }
    }
    return { segments, ox: 25 + int(r, 19) * 50, oy: 25 + int(r, 15) * 50 };
  },
  'through the origin': (r) => {
    const ox = 200 + r() * 600;
    const oy = 200 + r() * 400;
    const segments = Array.from({ length: 25 }, () => {
      const a = r() * Math.PI * 2;
      const [l1, l2] = [r() * 150, r() * 150];
      return seg(ox - Math.cos(a) * l1, oy - Math.sin(a) * l1, ox + Math.cos(a) * l2, oy + Math.sin(a) * l2);
    });
    segments.push(seg(ox - 100, oy, ox + 100, oy), seg(ox, oy - 100, ox, oy + 100));
    for (let i = 0; i < 20; i++) segments.push(seg(r() * W, r() * H, r() * W, r() * H));
    return { segments, ox, oy };
  },
  'zero length': (r) => {
    const segments = Array.from({ length: 30 }, () => {
      const [x, y] = [int(r, 20) * 50, int(r, 16) * 50];
      return r() < 0.5 ? seg(x, y, x, y) : seg(x, y, x + 50, y + 50);
    });
    return { segments, ox: 25 + int(r, 19) * 50, oy: 25 + int(r, 15) * 50 };
  },
  'source on a wall': (r) => {
    const segments = Array.from({ length: 40 }, () => seg(int(r, 20) * 50, int(r, 16) * 50, int(r, 20) * 50, int(r, 16) * 50));
    const s = segments[int(r, segments.length)]!;
    // On an end point, or somewhere along the wall.
    const f = r() < 0.3 ? 0 : r() < 0.5 ? 0.5 : r();
    return { segments, ox: s.ax + f * (s.bx - s.ax), oy: s.ay + f * (s.by - s.ay) };
  },
  'T-junctions': (r) => {
    const segments: Segment[] = [];
    for (let i = 0; i < 12; i++) {
      const [x, y] = [100 + int(r, 16) * 50, 100 + int(r, 12) * 50];
      segments.push(seg(x - 100, y, x + 100, y), seg(x, y, x, y + (r() < 0.5 ? 100 : -100)));
    }
    return { segments, ox: 25 + int(r, 19) * 50, oy: 25 + int(r, 15) * 50 };
  },
  'many parallel': (r) => {
    const a = int(r, 4) * (Math.PI / 4);
    const [ux, uy, nx, ny] = [Math.cos(a), Math.sin(a), -Math.sin(a), Math.cos(a)];
    const segments = Array.from({ length: 80 }, (_, i) => {
      const off = (i - 40) * 7;
      const along = r() * 300 - 150;
      const [cx, cy] = [500 + nx * off + ux * along, 400 + ny * off + uy * along];
      return seg(cx - ux * 40, cy - uy * 40, cx + ux * 40, cy + uy * 40);
    });
    return { segments, ox: 500 + int(r, 3) * 3.5, oy: 400 };
  },
  'dense lattice': (r) => {
    const segments: Segment[] = [];
    for (let i = 0; i < 150; i++) {
      const [x, y] = [int(r, 21) * 50, int(r, 17) * 50];
      segments.push(r() < 0.5 ? seg(x, y, x + 50, y) : seg(x, y, x, y + 50));
    }
    return { segments, ox: int(r, 21) * 50, oy: int(r, 17) * 50 };
  },
};

function expectSamePolygon(fast: ArrayLike<number>, reference: ArrayLike<number>) {
  expect(fast.length).toBe(reference.length);
  let worst = 0;
  for (let i = 0; i < fast.length; i++) worst = Math.max(worst, Math.abs(fast[i]! - reference[i]!));
  expect(worst).toBeLessThanOrEqual(0.01);
}

describe('fast visibility polygon', () => {
  for (const [family, build] of Object.entries(FAMILIES)) {
    it(`matches the plain algorithm point for point: ${family}, seeds 1–25`, () => {
      for (let seed = 1; seed <= 25; seed++) {
        const { segments, ox, oy } = build(random(seed * 7919));
        const reference = visibilityPolygonReference(ox, oy, W, H, segments);
        expect(reference.length, `seed ${seed}`).toBeGreaterThan(0);
        expectSamePolygon(visibilityPolygon(ox, oy, W, H, segments), reference);
      }
    });
  }

  it('matches outside the map and on its border, where rays may miss', () => {
    const segments = FAMILIES.random!(random(5)).segments;
    for (const [ox, oy] of [
      [-50, 300],
      [W + 10, H + 10],
      [0, 0],
      [W, 400],
      [500, 0],
    ] as const) {
      expectSamePolygon(visibilityPolygon(ox, oy, W, H, segments), visibilityPolygonReference(ox, oy, W, H, segments));
    }
  });
});

describe('light polygons cut to their reach', () => {
  // Rooms and corridors without crossings, as maps are drawn, then the same
  // with crossing walls, where the whole map must be used.
  const rooms = (r: Rng): Segment[] => {
    const out: Segment[] = [];
    for (let x = 0; x < 4000; x += 200) {
      for (let y = 0; y < 4000; y += 200) {
        if (r() < 0.6) out.push(seg(x, y, x + 80, y), seg(x + 120, y, x + 200, y));
        if (r() < 0.6) out.push(seg(x, y, x, y + 200));
        if (r() < 0.3) out.push(seg(x + 50 + r() * 100, y + 50 + r() * 100, x + 50 + r() * 100, y + 50 + r() * 100));
      }
    }
    return out;
  };
  const crossing = (r: Rng): Segment[] => [
    ...rooms(r),
    ...Array.from({ length: 300 }, () => {
      const [x, y] = [r() * 4000, r() * 4000];
      return seg(x, y, x + r() * 300 - 150, y + r() * 300 - 150);
    }),
  ];

  it.each([
    ['rooms', rooms],
    ['crossing walls', crossing],
  ])('agree with the whole-map polygon everywhere within reach: %s', (_name, build) => {
    let cut = 0;
    for (let seed = 1; seed <= 12; seed++) {
      const r = random(seed * 104729);
      const segments = build(r);
      const index = new SegmentIndex(segments);
      const [x, y, reach] = [100 + r() * 3800, 100 + r() * 3800, 60 + r() * 400];
      const whole = visibilityPolygon(x, y, 4000, 4000, segments);
      const light = culledLightPolygon(index, x, y, reach, 4000, 4000);
      if (light.length < whole.length) cut++;
      for (let k = 0; k < 400; k++) {
        const a = r() * Math.PI * 2;
        const d = Math.sqrt(r()) * reach;
        const [px, py] = [x + Math.cos(a) * d, y + Math.sin(a) * d];
        if (distanceToOutline(whole, px, py) < 0.01 || distanceToOutline(light, px, py) < 0.01) continue;
        expect(pointInPolygon(light, px, py), `seed ${seed} at ${px}, ${py}`).toBe(pointInPolygon(whole, px, py));
      }
    }
    // The cut is really taken, not only the fallback.
    if (build === rooms) expect(cut).toBe(12);
  });
});
