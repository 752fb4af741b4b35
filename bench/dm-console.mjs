/* global window -- page.evaluate callbacks run in the browser */
// The DM console around the map stage, in headless Chromium (software
// rendering) on the bench scene (300 tokens, 2000 wall segments, 40 lights):
// 1. overhead: frame times while panning inside the whole console (top bar,
//    editors mounted; the side panel closed, so the stage is as large as the
//    bare stage testbed's) against that testbed, alternating in the same run;
//    target console p95 ≤ 1.2 × bare p95. With the panel open (a smaller stage)
//    for the record;
// 2. fan-in: 1000 `token_moved` events applied in one burst, time until the
//    stage's token layer has drawn them (target ≤ 250 ms), and how often each
//    piece of the console rendered meanwhile (only the stage should).
// Run after the testbed build: npm run build:testbed -w frontend.
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { openStage, startStageTestbed } from '../e2e/lib/stage-testbed.mjs';
import { panFrames } from './lib/pan-frames.mjs';
import { median, percentile } from './lib/stats.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const BURST = 1000;

const backend = await startStageTestbed();
const browser = await launchChromium({ viewport: { width: 1400, height: 900 } });

async function openConsole(query = '') {
  const opened = await browser.newPage();
  await opened.page.goto(`${backend.url}/testbed/console.html?scene=bench${query}`);
  await opened.page.waitForFunction(() => window.__consoleTestbed?.stage()?.getLayers().length > 0);
  return opened;
}

async function pan(which) {
  const bare = which === 'bare';
  const { page, errors } = bare
    ? await openStage(browser, backend.url, { viewer: 'dm', scene: 'bench', fit: '1' })
    : await openConsole(which === 'console' ? '&panel=closed' : '');
  // Let token bitmaps and the map image settle before timing.
  await page.waitForTimeout(500);
  const times = await panFrames(page, bare ? '__stageTestbed' : '__consoleTestbed');
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  await page.close();
  return { p50: percentile(times, 50), p95: percentile(times, 95) };
}

async function fanIn() {
  const { page, errors } = await openConsole();
  // The Map tab is a piece of its own: the burst waits until it has drawn.
  await page.waitForFunction(() => window.__renderCounts?.MapTab > 0);
  await page.waitForTimeout(500);
  const result = await page.evaluate(async (burst) => {
    const bed = window.__consoleTestbed;
    const tokens = bed.state().tokens;
    const events = Array.from({ length: burst }, (_, i) => {
      const token = tokens[i % tokens.length];
      return ['token_moved', { tokenId: token.id, gridCol: (token.grid_col + 1 + i) % 58, gridRow: (token.grid_row + 1) % 38 }];
    });
    const layer = bed.stage().getLayers().find((l) => l.name() === 'tokens');
    const before = { ...window.__renderCounts };
    // The stage may draw more than once (a cached group's new bitmap follows on the next frame): the last draw counts.
    const draws = [];
    layer.on('draw.bench', () => draws.push(performance.now()));
    const t0 = performance.now();
    bed.receive(events);
    const applied = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    layer.off('draw.bench');
    const at = draws.at(-1) ?? NaN;
    const after = window.__renderCounts;
    const renders = Object.fromEntries(Object.keys(after).map((k) => [k, after[k] - (before[k] ?? 0)]));
    const last = events.at(-1)[1];
    const moved = bed.state().tokens.find((t) => t.id === last.tokenId);
    return { apply: applied - t0, drawn: at - t0, renders, landed: moved.grid_col === last.gridCol && moved.grid_row === last.gridRow };
  }, BURST);
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  if (!result.landed) throw new Error('the last move did not reach the copy');
  await page.close();
  return result;
}

const runs = { console: [], panel: [], bare: [], fanIn: [] };
try {
  for (let run = 0; run < RUNS; run++) {
    // Alternate, so drift on a noisy machine hits both alike.
    runs.console.push(await pan('console'));
    runs.bare.push(await pan('bare'));
    runs.panel.push(await pan('panel'));
    runs.fanIn.push(await fanIn());
  }
} finally {
  await browser.close();
  await backend.stop();
}

const ms = (n) => `${n.toFixed(2)} ms`;
const summary = (list) => ({ p50: median(list.map((r) => r.p50)), p95: median(list.map((r) => r.p95)) });
const consoleFrames = summary(runs.console);
const bareFrames = summary(runs.bare);
const panelFrames = summary(runs.panel);
console.log(`panning, median of ${RUNS} runs of 150 frames`);
console.log(`  console, stage full width   p50 ${ms(consoleFrames.p50).padStart(9)}  p95 ${ms(consoleFrames.p95).padStart(9)}`);
console.log(`  console, side panel open    p50 ${ms(panelFrames.p50).padStart(9)}  p95 ${ms(panelFrames.p95).padStart(9)}`);
console.log(`  bare stage testbed          p50 ${ms(bareFrames.p50).padStart(9)}  p95 ${ms(bareFrames.p95).padStart(9)}`);
console.log(`ratio console / bare p95: ${(consoleFrames.p95 / bareFrames.p95).toFixed(2)} (target ≤ 1.20)`);
const drawn = median(runs.fanIn.map((r) => r.drawn));
console.log(`fan-in of ${BURST} token moves: applied ${ms(median(runs.fanIn.map((r) => r.apply)))}, drawn after ${ms(drawn)} (median of ${RUNS}; target ≤ 250 ms)`);
const renders = runs.fanIn[0].renders;
console.log(`  renders during the burst: ${Object.entries(renders).map(([k, n]) => `${k} ${n}`).join(', ') || 'none'}`);
const extra = Object.entries(renders).filter(([k, n]) => k !== 'StageArea' && n > 0);
if (extra.length) {
  console.error(`panels re-rendered for tokens they do not show: ${extra.map(([k]) => k).join(', ')}`);
  process.exitCode = 1;
}
