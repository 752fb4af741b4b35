// The DM console's Map tab against the real game server in Chromium: maps
// uploaded and imported through the tab, the library edited in place, and the
// session-wide settings reaching a player's own connection.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import net from 'node:net';
import { after, before, describe, it } from 'node:test';
import { io } from 'socket.io-client';
import { battleMapExport } from '../backend/test/image-fixtures.mjs';
import { encodePng } from '../frontend/scripts/png.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { handOverDmPasswordOnLoad } from './lib/session.mjs';

const DM_PASSWORD = 'dm-secret';

let backend;
/** The page reaches the game server through a link that sends slowly, as a tablet over Wi-Fi would. */
let link;
let browser;
let page;
let errors;
let session;
let player;
/** Every event the player's connection received, in order. */
const playerSaw = [];

/** Waits until the player's connection has received `event` with a payload that `matches`. */
async function playerReceives(event, matches = () => true, ms = 10_000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const hit = playerSaw.find((e) => e.event === event && matches(e.payload));
    if (hit) return hit.payload;
    if (Date.now() > deadline) throw new Error(`the player never received a matching ${event}; saw ${playerSaw.map((e) => e.event).join(', ')}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const mapsOnServer = async () => {
  const res = await fetch(`${backend.url}/api/maps?session_id=${session.id}`);
  assert.equal(res.status, 200);
  return res.json();
};

/**
 * A TCP relay to the game server whose uploads run at about `bytesPerSecond`
 * (answers pass at full speed). Cookies do not care for ports, so the DM's
 * cookie holds through it.
 */
async function slowUplink(port, bytesPerSecond) {
  const open = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    open.add(client).add(upstream);
    client.on('data', (chunk) => {
      upstream.write(chunk);
      client.pause();
      setTimeout(() => client.resume(), (chunk.length / bytesPerSecond) * 1000);
    });
    upstream.pipe(client);
    const close = () => (client.destroy(), upstream.destroy());
    client.on('error', close).on('close', close);
    upstream.on('error', close).on('close', close);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => (server.close(resolve), open.forEach((s) => s.destroy()))),
  };
}

/** The Map tab's part of the page. */
const tab = () => page.locator('.map-tab');
const uploadBox = () => tab().locator('.ui-dropbox').filter({ hasText: 'JPG, PNG, WebP up to 100MB' });
const importBox = () => tab().locator('.ui-dropbox').filter({ hasText: 'Imports map + walls + doors + lights' });
const library = () => tab().locator('section').filter({ has: page.getByRole('heading', { name: 'Map Library' }) });
/** A map's row, found by the map's name as the server lists it (its thumbnail is named after it), not by what is typed. */
const row = (name) => library().locator('li').filter({ has: page.getByRole('button', { name, exact: true }) });

/** Answers the console's confirmation dialog, checking its question. */
async function confirm(question) {
  const dialog = page.getByRole('dialog').filter({ hasText: question });
  await dialog.waitFor({ timeout: 5000 }).catch(async (err) => {
    await page.screenshot({ path: '/tmp/maptab-confirm.png' });
    throw err;
  });
  await dialog.getByRole('button').filter({ hasNotText: 'Cancel' }).click();
  await dialog.waitFor({ state: 'detached' });
}

before(async () => {
  backend = await startBackend();
  link = await slowUplink(backend.port, 4_000_000);
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
  // Created through the browser's own request context, so the DM cookie that
  // comes with a new session is the page's too (uploads need it).
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Tomb of Ash', dmPassword: DM_PASSWORD } });
  assert.equal(created.status(), 201);
  session = await created.json();

  player = io(backend.url, { transports: ['websocket'], forceNew: true });
  player.onAny((event, payload) => playerSaw.push({ event, payload }));
  player.emit('join_session', { sessionCode: session.session_code, role: 'player', name: 'Mira' });
  await playerReceives('session_joined');

  ({ page, errors } = await browser.newPage());
  // The landing page hands the DM password over in the tab's own storage.
  await handOverDmPasswordOnLoad(page, session.session_code, DM_PASSWORD);
  await page.goto(`${link.url}/dm?code=${encodeURIComponent(session.session_code)}`);
  await tab().getByRole('heading', { name: 'Upload Battle Map' }).waitFor();
});

after(async () => {
  player?.close();
  await browser?.close();
  await link?.close();
  await backend?.stop();
});

describe('DM console, Map tab', () => {
  it('uploads a battle map with its progress shown, switches the table to it and lists it', async () => {
    assert.equal(await library().count(), 0, 'no library while the session has no maps');
    // A picture of noise does not compress: ten megabytes go over the slow
    // link, more than the sockets' buffers take in at once.
    const [width, height] = [1600, 1600];
    const image = encodePng(width, height, randomBytes(width * height * 4));
    assert.ok(image.length > 10_000_000);
    // Every percentage the box shows, as the page draws it.
    await page.evaluate(() => {
      window.shownProgress = [];
      new MutationObserver(() => {
        const bar = document.querySelector('.map-tab [role=progressbar]');
        if (bar) window.shownProgress.push([Number(bar.getAttribute('aria-valuenow')), bar.textContent]);
      }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-valuenow'] });
    });

    await uploadBox().locator('input[type=file]').setInputFiles({ name: 'Forest Clearing.final.png', mimeType: 'image/png', buffer: image });
    await uploadBox().getByText('Uploading...').waitFor();
    assert.equal(await uploadBox().getByRole('button', { name: 'Click to upload map image' }).count(), 0, 'the box takes nothing while it uploads');
    await page.waitForFunction(() => window.shownProgress.some(([value]) => value > 0 && value < 100));
    const shown = await page.evaluate(() => window.shownProgress);
    const midway = shown.filter(([value]) => value > 0 && value < 100);
    assert.ok(midway.every(([value, text]) => text === `${value}%`), JSON.stringify(midway));

    await row('Forest Clearing.final').getByText('Active').waitFor({ timeout: 30_000 });
    await uploadBox().getByRole('button', { name: 'Click to upload map image' }).waitFor();
    const [map] = await mapsOnServer();
    assert.equal(map.name, 'Forest Clearing.final');
    assert.equal(await row('Forest Clearing.final').getByText('Grid: 50px', { exact: true }).count(), 1);
    assert.equal(await row('Forest Clearing.final').locator('img').getAttribute('src'), `/uploads/${map.image_path}`);
    // The table follows: the player is sent to the new map.
    const changed = await playerReceives('map_changed', (p) => p?.map?.id === map.id);
    assert.equal(changed.map.id, map.id);
    // The DM's stage shows it: the console's session is on the new map and the picture was fetched for it.
    await page.waitForFunction((id) => window.__wyrmhold?.dm?.get().session?.map_id === id, map.id);
    await page.waitForFunction((src) => performance.getEntriesByType('resource').some((e) => e.name.endsWith(src)), `/uploads/${map.image_path}`);
    assert.equal(await page.getByText('Upload a battle map in the Map panel').count(), 0);
    assert.deepEqual(errors, []);
  });

  it('a file that is no picture fails with its reason and leaves the library as it was', async () => {
    const before = await mapsOnServer();
    await uploadBox()
      .locator('input[type=file]')
      .setInputFiles({ name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('these are my session notes, not a map') });
    const alert = page.getByText(/^Upload failed: .+/);
    await alert.waitFor();
    assert.match(await alert.textContent(), /^Upload failed: .*(PNG|image)/);
    await uploadBox().getByRole('button', { name: 'Click to upload map image' }).waitFor();
    assert.deepEqual(await mapsOnServer(), before);
    assert.equal(await library().locator('li').count(), before.length);
    await row('Forest Clearing.final').getByText('Active').waitFor();
    // The file picker was reset: the same file chosen again is taken again.
    assert.equal(await uploadBox().locator('input[type=file]').inputValue(), '');
    // The refused request is the page's only complaint.
    assert.deepEqual(errors.splice(0), ['Failed to load resource: the server responded with a status of 400 (Bad Request)']);
  });

  it('imports a map export with its walls, doors, lights and grid size', async () => {
    const exported = Buffer.from(JSON.stringify(battleMapExport()));
    await importBox().locator('input[type=file]').setInputFiles({ name: 'Crypt.DD2VTT', mimeType: 'application/octet-stream', buffer: exported });
    await row('Crypt').getByText('Active').waitFor({ timeout: 30_000 });
    const crypt = (await mapsOnServer()).find((m) => m.name === 'Crypt');
    assert.ok(crypt, 'the export became the map "Crypt"');

    // The export's 100 px squares become the session's grid.
    await tab().getByText('Grid Size: 100px (5ft per square)').waitFor();
    await playerReceives('grid_size_changed', (p) => p?.gridSize === 100);
    // What the export held is on the DM's map, counted by the clear buttons.
    for (const label of ['Clear All Walls (4)', 'Clear All Doors (2)', 'Clear All Lights (2)']) {
      await tab().getByRole('button', { name: label }).waitFor();
    }
    assert.equal(await tab().getByRole('button', { name: /^Clear All Darkness\/Fog/ }).count(), 0, 'nothing to clear, no button');
    // The export's picture, one red, fills the middle of the DM's stage.
    // (Most of a 5 × 5 patch: a grid line may cross it; the noise before it never looks like this.)
    await page.waitForFunction(() => {
      const canvas = document.querySelector('[data-testid="map-stage"] canvas');
      const patch = canvas.getContext('2d').getImageData(Math.floor(canvas.width / 2) - 2, Math.floor(canvas.height / 2) - 2, 5, 5).data;
      let red = 0;
      for (let i = 0; i < patch.length; i += 4) {
        if (Math.abs(patch[i] - 200) < 30 && Math.abs(patch[i + 1] - 30) < 30 && Math.abs(patch[i + 2] - 40) < 30) red += 1;
      }
      return red >= 15;
    });
    const changed = await playerReceives('map_changed', (p) => p?.map?.id === crypt.id);
    assert.equal(changed.state?.walls?.length ?? changed.walls?.length, 4);

    // Clearing asks first; the list empties when the server says it did.
    await tab().getByRole('button', { name: 'Clear All Lights (2)' }).click();
    await confirm('Clear all light sources on this map?');
    await playerReceives('lights_cleared');
    await tab().getByRole('button', { name: /^Clear All Lights/ }).waitFor({ state: 'detached' });
    await tab().getByRole('button', { name: 'Clear All Walls (4)' }).waitFor();
    assert.deepEqual(errors, []);
  });

  it('ambient light and the fog switch reach the player', async () => {
    const dark = tab().getByRole('button', { name: 'Dark' });
    assert.equal(await dark.getAttribute('title'), 'Underground darkness. Normal vision is blind.');
    await dark.click();
    assert.equal(await dark.getAttribute('aria-pressed'), 'true');
    await tab().getByText('Dark — normal vision is blind. Darkvision sees dimly within range. Truesight and Blindsight unaffected.').waitFor();
    assert.deepEqual(await playerReceives('ambient_light_changed', (p) => p?.ambientLight === 'dark'), { ambientLight: 'dark' });

    const fog = tab().getByRole('switch', { name: 'Player Fog of War' });
    assert.equal(await fog.getAttribute('aria-checked'), 'false');
    await fog.click();
    assert.deepEqual(await playerReceives('fow_changed', (p) => p?.enabled === true), { enabled: true });
    await page.waitForFunction(() => document.querySelector('.map-tab [role=switch]')?.getAttribute('aria-checked') === 'true');
    await fog.click();
    await playerReceives('fow_changed', (p) => p?.enabled === false);
    await page.waitForFunction(() => document.querySelector('.map-tab [role=switch]')?.getAttribute('aria-checked') === 'false');
    assert.deepEqual(errors, []);
  });

  it('renames and labels maps in place, regroups the library by floor, and deletes the current map', async () => {
    // Escape puts the old name back and sends nothing.
    const name = row('Crypt').getByRole('textbox', { name: 'Map name' });
    await name.fill('Never mind');
    await name.press('Escape');
    assert.equal(await name.inputValue(), 'Crypt');
    // Enter commits the trimmed name.
    await name.fill('  Crypt of Ash ');
    await name.press('Enter');
    await row('Crypt of Ash').waitFor();
    assert.deepEqual((await mapsOnServer()).map((m) => m.name).sort(), ['Crypt of Ash', 'Forest Clearing.final']);

    // Floors: the unlabelled group first, then by label.
    const floor = row('Crypt of Ash').getByRole('textbox', { name: 'Floor label' });
    assert.equal(await floor.getAttribute('placeholder'), 'Floor label (e.g. Ground)');
    await floor.fill('Upper');
    await floor.blur();
    await row('Crypt of Ash').getByText('Grid: 100px · Upper').waitFor();
    const order = async () =>
      library()
        .locator('h4, input[aria-label="Map name"]')
        .evaluateAll((nodes) => nodes.map((n) => (n.tagName === 'H4' ? `# ${n.textContent}` : n.value)));
    assert.deepEqual(await order(), ['Forest Clearing.final', '# Upper', 'Crypt of Ash']);
    const forestFloor = row('Forest Clearing.final').getByRole('textbox', { name: 'Floor label' });
    await forestFloor.fill('Ground');
    await forestFloor.press('Enter');
    await library().getByRole('heading', { name: 'Ground' }).waitFor();
    assert.deepEqual(await order(), ['# Ground', 'Forest Clearing.final', '# Upper', 'Crypt of Ash']);

    // A click on a row switches the table to its map.
    await row('Forest Clearing.final').locator('.map-tab-note').click();
    await row('Forest Clearing.final').getByText('Active').waitFor();
    await row('Crypt of Ash').click({ position: { x: 70, y: 48 } });
    await row('Crypt of Ash').getByText('Active').waitFor();

    // Deleting the current map asks, then leaves the table without a map.
    const crypt = (await mapsOnServer()).find((m) => m.name === 'Crypt of Ash');
    await row('Crypt of Ash').getByRole('button', { name: 'Delete map' }).click();
    await confirm('Delete this map? This cannot be undone.');
    await row('Crypt of Ash').waitFor({ state: 'detached' });
    assert.deepEqual((await mapsOnServer()).map((m) => m.name), ['Forest Clearing.final']);
    await playerReceives('map_changed', (p) => !p?.map && playerSaw.some((e) => e.event === 'map_changed' && e.payload?.map?.id === crypt.id));
    assert.equal(await library().getByText('Active').count(), 0);
    assert.deepEqual(await order(), ['# Ground', 'Forest Clearing.final']);
    assert.deepEqual(errors, []);
  });
});
