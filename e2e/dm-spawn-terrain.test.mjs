// Several maps at once, terrain and DM markers, in Chromium against the real
// game server: the DM sends one player's token to another map at a named
// spawn point while a second player stays put, stamps terrain from the
// library that survives a reload, and keeps markers from every player.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { png } from '../backend/test/image-fixtures.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket as joinGame } from './lib/game-socket.mjs';
import { handOverDmPasswordOnLoad, uploadMap as postMap } from './lib/session.mjs';

const DM_PASSWORD = 'underdark';
const GRID = 50;
const MAP = { width: 1000, height: 800 };

let backend;
let browser;
let session;
/** The DM's cookie, for the test's own requests. */
let cookie;
let page;
let errors;
let tablet;
let mira;
let bram;
let tavern;
let cellar;

/** A real socket.io client joined to the test's session. */
const joinOverSocket = (join, headers) => joinGame(backend.url, session.session_code, join, headers);

const uploadMap = (name) => postMap(backend.url, { id: session.id, cookie }, { name, width: MAP.width, height: MAP.height, gridSize: GRID });

/** A map's state bundle as a player (no cookie) or the DM sees it. */
async function mapState(mapId, asDm = false) {
  const res = await fetch(`${backend.url}/api/maps/${mapId}/state?session_id=${session.id}`, asDm ? { headers: { cookie } } : {});
  assert.equal(res.status, 200);
  return res.json();
}

async function playerWithToken(name) {
  const player = await joinOverSocket({ role: 'player', name });
  player.socket.emit('create_player_token', { sessionId: session.id, playerName: name, maxHp: 20, size: 'medium' });
  player.tokenId = (await player.next('player_token_ready')).tokenId;
  return player;
}

/** The stage's camera as the console fitted the map: 90 % of the stage, centred. */
let stage;
async function measureStage() {
  const box = await page.locator('[data-testid="map-stage"]').boundingBox();
  const scale = Math.min((0.9 * box.width) / MAP.width, (0.9 * box.height) / MAP.height);
  stage = { x: box.x + (box.width - MAP.width * scale) / 2, y: box.y + (box.height - MAP.height * scale) / 2, scale };
}
/** The screen point of a map position given in cells. */
const at = (col, row) => ({ x: stage.x + col * GRID * stage.scale, y: stage.y + row * GRID * stage.scale });

async function openConsole() {
  await page.goto(`${backend.url}/dm?code=${session.session_code}`);
  await page.locator('[data-testid="map-stage"]').waitFor();
  await page.waitForFunction((id) => window.__wyrmhold?.dm?.get().session?.map_id === id, tavern.id);
  // The fit happens once the picture is in.
  await page.waitForFunction(() => document.querySelector('[data-testid="map-stage"] canvas') !== null);
  // The map picture has arrived (the fit waits for it); then one more moment for the fit itself.
  await page.waitForLoadState('networkidle');
  await page.waitForTimeout(300);
  await measureStage();
}

/** Placing closes the side panel; this opens it again. */
async function openPanel() {
  const open = page.getByRole('button', { name: '◀ Panel' });
  if ((await open.count()) > 0) await open.click();
}

