// Treasure, coins, handouts and whispers from the DM console in Chromium,
// against the real game server, with players on raw sockets recording what
// reaches them (and what does not).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';
import { changeMap, joinAsDm, createSession as newSession, openDmConsole, uploadMap } from './lib/session.mjs';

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

const createSession = async (name, dmPassword) => ({ ...(await newSession(backend.url, { name, dmPassword })), password: dmPassword });

/** A session showing a fresh map, as the Map tab leaves it. */
async function sessionWithMap(name) {
  const session = await createSession(name, 'hoard');
  const map = await uploadMap(backend.url, session, { name: 'Vault', width: 600, height: 400, fileName: 'map.png' });
  const dm = await joinAsDm(backend.url, session);
  await changeMap(dm, session, map);
  return { session, map, dm };
}

async function createCharacter(name) {
  const res = await fetch(`${backend.url}/api/creatures`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name, is_player_character: true, player_owner: name }),
  });
  assert.equal(res.status, 201, await res.clone().text());
  return res.json();
}

/** A player on a raw socket with a token on the current map (tied to their character when given). */
async function seatPlayer(session, name, creatureId = null) {
  const player = await joinOverSocket(backend.url, session.session_code, { role: 'player', name });
  player.socket.emit('create_player_token', { sessionId: session.id, playerName: name, creatureId });
  await player.next('player_token_ready');
  return player;
}

async function openConsole(session) {
  const { page, errors } = await browser.newPage();
  await openDmConsole(page, backend.url, session, session.password);
  await page.locator('[data-testid="map-stage"]').waitFor();
  return { page, errors };
}

const openTab = (page, name) => page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name }).click();

describe('treasure and coins', () => {
  it('sends one item, then the whole chest, then coins to a character; the server keeps them', async () => {
    const { session, dm } = await sessionWithMap('Dragon Heist');
    const aria = await createCharacter('Aria');
    const player = await seatPlayer(session, 'Aria', aria.id);
    const { page, errors } = await openConsole(session);
    await openTab(page, 'Treasure');
    await page.getByText('Add items to send to players.').waitFor();

    await page.getByRole('button', { name: '+ Add Item' }).click();
    const card = page.locator('.treasure-card').first();
    await card.getByLabel('Type').selectOption('weapon');
    await card.getByLabel('Name').fill('Flame Tongue');
    await card.getByPlaceholder('1d8+3').fill('2d6');
    await card.getByPlaceholder('Slashing').fill('Fire');
    // The only damage row cannot be removed.
    assert.equal(await card.getByRole('button', { name: 'Remove damage' }).count(), 0);
    await card.getByRole('radio', { name: 'Requires attunement' }).check();
    // Emptying the quantity to type another keeps the box empty meanwhile.
    const qty = card.getByLabel('Qty');
    await qty.press('Control+a');
    await qty.press('Backspace');
    assert.equal(await qty.inputValue(), '');
    await qty.pressSequentially('2');
    assert.equal(await qty.inputValue(), '2');
    await card.getByRole('button', { name: 'Send this item to a player' }).click();
    await card.getByRole('group', { name: 'Send to' }).getByRole('button', { name: /Aria/ }).click();
    const first = await player.next('treasure_received');
    assert.equal(first.creatureId, aria.id);
    assert.deepEqual(
      first.items.map((i) => [i.name, i.item_type, i.qty, i.damage_entries, i.attunement_required]),
      [['Flame Tongue', 'weapon', 2, [{ damage: '2d6', damage_type: 'Fire' }], true]],
    );
    // The recipient list closed; the item stays in the chest.
    assert.equal(await card.getByRole('group', { name: 'Send to' }).count(), 0);

    // A plugin fills the chest through the page interface.
    const added = await page.evaluate(() => window.__wyrmhold.treasure.addItems([{ qty: '3' }]));
    assert.equal(added, 1);
    await page.locator('.treasure-card').nth(1).waitFor();
    assert.equal(await page.locator('.treasure-card').nth(1).getByLabel('Name').inputValue(), 'Unnamed item');
    await page.getByRole('button', { name: /Send all to Aria/ }).click();
    const all = await player.next('treasure_received', (p) => p.items.length === 2);
    assert.deepEqual(
      all.items.map((i) => [i.name, i.qty]),
      [
        ['Flame Tongue', 2],
        ['Unnamed item', 3],
      ],
    );
    assert.ok(all.items.every((i) => typeof i.id === 'number'), 'the inventory numbers its items');

    // Coins: GP alone goes out as 5, 0, 0 and the fields empty.
    await page.getByLabel('GP').fill('5');
    await page.getByRole('button', { name: 'Send to Aria' }).click();
    await player.next('currency_received');
    assert.equal(await page.getByLabel('GP').inputValue(), '');
    const stored = await (await fetch(`${backend.url}/api/creatures/${aria.id}`)).json();
    assert.deepEqual([stored.currency_gp, stored.currency_sp, stored.currency_cp], [5, 0, 0]);
    const inventory = typeof stored.inventory === 'string' ? JSON.parse(stored.inventory) : stored.inventory;
    assert.deepEqual(
      inventory.map((i) => i.name),
      ['Flame Tongue', 'Flame Tongue', 'Unnamed item'],
    );

    // The chest survives a tab switch, and the page interface reads it.
    await openTab(page, 'Session');
    await openTab(page, 'Treasure');
    assert.deepEqual(
      await page.evaluate(() => window.__wyrmhold.treasure.getList().map((i) => i.name)),
      ['Flame Tongue', 'Unnamed item'],
    );

    // Export the ticked items, then read the file back in; a file with no loot is refused.
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Export Treasure' });
    await dialog.getByText('2 of 2 selected').waitFor();
    await dialog.getByRole('checkbox').first().uncheck();
    await dialog.getByText('1 of 2 selected').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Export (1)' }).click()]);
    assert.match(download.suggestedFilename(), /^treasure-export-\d{4}-\d{2}-\d{2}\.json$/);
    const file = await readFile(await download.path(), 'utf8');
    const exported = JSON.parse(file);
    assert.equal(exported.version, 1);
    assert.deepEqual(
      exported.loot.map((i) => [i.name, i.qty, 'id' in i]),
      [['Unnamed item', 3, false]],
    );
    assert.ok(file.includes('\n  "loot"'), 'pretty-printed');
    const picker = page.getByLabel('Import treasure');
    await picker.setInputFiles({ name: 'loot.json', mimeType: 'application/json', buffer: Buffer.from(file) });
    await page.locator('.treasure-card').nth(2).waitFor();
    const alerted = page.waitForEvent('dialog');
    await picker.setInputFiles({ name: 'empty.json', mimeType: 'application/json', buffer: Buffer.from('{"loot":[]}') });
    const alert = await alerted;
    assert.equal(alert.message(), 'No loot items found in file.');
    await alert.dismiss();
    assert.equal(await page.locator('.treasure-card').count(), 3);
    await page.getByRole('button', { name: 'Clear treasure list' }).click();
    await page.getByText('Add items to send to players.').waitFor();
    assert.deepEqual(errors, []);
    player.socket.disconnect();
    dm.socket.disconnect();
    await page.close();
  });
});

