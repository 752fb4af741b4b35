// The television at the table in Chromium against the real game server: it
// follows the DM's map changes, shows the fog of both players' sight
// together (read from screenshots), sends nothing when clicked, and goes
// where the DM's TV camera points it. The DM's sound board reaches the
// players' pages and the television: a one-shot, and ambience that changes
// with the map.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { png } from '../backend/test/image-fixtures.mjs';
import { encodePng } from '../frontend/scripts/png.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';
import { luma, screenshotPixels as pixels } from './lib/pixels.mjs';
import { handOverDmPassword, createSession as newSession, openDmConsole, uploadMap as postMap } from './lib/session.mjs';

const TV = { width: 1000, height: 600 };
const PASSWORD = 'owlbear';

let backend;
let browser;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: TV });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function createSession(name) {
  const session = await newSession(backend.url, { name, dmPassword: PASSWORD });
  // The browser is the DM's too: the sound board's uploads need the cookie.
  await browser.context.addCookies(
    session.cookie.split('; ').map((pair) => ({ name: pair.slice(0, pair.indexOf('=')), value: pair.slice(pair.indexOf('=') + 1), url: backend.url })),
  );
  return session;
}

/** A 1000 × 800 map: one colour, or red on the left half and blue on the right. */
function mapImage(kind) {
  if (kind !== 'halves') return png(1000, 800, kind);
  const rgba = Buffer.alloc(1000 * 800 * 4);
  for (let y = 0; y < 800; y++) {
    for (let x = 0; x < 1000; x++) {
      const i = (y * 1000 + x) * 4;
      rgba.set(x < 500 ? [210, 40, 40, 255] : [40, 60, 220, 255], i);
    }
  }
  return encodePng(1000, 800, rgba);
}

const uploadMap = (session, name, kind) => postMap(backend.url, session, { name, image: mapImage(kind) });

const dmSocket = (session) => joinOverSocket(backend.url, session.session_code, { role: 'dm', name: 'Game Master', dmPassword: PASSWORD });

/** Sends a request and waits for the broadcast that shows it was applied. */
async function act(seat, event, payload, reply, match) {
  const seen = seat.events.length;
  seat.socket.emit(event, payload);
  return seat.next(reply, (p) => (match ? match(p) : true) && seat.events.length > seen);
}

