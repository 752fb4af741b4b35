/* global window -- page.evaluate callbacks run in the browser */
// Frame times of the map stage while panning a crowded map in headless
// Chromium (software rendering): 300 tokens, 2000 wall segments, 40 lights and
// 20 templates, seen by the DM with the whole map in view. Baseline: the same
// scene drawn with every shape listening (hit graphs redrawn) and nothing
// cached. Each frame is one pointer move of the pan tool, the redraw of every
// layer and the flush of each layer's canvas. Run after the testbed build:
// npm run build:testbed -w frontend.
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { openStage, startStageTestbed } from '../e2e/lib/stage-testbed.mjs';
import { panFrames } from './lib/pan-frames.mjs';
import { median, percentile } from './lib/stats.mjs';

const RUNS = 5;
const WARMUP = 20;
const FRAMES = 150;
const BUDGET = 1000 / 60;

const backend = await startStageTestbed();
const browser = await launchChromium({ viewport: { width: 1280, height: 800 } });

async function measure(baseline) {
  const { page, errors } = await openStage(browser, backend.url, { viewer: 'dm', scene: 'bench', fit: '1', ...(baseline ? { baseline: '1' } : {}) });
  // Let token bitmaps and the map image settle before timing.
  await page.waitForTimeout(300);
  const times = await panFrames(page, '__stageTestbed', { warmup: WARMUP, frames: FRAMES });
  const counts = await page.evaluate(() => {
    const stage = window.__stageTestbed.stage();
    return { layers: stage.getLayers().length, listening: stage.find('Shape').filter((s) => s.isListening()).length, shapes: stage.find('Shape').length };
  });
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  await page.close();
  return { p50: percentile(times, 50), p95: percentile(times, 95), counts };
}

const results = { subject: [], baseline: [] };
try {
  for (let run = 0; run < RUNS; run++) {
    // Alternate, so drift on a noisy machine hits both alike.
    results.subject.push(await measure(false));
    results.baseline.push(await measure(true));
  }
} finally {
  await browser.close();
  await backend.stop();
}

const ms = (n) => `${n.toFixed(2)} ms`;
const summary = {};
for (const [name, runs] of Object.entries(results)) {
  summary[name] = { p50: median(runs.map((r) => r.p50)), p95: median(runs.map((r) => r.p95)) };
  const c = runs[0].counts;
  console.log(
    `${name.padEnd(8)} p50 ${ms(summary[name].p50).padStart(9)}  p95 ${ms(summary[name].p95).padStart(9)}  (median of ${runs.length} runs of ${FRAMES} frames; ${c.layers} layers, ${c.shapes} shapes, ${c.listening} listening)`,
  );
}
console.log(`frame budget ${ms(BUDGET)}: subject p95 ${summary.subject.p95 <= BUDGET ? 'within' : 'over'}`);
console.log(`ratio baseline / subject: p50 ${(summary.baseline.p50 / summary.subject.p50).toFixed(2)}  p95 ${(summary.baseline.p95 / summary.subject.p95).toFixed(2)}`);
