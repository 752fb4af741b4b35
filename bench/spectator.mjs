/* global requestAnimationFrame -- page.evaluate callbacks run in the browser */
// Frame times of the spectator view in headless Chromium (software rendering)
// against the real game server, while two players walk their tokens through
// the 2000-segment bench dungeon (4000 × 4000 px, imported as a map export),
// each sending a move every 50 ms. The television follows the party (the
// DM's "The party" camera), so every move also moves its camera.
// Subject: fog of war on (the union of both players' sight recomputed on
// every move). Baseline, alternating in the same run on fresh pages: the
// same with fog of war off. A frame's time is the time between two display
// frames of the page, so the work of each move, redraw and camera step is in
// it. Needs the client build (npm run build).
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import { png } from '../backend/test/image-fixtures.mjs';
import { REPO_ROOT, startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { joinOverSocket } from '../e2e/lib/game-socket.mjs';
import { median, percentile } from './lib/stats.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const FRAMES = Number(process.env.BENCH_FRAMES ?? 240);
const WARMUP = 30;
const MOVE_MS = Number(process.env.BENCH_MOVE_MS ?? 50);
const BUDGET = 1000 / 60;
const MAP = 4000;
const GRID = 50;
const PASSWORD = 'bench';
// The DM's camera choice for the TV: party (default), map, or area (a still rectangle round the party).
const CAMERA = process.env.BENCH_CAMERA ?? 'party';

// The seeded dungeon the stage and vision benchmarks use.
const dir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-spectator-bench-'));
let fixtures;
try {
  const outfile = path.join(dir, 'dungeon.mjs');
  await build({ entryPoints: [path.join(REPO_ROOT, 'frontend/testbed/dungeon.ts')], bundle: true, format: 'esm', platform: 'node', outfile, logLevel: 'warning' });
  fixtures = await import(pathToFileURL(outfile).href);
} finally {
  rmSync(dir, { recursive: true, force: true });
}

/** The dungeon as a universal battle-map export: walls as polylines, pillars closed, doors as closed portals. */
function dungeonExport() {
  const { walls, doors } = fixtures.dungeon(42, MAP);
  const cell = (v) => v / GRID;
  const p = (x, y) => ({ x: cell(x), y: cell(y) });
  const lineOfSight = walls.map((w) => {
    const [a, b, c, d] = w.points;
    if (w.type === 'line') return [p(a, b), p(c, d)];
    // A pillar: x, y, width, height.
    return [p(a, b), p(a + c, b), p(a + c, b + d), p(a, b + d), p(a, b)];
  });
  const segments = lineOfSight.reduce((n, line) => n + line.length - 1, 0) + doors.filter((d) => !d.is_open).length;
  const portals = doors.map((door) => {
    const [x1, y1, x2, y2] = door.points;
    return { position: p((x1 + x2) / 2, (y1 + y2) / 2), bounds: [p(x1, y1), p(x2, y2)], rotation: 0, closed: !door.is_open, freestanding: false };
  });
  const doc = {
    format: 0.3,
    resolution: { map_origin: { x: 0, y: 0 }, map_size: { x: MAP / GRID, y: MAP / GRID }, pixels_per_grid: GRID },
    line_of_sight: lineOfSight,
    portals,
    lights: [],
    image: png(MAP, MAP, [150, 140, 120]).toString('base64'),
  };
  return { file: Buffer.from(JSON.stringify(doc)), segments };
}

const backend = await startBackend();
const browser = await launchChromium({ viewport: { width: 1280, height: 720 } });

async function table() {
  const created = await fetch(`${backend.url}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Bench', dmPassword: PASSWORD }),
  });
  const session = await created.json();
  const cookie = created.headers.get('set-cookie').split(';')[0];
  const { file, segments } = dungeonExport();
  const form = new FormData();
  form.append('session_id', String(session.id));
  form.append('name', 'Dungeon');
  form.append('file', new Blob([file]), 'dungeon.dd2vtt');
  const res = await fetch(`${backend.url}/api/dd2vtt/import`, { method: 'POST', headers: { Cookie: cookie }, body: form });
  const answer = await res.json();
  if (res.status !== 201) throw new Error(`import failed: ${res.status} ${JSON.stringify(answer)}`);
  const { map } = answer;
  const dm = await joinOverSocket(backend.url, session.session_code, { role: 'dm', name: 'Game Master', dmPassword: PASSWORD });
  dm.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
  await dm.next('map_changed');
  // "area": a fixed rectangle round the party, as close as the party frame but still.
  dm.socket.emit('set_tv_camera', CAMERA === 'area' ? { mode: 'area', area: { mapId: map.id, x: 1600, y: 1650, width: 800, height: 600 } } : { mode: CAMERA });
  await dm.next('tv_camera_changed');
  // Two players in the middle of the dungeon.
  const players = [];
  for (const [name, col, row] of [
    ['Ana', 38.3, 38.2],
    ['Bo', 43.1, 41.4],
  ]) {
    const seat = await joinOverSocket(backend.url, session.session_code, { role: 'player', name });
    seat.socket.emit('create_player_token', { sessionId: session.id, playerName: name, maxHp: 10, size: 'medium', creatureId: null });
    const { tokenId } = await seat.next('player_token_ready');
    seat.socket.emit('move_token', { tokenId, gridCol: col, gridRow: row });
    await seat.next('token_moved', (m) => m.tokenId === tokenId);
    players.push({ seat, tokenId, col, row });
  }
  return { session, dm, players, segments, fog: false };
}

async function setFog(t, on) {
  if (t.fog === on) return;
  t.dm.socket.emit('toggle_fow', { sessionId: t.session.id });
  await t.dm.next('fow_changed', (p) => Boolean(p.enabled) === on);
  t.fog = on;
}

/** One fresh TV page: display-frame intervals while both players walk back and forth. */
async function measure(t, fog) {
  await setFog(t, fog);
  const { page, errors } = await browser.newPage();
  await page.goto(`${backend.url}/spectate?code=${t.session.session_code}`);
  await page.locator('[data-testid="map-stage"]').waitFor();
  // The map image decoded and the first fog painted.
  await page.waitForTimeout(1500);
  // The main thread's busy time over the measured frames, from the browser's own counters.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
  let step = 0;
  const walking = setInterval(() => {
    step += 1;
    for (const [i, p] of t.players.entries()) {
      // A stroll of a few cells and back, the two out of step.
      const phase = (step + i * 20) / 20;
      p.seat.socket.emit('move_token', { tokenId: p.tokenId, gridCol: p.col + 3 * Math.sin(phase), gridRow: p.row + 2 * Math.cos(phase) });
    }
  }, MOVE_MS);
  let times;
  let taskMs;
  try {
    const before = await busy();
    times = await page.evaluate(
      ([warm, count]) =>
        new Promise((resolve) => {
          const out = [];
          let last = null;
          const tick = (now) => {
            if (last !== null) out.push(now - last);
            last = now;
            if (out.length < warm + count) requestAnimationFrame(tick);
            else resolve(out.slice(warm));
          };
          requestAnimationFrame(tick);
        }),
      [WARMUP, FRAMES],
    );
    taskMs = (await busy()) - before;
  } finally {
    clearInterval(walking);
  }
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  await page.close();
  const elapsed = times.reduce((a, b) => a + b, 0);
  // Busy share of the measured frames (warm-up included in the counter's span, so slightly high).
  return { p50: percentile(times, 50), p95: percentile(times, 95), max: Math.max(...times), busy: taskMs / (elapsed + WARMUP * BUDGET), moves: step };
}

const results = { subject: [], baseline: [] };
let segments;
try {
  const t = await table();
  segments = t.segments;
  for (let run = 0; run < RUNS; run++) {
    // Alternate, so drift on a noisy machine hits both alike.
    results.subject.push(await measure(t, true));
    results.baseline.push(await measure(t, false));
  }
} finally {
  await browser.close();
  await backend.stop();
}

const ms = (n) => `${n.toFixed(2)} ms`;
const summary = {};
for (const [name, runs] of Object.entries(results)) {
  summary[name] = { p50: median(runs.map((r) => r.p50)), p95: median(runs.map((r) => r.p95)), max: median(runs.map((r) => r.max)), busy: median(runs.map((r) => r.busy)) };
  console.log(
    `${(name === 'subject' ? 'fog on' : 'fog off').padEnd(8)} p50 ${ms(summary[name].p50).padStart(9)}  p95 ${ms(summary[name].p95).padStart(9)}  max ${ms(summary[name].max).padStart(9)}  main thread busy ${(100 * summary[name].busy).toFixed(0)} %  (median of ${runs.length} runs of ${FRAMES} frames, ${segments} segments, camera ${CAMERA})`,
  );
}
console.log(`frame budget ${ms(BUDGET)}: fog-on p95 ${summary.subject.p95 <= BUDGET ? 'within' : 'over'}`);
console.log(`ratio fog on / fog off: p50 ${(summary.subject.p50 / summary.baseline.p50).toFixed(2)}  p95 ${(summary.subject.p95 / summary.baseline.p95).toFixed(2)}`);