/** The television's page, with every request it sends on the socket recorded (polling and websocket alike). */
async function openTv(session) {
  const { page, errors } = await browser.newPage();
  const sent = [];
  const record = (text) => {
    for (const packet of String(text ?? '').split('\x1e')) {
      const m = /^42(\[.*)$/s.exec(packet);
      if (m) sent.push(JSON.parse(m[1])[0]);
    }
  };
  page.on('request', (request) => {
    if (request.method() === 'POST' && request.url().includes('/socket.io/')) record(request.postData());
  });
  page.on('websocket', (ws) => ws.on('framesent', (frame) => record(frame.payload)));
  await page.goto(`${backend.url}/spectate?code=${session.session_code}`);
  await page.locator('[data-testid="map-stage"]').waitFor();
  return { page, errors, sent };
}

/** Takes screenshots until `check` holds for the pixels (the fog and the camera settle over a few frames). */
async function until(page, points, check, what, timeout = 10_000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await pixels(page, points);
    if (check(last)) return last;
    if (Date.now() > end) assert.fail(`${what}: pixels ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

/** Where a map point of a 1000 × 800 map lands on the TV when it shows the whole map (95 % of the screen, centred). */
function wholeMapToScreen(x, y) {
  const scale = Math.min((0.95 * TV.width) / 1000, (0.95 * TV.height) / 800);
  return [(TV.width - 1000 * scale) / 2 + x * scale, (TV.height - 800 * scale) / 2 + y * scale];
}

describe('the spectator view', () => {
  it('follows map changes, fogs all but what both players see, and sends nothing but its join', async () => {
    const session = await createSession('Three Rooms');
    const crypt = await uploadMap(session, 'Crypt', [200, 200, 200]);
    const tower = await uploadMap(session, 'Tower', [40, 170, 60]);
    const dm = await dmSocket(session);
    await act(dm, 'change_map', { sessionId: session.id, mapId: crypt.id }, 'map_changed');
    // Three rooms: walls at x = 333 and x = 666 from top to bottom.
    for (const x of [333, 666]) await act(dm, 'add_wall', { mapId: crypt.id, type: 'line', points: [x, 0, x, 800] }, 'wall_added');
    await act(dm, 'toggle_fow', { sessionId: session.id }, 'fow_changed');

    const tv = await openTv(session);
    const { page } = tv;
    const rooms = [
      [165, 400],
      [500, 400],
      [830, 400],
    ].map(([x, y]) => wholeMapToScreen(x, y));
    // No player token on the map: nothing but fog.
    await until(page, rooms, (px) => px.every((p) => luma(p) < 15), 'all fog without players');

    // Ana in the left room, then Bo in the right: each adds what they see.
    const players = {};
    for (const [name, col] of [
      ['Ana', 3],
      ['Bo', 16],
    ]) {
      const seat = await joinOverSocket(backend.url, session.session_code, { role: 'player', name });
      seat.socket.emit('create_player_token', { sessionId: session.id, playerName: name, maxHp: 12, size: 'medium', creatureId: null });
      const { tokenId } = await seat.next('player_token_ready');
      await act(dm, 'move_token', { tokenId, gridCol: col, gridRow: 7 }, 'token_moved', (p) => p.tokenId === tokenId);
      players[name] = { seat, tokenId };
      if (name === 'Ana') {
        await until(page, rooms, ([l, m, r]) => luma(l) > 150 && luma(m) < 15 && luma(r) < 15, 'Ana alone: her room only');
      }
    }
    await until(page, rooms, ([l, m, r]) => luma(l) > 150 && luma(m) < 15 && luma(r) > 150, 'both rooms seen, the middle one fogged');

    // A player sent to another map leaves this one and shows in the away banner.
    await act(dm, 'dm_send_token_to_map', { tokenId: players.Bo.tokenId, mapId: tower.id, spawnPointId: null }, 'token_map_changed');
    await page.getByText('in Tower').waitFor();
    assert.match(await page.getByLabel('Players on other maps').textContent(), /Bo\s+in Tower/);
    await until(page, rooms, ([l, , r]) => luma(l) > 150 && luma(r) < 15, 'Bo’s room fogged once he left');

    // Clicks, drags, wheel and keys on the screen: nothing goes to the server.
    const [cx, cy] = wholeMapToScreen(165, 400);
    await page.mouse.click(cx, cy);
    await page.mouse.dblclick(cx + 40, cy);
    await page.mouse.click(cx, cy, { button: 'right' });
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + 200, cy + 50, { steps: 5 });
    await page.mouse.up();
    await page.mouse.wheel(0, -300);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');

    // The DM switches maps: the notice, then the other map under the TV.
    await act(dm, 'change_map', { sessionId: session.id, mapId: tower.id }, 'map_changed');
    await page.getByText('Switching to Tower…').waitFor();
    const [mid] = await until(page, [[TV.width / 2, TV.height / 2]], ([[r, g, b]]) => g > 120 && r < 80 && b < 100, 'the Tower map shown');
    assert.ok(mid);
    assert.equal(await page.getByText('Bo in Tower').count(), 0, 'Bo is on the current map now');
    await page.getByText('Switching to Tower…').waitFor({ state: 'detached' });

    assert.deepEqual([...new Set(tv.sent)], ['join_session'], 'the television sends nothing but its join');
    assert.deepEqual(tv.errors, []);
    await page.close();
    for (const { seat } of Object.values(players)) seat.socket.disconnect();
    dm.socket.disconnect();
  });

  it('goes where the DM’s TV camera points it, also after a reload', async () => {
    const session = await createSession('Red and Blue');
    const halves = await uploadMap(session, 'Halves', 'halves');
    const dm = await dmSocket(session);
    await act(dm, 'change_map', { sessionId: session.id, mapId: halves.id }, 'map_changed');

    const { page: tvPage, errors: tvErrors, sent } = await openTv(session);
    // Left of the TV's centre: the red half while the whole map shows.
    const probe = [[400, 300]];
    const isRed = ([[r, , b]]) => r > 150 && b < 100;
    const isBlue = ([[r, , b]]) => b > 150 && r < 100;
    await until(tvPage, probe, isRed, 'whole map: red left of centre');

    // The DM draws a rectangle over the blue half in the console.
    const { page: dmPage, errors: dmErrors } = await browser.newPage();
    await dmPage.setViewportSize({ width: 1400, height: 900 });
    await openDmConsole(dmPage, backend.url, session, PASSWORD);
    const stage = dmPage.locator('[data-testid="map-stage"]');
    await stage.waitFor();
    await dmPage.getByRole('button', { name: '📺 TV' }).click();
    await dmPage.getByRole('button', { name: 'Draw area…' }).click();
    const overlay = dmPage.getByTestId('tv-area-draw');
    await overlay.waitFor();
    // The console fits the map at 90 % of its stage, centred.
    const box = await overlay.boundingBox();
    const scale = Math.min((0.9 * box.width) / 1000, (0.9 * box.height) / 800);
    const at = (x, y) => [box.x + (box.width - 1000 * scale) / 2 + x * scale, box.y + (box.height - 800 * scale) / 2 + y * scale];
    const changed = dm.next('tv_camera_changed', (p) => p.camera.mode === 'area');
    await dmPage.mouse.move(...at(600, 100));
    await dmPage.mouse.down();
    await dmPage.mouse.move(...at(800, 400), { steps: 4 });
    await dmPage.mouse.move(...at(950, 700), { steps: 4 });
    await dmPage.mouse.up();
    const { camera } = await changed;
    assert.equal(camera.area.mapId, halves.id);
    for (const [got, want] of [
      [camera.area.x, 600],
      [camera.area.y, 100],
      [camera.area.width, 350],
      [camera.area.height, 600],
    ]) {
      assert.ok(Math.abs(got - want) <= 3, `area ${JSON.stringify(camera.area)}`);
    }
    assert.equal(await overlay.count(), 0, 'drawing ends with the drag');
    await until(tvPage, probe, isBlue, 'the TV eases to the blue rectangle');

    // A TV that reloads starts where the DM pointed it.
    await tvPage.reload();
    await tvPage.locator('[data-testid="map-stage"]').waitFor();
    await until(tvPage, probe, isBlue, 'after a reload, still the rectangle');

    // The console, reloaded too, shows the stored choice; back to the whole map from its TV button.
    await dmPage.reload();
    await dmPage.getByRole('button', { name: '📺 TV' }).click();
    assert.equal(await dmPage.getByRole('button', { name: 'Draw area…' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await dmPage.getByRole('button', { name: 'Whole map' }).getAttribute('aria-pressed'), 'false');
    await dmPage.getByRole('button', { name: 'Whole map' }).click();
    await until(tvPage, probe, isRed, 'whole map again');
    assert.equal(await dmPage.getByRole('button', { name: '📺 TV' }).count(), 1);

    assert.deepEqual([...new Set(sent)], ['join_session']);
    assert.deepEqual(tvErrors, []);
    assert.deepEqual(dmErrors, []);
    await tvPage.close();
    await dmPage.close();
    dm.socket.disconnect();
  });
});

/** A short mono 16-bit WAV tone, which every browser decodes. */
function wav(hz, seconds = 0.3, rate = 8000) {
  const n = Math.round(seconds * rate);
  const buf = Buffer.alloc(44 + n * 2);
  buf.write('RIFF', 0);
  buf.writeUInt32LE(36 + n * 2, 4);
  buf.write('WAVEfmt ', 8);
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20);
  buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(rate, 24);
  buf.writeUInt32LE(rate * 2, 28);
  buf.writeUInt16LE(2, 32);
  buf.writeUInt16LE(16, 34);
  buf.write('data', 36);
  buf.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++) buf.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * hz * i) / rate)), 44 + i * 2);
  return buf;
}

// Every page records the sound files it fetched and each buffer source it started (looping or not).
const LISTEN = () => {
  window.__heard = [];
  const fetchOriginal = window.fetch;
  window.fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input.url;
    if (url.includes('/sounds/')) window.__heard.push({ kind: 'fetch', url: new URL(url, location.href).pathname });
    return fetchOriginal(input, init);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.__heard.push({ kind: 'start', loop: this.loop, seconds: Math.round((this.buffer?.duration ?? 0) * 10) / 10 });
    return start.apply(this, args);
  };
};

async function listeningPage(url) {
  const opened = await browser.newPage();
  await opened.page.addInitScript(LISTEN);
  await opened.page.goto(url);
  return opened;
}

const heard = (page) => page.evaluate(() => window.__heard);

async function heardUntil(page, check, what, timeout = 10_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const log = await heard(page);
    if (check(log)) return log;
    if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(log)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const fetched = (log, path) => log.filter((e) => e.kind === 'fetch' && e.url === path).length;
const started = (log, loop, seconds) => log.filter((e) => e.kind === 'start' && e.loop === loop && e.seconds === seconds).length;

describe('the sound board', () => {
  it('a one-shot reaches the players and the TV; ambience plays per map and changes with it', async () => {
    const session = await createSession('Echoes');
    const crypt = await uploadMap(session, 'Crypt', [120, 120, 120]);
    const tower = await uploadMap(session, 'Tower', [90, 90, 140]);
    const dm = await dmSocket(session);
    await act(dm, 'change_map', { sessionId: session.id, mapId: crypt.id }, 'map_changed');

    const ana = await listeningPage(`${backend.url}/play?code=${session.session_code}&name=Ana`);
    const tv = await listeningPage(`${backend.url}/spectate?code=${session.session_code}`);
    await tv.page.locator('[data-testid="map-stage"]').waitFor();
    await dm.next('users_updated', (p) => p.users.some((u) => u.name === 'Ana') && p.users.some((u) => u.role === 'spectator'));

    const { page, errors } = await listeningPage(backend.url + '/');
    await page.setViewportSize({ width: 1400, height: 900 });
    await handOverDmPassword(page, session.session_code, PASSWORD);
    await page.goto(`${backend.url}/dm?code=${session.session_code}`);
    await page.getByRole('button', { name: 'Sounds' }).click();
    const board = page.getByRole('dialog', { name: 'Sounds' });
    await board.getByText('No one-shots yet — upload audio files above.').waitFor();

    // Uploads: a one-shot into a custom category, two ambience files.
    await board.getByLabel('Category').selectOption('custom');
    await board.getByLabel('Category name').fill('Boss Fights!');
    const picker = board.locator('input[type=file]');
    await picker.setInputFiles({ name: 'sfx_Sword-Hit_2.wav', mimeType: 'audio/wav', buffer: wav(440, 0.3) });
    await board.getByRole('button', { name: '▶ Sword Hit (2)' }).waitFor();
    await board.getByRole('region', { name: 'Boss-fights' }).waitFor();
    await board.getByRole('button', { name: 'Ambience', exact: true }).first().click();
    for (const [name, seconds] of [
      ['cave_drip.wav', 0.5],
      ['windHowl.wav', 0.7],
    ]) {
      await picker.setInputFiles({ name, mimeType: 'audio/wav', buffer: wav(220, seconds) });
    }
    await board.getByRole('tab', { name: 'Ambience' }).waitFor();
    await board.getByRole('button', { name: '○ Wind Howl' }).waitFor();

    // A one-shot: the players and the TV fetch the file and play it once, not looping.
    await board.getByRole('tab', { name: 'One-Shots' }).click();
    await board.getByRole('button', { name: '▶ Sword Hit (2)' }).click();
    const oneShot = '/sounds/boss-fights/sfx_Sword-Hit_2.wav';
    for (const listener of [ana.page, tv.page, page]) {
      await heardUntil(listener, (log) => fetched(log, oneShot) === 1 && started(log, false, 0.3) === 1, 'the one-shot');
    }

    // Ambience on the crypt, another on the tower: each map keeps its own, and a switch changes what plays.
    await board.getByRole('tab', { name: 'Ambience' }).click();
    await board.getByRole('button', { name: '○ Cave Drip' }).click();
    await board.getByRole('button', { name: '▶ Cave Drip' }).waitFor();
    for (const listener of [ana.page, tv.page]) {
      await heardUntil(listener, (log) => fetched(log, '/sounds/ambient/cave_drip.wav') === 1 && started(log, true, 0.5) === 1, 'the crypt’s ambience');
    }
    await act(dm, 'change_map', { sessionId: session.id, mapId: tower.id }, 'map_changed');
    await board.getByRole('button', { name: '○ Cave Drip' }).waitFor();
    await board.getByRole('button', { name: '○ Wind Howl' }).click();
    await board.getByText('Currently Playing (2)').waitFor();
    assert.match(await board.getByRole('region', { name: 'Currently Playing' }).textContent(), /Cave Drip\s*Crypt.*Wind Howl\s*Tower · here/s);
    for (const listener of [ana.page, tv.page]) {
      await heardUntil(listener, (log) => started(log, true, 0.7) === 1, 'the tower’s ambience');
    }
    await act(dm, 'change_map', { sessionId: session.id, mapId: crypt.id }, 'map_changed');
    for (const listener of [ana.page, tv.page]) {
      await heardUntil(listener, (log) => started(log, true, 0.5) === 2, 'back in the crypt, its ambience again');
    }

    // Where the browser keeps audio off until a touch, the TV asks for one tap, and the tap lets it out.
    const gate = tv.page.getByRole('button', { name: '🔊 Tap to enable sound' });
    const keptOff = await tv.page.evaluate(() => new AudioContext().state === 'suspended');
    if (keptOff) {
      await gate.waitFor();
      await gate.click();
      await gate.waitFor({ state: 'detached' });
    } else {
      assert.equal(await gate.count(), 0, 'no prompt where audio may play');
    }

    // Stopping the crypt's ambience from its "Currently Playing" row.
    await board.getByRole('button', { name: 'Stop ambience on Crypt' }).click();
    await board.getByText('Currently Playing (1)').waitFor();

    assert.deepEqual(errors, []);
    assert.deepEqual(tv.errors, []);
    for (const p of [page, ana.page, tv.page]) await p.close();
    dm.socket.disconnect();
  });
});
