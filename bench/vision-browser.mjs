/* global window -- page.evaluate callbacks run in the browser */
// Vision overlays in headless Chromium (software rendering) while the party's
// first token is moved a little every frame across the 2000-segment dungeon
// (6 player tokens, 20 lights, ambient dark, seen as the spectator sees the
// party). Each frame's time is the painting of the overlay canvases done in
// that frame, flushed, plus the vision recompute the move caused.
// Subject: the overlays as shipped, staggered and governed by their frame
// time. Baseline, alternating in the same run: the same page with the
// governor off (every overlay repainted every frame at full quality). Both
// with the CPU slowed 4× (a mid-range phone), after a warm-up drag in which
// the governor settles on its tier; then the subject unthrottled, where it
// must stay at full quality. Also the fog's lag: display frames from a move
// to the fog repaint that shows it.
// BENCH_THROTTLE sets another slow-down (a slower phone than 4× of this
// machine). BENCH_PLAIN=1 adds the plain vision engine (every polygon by the plain
// algorithm) as a second baseline. Needs the testbed build (npm run
// build:testbed -w frontend), or TESTBED_DIR pointing at one.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { REPO_ROOT, startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { median } from './lib/stats.mjs';

const TESTBED = process.env.TESTBED_DIR ?? path.join(REPO_ROOT, 'frontend', 'dist-testbed');
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const FRAMES = Number(process.env.BENCH_FRAMES ?? 60);
const WARM_FRAMES = Number(process.env.BENCH_WARM_FRAMES ?? 240);
const THROTTLE = Number(process.env.BENCH_THROTTLE ?? 4);
const BUDGET = 16.7;
const PARTS = ['fog', 'glow', 'zones', 'overlays', 'vision', 'total'];

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (x) => (x >= 100 ? x.toFixed(0) : x.toFixed(2));

assert.ok(existsSync(path.join(TESTBED, 'testbed', 'vision.html')), 'build the testbed first: npm run build:testbed -w frontend');
const backend = await startBackend({ env: { VTT_WEB_ROOT: TESTBED } });
const browser = await launchChromium({ viewport: { width: 1280, height: 800 } });

/**
 * Display frames from each move to the first fog paint after the recompute
 * that followed it, read off the page's timings in the order they happened.
 */
function fogLags(timings) {
  const frames = [...new Set(timings.filter((t) => t.frame !== null).map((t) => t.frame))].sort((a, b) => a - b);
  const index = new Map(frames.map((f, i) => [f, i]));
  const lags = [];
  for (let k = 0; k < timings.length; k++) {
    if (timings[k].work !== 'move') continue;
    const recompute = timings.findIndex((t, j) => j > k && t.work === 'vision');
    if (recompute < 0) continue;
    const paint = timings.find((t, j) => j > recompute && t.work === 'fog');
    if (paint) lags.push(index.get(paint.frame) - index.get(timings[k].frame));
  }
  return lags;
}

/** One drag on a fresh page: per display frame, the time of each overlay and of the recompute before it. */
async function dragOnce({ engine = 'fast', governor = true, throttle = THROTTLE }) {
  const { page, errors } = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  const query = new URLSearchParams({
    scene: 'bench',
    viewer: 'spectator',
    ...(engine === 'plain' && { engine: 'plain' }),
    ...(!governor && { governor: 'off' }),
  });
  await page.goto(`${backend.url}/testbed/vision.html?${query}`);
  await page.waitForFunction(() => window.__visionTestbed?.ready, null, { timeout: 120_000 });
  // Let the first frames settle before slowing down and measuring.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
  if (throttle !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const { timings, tier } = await page.evaluate(
    async ([warm, n]) => {
      const bed = window.__visionTestbed;
      // The governor learns the device from what it paints, flushed as it is here.
      bed.meter(true);
      if (warm > 0) await bed.drag(warm);
      bed.timings.length = 0;
      await bed.drag(n);
      bed.meter(false);
      return { timings: bed.timings.slice(), tier: bed.tier() };
    },
    [engine === 'plain' ? 0 : WARM_FRAMES, FRAMES],
  );
  if (throttle !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  assert.deepEqual(errors, []);
  await page.close();
  const out = [];
  let vision = 0;
  let current = null;
  for (const t of timings) {
    if (t.work === 'move') continue;
    if (t.work === 'vision') {
      vision += t.ms;
      continue;
    }
    if (!current || current.frame !== t.frame) {
      current = { frame: t.frame, vision, fog: 0, glow: 0, zones: 0, tremors: 0 };
      vision = 0;
      out.push(current);
    }
    current[t.work] += t.ms;
  }
  const frames = out.map((f) => ({ ...f, overlays: f.fog + f.glow + f.zones + f.tremors, total: f.fog + f.glow + f.zones + f.tremors + f.vision }));
  return { frames, tier, lags: fogLags(timings) };
}

function summarise(runs) {
  const pick = (key, q) => median(runs.map((r) => quantile(r.frames.map((f) => f[key]), q)));
  const out = {};
  for (const key of PARTS) out[key] = { p50: pick(key, 0.5), p95: pick(key, 0.95) };
  out.frames = median(runs.map((r) => r.frames.length));
  out.tiers = runs.map((r) => r.tier);
  out.lag = { p50: median(runs.map((r) => quantile(r.lags, 0.5))), p95: median(runs.map((r) => quantile(r.lags, 0.95))) };
  return out;
}

const variants = {
  governed: { label: `governed, ${THROTTLE}×`, options: {} },
  ungoverned: { label: `governor off, ${THROTTLE}×`, options: { governor: false } },
  unthrottled: { label: 'governed, unthrottled', options: { throttle: 1 } },
  ...(process.env.BENCH_PLAIN === '1' && { plain: { label: `plain engine, governor off, ${THROTTLE}×`, options: { engine: 'plain', governor: false } } }),
};
const results = Object.fromEntries(Object.keys(variants).map((k) => [k, []]));
try {
  for (let i = 0; i < RUNS; i++) {
    for (const [key, { options }] of Object.entries(variants)) results[key].push(await dragOnce(options));
  }
} finally {
  await browser.close();
  await backend.stop();
}

const summary = Object.fromEntries(Object.entries(results).map(([k, runs]) => [k, summarise(runs)]));
console.log(`vision overlays, Chromium, ${FRAMES}-frame token move on the 2000-segment dungeon after a ${WARM_FRAMES}-frame warm-up: median of ${RUNS} runs, ms per frame`);
console.log(`part | ${Object.values(variants).map((v) => `${v.label} p50 | p95`).join(' | ')}`);
for (const key of PARTS) {
  console.log(`${key} | ${Object.keys(variants).map((k) => `${ms(summary[k][key].p50)} | ${ms(summary[k][key].p95)}`).join(' | ')}`);
}
for (const [k, v] of Object.entries(variants)) {
  console.log(`${v.label}: tiers at the end ${summary[k].tiers.join(', ')}; frames measured ${summary[k].frames}; fog lag p50 ${summary[k].lag.p50} / p95 ${summary[k].lag.p95} frames`);
}
const { governed, ungoverned, unthrottled } = summary;
console.log(`unthrottled overlays p95 ${ms(unthrottled.overlays.p95)} ms against the ${BUDGET} ms budget, tiers ${unthrottled.tiers.join(', ')}`);
console.log(
  `ratio: governed / governor off p95 per frame at ${THROTTLE}× ${(governed.total.p95 / ungoverned.total.p95).toFixed(2)} ` +
    `(${ms(governed.total.p95)} against ${ms(ungoverned.total.p95)} ms; target ≤ 33 ms)`,
);