const sidePanelTab = (name) => page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name, exact: true });

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
  // Created through the browser's own requests, so the page holds the DM cookie that uploads need.
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Out of the Abyss', dmPassword: DM_PASSWORD } });
  assert.equal(created.status(), 201);
  session = await created.json();
  cookie = (await browser.context.cookies(backend.url)).map((c) => `${c.name}=${c.value}`).join('; ');

  tavern = await uploadMap('Tavern');
  cellar = await uploadMap('Cellar');
  tablet = await joinOverSocket({ role: 'dm', name: 'Game Master' }, { cookie });
  tablet.socket.emit('change_map', { sessionId: session.id, mapId: tavern.id });
  await tablet.next('map_changed', (p) => p?.map?.id === tavern.id);
  // A named spawn point at the foot of the cellar stairs.
  tablet.socket.emit('add_spawn_point', { mapId: cellar.id, label: 'Cellar Stairs', gridCol: 6, gridRow: 4, shapePoints: [] });
  await tablet.next('spawn_point_added', (p) => p?.spawnPoint?.label === 'Cellar Stairs');

  mira = await playerWithToken('Mira');
  bram = await playerWithToken('Bram');
  tablet.socket.emit('move_token', { tokenId: mira.tokenId, gridCol: 2, gridRow: 2 });
  tablet.socket.emit('move_token', { tokenId: bram.tokenId, gridCol: 8, gridRow: 12 });
  await bram.next('token_moved', (p) => p?.tokenId === bram.tokenId);

  ({ page, errors } = await browser.newPage());
  await handOverDmPasswordOnLoad(page, session.session_code, DM_PASSWORD);
  await openConsole();
});

after(async () => {
  for (const client of [tablet, mira, bram]) client?.socket.disconnect();
  await browser?.close();
  await backend?.stop();
});

