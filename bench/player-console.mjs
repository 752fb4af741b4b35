/* global document -- page.evaluate callbacks run in the browser */
// The player console on a phone (390 × 844, touch) in headless Chromium
// against the real game server, on the 2000-segment bench dungeon (4000 ×
// 4000 map, fog of war on, ambient dark):
// 1. download: every script and style sheet the page fetches until the
//    first frame with fog, gzipped (level 9) — the entry, the console, the
//    stage and the vision code — against the 350 KB budget;
// 2. join: from the tap that opens /play (name and character known) to the
//    first frame with the fog painted, with the CPU slowed 4×, median of
//    RUNS; baseline in the same run: the landing page's own load to its
//    first form, for scale; target ≤ 2.5 s;
// 3. memory: the JS heap after garbage collection, one minute into
//    BENCH_MINUTES (10) of the DM moving tokens, rolling dice, whispering and
//    measuring at 10 events a second, and at the end; target: growth ≤ 10 %.
import { buildSync } from 'esbuild';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { png } from '../backend/test/image-fixtures.mjs';
import { REPO_ROOT, startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { joinOverSocket } from '../e2e/lib/game-socket.mjs';
import { createSession } from '../e2e/lib/session.mjs';
import { median } from './lib/stats.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const MINUTES = Number(process.env.BENCH_MINUTES ?? 10);
const BUDGET = 350 * 1024;
const JOIN_TARGET = 2500;
const PHONE = { width: 390, height: 844 };
const PPG = 50;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The seeded bench dungeon, the same walls the stage and vision benchmarks draw. */
function benchDungeon() {
  const out = buildSync({
    entryPoints: [path.join(REPO_ROOT, 'frontend', 'testbed', 'dungeon.ts')],
    bundle: true,
    format: 'esm',
    platform: 'node',
    write: false,
    logLevel: 'error',
  });
  return import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`).then((m) => m.dungeon(7));
}

/** The dungeon as a map export the Map tab imports: polylines and portals in grid units. */
function mapExport({ walls, doors }) {
  const g = (x, y) => ({ x: x / PPG, y: y / PPG });
  const lines = walls.map((w) => {
    const [x1, y1, x2, y2] = w.points;
    return w.type === 'rect' ? [g(x1, y1), g(x2, y1), g(x2, y2), g(x1, y2), g(x1, y1)] : [g(x1, y1), g(x2, y2)];
  });
  const portals = doors.map((d) => ({ bounds: [g(d.points[0], d.points[1]), g(d.points[2], d.points[3])], closed: !d.is_open }));
  return JSON.stringify({
    resolution: { map_origin: { x: 0, y: 0 }, map_size: { x: 4000 / PPG, y: 4000 / PPG }, pixels_per_grid: PPG },
    line_of_sight: lines,
    portals,
    lights: [],
    image: png(4000, 4000, [150, 130, 100]).toString('base64'),
  });
}

const backend = await startBackend();
const url = backend.url;

const session = await createSession(url, { name: 'Bench', dmPassword: 'bench' });
const { cookie } = session;
const form = new FormData();
form.append('session_id', String(session.id));
form.append('name', 'Dungeon');
form.append('file', new Blob([mapExport(await benchDungeon())]), 'dungeon.dd2vtt');
const imported = await fetch(`${url}/api/dd2vtt/import`, { method: 'POST', headers: { cookie }, body: form });
if (imported.status !== 201) throw new Error(`import failed: ${imported.status} ${await imported.text()}`);
const { map } = await imported.json();
const dm = await joinOverSocket(url, session.session_code, { role: 'dm', name: 'Game Master', dmPassword: 'bench' });
dm.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
dm.socket.emit('toggle_fow', { sessionId: session.id });
dm.socket.emit('set_ambient_light', { sessionId: session.id, ambientLight: 'dark' });
await sleep(500);

const browser = await launchChromium({ viewport: PHONE, hasTouch: true });

/** Opens a page with the CPU slowed, returns it with its CDP session. */
async function slowPage(rate = 4) {
  const page = await browser.context.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return { page, cdp };
}

const fogPainted = () => {
  const fog = document.querySelector('canvas[data-overlay="fog"]');
  if (!fog || fog.width < 2) return false;
  const [, , , a] = fog.getContext('2d').getImageData(fog.width >> 1, fog.height >> 1, 1, 1).data;
  return a > 0;
};

let n = 0;
async function joinOnce() {
  const { page } = await slowPage();
  const fetched = new Set();
  page.on('response', (r) => {
    if (/\.(js|css)$/.test(new URL(r.url()).pathname)) fetched.add(new URL(r.url()).pathname);
  });
  const name = `Runner${++n}`;
  const started = Date.now();
  await page.goto(`${url}/play?code=${session.session_code}&name=${name}`);
  await page.waitForFunction(fogPainted, null, { polling: 'raf', timeout: 60_000 });
  const joinMs = Date.now() - started;
  await page.close();
  return { joinMs, fetched };
}

async function landingOnce() {
  const { page } = await slowPage();
  const started = Date.now();
  await page.goto(`${url}/`);
  await page.locator('form').first().waitFor();
  const ms = Date.now() - started;
  await page.close();
  return ms;
}

const joins = [];
const landings = [];
let fetched = new Set();
for (let i = 0; i < RUNS; i++) {
  landings.push(await landingOnce());
  const run = await joinOnce();
  joins.push(run.joinMs);
  fetched = new Set([...fetched, ...run.fetched]);
}

const sizes = await Promise.all(
  [...fetched].sort().map(async (p) => {
    const bytes = Buffer.from(await (await fetch(url + p)).arrayBuffer());
    return { p, gzip: gzipSync(bytes, { level: 9 }).length };
  }),
);
const total = sizes.reduce((s, x) => s + x.gzip, 0);
const kb = (b) => `${(b / 1024).toFixed(1)} KB`;

console.log('player console download until the first frame with fog (gzip -9)');
for (const { p, gzip } of sizes) console.log(`  ${p.padEnd(48)} ${kb(gzip)}`);
console.log(`  total ${kb(total)}; budget ${kb(BUDGET)}`);
console.log(`ratio download / budget: ${(total / BUDGET).toFixed(2)}`);
console.log(`join → first frame with fog, CPU 4×, median of ${RUNS}: ${median(joins)} ms (target ≤ ${JOIN_TARGET} ms); landing page load ${median(landings)} ms`);
console.log(`ratio join / landing load: ${(median(joins) / median(landings)).toFixed(2)}`);

// Memory: one player page left open while the table goes on.
const { page, cdp } = await slowPage(1);
await page.goto(`${url}/play?code=${session.session_code}&name=Keeper`);
await page.waitForFunction(fogPainted, null, { polling: 'raf', timeout: 60_000 });
const bundle = await (await fetch(`${url}/api/maps/${map.id}/state?session_id=${session.id}`, { headers: { cookie } })).json();
const keeper = bundle.tokens.find((t) => t.player_name === 'Keeper');
if (!keeper) throw new Error('the player page made no token');
const heap = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
};
let events = 0;
const ticker = setInterval(() => {
  events++;
  const col = 5 + (events % 20) * 0.5;
  switch (events % 5) {
    case 0:
      dm.socket.emit('roll_dice', { dice: 'd20', count: 1, modifier: 2, label: 'Attack' });
      break;
    case 1:
      dm.socket.emit('dm_whisper', { targetName: 'Keeper', message: `Psst ${events}` });
      break;
    case 2:
      dm.socket.emit('measure_update', { meas: { x1: 100, y1: 100, x2: 100 + events % 300, y2: 300 }, color: '#c9a84c' });
      break;
    default:
      dm.socket.emit('move_token', { tokenId: keeper.id, gridCol: col, gridRow: 6 });
  }
}, 100);
await sleep(60_000);
const atOneMinute = await heap();
await sleep(Math.max(0, MINUTES - 1) * 60_000);
clearInterval(ticker);
const atEnd = await heap();
await page.close();
console.log(`heap after GC: ${kb(atOneMinute)} after 1 min, ${kb(atEnd)} after ${MINUTES} min of ${events} events`);
console.log(`ratio heap end / 1 min: ${(atEnd / atOneMinute).toFixed(2)} (target ≤ 1.10)`);

dm.socket.disconnect();
await browser.close();
await backend.stop();
