/* global window, document, requestAnimationFrame, MutationObserver, KeyboardEvent -- page.evaluate callbacks run in the browser */
// The combat tracker with 60 tokens in combat, in headless Chromium against
// the real game server: from the DM pressing Enter on a typed damage entry
// in the turn order to
//   - the DM's stage showing it: the first animation frame in which the
//     target token's hit point bar and text on the stage canvases differ from before the press
//     (sampled once per frame, so up to one frame late), and
//   - a player's socket receiving `token_hp_changed` (a real socket.io client
//     in this process; the page's press time is turned into wall-clock time
//     with performance.timeOrigin).
// Two entries: "-1" (no dice) and "-1d4" (the server rolls first). RUNS each.
// Needs the built client (npm run build). VERBOSE=1 prints every sample,
// SHOTS=<dir> saves the sampled stage region after each press.
import { png } from '../backend/test/image-fixtures.mjs';
import { startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { joinOverSocket } from '../e2e/lib/game-socket.mjs';
import { median, percentile } from './lib/stats.mjs';

const RUNS = Number(process.env.RUNS ?? 20);
const TOKENS = 60;
const GRID = 50;
const MAP = { width: 1000, height: 800 };
const PASSWORD = 'bench';

const backend = await startBackend();
const browser = await launchChromium({ viewport: { width: 1400, height: 900 } });

async function json(path, init) {
  const res = await fetch(backend.url + path, init);
  if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
  return res;
}

try {
  const created = await json('/api/sessions', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Bench Brawl', dmPassword: PASSWORD }),
  });
  const cookie = created.headers
    .getSetCookie()
    .map((c) => c.split(';')[0])
    .join('; ');
  const session = await created.json();
  const form = new FormData();
  form.append('image', new Blob([png(MAP.width, MAP.height, [70, 90, 70])], { type: 'image/png' }), 'arena.png');
  form.append('name', 'Arena');
  form.append('grid_size', String(GRID));
  form.append('session_id', String(session.id));
  const map = await (await json('/api/maps', { method: 'POST', body: form, headers: { cookie } })).json();
  const ogre = await (
    await json('/api/creatures', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', cookie },
      body: JSON.stringify({ name: 'Ogre', hit_points: 400, dexterity: 8 }),
    })
  ).json();

  const dm = await joinOverSocket(backend.url, session.session_code, { role: 'dm', name: 'DM', dmPassword: PASSWORD });
  dm.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
  await dm.next('map_changed');
  // 60 tokens on every other cell of a 20 × 16 grid, so no two boxes touch.
  for (let i = 0; i < TOKENS; i++) {
    const gridCol = (i % 10) * 2;
    const gridRow = Math.floor(i / 10) * 2 + 1;
    dm.socket.emit('add_token', { sessionId: session.id, mapId: map.id, creatureId: ogre.id, gridCol, gridRow });
    await dm.next('token_added', (p) => p.token.grid_col === gridCol && p.token.grid_row === gridRow);
  }
  const state = await (await json(`/api/maps/${map.id}/state?session_id=${session.id}`, { headers: { cookie } })).json();
  const ids = state.tokens.map((t) => t.id);
  ids.forEach((tokenId, i) => dm.socket.emit('update_token_initiative', { tokenId, initiative: 100 - i }));
  dm.socket.emit('set_combat', { sessionId: session.id, active: true, tokenIds: ids });
  await dm.next('combat_changed');
  const player = await joinOverSocket(backend.url, session.session_code, { role: 'player', name: 'Watcher' });

  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  await page.goto(backend.url + '/');
  await page.evaluate(([c, pw]) => sessionStorage.setItem(`corvane_dm_password_${c}`, pw), [session.session_code, PASSWORD]);
  await page.goto(`${backend.url}/dm?code=${session.session_code}`);
  await page.locator('[data-testid="map-stage"]').waitFor();
  await page.evaluate(() => window.__wyrmhold.dm.setPanelTab('tokens'));
  await page.getByTestId('turn-order').getByRole('listitem').nth(TOKENS - 1).waitFor();
  await page.waitForTimeout(1500);

  // The target: one far from the first in the order (which pulses as the current turn), on the
  // bottom row, so that no token below covers its hit point text.
  const target = state.tokens[55];
  const entry = page.getByTestId('turn-order').locator(`[data-hp-entry="${target.id}"]`);

  async function once(text, expectedHp, control = false) {
    await entry.fill(text);
    const armed = page.evaluate(
      ({ id, col, row, grid, map: size }) =>
        new Promise((resolve) => {
          const host = document.querySelector('[data-testid="map-stage"]');
          const box = host.getBoundingClientRect();
          const scale = Math.min((0.9 * box.width) / size.width, (0.9 * box.height) / size.height);
          const cell = grid * scale;
          // Below the token's box: its name and its hit point bar with "cur/max" for the DM.
          const x = (box.width - size.width * scale) / 2 + col * grid * scale - cell / 2;
          const y = (box.height - size.height * scale) / 2 + row * grid * scale + cell;
          const [width, height] = [2 * cell, 2 * cell];
          const sample = () =>
            [...host.querySelectorAll('canvas')].map((canvas) => {
              const r = canvas.getBoundingClientRect();
              const k = canvas.width / r.width;
              const data = canvas.getContext('2d').getImageData(Math.floor((x + r.left - box.left) * k), Math.floor((y + r.top - box.top) * k), Math.ceil(width * k), Math.ceil(height * k)).data;
              let h = 0;
              for (let i = 0; i < data.length; i += 4) h = (h * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
              return h;
            });
          const before = sample().join();
          // When React has committed the new hit points in the turn order (the stage draws after that).
          const hpText = document.querySelector(`[data-testid="turn-order"] li[data-token-id="${id}"] [data-testid="order-hp"]`);
          const shown = hpText.textContent;
          let committed = NaN;
          new MutationObserver((_, observer) => {
            if (hpText.textContent !== shown && pressed !== null) {
              committed = performance.now() - pressed;
              observer.disconnect();
            }
          }).observe(hpText, { childList: true, subtree: true, characterData: true });
          let pressed = null;
          document.addEventListener('keydown', (e) => e.key === 'Enter' && (pressed ??= performance.now()), { capture: true, once: true });
          window.__benchChanged = false;
          const frame = (now) => {
            if (pressed === null && sample().join() !== before) window.__benchChanged = true;
            if (pressed !== null && sample().join() !== before) {
              resolve({ pressedAt: performance.timeOrigin + pressed, stageMs: now - pressed, domMs: committed });
              return;
            }
            if (pressed !== null && now - pressed > 5000) return resolve({ pressedAt: performance.timeOrigin + pressed, stageMs: NaN });
            requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
          window.__benchArmed = true;
        }),
      { id: target.id, col: target.grid_col, row: target.grid_row, grid: GRID, map: MAP },
    );
    await page.waitForFunction(() => window.__benchArmed === true);
    if (control) {
      // Without a press the region must stay the same for a second, or the method measures nothing.
      await page.waitForTimeout(1000);
      if (await page.evaluate(() => window.__benchChanged === true)) throw new Error('the target region changes without a press');
    }
    await page.evaluate(() => (window.__benchArmed = false));
    const heard = player.events.length;
    if (process.env.ENTER === 'script') {
      // The same keydown sent from a script, without the browser's input pipeline.
      await entry.evaluate((el) => el.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })));
    } else await entry.press('Enter');
    const { pressedAt, stageMs, domMs } = await armed;
    if (process.env.SHOTS) {
      const clip = await page.evaluate(({ col, row, grid, map: size }) => {
        const host = document.querySelector('[data-testid="map-stage"]');
        const box = host.getBoundingClientRect();
        const scale = Math.min((0.9 * box.width) / size.width, (0.9 * box.height) / size.height);
        const cell = grid * scale;
        return { x: box.left + (box.width - size.width * scale) / 2 + col * grid * scale - cell / 2, y: box.top + (box.height - size.height * scale) / 2 + row * grid * scale + cell, width: 2 * cell, height: 2 * cell };
      }, { col: target.grid_col, row: target.grid_row, grid: GRID, map: MAP });
      await page.screenshot({ path: `${process.env.SHOTS}/region-${Date.now()}.png`, clip });
    }
    const changed = await player.next('token_hp_changed', (p) => p.tokenId === target.id && p.currentHp === expectedHp(), 8000);
    const hit = player.events.slice(heard).find((e) => e.event === 'token_hp_changed' && e.payload === changed);
    if (!hit) throw new Error('the change was heard before the press');
    return { stageMs, domMs, socketMs: hit.at - pressedAt };
  }

  // Stamp each event with its arrival time.
  player.socket.onAny(() => (player.events[player.events.length - 1].at = Date.now()));

  let hp = target.current_hp;
  const results = {};
  for (const [text, dice] of [
    ['-1', false],
    ['-1d4', true],
  ]) {
    const stage = [];
    const socket = [];
    const dom = [];
    for (let i = 0; i < RUNS; i++) {
      let expected = hp - 1;
      if (dice) {
        const rolled = player.next('dice_rolled', (p) => p.label === 'Damage: Ogre' && !p.seen);
        rolled.then((p) => {
          p.seen = true;
          expected = hp - p.total;
        });
      }
      const r = await once(text, () => expected, i === 0);
      hp = expected;
      stage.push(r.stageMs);
      dom.push(r.domMs);
      socket.push(r.socketMs);
      await page.waitForTimeout(150);
    }
    results[text] = { stage, socket, dom };
    if (process.env.VERBOSE) console.log(text, JSON.stringify({ stage, socket, dom }));
  }
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);

  const fmt = (xs) => `median ${median(xs).toFixed(1)} ms, p90 ${percentile(xs, 90).toFixed(1)} ms`;
  console.log(`combat: ${TOKENS} tokens in combat, ${RUNS} presses per entry`);
  for (const [text, { stage, socket, dom }] of Object.entries(results)) {
    console.log(`  "${text}": DM stage ${fmt(stage)}; player's socket ${fmt(socket)}; (DM turn order text ${fmt(dom)})`);
  }
  dm.socket.close();
  player.socket.close();
} finally {
  await browser.close();
  await backend.stop();
}
