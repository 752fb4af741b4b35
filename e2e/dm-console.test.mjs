// The DM console in Chromium against the real game server: reaching it from
// the landing page, editing the map with the palette while a player watches
// over a real socket, a reload, and the ways in that must not show a blank page.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket as joinGame } from './lib/game-socket.mjs';
import { changeMap, handOverDmPassword, createSession as newSession, openDmConsole, uploadMap as postMap } from './lib/session.mjs';

let backend;
let browser;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

const createSession = (name, dmPassword) => newSession(backend.url, { name, dmPassword });

/** A map uploaded over HTTP, as the Map tab does it. */
const uploadMap = (session, name, width = 1000, height = 800) => postMap(backend.url, session, { name, width, height });

/** A real socket.io client in the given role, joined to `session`. */
const joinOverSocket = (session, join, headers) => joinGame(backend.url, session.session_code, join, headers);

/** The DM's tab with the password handed over, as the landing page does. */
async function openConsole(session, password) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  await openDmConsole(page, backend.url, session, password);
  return { page, errors };
}

const stageBox = (page) => page.locator('[data-testid="map-stage"]').boundingBox();

async function pickTool(page, group, tool) {
  await page.locator(`[data-group="${group}"]`).click();
  await page.locator(`[data-flyout="${group}"] [data-tool="${tool}"]`).click();
}

async function drag(page, a, b) {
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}

const tabNames = (page) => page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab').allTextContents();

