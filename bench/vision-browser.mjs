/* global window -- page.evaluate callbacks run in the browser */
// Vision overlays in headless Chromium with the CPU slowed 4× (a mid-range
// phone): frame times of the fog, glow and zone-effect canvases while the
// party's first token is moved a little every frame across the 2000-segment
// dungeon (6 player tokens, 20 lights, ambient dark, seen as the spectator
// sees the party). Each frame's time is the painting of the three canvases,
// flushed, plus the vision recompute that the move caused. Baseline: the same
// page computing every polygon by the plain algorithm, in the same run.
// Needs the testbed build (npm run build:testbed -w frontend).
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { REPO_ROOT, startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { median } from './lib/stats.mjs';

const TESTBED = path.join(REPO_ROOT, 'frontend', 'dist-testbed');
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const FRAMES = Number(process.env.BENCH_FRAMES ?? 60);
const THROTTLE = 4;
const BUDGET = 16.7;

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (x) => (x >= 100 ? x.toFixed(0) : x.toFixed(2));

assert.ok(existsSync(path.join(TESTBED, 'testbed', 'vision.html')), 'build the testbed first: npm run build:testbed -w frontend');
const backend = await startBackend({ env: { VTT_WEB_ROOT: TESTBED } });
const browser = await launchChromium({ viewport: { width: 1280, height: 800 } });

/** One drag on a fresh page: per display frame, the time of each overlay and of the recompute before it. */
async function dragOnce(engine) {
  const { page, errors } = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  const query = new URLSearchParams({ scene: 'bench', viewer: 'spectator', ...(engine === 'plain' && { engine: 'plain' }) });
  await page.goto(`${backend.url}/testbed/vision.html?${query}`);
  await page.waitForFunction(() => window.__visionTestbed?.ready, null, { timeout: 120_000 });
  // Let the first frames settle before slowing down and measuring.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  const frames = await page.evaluate(async (n) => {
    const bed = window.__visionTestbed;
    bed.timings.length = 0;
    bed.meter(true);
    await bed.drag(n);
    bed.meter(false);
    const out = [];
    let vision = 0;
    let current = null;
    for (const t of bed.timings) {
      if (t.work === 'vision') {
        vision += t.ms;
        continue;
      }
      if (!current || current.frame !== t.frame) {
        current = { frame: t.frame, vision, fog: 0, glow: 0, zones: 0 };
        vision = 0;
        out.push(current);
      }
      if (t.work in current) current[t.work] += t.ms;
    }
    return out;
  }, FRAMES);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  assert.deepEqual(errors, []);
  await page.close();
  return frames.map((f) => ({ ...f, overlays: f.fog + f.glow + f.zones, total: f.fog + f.glow + f.zones + f.vision }));
}

function summarise(runs) {
  const pick = (key, q) => median(runs.map((frames) => quantile(frames.map((f) => f[key]), q)));
  const out = {};
  for (const key of ['fog', 'glow', 'zones', 'overlays', 'vision', 'total']) out[key] = { p50: pick(key, 0.5), p95: pick(key, 0.95) };
  out.frames = median(runs.map((f) => f.length));
  return out;
}

const subject = [];
const baseline = [];
try {
  for (let i = 0; i < RUNS; i++) {
    subject.push(await dragOnce('fast'));
    baseline.push(await dragOnce('plain'));
  }
} finally {
  await browser.close();
  await backend.stop();
}

const fast = summarise(subject);
const plain = summarise(baseline);
console.log(`vision overlays, Chromium with the CPU slowed ${THROTTLE}×, ${FRAMES}-frame token move on the 2000-segment dungeon: median of ${RUNS} runs, ms per frame`);
console.log('part | fast p50 | fast p95 | plain p50 | plain p95');
for (const key of ['fog', 'glow', 'zones', 'overlays', 'vision', 'total']) {
  console.log(`${key} | ${ms(fast[key].p50)} | ${ms(fast[key].p95)} | ${ms(plain[key].p50)} | ${ms(plain[key].p95)}`);
}
console.log(`frames measured: fast ${fast.frames}, plain ${plain.frames}`);
console.log(
  `ratio: plain / fast p95 per frame ${(plain.total.p95 / fast.total.p95).toFixed(1)}×; ` +
    `fast p95 ${ms(fast.total.p95)} ms (overlays ${ms(fast.overlays.p95)} ms) against the ${BUDGET} ms budget`,
);
