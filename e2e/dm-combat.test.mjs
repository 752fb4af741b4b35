// The combat tracker in Chromium against the real game server: three monsters
// and two player characters, initiative rolled by the server, a combat
// started from the dialog, damage typed into the turn order (a concentrating
// character is asked for its save), a bad expression that changes nothing,
// and turns stepped from the keyboard while the players follow and the DM's
// stage rings the current token.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { png } from '../backend/test/image-fixtures.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';

const GRID = 50;
const MAP = { width: 1000, height: 800 };
const PASSWORD = 'wyvern';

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

async function createSession() {
  const res = await fetch(`${backend.url}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Goblin Ambush', dmPassword: PASSWORD }),
  });
  assert.equal(res.status, 201);
  const cookie = res.headers
    .getSetCookie()
    .map((c) => c.split(';')[0])
    .join('; ');
  return { ...(await res.json()), cookie };
}

async function uploadMap(session) {
  const form = new FormData();
  form.append('image', new Blob([png(MAP.width, MAP.height, [70, 90, 70])], { type: 'image/png' }), 'glade.png');
  form.append('name', 'Glade');
  form.append('grid_size', String(GRID));
  form.append('session_id', String(session.id));
  const res = await fetch(`${backend.url}/api/maps`, { method: 'POST', body: form, headers: { cookie: session.cookie } });
  assert.equal(res.status, 201, await res.clone().text());
  return res.json();
}

async function createCreature(session, fields) {
  const res = await fetch(`${backend.url}/api/creatures`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', cookie: session.cookie },
    body: JSON.stringify(fields),
  });
  assert.equal(res.status, 201, await res.clone().text());
  return res.json();
}

/** The current map's tokens as the server holds them, read over HTTP with the DM's cookie. */
async function storedTokens(session, mapId) {
  const res = await fetch(`${backend.url}/api/maps/${mapId}/state?session_id=${session.id}`, { headers: { cookie: session.cookie } });
  assert.equal(res.status, 200);
  return (await res.json()).tokens;
}

/** Centroids (CSS px inside the stage) of the pixels drawn in the current-turn ring's colour. */
function ringCentroid(page) {
  return page.evaluate(() => {
    const host = document.querySelector('[data-testid="map-stage"]');
    const box = host.getBoundingClientRect();
    let sx = 0;
    let sy = 0;
    let n = 0;
    for (const canvas of host.querySelectorAll('canvas')) {
      const rect = canvas.getBoundingClientRect();
      const ratio = canvas.width / rect.width;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < data.length; i += 4) {
        // #22d3ee, allowing for antialiasing.
        if (Math.abs(data[i] - 34) < 24 && Math.abs(data[i + 1] - 211) < 24 && Math.abs(data[i + 2] - 238) < 24 && data[i + 3] > 200) {
          const p = i / 4;
          sx += (p % canvas.width) / ratio + rect.left - box.left;
          sy += Math.floor(p / canvas.width) / ratio + rect.top - box.top;
          n++;
        }
      }
    }
    return n === 0 ? null : { x: sx / n, y: sy / n, n, width: box.width, height: box.height };
  });
}

/** Where a medium token's centre is drawn once the stage has fitted the map (90 % of the box, centred). */
function screenCentre(token, stage) {
  const scale = Math.min((0.9 * stage.width) / MAP.width, (0.9 * stage.height) / MAP.height);
  const panX = (stage.width - MAP.width * scale) / 2;
  const panY = (stage.height - MAP.height * scale) / 2;
  return { x: panX + (token.grid_col * GRID + GRID / 2) * scale, y: panY + (token.grid_row * GRID + GRID / 2) * scale, cell: GRID * scale };
}

async function ringOn(page, token) {
  let last;
  for (let i = 0; i < 60; i++) {
    last = await ringCentroid(page);
    if (last) {
      const want = screenCentre(token, last);
      if (Math.hypot(last.x - want.x, last.y - want.y) < want.cell / 2) return last;
    }
    await page.waitForTimeout(100);
  }
  assert.fail(`the ring is not on ${token.name}: ${JSON.stringify(last)}`);
}

describe('the combat tracker', () => {
  it('runs a fight: initiative, damage with a concentration check, a refused expression, turns followed by the players', async () => {
    const session = await createSession();
    const map = await uploadMap(session);
    const code = session.session_code;
    const goblin = await createCreature(session, { name: 'Goblin', hit_points: 7, dexterity: 14 });
    const orc = await createCreature(session, { name: 'Orc', hit_points: 15, dexterity: 12, initiative_bonus: 1 });
    const ana = await createCreature(session, {
      name: 'Ana the Bold',
      hit_points: 30,
      constitution: 14,
      save_con: 5,
      concentrating_on: 'Bless',
      is_player_character: true,
      player_owner: 'Ana',
    });
    const bo = await createCreature(session, { name: 'Bo Brightblade', hit_points: 24, is_player_character: true, player_owner: 'Bo' });

    const dmSeat = await joinOverSocket(backend.url, code, { role: 'dm', name: 'DM', dmPassword: PASSWORD });
    dmSeat.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
    await dmSeat.next('map_changed');
    const anaSeat = await joinOverSocket(backend.url, code, { role: 'player', name: 'Ana' });
    const boSeat = await joinOverSocket(backend.url, code, { role: 'player', name: 'Bo' });
    const place = [
      [goblin, 2, 2],
      [goblin, 8, 2],
      [orc, 14, 2],
    ];
    for (const [creature, gridCol, gridRow] of place) {
      dmSeat.socket.emit('add_token', { sessionId: session.id, mapId: map.id, creatureId: creature.id, gridCol, gridRow });
      await dmSeat.next('token_added', (p) => p.token.grid_col === gridCol);
    }
    for (const [seat, name, creature, col] of [
      [anaSeat, 'Ana', ana, 5],
      [boSeat, 'Bo', bo, 11],
    ]) {
      seat.socket.emit('create_player_token', { sessionId: session.id, playerName: name, maxHp: creature.hit_points, size: 'medium', creatureId: creature.id });
      const { tokenId } = await seat.next('player_token_ready');
      dmSeat.socket.emit('move_token', { tokenId, gridCol: col, gridRow: 10 });
      await seat.next('token_moved', (p) => p.tokenId === tokenId);
    }
    const tokens = await storedTokens(session, map.id);
    assert.equal(tokens.length, 5);
    const byName = (name) => tokens.filter((t) => t.name === name);
    const [anaToken] = byName('Ana the Bold');
    const [boToken] = byName('Bo Brightblade');
    const monsters = tokens.filter((t) => !t.is_player);

    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    await page.goto(backend.url + '/');
    await page.evaluate(([c, pw]) => sessionStorage.setItem(`corvane_dm_password_${c}`, pw), [code, PASSWORD]);
    await page.goto(`${backend.url}/dm?code=${code}`);
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.evaluate(() => window.__wyrmhold.dm.setPanelTab('tokens'));
    const panel = page.locator('.combat-tab');
    await panel.getByRole('list', { name: 'Tokens' }).getByRole('listitem').nth(4).waitFor();

    // The server rolls each monster's d20 with its bonus; the players see the rolls and the results.
    await panel.getByRole('button', { name: '🎲 Roll for monsters' }).click();
    const rolled = new Map();
    for (const m of monsters) {
      const changed = await anaSeat.next('token_initiative_changed', (p) => p.tokenId === m.id);
      rolled.set(m.id, changed.initiative);
    }
    const initiativeRolls = anaSeat.events.filter((e) => e.event === 'dice_rolled' && e.payload.label?.startsWith('Initiative: '));
    assert.equal(initiativeRolls.length, 3);
    for (const roll of initiativeRolls) {
      assert.equal(roll.payload.role, 'dm');
      assert.equal(roll.payload.dice, 'd20');
      // Goblin: Dexterity 14 (+2); Orc: Dexterity 12 (+1) and an initiative bonus of 1.
      assert.equal(roll.payload.modifier, 2);
      assert.equal(roll.payload.total, roll.payload.rolls[0] + 2);
    }
    assert.deepEqual([...rolled.values()].sort(), initiativeRolls.map((r) => r.payload.total).sort());

    // The players' initiatives are typed in place.
    await panel.getByLabel('Initiative of Ana the Bold').fill('30');
    await panel.getByLabel('Initiative of Bo Brightblade').fill('1');
    await anaSeat.next('token_initiative_changed', (p) => p.tokenId === anaToken.id && p.initiative === 30);
    await anaSeat.next('token_initiative_changed', (p) => p.tokenId === boToken.id && p.initiative === 1);

    // Start with everyone (no viewer token chosen).
    await panel.getByRole('button', { name: 'Start Combat' }).click();
    const dialog = page.getByRole('dialog', { name: /Start Combat/ });
    await dialog.getByText('Pick a viewer to pre-tick only the tokens it can see.').waitFor();
    await dialog.getByRole('button', { name: 'Start (5)' }).click();
    const started = await anaSeat.next('combat_changed', (p) => p.active === true);
    assert.equal(started.tokenIds.length, 5);

    // The order: Ana (30) first, Bo (1) last, the monsters between by their rolls, ties in list order.
    const order = page.getByTestId('turn-order').getByRole('listitem');
    await order.nth(4).waitFor();
    const shownOrder = await order.evaluateAll((rows) => rows.map((r) => Number(r.dataset.tokenId)));
    const tokenOrder = tokens.map((t) => t.id);
    const initiative = (id) => (id === anaToken.id ? 30 : id === boToken.id ? 1 : rolled.get(id));
    const expected = [...tokenOrder].sort((a, b) => initiative(b) - initiative(a) || tokenOrder.indexOf(a) - tokenOrder.indexOf(b));
    assert.deepEqual(shownOrder, expected);
    assert.equal(shownOrder[0], anaToken.id);
    // Two goblins: lettered in the strip.
    const stripNames = await page.getByTestId('initiative-strip').locator('.combat-strip-name').allTextContents();
    assert.deepEqual(stripNames.filter((n) => n.startsWith('Goblin')).sort(), ['Goblin A', 'Goblin B']);
    await ringOn(page, anaToken);

    // Damage to the concentrating character: typed, Enter. Her socket gets the check, the DM sees it too.
    const entry = (token) => page.getByTestId('turn-order').locator(`[data-hp-entry="${token.id}"]`);
    await entry(anaToken).fill('-22');
    await entry(anaToken).press('Enter');
    const check = await anaSeat.next('concentration_check');
    assert.deepEqual(check, { tokenId: anaToken.id, damage: 22, spellName: 'Bless', dc: 11, conSaveBonus: 5 });
    await page.getByRole('alert').filter({ hasText: 'took 22 damage while concentrating on Bless' }).waitFor();
    await anaSeat.next('token_hp_changed', (p) => p.tokenId === anaToken.id && p.currentHp === 8);
    assert.equal(boSeat.events.filter((e) => e.event === 'concentration_check').length, 0);

    // Dice in an expression are rolled by the server and the result applied.
    const orcToken = byName('Orc')[0];
    await entry(orcToken).fill('-1d6+2');
    await entry(orcToken).press('Enter');
    const orcRoll = await anaSeat.next('dice_rolled', (p) => p.label === 'Damage: Orc');
    assert.deepEqual([orcRoll.dice, orcRoll.count, orcRoll.role], ['d6', 1, 'dm']);
    await anaSeat.next('token_hp_changed', (p) => p.tokenId === orcToken.id && p.currentHp === 15 - (orcRoll.total + 2));

    // A bad expression says so and changes nothing, as the server's stored record shows.
    const heard = boSeat.events.length;
    await entry(boToken).fill('-7 goblins');
    await entry(boToken).press('Enter');
    await page.getByTestId('turn-order').getByRole('alert').filter({ hasText: 'is not an amount' }).waitFor();
    assert.equal(await entry(boToken).inputValue(), '-7 goblins');
    await page.waitForTimeout(300);
    const after = await storedTokens(session, map.id);
    assert.equal(after.find((t) => t.id === boToken.id).current_hp, 24);
    assert.deepEqual(
      boSeat.events.slice(heard).filter((e) => e.event === 'token_hp_changed' || e.event === 'dice_rolled'),
      [],
    );

    // Tab goes down the order, N steps the turn: the players hear it, the DM's stage rings the next combatant.
    await entry(anaToken).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.hpEntry), String(shownOrder[1]));
    await page.keyboard.press('n');
    assert.deepEqual(await anaSeat.next('combat_turn_changed', (p) => p.currentTurn === 1), { currentTurn: 1 });
    await boSeat.next('combat_turn_changed', (p) => p.currentTurn === 1);
    assert.equal(await page.evaluate(() => document.activeElement?.value), '', 'N typed nothing into the entry');
    const second = tokens.find((t) => t.id === shownOrder[1]);
    await ringOn(page, second);
    await page.locator(`.combat-strip-entry[data-token-id="${second.id}"][data-current="true"]`).waitFor();

    // Round count: stepping past the last combatant begins round 2; P goes back into round 1. The presses
    // do not wait for the DM's own copy to catch up: each steps on from the one before.
    const strip = page.getByTestId('initiative-strip');
    await strip.getByText('Round 1').waitFor();
    for (let turn = 2; turn <= 5; turn++) {
      await page.keyboard.press('n');
      await anaSeat.next('combat_turn_changed', (p) => p.currentTurn === turn % 5);
    }
    await strip.getByText('Round 2').waitFor();
    await ringOn(page, anaToken);
    await page.keyboard.press('p');
    await anaSeat.next('combat_turn_changed', (p) => p.currentTurn === 4 && anaSeat.events.filter((e) => e.event === 'combat_turn_changed').length === 6);
    await strip.getByText('Round 1').waitFor();
    await ringOn(page, boToken);

    // End.
    await strip.getByRole('button', { name: 'End' }).click();
    await boSeat.next('combat_changed', (p) => p.active === false);
    await panel.getByRole('button', { name: 'Start Combat' }).waitFor();

    for (const seat of [dmSeat, anaSeat, boSeat]) seat.socket.close();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('pre-ticks by line of sight from the selected token: a closed door hides what lies beyond', async () => {
    const session = await createSession();
    const map = await uploadMap(session);
    const code = session.session_code;
    const goblin = await createCreature(session, { name: 'Goblin', hit_points: 7 });
    const dmSeat = await joinOverSocket(backend.url, code, { role: 'dm', name: 'DM', dmPassword: PASSWORD });
    dmSeat.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
    await dmSeat.next('map_changed');
    for (const gridCol of [1, 3, 8]) {
      dmSeat.socket.emit('add_token', { sessionId: session.id, mapId: map.id, creatureId: goblin.id, gridCol, gridRow: 1 });
      await dmSeat.next('token_added', (p) => p.token.grid_col === gridCol);
    }
    // A closed door across x = 250 between the first two goblins and the third.
    dmSeat.socket.emit('add_door', { sessionId: session.id, mapId: map.id, points: [250, 0, 250, 200] });
    await dmSeat.next('door_added');

    const page = await browser.context.newPage();
    await page.goto(backend.url + '/');
    await page.evaluate(([c, pw]) => sessionStorage.setItem(`corvane_dm_password_${c}`, pw), [code, PASSWORD]);
    await page.goto(`${backend.url}/dm?code=${code}`);
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.evaluate(() => window.__wyrmhold.dm.setPanelTab('tokens'));
    const rows = page.getByRole('list', { name: 'Tokens' }).getByRole('listitem');
    await rows.nth(2).waitFor();
    await rows.first().locator('.combat-row-head').click();
    await page.getByRole('button', { name: 'Start Combat' }).click();
    const dialog = page.getByRole('dialog', { name: /Start Combat/ });
    await dialog.getByText('2 of 3 tokens visible from Goblin — the rest are blocked by walls.').waitFor();
    const ticked = await dialog.getByRole('checkbox').evaluateAll((boxes) => boxes.map((b) => b.checked));
    assert.deepEqual(ticked, [true, true, false]);
    await dialog.getByRole('button', { name: 'Start (2)' }).click();
    const started = await dmSeat.next('combat_changed', (p) => p.active === true);
    const tokens = await storedTokens(session, map.id);
    assert.deepEqual(
      started.tokenIds.sort(),
      tokens
        .filter((t) => t.grid_col < 5)
        .map((t) => t.id)
        .sort(),
    );
    dmSeat.socket.close();
    await page.close();
  });
});
