/* global window, document, requestAnimationFrame, MutationObserver -- page.evaluate callbacks run in the browser */
// Keystroke to filtered list in the DM console's Items tab, in headless
// Chromium against the real game server and its whole item library: from a
// key's event time to the first frame after the list (and its count line) has
// changed. Unthrottled and with the CPU slowed 4× (CDP
// Emulation.setCPUThrottlingRate), alternating, RUNS times; median and p95.
// Targets: p95 ≤ 16.7 ms unthrottled, ≤ 50 ms at 4×.
// Run after the client build: npm run build.
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { startBackend } from '../e2e/lib/backend.mjs';
import { median, percentile } from './lib/stats.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const PASSWORD = 'bench';
// Each keystroke of these changes what is shown (typing narrows it, Backspace widens it again).
const WORDS = ['longsword', 'potion of healing', 'plate', 'rope', 'wand of', 'shield', 'arrow'];

const backend = await startBackend();
const browser = await launchChromium({ viewport: { width: 1400, height: 900 } });

async function openItems() {
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Bench', dmPassword: PASSWORD } });
  const session = await created.json();
  const { page, errors } = await browser.newPage();
  await page.addInitScript(([key, pw]) => sessionStorage.setItem(key, pw), [`corvane_dm_password_${session.session_code}`, PASSWORD]);
  await page.goto(`${backend.url}/dm?code=${session.session_code}`);
  await page.getByRole('tab', { name: 'Items' }).click();
  await page.waitForFunction(() => /^\d+ of \d{3,} items$/.test(document.querySelector('.dm-items-count')?.textContent ?? ''));
  const total = await page.evaluate(() => Number(document.querySelector('.dm-items-count').textContent.split(' of ')[1].split(' ')[0]));
  return { page, errors, total };
}

/** Arms a watch for the next change of the list; resolves with the frame time after it, or null. */
const ARM = () => {
  const list = document.querySelector('.dm-items');
  window.__benchKeyAt = null;
  window.__benchDone = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now()));
    });
    observer.observe(list.querySelector('.dm-items-count'), { childList: true, characterData: true, subtree: true });
    setTimeout(() => {
      observer.disconnect();
      resolve(null);
    }, 400);
  });
};

async function typing(page) {
  await page.evaluate(() => {
    document.querySelector('[aria-label="Search items"]').addEventListener('keydown', (e) => (window.__benchKeyAt = e.timeStamp), { capture: true });
  });
  const field = page.getByLabel('Search items');
  await field.click();
  const times = [];
  const key = async (k) => {
    await page.evaluate(ARM);
    await page.keyboard.press(k);
    const done = await page.evaluate(() => window.__benchDone);
    const at = await page.evaluate(() => window.__benchKeyAt);
    if (done !== null && at !== null) times.push(done - at);
  };
  for (const word of WORDS) {
    for (const ch of word) await key(ch === ' ' ? 'Space' : ch);
    for (let i = 0; i < word.length; i++) await key('Backspace');
  }
  return times;
}

async function run(rate) {
  const { page, errors, total } = await openItems();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const times = await typing(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  await page.close();
  return { total, samples: times.length, p50: median(times), p95: percentile(times, 95) };
}

const runs = { 1: [], 4: [] };
try {
  for (let i = 0; i < RUNS; i++) {
    runs[1].push(await run(1));
    runs[4].push(await run(4));
  }
} finally {
  await browser.close();
  await backend.stop();
}

const ms = (n) => `${n.toFixed(1)} ms`;
console.log(`keystroke → filtered list, ${runs[1][0].total} items, median of ${RUNS} runs of ${runs[1][0].samples} keystrokes`);
for (const [rate, target] of [
  [1, 16.7],
  [4, 50],
]) {
  const p50 = median(runs[rate].map((r) => r.p50));
  const p95 = median(runs[rate].map((r) => r.p95));
  console.log(`  CPU ${rate}×   median ${ms(p50).padStart(8)}   p95 ${ms(p95).padStart(8)}   (target p95 ≤ ${target} ms${p95 <= target ? '' : ' — missed'})`);
  if (p95 > target) process.exitCode = 1;
}
