// Vision: the fast visibility polygon against the plain one (three rays per
// end point against every segment) and the `visibility-polygon` package, for
// one source among 100, 1000 and 5000 walls; then a whole fog recompute for 6
// player tokens and 20 lights on a 2000-segment map, cold and after one token
// moved, against the same recompute done the plain way. The TypeScript is
// bundled on the fly with esbuild.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import visibilityPolygonPackage from 'visibility-polygon';
import { median } from './lib/stats.mjs';

const ROOT = path.resolve(import.meta.dirname, '..');
const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const PLAIN_RUNS = Number(process.env.BENCH_PLAIN_RUNS ?? 3);

const ms = (x) => (x >= 100 ? x.toFixed(0) : x >= 1 ? x.toFixed(2) : x.toFixed(3));


function time(fn, runs, warm = 1) {
  for (let i = 0; i < warm; i++) fn();
  const out = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    fn();
    out.push(performance.now() - t0);
  }
  return median(out);
}

const dir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-vision-bench-'));
let vision;
try {
  const outfile = path.join(dir, 'vision.mjs');
  // The vision module and the seeded map fixtures the tests and the testbed use.
  const contents = `export * from './frontend/map/vision/index.ts'; export { random, dungeon } from './frontend/testbed/dungeon.ts';`;
  await build({ stdin: { contents, resolveDir: ROOT, loader: 'ts' }, bundle: true, format: 'esm', platform: 'node', outfile, logLevel: 'warning' });
  vision = await import(pathToFileURL(outfile).href);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
const { visibilityPolygon, visibilityPolygonReference, packSegments, VisionEngine, visionSources, random, dungeon } = vision;

// Short walls, one per cell of a jittered lattice, so none cross (the package
// needs that) while rays still meet walls at every distance.
const MAP = 4000;
function scatteredWalls(n, seed) {
  const r = random(seed);
  const side = Math.ceil(Math.sqrt(n));
  const cell = MAP / side;
  const out = [];
  for (let i = 0; out.length < n; i++) {
    const [cx, cy] = [((i % side) + 0.5) * cell, (Math.floor(i / side) + 0.5) * cell];
    const a = r() * Math.PI;
    const l = cell * (0.2 + 0.35 * r());
    out.push({ ax: cx - Math.cos(a) * l, ay: cy - Math.sin(a) * l, bx: cx + Math.cos(a) * l, by: cy + Math.sin(a) * l });
  }
  return out;
}

console.log(`one source, map ${MAP} × ${MAP}: median ms of ${RUNS} runs (plain: ${PLAIN_RUNS})`);
console.log('segments | fast | plain | visibility-polygon | plain / fast | package / fast');
const single = [];
for (const n of [100, 1000, 5000]) {
  const walls = scatteredWalls(n, n);
  const packed = packSegments(walls);
  const [ox, oy] = [MAP / 2 + 7.3, MAP / 2 + 3.1];
  const border = [[0, 0], [MAP, 0], [MAP, MAP], [0, MAP]];
  const pkgSegments = [...walls.map((s) => [[s.ax, s.ay], [s.bx, s.by]]), ...border.map((p, i) => [p, border[(i + 1) % 4]])];
  const fastMs = time(() => visibilityPolygon(ox, oy, MAP, MAP, packed), RUNS * 5, 20);
  const plainMs = time(() => visibilityPolygonReference(ox, oy, MAP, MAP, walls), PLAIN_RUNS, 1);
  const pkgMs = time(() => visibilityPolygonPackage.compute([ox, oy], pkgSegments), RUNS * 5, 20);
  single.push({ n, fastMs, plainMs, pkgMs });
  console.log(`${n} | ${ms(fastMs)} | ${ms(plainMs)} | ${ms(pkgMs)} | ${(plainMs / fastMs).toFixed(0)} | ${(pkgMs / fastMs).toFixed(2)}`);
}


const { walls, doors } = dungeon(42);
const wallSegmentCount = vision.wallSegments(walls).length + vision.doorSegments(doors).length;
const r = random(7);
const lights = Array.from({ length: 20 }, (_, i) => ({
  id: 1000 + i, x: 100 + r() * 3800, y: 100 + r() * 3800, bright_radius: 100 + r() * 100, dim_radius: 250 + r() * 150,
  color: '#fbbf24', direction: 0, spread_angle: 360, flicker: true, label: '',
}));
const token = (id, col, row, extra = {}) => ({
  id, map_id: 1, grid_col: col, grid_row: row, size: 'medium', is_player: true, is_hidden: false, is_flying: false,
  senses: [], vision_type: 'normal', vision_range: 0, token_light_bright: 0, token_light_dim: 0, token_light_color: '#fbbf24',
  token_light_flicker: true, conditions: [], ...extra,
});
const tokens = [
  token(1, 30.3, 30.2, { senses: [{ type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }] }),
  token(2, 32.2, 31.4, { token_light_bright: 20, token_light_dim: 40 }),
  token(3, 35.1, 29.3, { senses: [{ type: 'darkvision', range: 60 }] }),
  token(4, 28.4, 34.2),
  token(5, 40.3, 40.1, { senses: [{ type: 'normal', range: 0 }, { type: 'blindsight', range: 10 }] }),
  token(6, 45.2, 36.3),
];
const scene = { width: MAP, height: MAP, gridSize: 50, walls, doors, lights, magicalDarkness: [], tokens, ambientLight: 'dark' };
const viewer = { fogOfWar: true, isPlayer: true, isSpectator: true };
const grid = { size: 50, offsetX: 0, offsetY: 0 };
const moved = tokens.map((t) => (t.id === 4 ? { ...t, grid_col: t.grid_col + 1 } : t));

function recompute(plain) {
  const cold = () => new VisionEngine(plain).compute(scene, visionSources(tokens, viewer, grid));
  const coldMs = time(cold, plain ? PLAIN_RUNS : RUNS, plain ? 0 : 3);
  // Warm: the engine has seen the scene; one token steps one cell.
  const warmRuns = [];
  for (let i = 0; i < (plain ? PLAIN_RUNS : RUNS * 3); i++) {
    const engine = new VisionEngine(plain);
    engine.compute(scene, visionSources(tokens, viewer, grid));
    const t0 = performance.now();
    engine.compute({ ...scene, tokens: moved }, visionSources(moved, viewer, grid));
    warmRuns.push(performance.now() - t0);
  }
  return { coldMs, moveMs: median(warmRuns) };
}
const fast = recompute(false);
const plain = recompute(true);
console.log();
console.log(`full fog recompute, ${wallSegmentCount} segments, 6 player tokens, 20 lights, ambient dark: median ms`);
console.log(`cold caches | fast ${ms(fast.coldMs)} | plain ${ms(plain.coldMs)} | plain / fast ${(plain.coldMs / fast.coldMs).toFixed(0)}`);
console.log(`one token moved | fast ${ms(fast.moveMs)} | plain ${ms(plain.moveMs)} | plain / fast ${(plain.moveMs / fast.moveMs).toFixed(0)}`);

const at = (n) => single.find((s) => s.n === n);
console.log();
console.log(
  `ratio: plain / fast ${(at(1000).plainMs / at(1000).fastMs).toFixed(0)}× at 1000 (target ≥ 50), ` +
    `${(at(5000).plainMs / at(5000).fastMs).toFixed(0)}× at 5000 (target ≥ 300); ` +
    `visibility-polygon / fast ${(at(5000).pkgMs / at(5000).fastMs).toFixed(2)} at 5000 (target ≥ 1); ` +
    `recompute cold ${ms(fast.coldMs)} ms (target < 8), after a move ${ms(fast.moveMs)} ms (target < 2)`,
);
