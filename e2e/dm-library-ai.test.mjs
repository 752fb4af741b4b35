// The Library tab's AI tools in Chromium against the real game server and
// local fake model services: the DM enters the provider settings (the key is
// sent, never shown back), a brief becomes a draft creature reviewed in the
// form, nothing is stored until Save, and the saved creature is placed on the
// map. A player's view of the game never carries the key.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { chatService, imageService, PORTRAIT } from '../backend/test/ai-fakes.mjs';
import { png } from '../backend/test/image-fixtures.mjs';
import { freePort, startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';

const DM_PASSWORD = 'dm-secret';
const KEY = 'sk-e2e-7f3a9c1d5b2e8f4a6c0d';

const IMP = {
  name: 'Cinder Imp',
  size: 'Tiny',
  type: 'fiend',
  alignment: 'lawful evil',
  armor_class: '13',
  hit_points: '10 (4d4)',
  challenge_rating: 1,
  dexterity: 17,
  languages: ['Infernal', 'Common'],
  actions: [{ name: 'Sting', description: 'Melee Weapon Attack: +5 to hit, reach 5 ft. Hit: 5 (1d4 + 3) piercing damage.' }],
};

let backend;
let browser;
let session;
let cookie;
let page;
let errors;
let chat;
let prose;
let images;
/** A fake test context: the fake services close when the file ends. */
const closers = [];
const t = { after: (fn) => closers.push(fn) };

const dialog = (name) => page.getByRole('dialog', { name });
const library = () => page.locator('.dm-library');
const card = (name) => library().locator('li').filter({ has: page.getByText(name, { exact: true }) });
const creatureNames = async () => (await (await fetch(`${backend.url}/api/creatures`)).json()).map((c) => c.name);

before(async () => {
  backend = await startBackend();
  chat = await chatService(t, 'openai', () => '```json\n' + JSON.stringify(IMP) + '\n```');
  prose = await chatService(t, 'openai', () => 'Once upon a time there was an imp.');
  images = await imageService(t, 'swarmui');
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
  // Created through the browser's own request context, which then holds the DM's cookie.
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Pit of Embers', dmPassword: DM_PASSWORD } });
  assert.equal(created.status(), 201);
  cookie = (await browser.context.cookies(backend.url)).map((c) => `${c.name}=${c.value}`).join('; ');
  session = await created.json();

  // A current map to place the creature on.
  const form = new FormData();
  form.append('image', new Blob([png(1000, 800, [90, 110, 80])], { type: 'image/png' }), 'Lava.png');
  form.append('name', 'Lava Tubes');
  form.append('grid_size', '50');
  form.append('session_id', String(session.id));
  const map = await (await fetch(`${backend.url}/api/maps`, { method: 'POST', body: form, headers: { cookie } })).json();
  const tablet = await joinOverSocket(backend.url, session.session_code, { role: 'dm', name: 'Game Master' }, { cookie });
  tablet.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
  await tablet.next('map_changed');
  tablet.socket.close();

  ({ page, errors } = await browser.newPage());
  await page.addInitScript(([key, password]) => sessionStorage.setItem(key, password), [`corvane_dm_password_${session.session_code}`, DM_PASSWORD]);
  await page.goto(`${backend.url}/dm?code=${encodeURIComponent(session.session_code)}`);
  await page.getByRole('tab', { name: 'Library' }).click();
  await library().waitFor();
});

after(async () => {
  await browser?.close();
  await backend?.stop();
  for (const close of closers) await close();
});

/** Sets the text provider to the given address, through the AI Integration dialog. */
async function useTextModel(url) {
  await library().getByRole('button', { name: 'AI Integration' }).click();
  const settings = dialog('AI Integration');
  await settings.getByLabel('Provider', { exact: true }).selectOption('custom');
  await settings.getByLabel('Base URL').first().fill(url);
  await page.keyboard.press('Escape');
  await settings.waitFor({ state: 'detached' });
}

describe('Library tab, AI generation', () => {
  it('the AI button waits for a text model address; the DM enters it with a key and portraits on; the key goes to the server and never comes back', async () => {
    const ai = library().getByRole('button', { name: 'AI', exact: true });
    await library().getByRole('button', { name: 'AI Integration' }).click();
    const settings = dialog('AI Integration');
    await settings.getByLabel('Provider', { exact: true }).selectOption('custom');
    assert.equal(await settings.getByLabel('Base URL').first().inputValue(), '', 'Custom has no address of its own');
    await page.keyboard.press('Escape');
    assert.equal(await ai.isDisabled(), true);
    assert.equal(await ai.getAttribute('title'), 'Configure AI in the Session tab first');

    await library().getByRole('button', { name: 'AI Integration' }).click();
    await settings.getByLabel('Base URL').first().fill(chat.url);
    await settings.getByLabel('API Key').fill(KEY);
    await settings.getByLabel('Generate token images').check();
    await settings.getByLabel('Image provider').selectOption('swarmui');
    await settings.locator('.dm-ai-image').getByLabel('Base URL').fill(images.url);
    await settings.getByRole('button', { name: 'Test Connection' }).click();
    await settings.locator('.dm-ok-note, .dm-error-note').first().waitFor();
    assert.match(await settings.locator('.dm-ok-note, .dm-error-note').first().textContent(), /^Connected — 2 models: model-a, model-b/);
    await page.keyboard.press('Escape');
    assert.equal(await ai.isEnabled(), true);
    assert.equal(await ai.getAttribute('title'), 'Generate a stat block with AI');

    // Browser storage keeps the settings without the key; the server's answer names only that a key is set.
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('corvane_ai_settings')));
    assert.equal(stored.baseUrl, chat.url);
    assert.equal(stored.imageBaseUrl, images.url);
    assert.equal('apiKey' in stored, false);
    const answer = await page.evaluate(async () => (await fetch('/api/settings/ai_config')).text());
    assert.ok(!answer.includes(KEY) && !answer.includes(KEY.slice(4)), answer);
    assert.equal(JSON.parse(answer).value.baseUrl, chat.url);
    // After a reload the key field is empty and says a key is stored.
    await page.reload();
    await page.getByRole('tab', { name: 'Library' }).click();
    await library().getByRole('button', { name: 'AI Integration' }).click();
    assert.equal(await settings.getByLabel('API Key').inputValue(), '');
    await settings.getByText(/A key is stored/).waitFor();
    await page.keyboard.press('Escape');
  });

  it('a brief becomes a draft with its portrait in the form; nothing is stored until Save; saved, it is listed and placed on the map', async () => {
    const calls = chat.seen.length;
    await library().getByRole('button', { name: 'AI', exact: true }).click();
    const generator = dialog('AI Stat Block Generator');
    await generator.getByText('Generating via Custom (OpenAI-compat)').waitFor();
    assert.equal(await generator.getByRole('button', { name: 'Generate Stat Block' }).isDisabled(), true, 'no name, no request');
    await generator.getByLabel('Name *').fill('Cinder Imp');
    await generator.getByLabel('CR', { exact: true }).selectOption('1');
    await generator.getByLabel('Type', { exact: true }).selectOption('Fiend');
    await generator.getByLabel('Size', { exact: true }).selectOption('tiny');
    await generator.getByLabel('Appearance').fill('a soot-black imp with ember eyes');
    await generator.getByRole('button', { name: 'Generate Stat Block' }).click();

    const editor = page.getByRole('dialog').filter({ has: page.getByRole('heading', { name: 'AI Generated: Cinder Imp' }) });
    await editor.waitFor();
    // The model was asked with the brief and the stored key (the page held it only in memory before the reload).
    const call = chat.seen.slice(calls).find((r) => r.path === '/v1/chat/completions');
    assert.ok(call, 'the chat model was asked');
    assert.match(JSON.stringify(call.json), /Cinder Imp[\s\S]*soot-black imp/);
    assert.equal(call.headers.authorization, `Bearer ${KEY}`);
    assert.ok(images.seen.some((r) => r.path === '/API/GenerateText2Image'), 'the portrait was drawn');
    assert.equal(await editor.getByLabel('Name *').inputValue(), 'Cinder Imp');
    assert.ok(!(await creatureNames()).includes('Cinder Imp'), 'a draft is not stored');

    await editor.getByRole('button', { name: 'Create Creature' }).click();
    await card('Cinder Imp').waitFor();
    const imp = (await (await fetch(`${backend.url}/api/creatures?search=Cinder`)).json()).find((c) => c.name === 'Cinder Imp');
    assert.ok(imp, 'stored');
    assert.equal(imp.creature_type, 'Fiend');
    assert.equal(imp.size, 'tiny');
    assert.equal(imp.hit_points, 10);
    assert.ok(imp.image_path, 'the portrait was saved with it');
    const portrait = await fetch(`${backend.url}/uploads/${imp.image_path}`);
    assert.equal(portrait.status, 200);
    assert.deepEqual(Buffer.from(await portrait.arrayBuffer()).subarray(0, 8), PORTRAIT.subarray(0, 8));
    assert.equal(await card('Cinder Imp').getByText('Fiend • CR 1', { exact: true }).count(), 1);
    assert.equal(await card('Cinder Imp').locator('.dm-library-size').textContent(), 'T');

    // Placed: the banner, a click on the map, and the token reaches another seat.
    const watcher = await joinOverSocket(backend.url, session.session_code, { role: 'player', name: 'Wren' });
    await card('Cinder Imp').getByRole('button', { name: 'Add Cinder Imp to the map' }).click();
    await page.getByText('Click on the map to place Cinder Imp').waitFor();
    const box = await page.locator('[data-testid="map-stage"]').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const added = await watcher.next('token_added', (p) => p.token?.name === 'Cinder Imp');
    assert.equal(added.token.creature_id, imp.id);
    await page.getByText('Click on the map to place Cinder Imp').waitFor({ state: 'detached' });

    // Nothing the player received, nor what the player may ask the server, carries the key.
    const seen = JSON.stringify(watcher.events);
    assert.ok(!seen.includes(KEY) && !seen.includes(KEY.slice(4)));
    for (const path of ['/api/settings/ai_config', '/api/ai/player-status', `/api/creatures/${imp.id}`, '/api/creatures']) {
      const text = await (await fetch(backend.url + path)).text();
      assert.ok(!text.includes(KEY) && !text.includes(KEY.slice(4)), `${path}: ${text.slice(0, 200)}`);
    }
    watcher.socket.close();
  });

  it('viewed: the stat block, a new portrait from the DM’s prompt saved at once, and the inventory saved; filtered by size; deleted after asking', async () => {
    if ((await page.getByRole('tablist', { name: 'DM panel' }).count()) === 0) await page.getByRole('button', { name: '◀ Panel' }).click();
    await page.getByRole('tab', { name: 'Library' }).click();
    const [before] = (await (await fetch(`${backend.url}/api/creatures?search=Cinder`)).json()).filter((c) => c.name === 'Cinder Imp');
    await card('Cinder Imp').getByRole('button', { name: 'View Cinder Imp' }).click();
    const view = library().locator('.dm-view');
    // The stat block names the creature as its own heading.
    await view.getByRole('heading', { name: 'Cinder Imp', level: 2 }).waitFor();
    await view.getByText('Sting', { exact: false }).first().waitFor();
    assert.equal(await view.getByRole('button', { name: 'Add to Map' }).count(), 1);

    const drawn = images.seen.filter((r) => r.path === '/API/GenerateText2Image').length;
    await view.getByRole('button', { name: '🎨 Regenerate Image' }).click();
    const regen = dialog('Regenerate portrait');
    const prompt = regen.getByLabel('Prompt');
    assert.equal(await prompt.inputValue(), 'fantasy portrait of a Cinder Imp, detailed digital painting, dramatic lighting, painterly');
    await prompt.fill('an imp made of coal, glowing cracks');
    await regen.getByRole('button', { name: 'Generate' }).click();
    await view.getByText('New portrait saved.').waitFor();
    await regen.waitFor({ state: 'detached' });
    const asked = images.seen.filter((r) => r.path === '/API/GenerateText2Image').slice(drawn);
    assert.equal(asked.length, 1);
    assert.match(JSON.stringify(asked[0].json), /an imp made of coal, glowing cracks/);
    const [after] = (await (await fetch(`${backend.url}/api/creatures?search=Cinder`)).json()).filter((c) => c.name === 'Cinder Imp');
    assert.notEqual(after.image_path, before.image_path, 'a new portrait file');

    await view.getByRole('tab', { name: 'Inventory' }).click();
    await view.getByText('No items yet.').waitFor();
    await view.getByRole('button', { name: '+ Add Item' }).click();
    await view.getByLabel('Item name').fill('Brimstone pouch');
    await view.getByLabel('Quantity').fill('3');
    await view.getByLabel('Gold (GP)').fill('12');
    await view.getByRole('button', { name: 'Save Inventory' }).click();
    let stored;
    let inventory = [];
    for (let i = 0; i < 100 && inventory.length === 0; i++) {
      await new Promise((r) => setTimeout(r, 50));
      stored = await (await fetch(`${backend.url}/api/creatures/${after.id}`)).json();
      inventory = typeof stored.inventory === 'string' ? JSON.parse(stored.inventory) : (stored.inventory ?? []);
    }
    assert.deepEqual(
      inventory.map((i) => [i.name, i.qty, i.equipped]),
      [['Brimstone pouch', 3, false]],
    );
    assert.ok(inventory.every((i) => !('key' in i)));
    assert.equal(Number(stored.currency_gp), 12);
    await view.getByRole('button', { name: 'Back to the list' }).click();

    // The size filter works on the loaded list.
    await library().getByRole('button', { name: 'Advanced filters' }).click();
    await library().getByLabel('Size filter').selectOption('tiny');
    await card('Cinder Imp').waitFor();
    const badges = await library().locator('.dm-library-grid > li .dm-library-size').allTextContents();
    assert.ok(badges.length > 0 && badges.every((b) => b === 'T'), badges.join(''));
    await library().getByLabel('Challenge rating filter').selectOption('30');
    await library().getByText('No creatures match the current filters.').waitFor();
    await library().getByRole('button', { name: 'Clear' }).click();

    await card('Cinder Imp').getByRole('button', { name: 'Delete Cinder Imp' }).click();
    const ask = dialog('Delete Cinder Imp?');
    await ask.getByText('This cannot be undone.').waitFor();
    await ask.getByRole('button', { name: 'Delete' }).click();
    await card('Cinder Imp').waitFor({ state: 'detached' });
    assert.ok(!(await creatureNames()).includes('Cinder Imp'));
  });

  it('failures are shown in the generator and keep the brief: no usable answer, unreachable provider', async () => {
    const closed = `http://127.0.0.1:${await freePort()}`;
    for (const [url, text] of [
      [prose.url, 'The model did not answer with a JSON stat block'],
      [closed, 'Could not reach Custom (OpenAI-compat) (ECONNREFUSED)'],
    ]) {
      await useTextModel(url);
      await library().getByRole('button', { name: 'AI', exact: true }).click();
      const generator = dialog('AI Stat Block Generator');
      await generator.getByLabel('Name *').fill('Ash Wight');
      await generator.getByRole('button', { name: 'Generate Stat Block' }).click();
      await generator.getByRole('alert').filter({ hasText: text }).waitFor();
      assert.equal(await generator.getByLabel('Name *').inputValue(), 'Ash Wight');
      await generator.getByRole('button', { name: 'Cancel' }).click();
    }
    assert.ok(!(await creatureNames()).includes('Ash Wight'));
    // The browser logs the two refused answers; nothing else went wrong on the page.
    assert.deepEqual(
      errors.filter((e) => !/status of 502/.test(e)),
      [],
    );
  });
});