describe('DM console, spawn points and several maps', () => {
  it('a polygon drawn with the named-spawn tool is named in its dialog and listed in the Map tab', async () => {
    await page.locator('[data-group="spawn"]').click();
    await page.locator('[data-flyout="spawn"] [data-tool="spawn-named"]').click();
    await page.getByText('Click to place vertices · Enter to finish · Esc to cancel').waitFor();
    for (const [col, row] of [
      [14, 2],
      [18, 2],
      [18, 4],
    ]) {
      const p = at(col, row);
      await page.mouse.click(p.x, p.y);
    }
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Name this spawn point' });
    await dialog.waitFor();
    const save = dialog.getByRole('button', { name: 'Save' });
    assert.equal(await save.isDisabled(), true, 'a blank name cannot be saved');
    await dialog.getByPlaceholder('e.g. Front Entrance').fill('  Front Gate ');
    await save.click();
    const added = await tablet.next('spawn_point_added', (p) => p?.spawnPoint?.label === 'Front Gate');
    // Anchored at the mean of its vertices.
    assert.ok(Math.abs(added.spawnPoint.grid_col - 50 / 3) < 0.1, JSON.stringify(added));
    assert.ok(Math.abs(added.spawnPoint.grid_row - 8 / 3) < 0.1, JSON.stringify(added));
    assert.equal(added.spawnPoint.shape_points.length, 3);
    await page.getByRole('button', { name: 'Stop drawing' }).click();

    const section = page.locator('section').filter({ has: page.getByRole('heading', { name: 'Named Spawn Points' }) });
    await section.getByText('3-vertex polygon · drag glyph to relocate').waitFor();
    assert.equal(await section.getByRole('textbox', { name: 'Spawn point label' }).inputValue(), 'Front Gate');
    // A label edit is sent when the field is left: trimmed, and only when it changed.
    const label = section.getByRole('textbox', { name: 'Spawn point label' });
    await label.fill(' North Gate ');
    await label.press('Enter');
    const renamed = await tablet.next('spawn_point_updated', (p) => p?.spawnPoint?.label === 'North Gate');
    assert.equal(renamed.spawnPoint.id, added.spawnPoint.id);
    // New player tokens can be staged on another map.
    await page.getByRole('combobox', { name: 'Default Spawn Map' }).selectOption({ label: 'Cellar' });
    assert.equal((await tablet.next('spawn_map_changed')).spawnMapId, cellar.id);
    await page.getByRole('combobox', { name: 'Default Spawn Map' }).selectOption({ label: '— Use current map —' });
    await tablet.next('spawn_map_changed', (p) => p?.spawnMapId == null);
    // Spawn points are the DM's: no player heard of this one.
    for (const player of [mira, bram]) assert.equal(player.events.filter((e) => e.event.startsWith('spawn_point')).length, 0);
  });

  it('sends a player’s token to the second map at a named spawn point while the other player stays on the first', async () => {
    const token = at(2.5, 2.5);
    await page.mouse.click(token.x, token.y, { button: 'right' });
    const menu = page.getByRole('menu', { name: 'Token' });
    await menu.waitFor();
    assert.equal(await menu.locator('.dm-context-header').textContent(), 'Mira');
    await menu.getByRole('menuitem', { name: 'Send to map' }).hover();
    const targets = page.getByRole('menu', { name: 'Send to map' });
    // The Tavern is listed (it has a named point) as well as the Cellar.
    assert.deepEqual(await targets.locator(':scope > .dm-context-entry > [role=menuitem]').allTextContents(), ['Tavern▸', 'Cellar▸']);
    await targets.getByRole('menuitem', { name: 'Cellar' }).hover();
    const points = page.getByRole('menu', { name: 'Spawn points of Cellar' });
    assert.deepEqual(await points.getByRole('menuitem').allTextContents(), ['Default spawn', 'Cellar Stairs']);
    await points.getByRole('menuitem', { name: 'Cellar Stairs' }).click();
    await menu.waitFor({ state: 'detached' });

    // Mira's own connection hears that her token went to the Cellar, at the stairs …
    const moved = await mira.next('token_map_changed', (p) => p?.tokenId === mira.tokenId);
    assert.deepEqual(
      { toMapId: moved.toMapId, fromMapId: moved.fromMapId, gridCol: moved.gridCol, gridRow: moved.gridRow },
      { toMapId: cellar.id, fromMapId: tavern.id, gridCol: 6, gridRow: 4 },
    );
    // … and the Cellar, loaded as her page loads it, holds her token there.
    const cellarState = await mapState(cellar.id);
    const there = cellarState.tokens.find((t) => t.id === mira.tokenId);
    assert.deepEqual([there?.grid_col, there?.grid_row], [6, 4]);
    // Bram was not moved: no map change for him, and his token is still in the Tavern without Mira's.
    assert.equal(bram.events.filter((e) => e.event === 'map_changed').length, 0);
    const tavernState = await mapState(tavern.id);
    assert.deepEqual(
      tavernState.tokens.filter((t) => t.is_player).map((t) => t.id),
      [bram.tokenId],
    );
    assert.deepEqual(errors, []);
  });

  it('pins a player to a map from Split the Party and clears it again', async () => {
    await openPanel();
    await sidePanelTab('Session').click();
    const split = page.locator('#split_the_party');
    await split.locator('summary').click();
    await split.getByRole('combobox', { name: 'Map for Bram' }).selectOption({ label: 'Cellar' });
    const pinned = await bram.next('player_map_override_changed', (p) => p?.playerName === 'Bram');
    assert.equal(pinned.mapId, cellar.id);
    await split.locator('summary').getByText('Split the Party — 1 routed').waitFor();
    await split.getByRole('button', { name: 'Clear all (1)' }).click();
    await bram.next('player_map_overrides_cleared');
    await split.locator('summary').getByText('Split the Party', { exact: true }).waitFor();
  });
});

