// The player's tools in Chromium on a phone (390 × 844, touch) against the real
// game server, with the DM on a real socket: whispers, a gift of items and
// coins, a handout, the carried light, and the quick controls reordered with
// a finger and kept across a reload.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { recordSent } from './lib/sent-events.mjs';
import { changeMap, joinAsDm, createSession as newSession, uploadMap as postMap } from './lib/session.mjs';
import { touchDrag } from './lib/touch.mjs';

const PHONE = { width: 390, height: 844 };
// Screenshots for a person to look at; never part of the repository.
const SHOTS = process.env.E2E_SCREENSHOTS ?? path.join(os.tmpdir(), 'wyrmhold-player-tools');

let backend;
let browser;
let session;
let dm;
let character;
let cleric;

const createSession = (name) => newSession(backend.url, { name, dmPassword: 'lantern' });

const uploadMap = (name) => postMap(backend.url, session, { name, width: 800, height: 600, rgb: [60, 140, 70] });

/** A player character as the join wizard would create it. */
async function createCharacter(fields) {
  const form = new FormData();
  for (const [k, v] of Object.entries({ is_player_character: 'true', hit_points: '24', ...fields })) form.append(k, v);
  const res = await fetch(`${backend.url}/api/creatures`, { method: 'POST', body: form });
  assert.ok(res.ok, await res.clone().text());
  return res.json();
}

const centre = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

const controlLabels = (page) => page.getByRole('toolbar', { name: 'Quick controls' }).getByRole('button').evaluateAll((els) => els.map((el) => el.getAttribute('aria-label')));

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: PHONE, hasTouch: true });
  session = await createSession('The Sunless Citadel');
  const map = await uploadMap('Keep');
  dm = await joinAsDm(backend.url, session);
  await changeMap(dm, session, map);
  // A torch in the pack and some coins.
  character = await createCharacter({
    name: 'Wren Ashdown',
    player_owner: 'Wren',
    currency_gp: '3',
    inventory: JSON.stringify([{ id: 'i1', item_type: 'item', name: 'Torch', qty: 2 }]),
  });
  // A cleric who concentrates on Bless; Constitution 14 gives +2 to the save.
  cleric = await createCharacter({
    name: 'Moss Underbough',
    player_owner: 'Moss',
    constitution: '14',
    wisdom: '16',
    proficiency_bonus: '2',
    char_class: 'Cleric',
    char_level: '1',
    spells: JSON.stringify([{ name: 'Bless', level: 1, duration: 'Concentration, up to 1 minute', prepared: true, casting_ability: 'WIS', type: 'utility' }]),
  });
  await mkdir(SHOTS, { recursive: true });
});

after(async () => {
  dm?.socket.disconnect();
  await browser?.close();
  await backend?.stop();
});

