// The character builder as a player uses it on a phone, and the character
// editor page inside an embedding host page of another origin: the real game
// server in Chromium.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { createSession } from './lib/session.mjs';

let backend;
let phone;
let dmCookie;
const shots = process.env.E2E_SHOTS;

before(async () => {
  backend = await startBackend();
  phone = await launchChromium({ viewport: { width: 390, height: 844 }, hasTouch: true });
  dmCookie = (await createSession(backend.url, { name: 'Phandelver', dmPassword: 'dm-secret' })).cookie;
});

after(async () => {
  await phone?.close();
  await backend?.stop();
});

const parsed = (value) => (typeof value === 'string' ? JSON.parse(value) : value);

async function storedCharacters(owner) {
  const res = await fetch(`${backend.url}/api/creatures?filter=characters&player_owner=${encodeURIComponent(owner)}`);
  assert.equal(res.status, 200);
  return res.json();
}

describe('character builder', () => {
  it('a player builds a level 3 Fighter with the Soldier background on a phone and the numbers follow', async () => {
    const { page, errors } = await phone.newPage();
    await page.goto(backend.url + '/');
    await page.getByLabel('Your Name').fill('Tamsin');
    await page.getByLabel('Session Code').fill('ABC123');
    await page.getByRole('button', { name: 'Next →' }).tap();
    await page.getByRole('tab', { name: 'Basic' }).waitFor();
    await page.getByLabel('Name *').fill('Garrick Vale');

    // The standard array, before the background raises two scores.
    await page.getByRole('tab', { name: 'Ability Scores' }).tap();
    for (const [code, score] of [['STR', '15'], ['DEX', '13'], ['CON', '14'], ['INT', '8'], ['WIS', '12'], ['CHA', '10']]) {
      await page.getByLabel(code, { exact: true }).fill(score);
      await page.getByLabel(code, { exact: true }).press('Enter');
    }
    await page.getByRole('tab', { name: 'Basic' }).tap();

    // Race: a 2024 Human, applied from the picker.
    await page.getByLabel('Race', { exact: true }).selectOption({ label: 'Human' });
    await page.getByText('The traits below will append to your stat block on Apply.').waitFor();
    await page.getByRole('button', { name: 'Apply race traits' }).tap();
    await page.getByText('Current: Human').waitFor();

    // Class: picking Fighter applies its kit at once; then the subclass and the level.
    await page.getByLabel('Class', { exact: true }).selectOption('Fighter');
    await page.getByRole('heading', { name: 'Fighter — Core Traits' }).waitFor();
    await page.getByLabel('Subclass', { exact: true }).selectOption('Champion');
    await page.getByLabel('Level', { exact: true }).fill('3');
    await page.getByLabel('Level', { exact: true }).press('Enter');

    // Background: Soldier, +2 Strength and +1 Constitution, equipment A.
    await page.getByRole('button', { name: 'Set Background' }).tap();
    const dialog = page.getByRole('dialog', { name: 'Choose Background' });
    await dialog.getByRole('option', { name: /Soldier/ }).tap();
    await dialog.getByLabel('+1 to').selectOption({ label: 'Constitution' });
    if (shots) await page.screenshot({ path: `${shots}/background-dialog.png` });
    await dialog.getByRole('button', { name: 'Apply Background' }).tap();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(
      (await page.getByTestId('background-summary').textContent()).trim(),
      "Soldier · feat: Savage Attacker · skills: Athletics, Intimidation · tool: Gaming Set (player's choice)",
    );

    // Weapon Mastery, the one choice a Fighter makes, then the starting equipment.
    const choices = page.getByRole('region', { name: 'Fighter Choices' });
    await choices.getByLabel('Weapon 1').selectOption('Greatsword');
    await choices.getByLabel('Weapon 2').selectOption('Flail');
    await choices.getByLabel('Weapon 3').selectOption('Javelin');
    await choices.getByRole('button', { name: 'Apply Class Choices' }).tap();
    await page.getByRole('button', { name: 'Take A' }).tap();
    await page.getByText('Equipment + gold added to inventory.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Take B' }).isDisabled(), true);
    if (shots) await page.screenshot({ path: `${shots}/basic-tab.png`, fullPage: true });

    // Into the chain mail.
    await page.getByRole('tab', { name: 'Inventory' }).tap();
    const mail = page.locator('.cf-entry', { has: page.locator('input[aria-label="Item name"][value="Chain Mail"]') });
    await mail.getByLabel('Equipped', { exact: true }).tap();

    await page.getByRole('tab', { name: 'Combat' }).tap();
    assert.equal(await page.getByLabel('Armor Class').inputValue(), '16');
    await page.getByText('Computed AC from gear 16').waitFor();
    // 10 + CON 2 at level 1, then 6 + 2 at levels 2 and 3.
    assert.match(await page.getByTestId('hp-from-classes').textContent(), /Hit points from classes 28/);
    await page.getByRole('button', { name: 'Use 28' }).tap();
    assert.equal(await page.getByLabel('Hit Points (avg)').inputValue(), '28');

    await page.getByRole('tab', { name: 'Weapons' }).tap();
    const greatsword = page.locator('tr', { hasText: 'Greatsword' });
    assert.deepEqual(await greatsword.locator('td').allTextContents(), ['Greatsword', '+5', '2d6+3 Slashing', '—', 'Heavy, Two-Handed']);
    const javelin = page.locator('tr', { hasText: 'Javelin' });
    assert.equal(await javelin.locator('td').nth(1).textContent(), '+5');

    await page.getByRole('tab', { name: 'Skills & Saves' }).tap();
    const skill = (name) => page.locator('.cf-skill', { hasText: name }).locator('span').last().textContent();
    assert.equal(await skill('Athletics'), '+5');
    assert.equal(await skill('Intimidation'), '+2');
    if (shots) await page.screenshot({ path: `${shots}/skills.png`, fullPage: true });

    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.locator('.landing-row-selected').waitFor();
    const [stored] = await storedCharacters('Tamsin');
    assert.equal(stored.name, 'Garrick Vale');
    assert.deepEqual(
      [stored.char_class, stored.char_subclass, stored.char_level, stored.subtype, stored.background],
      ['Fighter', 'Champion', 3, 'Human', 'soldier-2024'],
    );
    assert.deepEqual([stored.strength, stored.constitution, stored.armor_class, stored.hit_points], [17, 15, 16, 28]);
    assert.deepEqual([stored.save_str, stored.save_con, stored.save_dex, stored.skill_athletics, stored.skill_intimidation], [5, 4, null, 5, 2]);
    assert.deepEqual([stored.prof_light_armor, stored.prof_medium_armor, stored.prof_heavy_armor, stored.prof_shields].map(String), ['true', 'true', 'true', 'true']);
    assert.equal(stored.weapon_proficiencies, 'Simple, Martial, Greatsword, Flail, Javelin');
    assert.equal(stored.currency_gp, 14 + 4);
    const state = parsed(stored.class_state);
    assert.deepEqual([state.class_id, state.subclass_id, state.applied_at_level, state.starting_equipment], ['Fighter', 'Champion', 3, 'A']);
    assert.deepEqual(parsed(stored.feats).map((f) => [f.name, f.__source]), [['Savage Attacker', 'background:soldier-2024']]);
    const inventory = parsed(stored.inventory);
    assert.deepEqual(
      inventory.filter((i) => i._source.startsWith('cls:')).map((i) => [i.name, i.qty, i.item_type, i.equipped]),
      [['Chain Mail', 1, 'armor', true], ['Greatsword', 1, 'weapon', false], ['Flail', 1, 'weapon', false], ['Javelin', 8, 'weapon', false], ["Dungeoneer's Pack", 1, 'item', false]],
    );
    assert.deepEqual(errors, []);
    await page.close();
  });
});