describe('DM console, terrain and markers', () => {
  /** Uploads a piece through the New Terrain Piece dialog; answers the piece the server made. */
  async function createPiece(fileName, width, height, want) {
    await page.getByRole('button', { name: '+ Create' }).click();
    const dialog = page.getByRole('dialog', { name: 'New Terrain Piece' });
    await dialog.locator('input[type=file]').setInputFiles({ name: fileName, mimeType: 'image/png', buffer: png(width, height, [120, 120, 130]) });
    await dialog.getByLabel('Name').and(page.locator(`[value="${want.name}"]`)).waitFor();
    // Sized from the picture: its long side gets four squares.
    await page.waitForFunction(
      ([w, h]) => {
        const inputs = [...document.querySelectorAll('[role=dialog] input[type=number]')];
        return inputs.length === 2 && inputs[0].value === w && inputs[1].value === h;
      },
      [String(want.w), String(want.h)],
    );
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    const library = await (await fetch(`${backend.url}/api/terrain/library`)).json();
    const piece = library.find((p) => p.name === want.name);
    assert.deepEqual([piece?.default_w, piece?.default_h], [want.w, want.h]);
    return piece;
  }

  async function placePiece(name, col, row) {
    await openPanel();
    await sidePanelTab('Terrain').click();
    await page.locator('.terrain-card').getByRole('button', { name, exact: true }).click();
    await page.getByText(`Click map to place ${name}`).waitFor();
    const p = at(col, row);
    await page.mouse.click(p.x, p.y);
    return (await tablet.next('terrain_added', (t) => !placed.some((id) => id === t?.terrain?.id))).terrain;
  }
  const placed = [];

  /** Right-clicks the map at a cell position; the menu opens once the page's copy holds the piece (it may trail the tablet's). */
  async function menuAt(col, row) {
    const p = at(col, row);
    const menu = page.getByRole('menu', { name: 'Terrain' });
    for (let attempt = 0; ; attempt++) {
      await page.mouse.click(p.x, p.y, { button: 'right' });
      try {
        await menu.waitFor({ timeout: 1000 });
        return menu;
      } catch (err) {
        if (attempt === 4) throw err;
      }
    }
  }

  it('uploads pieces, places, rotates, grows and layers them, and all of it survives a reload', async () => {
    await sidePanelTab('Terrain').click();
    await page.getByText('No terrain pieces yet.').waitFor();
    await createPiece('crumbling-pillar.png', 1600, 400, { name: 'Crumbling Pillar', w: 4, h: 1 });
    await createPiece('old_oak.png', 300, 600, { name: 'Old Oak', w: 2, h: 4 });
    assert.deepEqual(await page.locator('.terrain-card .terrain-size').allTextContents(), ['4×1', '2×4']);

    // The pillar centred on (6, 5), turned upright and grown; the oak below it, overlapping its foot.
    const pillar = await placePiece('Crumbling Pillar', 6, 5);
    placed.push(pillar.id);
    // Centred where the map was clicked (to within the test's reading of the camera), at the library size.
    assert.ok(Math.abs(pillar.grid_col - 4) < 0.05 && Math.abs(pillar.grid_row - 4.5) < 0.05, JSON.stringify(pillar));
    assert.deepEqual([pillar.width, pillar.height], [4, 1]);
    let menu = await menuAt(6, 5);
    assert.equal(await menu.locator('.dm-context-header').textContent(), 'Crumbling Pillar');
    assert.deepEqual(await menu.getByRole('menuitem').allTextContents(), ['Shrink ×0.85', 'Grow ×1.18', 'Rotate 90°', 'Delete']);
    await menu.getByRole('menuitem', { name: 'Rotate 90°' }).click();
    assert.equal((await tablet.next('terrain_updated', (p) => p?.terrain?.rotation === 90)).terrain.id, pillar.id);
    menu = await menuAt(6, 5);
    await menu.getByRole('menuitem', { name: 'Grow ×1.18' }).click();
    await tablet.next('terrain_updated', (p) => p?.terrain?.id === pillar.id && Math.abs(p.terrain.width - 4.72) < 1e-9);
    const oak = await placePiece('Old Oak', 6, 8);
    placed.push(oak.id);

    // Upright, the pillar now reaches from row 2.6 to 7.4: its head is its own, its foot lies under the oak.
    await page.reload();
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.waitForFunction((id) => window.__wyrmhold?.dm?.get().session?.map_id === id, tavern.id);
    await page.waitForLoadState('networkidle');
    await page.waitForTimeout(500);
    await measureStage();
    // What the server kept, as a DM connection joining now receives it.
    const fresh = await joinOverSocket({ role: 'dm', name: 'Game Master' }, { cookie });
    const { state } = fresh.events.find((e) => e.event === 'session_joined').payload;
    fresh.socket.disconnect();
    assert.deepEqual(
      state.terrain.map((t) => [t.id, t.rotation, Math.round(t.width * 100) / 100, Math.round(t.height * 100) / 100]),
      [
        [pillar.id, 90, 4.72, 1.18],
        [oak.id, 0, 2, 4],
      ],
    );
    for (const [col, row, name] of [
      [6, 3.5, 'Crumbling Pillar'],
      [6, 6.8, 'Old Oak'],
      [6, 9, 'Old Oak'],
    ]) {
      menu = await menuAt(col, row);
      assert.equal(await menu.locator('.dm-context-header').textContent(), name, `at ${col}, ${row}`);
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
    }
    // Players saw the pieces arrive, never any marker.
    await bram.next('terrain_added', (p) => p?.terrain?.id === oak.id);
    assert.deepEqual(errors, []);
  });

  it('paints wall polygons over a piece, saves them, and carries the library out and back in as a file', async () => {
    await openPanel();
    await sidePanelTab('Terrain').click();
    const card = page.locator('.terrain-card').filter({ has: page.getByRole('button', { name: 'Old Oak', exact: true }) });
    await card.getByRole('button', { name: 'Edit' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit “Old Oak”' });
    await edit.getByText('0 polygons').waitFor();
    await edit.getByRole('button', { name: 'Edit walls…' }).click();
    const painter = page.getByRole('dialog', { name: 'Edit walls — Old Oak' });
    const surface = painter.getByTestId('wall-painter');
    // The box keeps the artwork's 1 : 2 shape once it has loaded.
    await page.waitForFunction(() => document.querySelector('[data-testid="wall-painter"]')?.getBoundingClientRect().width === 240);
    const box = await surface.boundingBox();
    const click = (fx, fy) => page.mouse.click(box.x + fx * box.width, box.y + fy * box.height);
    await click(0.25, 0.5);
    await click(0.75, 0.5);
    // Two vertices are no polygon: Enter leaves the draft alone.
    await page.keyboard.press('Enter');
    await painter.getByText('0 polygons · 2-vertex draft').waitFor();
    await click(0.5, 0.9);
    await page.keyboard.press('Enter');
    await painter.getByText('1 polygon', { exact: true }).waitFor();
    await painter.getByRole('button', { name: 'Save walls' }).click();
    await edit.getByText('1 polygon', { exact: true }).waitFor();
    await edit.getByLabel('Hidden until revealed').check();
    await edit.getByRole('button', { name: 'Save' }).click();
    await edit.waitFor({ state: 'detached' });
    await card.getByTitle('1 wall polygon').waitFor();
    const library = await (await fetch(`${backend.url}/api/terrain/library`)).json();
    const walls = library.find((p) => p.name === 'Old Oak').custom_walls;
    assert.equal(walls.length, 1);
    const near = (a, b) => Math.abs(a - b) < 0.02;
    assert.ok(
      [
        [0.25, 0.5],
        [0.75, 0.5],
        [0.5, 0.9],
      ].every(([col, row], i) => near(walls[0][i].col, col) && near(walls[0][i].row, row)),
      JSON.stringify(walls),
    );

    // Placed now, the oak starts hidden from players; its menu reveals it and hides it again.
    await card.getByTitle('Hidden by default').waitFor();
    const secret = await placePiece('Old Oak', 15, 11);
    placed.push(secret.id);
    assert.equal(secret.hide_until_revealed, true);
    let menu = await menuAt(15, 11);
    assert.deepEqual(await menu.getByRole('menuitem').allTextContents(), ['Shrink ×0.85', 'Grow ×1.18', 'Rotate 90°', 'Reveal to players', 'Delete']);
    await menu.getByRole('menuitem', { name: 'Reveal to players' }).click();
    await tablet.next('terrain_updated', (p) => p?.terrain?.id === secret.id && p.terrain.is_revealed === true);
    menu = await menuAt(15, 11);
    await menu.getByRole('menuitem', { name: 'Hide from players' }).waitFor();
    await menu.getByRole('menuitem', { name: 'Delete' }).click();
    await tablet.next('terrain_removed', (p) => p?.id === secret.id);
    await openPanel();
    await sidePanelTab('Terrain').click();

    // Export, then the same file imported again: every piece comes back as a new one.
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export' }).click()]);
    assert.equal(download.suggestedFilename(), 'terrain-library.json');
    const file = await download.path();
    await page.getByLabel('Import terrain library').setInputFiles(file);
    await page.waitForFunction(() => document.querySelectorAll('.terrain-card').length === 4);
    assert.deepEqual(await page.locator('.terrain-card .terrain-name').allTextContents(), ['Crumbling Pillar', 'Old Oak', 'Crumbling Pillar', 'Old Oak']);
    // A file with no pieces in it adds nothing and says so; a file that is no export fails with the server's reason.
    const importer = page.getByLabel('Import terrain library');
    await importer.setInputFiles({ name: 'empty.json', mimeType: 'application/json', buffer: Buffer.from('{"terrain": []}') });
    await page.getByText('Nothing imported — JSON had no valid terrain entries.').waitFor();
    await importer.setInputFiles({ name: 'notes.json', mimeType: 'application/json', buffer: Buffer.from('{"pieces": 3}') });
    await page.getByText('Import failed: The file is not a terrain library export (no "terrain" list)').waitFor();
    assert.equal(await page.locator('.terrain-card').count(), 4);
    assert.equal(await importer.inputValue(), '', 'the picker is reset');
    // The refused request is the page's only complaint.
    assert.deepEqual(errors.splice(0), ['Failed to load resource: the server responded with a status of 400 (Bad Request)']);
  });

  it('a DM marker is placed, edited and deleted without a player ever receiving it', async () => {
    await openPanel();
    await sidePanelTab('Markers').click();
    await page.getByText('No markers placed. Select a type above then click on the map.').waitFor();
    await page.locator('.markers-palette').getByRole('button', { name: 'Trap' }).click();
    await page.getByText('Click map to place Trap marker').waitFor();
    const p = at(15.5, 12.5);
    await page.mouse.click(p.x, p.y);
    const added = await tablet.next('dm_marker_added');
    assert.equal(added.marker.marker_type, 'trap');
    assert.equal(added.marker.label, 'Trap');

    await openPanel();
    await sidePanelTab('Markers').click();
    await page.getByRole('heading', { name: 'Placed Markers (1)' }).waitFor();
    await page.locator('.markers-row').getByRole('button', { name: /Trap/ }).click();
    const editor = page.getByRole('dialog');
    await editor.getByLabel('Label').fill('Spiked Pit');
    await editor.getByLabel('Notes').fill('DC 15 Perception; 2d10 piercing');
    await editor.getByRole('button', { name: 'Save' }).click();
    await tablet.next('dm_marker_updated', (m) => m?.marker?.label === 'Spiked Pit');
    await page.locator('.markers-row').getByText('DC 15 Perception; 2d10 piercing').waitFor();
    await page.locator('.markers-row').getByRole('button', { name: 'Delete marker' }).click();
    await tablet.next('dm_marker_removed');
    await page.getByText('No markers placed. Select a type above then click on the map.').waitFor();

    // The players' connections carried none of it, nor does a player's map state.
    for (const player of [mira, bram]) {
      const traffic = JSON.stringify(player.events);
      assert.equal(player.events.filter((e) => e.event.includes('marker')).length, 0, traffic.slice(0, 500));
      assert.ok(!traffic.includes('Spiked Pit') && !traffic.includes('DC 15'), 'no marker text reached a player');
    }
    assert.deepEqual((await mapState(tavern.id)).dmMarkers ?? [], []);
    assert.deepEqual(errors, []);
  });
});
