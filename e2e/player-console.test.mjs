// The player console in Chromium on a phone (390 × 844, touch) against the
// real game server, with the DM on a real socket: the join wizard, the token
// the console asks for, a drag with a finger, a dropped connection, and the
// DM sending the player to another map.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { pixelAt } from './lib/pixels.mjs';
import { recordSent } from './lib/sent-events.mjs';
import { changeMap, joinAsDm, createSession as newSession, uploadMap as postMap } from './lib/session.mjs';
import { touchDrag } from './lib/touch.mjs';

const PHONE = { width: 390, height: 844 };
const KEEP_RGB = [60, 140, 70];
const CELLAR_RGB = [40, 60, 170];

let backend;
let browser;
let session;
let dm;
let keep;
let cellar;

const createSession = (name) => newSession(backend.url, { name, dmPassword: 'lantern' });

const uploadMap = (name, width, height, rgb) => postMap(backend.url, session, { name, width, height, rgb });

const near = (a, b, tolerance = 24) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

/** Waits until the page's colour at (x, y) is near `rgb` (the map may still be fading in). */
async function waitForColour(page, x, y, rgb, what) {
  for (let i = 0; i < 80; i++) {
    if (near(await pixelAt(page, x, y), rgb)) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: ${await pixelAt(page, x, y)} is not near ${rgb}`);
}

async function openPage(path) {
  const { page, errors } = await browser.newPage();
  const sent = recordSent(page);
  await page.goto(backend.url + path);
  return { page, errors, sent };
}

/** The first recorded request of that name, once the page's report of it has come in. */
async function sentRequest(sent, event) {
  for (let i = 0; i < 100; i++) {
    const hit = sent.find((s) => s.event === event);
    if (hit) return hit;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`no ${event} sent; saw ${sent.map((s) => s.event).join(', ')}`);
}

const stageBox = (page) => page.locator('[data-testid="map-stage"]').boundingBox();

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: PHONE, hasTouch: true });
  session = await createSession('The Sunless Citadel');
  keep = await uploadMap('Keep', 1000, 800, KEEP_RGB);
  cellar = await uploadMap('Cellar', 800, 600, CELLAR_RGB);
  dm = await joinAsDm(backend.url, session);
  await changeMap(dm, session, keep);
  dm.socket.emit('set_spawn_point', { mapId: keep.id, col: 4, row: 3 });
  await dm.next('spawn_point_set');
});

after(async () => {
  dm?.socket.disconnect();
  await browser?.close();
  await backend?.stop();
});

describe('player console on a phone', () => {
  it('the wizard takes a name, finds no characters, creates one and enters; the setup is stored', async () => {
    const { page, errors, sent } = await openPage(`/play?code=${session.session_code}`);
    await page.getByText('Joining session').waitFor();
    assert.equal(await page.getByRole('heading', { name: "Who's playing?" }).count(), 1);
    await page.getByRole('button', { name: 'Next →' }).click();
    await page.getByText('Please enter your player name.').waitFor();
    await page.getByLabel('Your Name').fill('  Wren  ');
    await page.getByRole('button', { name: 'Next →' }).click();
    // Nobody named Wren has a character yet: the creation form opens at once.
    await page.getByRole('button', { name: 'Enter the Adventure' }).waitFor();
    await page.getByRole('button', { name: '← Change name' }).waitFor();
    await page.getByLabel('Name *').fill('Wren Ashdown');
    await page.getByRole('button', { name: 'Enter the Adventure' }).click();
    await page.locator('[data-testid="map-stage"]').waitFor({ timeout: 15000 });
    const stored = await page.evaluate((code) => JSON.parse(localStorage.getItem(`corvane_player_setup_${code}`)), session.session_code);
    assert.equal(stored.name, 'Wren');
    assert.equal(typeof stored.creatureId, 'number');
    assert.equal(stored.size, 'medium');
    const created = await dm.next('token_added', (p) => p.token.player_name === 'Wren');
    assert.equal(created.token.creature_id, stored.creatureId);
    assert.equal(await page.locator('.pc-session-name').textContent(), 'The Sunless Citadel');
    assert.equal(await page.locator('.pc-player-name').textContent(), 'Wren');
    assert.equal(sent.filter((s) => s.event === 'create_player_token').length, 1);
    assert.deepEqual(errors, []);
    await page.close();
    // Out of the way of the next player, who arrives at the same spawn point.
    dm.socket.emit('move_token', { tokenId: created.token.id, gridCol: 14, gridRow: 12 });
    await dm.next('token_moved', (p) => p.tokenId === created.token.id);
  });

  it('an address with a name joins at once: defaults, the spawn point, a finger drag, a dropped connection, another map', async () => {
    const { page, errors, sent } = await openPage(`/play?code=${session.session_code}&name=Pip&creatureId=9999`);
    // No hp or size in the address: the token is asked for with 20 and medium, and the DM sees it so.
    const added = await dm.next('token_added', (p) => p.token.player_name === 'Pip');
    assert.equal(added.token.max_hp, 20);
    assert.equal(added.token.size, 'medium');
    assert.deepEqual([added.token.grid_col, added.token.grid_row], [4, 3]);
    const request = await sentRequest(sent, 'create_player_token');
    assert.deepEqual(request.body, { sessionId: session.id, playerName: 'Pip', maxHp: 20, size: 'medium', creatureId: 9999 });
    const tokenId = added.token.id;
    await page.waitForFunction((id) => window.__wyrmhold?.player?.getTokenId() === id, tokenId);
    assert.equal(await page.evaluate(() => window.__wyrmhold.player.getEffectiveMapId()), keep.id);
    assert.equal(await page.evaluate(() => window.__wyrmhold.player.getName()), 'Pip');

    // The map is centred on the token: a finger drags it from the middle of the stage 100 px to the right.
    const box = await stageBox(page);
    const middle = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await waitForColour(page, Math.round(middle.x + 120), Math.round(middle.y + 120), KEEP_RGB, 'the keep around the token');
    await touchDrag(page, middle, { x: middle.x + 100, y: middle.y }, 8);
    const moved = await dm.next('token_moved', (p) => p.tokenId === tokenId);
    assert.ok(moved.gridCol > 5 && moved.gridCol < 7, `moved to column ${moved.gridCol}`);

    // The connection drops; meanwhile the DM starts combat with Pip in it. Back online: the same one token, the state current.
    await page.context().setOffline(true);
    await page.getByText(/Connection dropped|Reconnecting/).waitFor({ timeout: 60000 });
    dm.socket.emit('set_combat', { sessionId: session.id, active: true, tokenIds: [tokenId] });
    await dm.next('combat_changed');
    await page.context().setOffline(false);
    await page.getByRole('navigation', { name: 'Initiative order' }).getByText('Pip').waitFor({ timeout: 60000 });
    assert.equal(await page.locator('.pc-connection-banner').count(), 0);
    assert.equal(sent.filter((s) => s.event === 'join_session').length, 2);
    assert.equal(sent.filter((s) => s.event === 'create_player_token').length, 1);
    assert.equal(await page.evaluate(() => window.__wyrmhold.player.getTokenId()), tokenId);
    const state = await (await fetch(`${backend.url}/api/maps/${keep.id}/state?session_id=${session.id}`, { headers: { cookie: session.cookie } })).json();
    assert.equal(state.tokens.filter((t) => t.player_name === 'Pip').length, 1);

    // The DM sends Pip to the cellar: the page fades over to it, centred on the token there.
    const fadedOut = page.waitForFunction(() => document.querySelector('[data-testid="map-fade"]')?.style.opacity === '1', null, { polling: 'raf' });
    dm.socket.emit('dm_send_token_to_map', { tokenId, mapId: cellar.id, spawnPointId: null });
    await fadedOut;
    await page.waitForFunction((id) => window.__wyrmhold.player.getOverrideMapId() === id, cellar.id);
    assert.equal(await page.evaluate(() => window.__wyrmhold.player.getEffectiveMapId()), cellar.id);
    await page.locator('.pc-map-name', { hasText: '— Cellar' }).waitFor();
    await waitForColour(page, Math.round(middle.x + 120), Math.round(middle.y + 120), CELLAR_RGB, 'the cellar around the token');
    assert.equal(await page.locator('[data-testid="map-fade"]').evaluate((el) => el.style.opacity), '0');
    assert.ok(!near(await pixelAt(page, Math.round(middle.x), Math.round(middle.y)), CELLAR_RGB), 'the token sits in the middle');
    const active = sent.filter((s) => s.event === 'set_player_active_map_id').map((s) => s.body.mapId);
    assert.equal(active.at(-1), cellar.id);
    // Creature 9999 does not exist: its request fails (no character) and so do requests while offline.
    assert.deepEqual(errors.filter((e) => !/status of 404|ERR_INTERNET_DISCONNECTED|WebSocket/.test(e)), []);
    await page.close();
  });

  it('without a code the page goes back to the landing page', async () => {
    const { page } = await openPage('/play');
    await page.waitForURL(backend.url + '/');
    await page.close();
  });
});