/** A page of another origin that embeds the editor page and keeps the messages it hears. */
async function startHost(editorUrl) {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(`<!doctype html><title>Host</title>
<script>window.heard = []; addEventListener('message', (e) => window.heard.push({ origin: e.origin, data: e.data }));</script>
<iframe src="${editorUrl}" style="width:390px;height:800px;border:0"></iframe>`);
  });
  await new Promise((resolve) => server.listen(0, 'localhost', resolve));
  return { url: `http://localhost:${server.address().port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

describe('character editor page in an embedding host', () => {
  it('the host hears each save and the cancel; the DM\'s custom classes are offered', async () => {
    const custom = await fetch(`${backend.url}/api/custom/classes`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', cookie: dmCookie },
      body: JSON.stringify({ name: 'Hexblade', data: { hitDie: 'd10', saves: ['WIS', 'CHA'], subclasses: ['Cursed Edge'] } }),
    });
    assert.equal(custom.status, 201, await custom.clone().text());
    const created = await fetch(`${backend.url}/api/creatures`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Ivo', is_player_character: 'true', player_owner: 'Ivo' }),
    });
    assert.equal(created.status, 201, await created.clone().text());
    const { id } = await created.json();

    const host = await startHost(`${backend.url}/edit-character?creatureId=${id}`);
    const { page, errors } = await phone.newPage();
    try {
      await page.goto(host.url);
      const editor = page.frameLocator('iframe');
      await editor.getByRole('heading', { name: 'Editing: Ivo' }).waitFor();
      // The page's own provider has filed the custom class: picking it applies its kit.
      await editor.getByLabel('Class', { exact: true }).selectOption('Hexblade');
      await editor.getByLabel('Subclass', { exact: true }).selectOption('Cursed Edge');
      await editor.getByRole('heading', { name: 'Hexblade — Core Traits' }).waitFor();
      await editor.getByRole('button', { name: 'Update Creature' }).tap();
      await editor.getByText('Saved.').waitFor();
      await page.waitForFunction(() => window.heard.length === 1);
      await editor.getByRole('button', { name: 'Update Creature' }).tap();
      await page.waitForFunction(() => window.heard.length === 2);
      await editor.getByText('Saved.').waitFor();
      await editor.getByRole('button', { name: 'Cancel' }).tap();
      await page.waitForFunction(() => window.heard.length === 3);
      const heard = await page.evaluate(() => window.heard);
      assert.deepEqual(heard, [
        { origin: backend.url, data: { type: 'wyrmhold:saved' } },
        { origin: backend.url, data: { type: 'wyrmhold:saved' } },
        { origin: backend.url, data: { type: 'wyrmhold:cancel' } },
      ]);
      const frame = page.frames().find((f) => f.url().startsWith(backend.url));
      assert.match(await frame.evaluate(() => location.hash), /^#wyrmhold-cancel-\d+$/);

      // A class the DM adds later is offered once a view signals the change.
      const mystic = await fetch(`${backend.url}/api/custom/classes`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', cookie: dmCookie },
        body: JSON.stringify({ name: 'Mystic', data: { subclasses: ['Order of the Awakened'] } }),
      });
      assert.equal(mystic.status, 201);
      const classOptions = () => editor.getByLabel('Class', { exact: true }).locator('option').allTextContents();
      assert.equal((await classOptions()).includes('Mystic'), false);
      await frame.evaluate(() => window.dispatchEvent(new Event('custom-classes:changed')));
      await editor.getByLabel('Class', { exact: true }).locator('option', { hasText: 'Mystic' }).waitFor({ state: 'attached' });
      assert.deepEqual((await classOptions()).slice(-2), ['Hexblade', 'Mystic']);

      const stored = await (await fetch(`${backend.url}/api/creatures/${id}`)).json();
      assert.deepEqual([stored.char_class, stored.char_subclass, stored.save_wis, stored.save_cha], ['Hexblade', 'Cursed Edge', 2, 2]);
      // A frame of another origin may not register the offline worker; the editor works without it.
      assert.deepEqual(errors.filter((e) => !e.startsWith('Service worker registration failed')), []);
    } finally {
      await page.close();
      await host.close();
    }
  });
});