describe('DM console', () => {
  it('creating a session on the landing page lands in a working console', async () => {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    await page.goto(backend.url + '/');
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.getByRole('tab', { name: 'New Session' }).click();
    await page.getByLabel('Session Name').fill('Tomb of Annihilation');
    await page.getByLabel('GM Password').fill('chult');
    await page.getByRole('button', { name: 'Create Session' }).click();
    await page.waitForURL(/\/dm\?code=/);

    await page.locator('[data-testid="map-stage"]').waitFor();
    assert.equal(await page.locator('.dm-session-name').textContent(), 'Tomb of Annihilation');
    assert.deepEqual(await tabNames(page), ['Map', 'Library', 'Terrain', 'Spells', 'Items', 'Origins', 'Tokens', 'Markers', 'Treasure', 'Handouts', 'Session']);
    await page.getByText('Upload a battle map in the Map panel').waitFor();
    // The plugin interface describes the joined session.
    const snapshot = await page.evaluate(() => window.__wyrmhold.dm.get());
    assert.equal(snapshot.session.name, 'Tomb of Annihilation');
    assert.deepEqual(
      snapshot.users.map((u) => u.role),
      ['dm'],
    );
    // The dice and sounds popovers are never open together.
    await page.getByRole('button', { name: 'Dice' }).click();
    await page.getByRole('dialog', { name: 'Dice Roller' }).waitFor();
    await page.getByRole('button', { name: 'Sounds' }).click();
    await page.getByRole('dialog', { name: 'Sounds' }).waitFor();
    assert.equal(await page.getByRole('dialog', { name: 'Dice Roller' }).count(), 0);
    // The panel closes and opens again.
    await page.getByRole('button', { name: '▶ Panel' }).click();
    assert.equal(await page.getByRole('tablist', { name: 'DM panel' }).count(), 0);
    await page.getByRole('button', { name: '◀ Panel' }).click();
    await page.getByRole('tablist', { name: 'DM panel' }).waitFor();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a wall and a light drawn with the palette reach a player at once, and a reload shows them again', async () => {
    const session = await createSession('Rime of the Frostmaiden', 'auril');
    const map = await uploadMap(session, 'Ten Towns');
    // The DM's second device switches the map; the console follows.
    const tablet = await joinOverSocket(session, { role: 'dm', name: 'Game Master' }, { cookie: session.cookie });
    await changeMap(tablet, session, map);

    const { page, errors } = await openConsole(session, 'auril');
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.waitForFunction((id) => window.__wyrmhold?.dm?.get().session?.map_id === id, map.id);
    const player = await joinOverSocket(session, { role: 'player', name: 'Vellynne' });

    const box = await stageBox(page);
    const mid = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await pickTool(page, 'walls', 'wall-line');
    await drag(page, { x: mid.x - 120, y: mid.y - 60 }, { x: mid.x + 120, y: mid.y - 60 });
    const wall = await player.next('wall_added');
    assert.equal(wall.wall.map_id ?? map.id, map.id);
    assert.equal(wall.wall.type, 'line');

    // A light is dragged out from its centre to its bright radius.
    await pickTool(page, 'light', 'light');
    await drag(page, { x: mid.x, y: mid.y + 80 }, { x: mid.x + 60, y: mid.y + 80 });
    const light = await player.next('light_added');
    // New lights are warm torchlight.
    assert.equal(light.light.color, '#fbbf24');

    // A light on the map opens its editor; Save sends the edit to everyone.
    await pickTool(page, 'light', 'light-edit');
    await page.mouse.click(mid.x, mid.y + 80);
    const editor = page.getByRole('dialog', { name: 'Edit Light Source' });
    await editor.waitFor();
    await editor.getByRole('radio', { name: '#22d3ee' }).click();
    await editor.getByRole('button', { name: 'Save' }).click();
    const updated = await player.next('light_updated');
    assert.equal(updated.light.color, '#22d3ee');

    // A whisper from the top bar reaches the player, and the console says so.
    await page.getByRole('button', { name: '💬 Whisper' }).click();
    const popover = page.getByRole('dialog', { name: 'Whisper' });
    await popover.getByLabel('Send to').selectOption('Vellynne');
    await popover.getByRole('textbox', { name: 'Whisper' }).fill('The tower is a trap.');
    await popover.getByRole('textbox', { name: 'Whisper' }).press('Enter');
    assert.equal((await player.next('whisper_received')).message, 'The tower is a trap.');
    await page.getByRole('button', { name: /Whisper → Vellynne/ }).waitFor();

    // The server kept both: a reload rejoins and shows the same map with them.
    const state = await (await fetch(`${backend.url}/api/maps/${map.id}/state?session_id=${session.id}`, { headers: { cookie: session.cookie } })).json();
    assert.equal(state.walls.length, 1);
    assert.equal(state.lights.length, 1);
    await page.reload();
    await page.waitForFunction((id) => window.__wyrmhold?.dm?.get().session?.map_id === id, map.id);
    await pickTool(page, 'light', 'light-edit');
    await page.mouse.click(mid.x, mid.y + 80);
    await page.getByRole('dialog', { name: 'Edit Light Source' }).waitFor();
    assert.deepEqual(errors, []);
    player.socket.disconnect();
    tablet.socket.disconnect();
    await page.close();
  });

  it('a wrong stored password shows the server’s refusal and the way back, not a blank page', async () => {
    const session = await createSession('Out of the Abyss', 'demogorgon');
    // A fresh browser profile: no login cookie speaks for the DM.
    const other = await launchChromium({ viewport: { width: 1024, height: 768 } });
    try {
      const page = await other.context.newPage();
      await page.goto(backend.url + '/');
      await handOverDmPassword(page, session.session_code, 'not-it');
      await page.goto(`${backend.url}/dm?code=${session.session_code}`);
      const alert = page.getByRole('alert');
      await alert.getByRole('button', { name: 'Back to lobby' }).waitFor();
      assert.match(await alert.textContent(), /password/i);
      await alert.getByRole('button', { name: 'Back to lobby' }).click();
      await page.waitForURL(`${backend.url}/`);
    } finally {
      await other.close();
    }
  });

  it('without a session code the address goes back to the lobby', async () => {
    const page = await browser.context.newPage();
    await page.goto(`${backend.url}/dm`);
    await page.waitForURL(`${backend.url}/`);
    await page.close();
  });

  it('the stored tab order is the DM’s, cleaned of unknown ids, with Session last', async () => {
    const session = await createSession('Storm King', 'thunder');
    const page = await browser.context.newPage();
    await page.goto(backend.url + '/');
    await page.evaluate(() => localStorage.setItem('corvane_dm_panel_tab_order', JSON.stringify(['session', 'map', 'nonsense', 'tokens'])));
    await handOverDmPassword(page, session.session_code, 'thunder');
    await page.goto(`${backend.url}/dm?code=${session.session_code}`);
    await page.getByRole('tablist', { name: 'DM panel' }).waitFor();
    assert.deepEqual(await tabNames(page), ['Map', 'Tokens', 'Library', 'Terrain', 'Spells', 'Items', 'Origins', 'Markers', 'Treasure', 'Handouts', 'Session']);
    // window.__wyrmhold.dm switches the tab.
    await page.evaluate(() => window.__wyrmhold.dm.setPanelTab('session'));
    await page.getByText('Session Info').waitFor();
    assert.equal(await page.locator('.dm-code').textContent(), session.session_code);
    await page.evaluate(() => localStorage.removeItem('corvane_dm_panel_tab_order'));
    await page.close();
  });
});