describe('handouts', () => {
  it('a handout for one player reaches only that player; one for all reaches both', async () => {
    const { session, dm } = await sessionWithMap('Curse of Strahd');
    const ireena = await seatPlayer(session, 'Ireena');
    const ismark = await seatPlayer(session, 'Ismark');
    const { page, errors } = await openConsole(session);
    await openTab(page, 'Handouts');
    const toIreena = page.getByRole('button', { name: 'Send only to Ireena' });
    assert.equal(await toIreena.isDisabled(), true, 'nothing to send yet');
    // A picture alone is a handout.
    await page.getByLabel('Image URL (optional)').fill('/uploads/letter.png');
    await page.getByLabel('Title (e.g. Letter from the Baron)').fill('A letter from Barovia');
    await page.getByLabel('Body — text the players will read').fill('Come quickly.\nThe burgomaster is dead.');
    await toIreena.click();
    const received = await ireena.next('handout_received');
    assert.deepEqual([received.title, received.body, received.imageUrl], ['A letter from Barovia', 'Come quickly.\nThe burgomaster is dead.', '/uploads/letter.png']);

    await page.getByRole('button', { name: 'Send to all players' }).click();
    await ismark.next('handout_received');
    await ireena.next('handout_received', () => ireena.events.filter((e) => e.event === 'handout_received').length === 2);
    // The one for all is the first and only handout Ismark ever saw.
    assert.equal(ismark.events.filter((e) => e.event === 'handout_received').length, 1);
    // Sending leaves the fields as they were; Clear empties them.
    assert.equal(await page.getByLabel('Title (e.g. Letter from the Baron)').inputValue(), 'A letter from Barovia');
    await page.getByRole('button', { name: 'Clear' }).click();
    assert.equal(await page.getByLabel('Title (e.g. Letter from the Baron)').inputValue(), '');
    assert.deepEqual(errors, []);
    for (const s of [ireena, ismark, dm]) s.socket.disconnect();
    await page.close();
  });
});

describe('whispers', () => {
  it('a whisper to a player who just left is queued, said so, and arrives at their next join', async () => {
    const session = await createSession('Storm King', 'hekaton');
    const watcher = await joinAsDm(backend.url, session);
    const { page, errors } = await browser.newPage();
    // A slow network: what the server says to the console can be held back for a moment.
    let hold = false;
    let heard = false;
    const held = [];
    let release = () => {};
    let heldWhisperSent;
    const whisperSentHeld = new Promise((resolve) => (heldWhisperSent = resolve));
    await page.routeWebSocket(/socket\.io/, (ws) => {
      const server = ws.connectToServer();
      ws.onMessage((m) => server.send(m));
      server.onMessage((m) => {
        heard = true;
        if (!hold) return ws.send(m);
        held.push(m);
        if (String(m).includes('"whisper_sent"')) heldWhisperSent();
      });
      release = () => {
        hold = false;
        for (const m of held.splice(0)) ws.send(m);
      };
    });
    await openDmConsole(page, backend.url, session, session.password);
    await page.locator('[data-testid="map-stage"]').waitFor();

    const harshnag = await joinOverSocket(backend.url, session.session_code, { role: 'player', name: 'Harshnag' });
    await openTab(page, 'Session');
    const row = page.locator('.session-user[data-user="Harshnag"]');
    await row.getByRole('button', { name: 'Whisper privately to Harshnag' }).click();
    const box = row.getByRole('textbox', { name: 'Whisper' });
    await box.fill('The oracle lies.');
    assert.ok(heard, 'the console talks over the routed socket');

    // The player leaves before the console hears of it.
    hold = true;
    harshnag.socket.disconnect();
    await watcher.next('users_updated', (p) => !p.users.some((u) => u.name === 'Harshnag'));
    await box.press('Enter');
    await whisperSentHeld;
    release();
    await page.getByRole('button', { name: /Whisper queued — Harshnag offline/ }).waitFor();
    assert.match(await page.locator('.dm-whisper-toast').textContent(), /The oracle lies\./);

    const back = await joinOverSocket(backend.url, session.session_code, { role: 'player', name: 'Harshnag' });
    assert.equal((await back.next('whisper_received')).message, 'The oracle lies.');
    assert.deepEqual(errors, []);
    back.socket.disconnect();
    watcher.socket.disconnect();
    await page.close();
  });
});
