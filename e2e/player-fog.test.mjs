// What a player sees on a phone (390 × 844, touch) in the real player console
// against the real game server: a goblin behind a wall stays under fog (read
// from the screen's pixels) and cannot be found by touch, a long press on it
// says the wall is why, and the initiative strip follows the DM's turns.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';
import { luma, screenshotPixels } from './lib/pixels.mjs';
import { createSession, uploadMap } from './lib/session.mjs';

const PHONE = { width: 390, height: 844 };
const FLOOR = [150, 170, 110];
const CELL = 50;

let backend;
let browser;
let session;
let dm;
let map;
let goblin;

const lumaAt = async (page, points) => (await screenshotPixels(page, points.map(({ x, y }) => [x, y]))).map(luma);

/** A finger resting on one spot for `ms`, then lifted. */
async function longPress(page, { x, y }, ms = 800) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: PHONE, hasTouch: true });
  session = await createSession(backend.url, { name: 'Wave Echo Cave', dmPassword: 'lantern' });
  map = await uploadMap(backend.url, session, { name: 'Cave', rgb: FLOOR, gridSize: CELL });

  dm = await joinOverSocket(backend.url, session.session_code, { role: 'dm', name: 'Game Master', dmPassword: 'lantern' });
  dm.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
  await dm.next('map_changed');
  // The player arrives at cell (4, 3); a wall runs the map's height one and a half cells east of them.
  dm.socket.emit('set_spawn_point', { mapId: map.id, col: 4, row: 3 });
  await dm.next('spawn_point_set');
  dm.socket.emit('add_wall', { mapId: map.id, type: 'line', points: [300, 0, 300, 800] });
  await dm.next('wall_added');
  dm.socket.emit('toggle_fow', { sessionId: session.id });
  await dm.next('fow_changed');
  const created = await fetch(`${backend.url}/api/creatures`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', cookie: session.cookie },
    body: JSON.stringify({ name: 'Goblin', hit_points: '7', armor_class: '15' }),
  });
  assert.equal(created.status, 201, await created.clone().text());
  const creature = await created.json();
  dm.socket.emit('add_token', { sessionId: session.id, mapId: map.id, creatureId: creature.id, gridCol: 7, gridRow: 3 });
  goblin = (await dm.next('token_added', (p) => p.token.name === 'Goblin')).token;
});

after(async () => {
  dm?.socket.disconnect();
  await browser?.close();
  await backend?.stop();
});

describe('the player console’s fog on a phone', () => {
  it('hides the goblin behind the wall, says the wall is why, and follows the turns', async () => {
    const { page, errors } = await browser.newPage();
    await page.goto(`${backend.url}/play?code=${session.session_code}&name=Sildar`);
    const own = (await dm.next('token_added', (p) => p.token.player_name === 'Sildar')).token;
    await page.waitForFunction((id) => window.__wyrmhold?.player?.getTokenId() === id, own.id);
    await page.locator('canvas[data-overlay="fog"]').waitFor({ state: 'attached' });

    // The map is centred on the player's token: cells east of it lie a cell's width apart on screen.
    const box = await page.locator('[data-testid="map-stage"]').boundingBox();
    const middle = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const at = (dc, dr) => ({ x: middle.x + dc * CELL, y: middle.y + dr * CELL });
    const goblinSpot = at(goblin.grid_col - own.grid_col, 0);
    const ownSide = at(-2, -2);
    let seen;
    for (let i = 0; i < 40; i++) {
      seen = await lumaAt(page, [goblinSpot, ownSide]);
      if (seen[1] > 100 && seen[0] < 12) break;
      await page.waitForTimeout(100);
    }
    assert.ok(seen[1] > 100, `the floor on the player's side of the wall is lit: ${seen[1]}`);
    assert.ok(seen[0] < 12, `the goblin's cell is under fog: ${seen[0]}`);

    // A long press right on the hidden goblin finds no token there (the fog hides it, so a press
    // must not give it away) and says why the spot is dark, in one line.
    await longPress(page, goblinSpot);
    const notice = page.getByRole('status').filter({ hasText: 'wall' });
    await notice.waitFor();
    assert.equal((await notice.textContent()).trim(), 'A wall blocks your line of sight.');
    // A tap anywhere puts it away.
    await page.touchscreen.tap(ownSide.x, ownSide.y);
    await notice.waitFor({ state: 'detached' });

    // Combat: the strip lists both, and the current turn follows the DM's next turn.
    dm.socket.emit('update_token_initiative', { tokenId: own.id, initiative: 18 });
    dm.socket.emit('update_token_initiative', { tokenId: goblin.id, initiative: 12 });
    dm.socket.emit('set_combat', { sessionId: session.id, active: true, tokenIds: [own.id, goblin.id] });
    const strip = page.getByRole('navigation', { name: 'Initiative order' });
    await strip.getByText('Goblin').waitFor();
    const current = () => strip.locator('[aria-current="true"]').textContent();
    await page.waitForFunction(() => document.querySelector('[aria-current="true"]')?.textContent?.includes('Sildar'));
    assert.match(await current(), /Sildar/);
    dm.socket.emit('next_combat_turn', { sessionId: session.id, currentTurn: 1 });
    await page.waitForFunction(() => document.querySelector('[aria-current="true"]')?.textContent?.includes('Goblin'));
    dm.socket.emit('next_combat_turn', { sessionId: session.id, currentTurn: 2 });
    await page.waitForFunction(() => document.querySelector('[aria-current="true"]')?.textContent?.includes('Sildar'));

    // The goblin is still hidden after all of it (the strip pushed the stage down by its height).
    const shift = (await page.locator('[data-testid="map-stage"]').boundingBox()).y - box.y;
    const [after] = await lumaAt(page, [{ x: goblinSpot.x, y: goblinSpot.y + shift }]);
    assert.ok(after < 12, `the goblin's cell is still under fog: ${after}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