describe('player tools', () => {
  it('the DM whispers, gives items and coins and sends a handout; the light follows the inventory; the order survives a reload', async () => {
    const { page, errors } = await browser.newPage();
    const sent = recordSent(page, { polling: false });
    await page.goto(`${backend.url}/play?code=${session.session_code}&name=Wren&creatureId=${character.id}`);
    const added = await dm.next('token_added', (p) => p.token.player_name === 'Wren');
    const tokenId = added.token.id;
    const toolbar = page.getByRole('toolbar', { name: 'Quick controls' });
    await toolbar.getByRole('button', { name: 'My Character' }).waitFor({ timeout: 15000 });
    await toolbar.getByRole('button', { name: 'Light source' }).waitFor();
    assert.deepEqual(await controlLabels(page), [
      'Actions Reference',
      'My Character',
      'Quick Reference (HP, spells, hit dice, death saves)',
      'Notes / journal',
      'Light source',
    ]);

    // The light: the torch in the pack is offered, choosing it lights the token.
    await toolbar.getByRole('button', { name: 'Light source' }).tap();
    const menu = page.getByRole('listbox', { name: 'Light source' });
    assert.deepEqual(await menu.getByRole('option').evaluateAll((els) => els.map((el) => el.querySelector('.pt-light-label').textContent)), ['No Light', 'Torch']);
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-light.png') });
    const menuBox = await menu.boundingBox();
    assert.ok(menuBox.x >= 0 && menuBox.x + menuBox.width <= PHONE.width, 'the light menu stays on the screen');
    await menu.getByRole('option', { name: /Torch/ }).tap();
    const lit = await dm.next('token_light_changed', (p) => p.tokenId === tokenId);
    assert.deepEqual([lit.brightFt, lit.dimFt], [20, 40]);
    assert.deepEqual(sent.find((s) => s.event === 'set_token_light').body, { tokenId, brightFt: 20, dimFt: 40, color: '#fbbf24', flicker: true });
    assert.equal(await menu.count(), 0);
    // The phone wakes: the light goes out once more, without its colour.
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    for (let i = 0; i < 50 && sent.filter((s) => s.event === 'set_token_light').length < 2; i++) await page.waitForTimeout(50);
    assert.deepEqual(sent.filter((s) => s.event === 'set_token_light')[1]?.body, { tokenId, brightFt: 20, dimFt: 40, flicker: true });

    // Two whispers: each in the stack, the line break kept; a tap dismisses one.
    dm.socket.emit('dm_whisper', { targetName: 'Wren', message: 'Beware the crypt\nat midnight' });
    dm.socket.emit('dm_whisper', { targetName: 'Wren', message: 'Trust the gnome' });
    const whispers = page.locator('.pt-whisper');
    await whispers.nth(1).waitFor();
    assert.equal(await whispers.first().locator('.pt-whisper-from').textContent(), 'GM whispers to you');
    assert.equal(await whispers.first().locator('.pt-whisper-text').innerText(), 'Beware the crypt\nat midnight');
    await whispers.nth(1).tap();
    assert.equal(await whispers.count(), 1);

    // A gift of items: the notice lists them and the new inventory reaches the light menu.
    dm.socket.emit('send_treasure', {
      creatureId: character.id,
      items: [
        { name: 'Potion of Healing', qty: 2, desc: 'Heals 2d4+2' },
        { name: 'Hooded Lantern', qty: 1 },
      ],
    });
    const notice = page.locator('.pt-treasure');
    await notice.getByText('You received treasure!').waitFor();
    assert.deepEqual(await notice.locator('li').allTextContents(), ['2× Potion of Healing — Heals 2d4+2', 'Hooded Lantern']);
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-notices.png') });
    await toolbar.getByRole('button', { name: 'Light source' }).tap();
    await menu.getByRole('option', { name: /Lantern/ }).waitFor();
    await page.getByRole('button', { name: 'Light source' }).tap();

    // Coins: the notice names them, the quick reference shows the new total.
    dm.socket.emit('send_currency', { creatureId: character.id, gp: 10, sp: 5, cp: 0 });
    await notice.getByText('You received currency!').waitFor();
    assert.deepEqual(await notice.locator('li').allTextContents(), ['10 GP, 5 SP']);
    await toolbar.getByRole('button', { name: /Quick Reference/ }).tap();
    const quickref = page.getByRole('dialog', { name: 'Quick Reference' });
    await quickref.waitFor();
    assert.equal(await quickref.getByLabel('gp', { exact: true }).inputValue(), '13');
    assert.equal(await quickref.getByLabel('sp', { exact: true }).inputValue(), '5');
    assert.equal(await quickref.getByLabel('HP', { exact: true }).inputValue(), '24');
    // The DM heals the token while the panel is open: the panel keeps what it showed.
    // (A whisper sent after the change arrives after it: once it shows, the change has been taken.)
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 10 });
    dm.socket.emit('dm_whisper', { targetName: 'Wren', message: 'You feel better' });
    await page.locator('.pt-whisper', { hasText: 'You feel better' }).waitFor();
    assert.equal(await quickref.getByLabel('HP', { exact: true }).inputValue(), '24');
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-quickref.png') });

    // A negative HP typed is sent as 0.
    await quickref.getByLabel('HP', { exact: true }).fill('-5');
    await quickref.getByLabel('HP', { exact: true }).press('Enter');
    const hp = await dm.next('token_hp_changed', (p) => p.tokenId === tokenId && p.currentHp !== 10);
    assert.equal(hp.currentHp, 0);
    await quickref.getByRole('button', { name: 'Close' }).tap();

    // A handout: the parchment dialog with its title and lines.
    dm.socket.emit('send_handout', { target: 'Wren', title: 'A torn letter', body: 'Meet me below.\nCome alone.', imageUrl: '' });
    const handout = page.getByRole('dialog', { name: 'A torn letter' });
    await handout.waitFor();
    assert.equal(await handout.locator('.pt-handout-body').innerText(), 'Meet me below.\nCome alone.');
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-handout.png') });
    await handout.getByRole('button', { name: 'Close' }).tap();
    assert.equal(await handout.count(), 0);

    // A finger drags "Notes" onto "Actions Reference": it goes first, and stays first after a reload.
    const notes = toolbar.getByRole('button', { name: 'Notes / journal' });
    const actions = toolbar.getByRole('button', { name: 'Actions Reference' });
    await touchDrag(page, await centre(notes), await centre(actions), 10);
    const reordered = ['Notes / journal', 'Actions Reference', 'My Character', 'Quick Reference (HP, spells, hit dice, death saves)', 'Light source'];
    assert.deepEqual(await controlLabels(page), reordered);
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('corvane_player_quick_ctrl_order_v1'))), [
      'notes',
      'actions',
      'character',
      'quickref',
      'light',
    ]);
    // The drag opened nothing.
    assert.equal(await page.getByRole('dialog').count(), 0);
    await page.reload();
    await toolbar.getByRole('button', { name: 'Light source' }).waitFor({ timeout: 15000 });
    assert.deepEqual(await controlLabels(page), reordered);
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-controls.png') });
    assert.deepEqual(errors, []);
    await page.close();
  });
  it('concentration, notes, the character dialog, its print sheet and the dice', async () => {
    // A whisper to Moss before Moss is at the table waits for the join.
    dm.socket.emit('dm_whisper', { targetName: 'Moss', message: 'Welcome back' });
    await dm.next('whisper_sent', (p) => p.targetName === 'Moss');
    const { page, errors } = await browser.newPage();
    const sent = recordSent(page, { polling: false });
    await page.goto(`${backend.url}/play?code=${session.session_code}&name=Moss&creatureId=${cleric.id}`);
    await page.locator('.pt-whisper', { hasText: 'Welcome back' }).waitFor();
    const added = await dm.next('token_added', (p) => p.token.player_name === 'Moss');
    const tokenId = added.token.id;
    const toolbar = page.getByRole('toolbar', { name: 'Quick controls' });
    const stored = async () => (await fetch(`${backend.url}/api/creatures/${cleric.id}`)).json();
    const until = async (check, what) => {
      for (let i = 0; i < 80; i++) {
        if (check(await stored())) return;
        await page.waitForTimeout(100);
      }
      assert.fail(what);
    };

    // The quick reference: concentrating on Bless is saved; the prepared spell opens its card.
    await toolbar.getByRole('button', { name: /Quick Reference/ }).tap();
    const quickref = page.getByRole('dialog', { name: 'Quick Reference' });
    await quickref.getByLabel('Concentrating on').selectOption('Bless');
    await until((c) => c.concentrating_on === 'Bless', 'concentration was not saved');
    await quickref.getByRole('button', { name: 'Drop' }).waitFor();
    assert.equal(await quickref.getByText('Save DC: 13').count(), 1);
    await quickref.getByRole('button', { name: 'Bless' }).tap();
    const card = page.getByRole('dialog', { name: 'Level 1 Spell' });
    await card.waitFor();
    await card.getByText('◈ Utility').waitFor();
    await card.getByRole('button', { name: 'Close' }).tap();
    await quickref.getByRole('button', { name: 'Close' }).tap();

    // The DM's damage asks for a concentration save: rolled on the server, shown as a toast; a failure drops Bless.
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 5 });
    const check = page.getByRole('dialog', { name: /Concentration Check/ });
    await check.waitFor();
    await check.getByText('You took 19 damage while concentrating on').waitFor();
    await check.getByText('Roll a Constitution save against DC 10. (Your CON save: +2)').waitFor();
    await check.getByRole('button', { name: 'Roll d20 +2' }).tap();
    const rolled = await dm.next('dice_rolled', (p) => p.userName === 'Moss');
    assert.deepEqual(sent.find((s) => s.event === 'roll_dice').body, { dice: 'd20', count: 1, modifier: 2, label: 'Concentration save (DC 10)' });
    await page.locator('.dice-toast', { hasText: 'Concentration save (DC 10)' }).getByText(String(rolled.total), { exact: true }).waitFor();
    assert.equal(await check.count(), 1, 'the roll leaves the dialog open');
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-concentration.png') });
    await check.getByRole('button', { name: 'Fail — drop' }).tap();
    assert.equal(await check.count(), 0);
    await until((c) => c.concentrating_on === '', 'concentration was not dropped');

    // Notes are saved when the box loses focus.
    await toolbar.getByRole('button', { name: 'Notes / journal' }).tap();
    const notes = page.getByRole('dialog', { name: 'Notes — Moss Underbough' });
    await notes.getByLabel('Notes').fill('The gnome owes us 5 gp.');
    await notes.getByText('Saves automatically when you click outside the box.').tap();
    await until((c) => c.player_notes === 'The gnome owes us 5 gp.', 'the notes were not saved');
    await notes.getByRole('button', { name: 'Close' }).tap();

    // My Character: the sheet, the print sheet alone on paper, and a save that refreshes the token.
    await toolbar.getByRole('button', { name: 'My Character' }).tap();
    const dialog = page.getByRole('dialog', { name: 'My Character' });
    await dialog.getByRole('button', { name: 'Save Character' }).waitFor({ timeout: 15000 });
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-character.png') });
    await dialog.getByRole('tab', { name: 'Sheet' }).tap();
    await dialog.locator('.sb-name', { hasText: 'Moss Underbough' }).waitFor();
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator('.pt-print-sheet .sb-name').isVisible(), true);
    assert.equal(await dialog.isVisible(), false);
    assert.equal(await toolbar.isVisible(), false);
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-print.png') });
    await page.emulateMedia({ media: 'screen' });
    await dialog.getByRole('tab', { name: 'Edit' }).tap();
    await dialog.getByRole('button', { name: 'Save Character' }).tap();
    await dialog.waitFor({ state: 'detached' });
    const refreshed = await dm.next('token_refreshed', (p) => p.token.id === tokenId);
    assert.equal(refreshed.token.creature_id, cleric.id);
    assert.deepEqual(sent.find((s) => s.event === 'update_player_token_from_creature').body, { tokenId, creatureId: cleric.id });

    // The round red button opens the dice roller; a d6 goes out with no label.
    await toolbar.getByRole('button', { name: /Quick Reference/ }).tap();
    await quickref.waitFor();
    await page.getByRole('button', { name: 'Dice Roller' }).tap();
    const roller = page.getByRole('dialog', { name: 'Dice Roller' });
    await roller.waitFor();
    assert.equal(await quickref.count(), 0, 'the dice roller takes the place of the quick reference');
    await roller.getByRole('button', { name: 'd6', exact: true }).tap();
    await dm.next('dice_rolled', (p) => p.userName === 'Moss' && p.dice === 'd6');
    assert.deepEqual(sent.filter((s) => s.event === 'roll_dice').at(-1).body, { dice: 'd6', count: 1, modifier: 0 });
    await page.screenshot({ path: path.join(SHOTS, 'player-tools-dice.png') });
    assert.deepEqual(errors, []);
    await page.close();
  });
  it('without a character: the actions and every light; a mouse drags the light first', async () => {
    const { page, errors } = await browser.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${backend.url}/play?code=${session.session_code}&name=Fern`);
    const toolbar = page.getByRole('toolbar', { name: 'Quick controls' });
    await toolbar.getByRole('button', { name: 'Light source' }).waitFor({ timeout: 15000 });
    assert.deepEqual(await controlLabels(page), ['Actions Reference', 'Light source']);
    await toolbar.getByRole('button', { name: 'Light source' }).click();
    const menu = page.getByRole('listbox', { name: 'Light source' });
    assert.deepEqual(await menu.getByRole('option').allInnerTexts(), [
      'No Light',
      'Candle\n5ft dim',
      'Torch\n20ft bright / 40ft dim',
      'Lantern\n30ft bright / 60ft dim',
    ]);
    await page.keyboard.press('Escape');
    await toolbar.getByRole('button', { name: 'Light source' }).dragTo(toolbar.getByRole('button', { name: 'Actions Reference' }));
    assert.deepEqual(await controlLabels(page), ['Light source', 'Actions Reference']);
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('corvane_player_quick_ctrl_order_v1'))), ['light', 'actions']);
    await toolbar.getByRole('button', { name: 'Actions Reference' }).click();
    await page.getByRole('dialog', { name: '5e Actions Reference' }).waitFor();
    assert.deepEqual(errors, []);
    await page.close();
  });
});
