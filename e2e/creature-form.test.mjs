// The creature editor form as a player uses it from a phone: a new character
// from the landing page, against the real game server in Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { PORTRAIT, fakeService } from '../backend/test/ai-fakes.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { createSession } from './lib/session.mjs';

let backend;
let browser;
let dmCookie;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 390, height: 844 }, hasTouch: true });
  // The DM's proof of login comes with a new session; with it the spell library takes a homebrew spell.
  const { cookie } = await createSession(backend.url, { name: 'Phandelver', dmPassword: 'dm-secret' });
  dmCookie = cookie;
  const spell = await fetch(`${backend.url}/api/spell-library`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', cookie },
    body: JSON.stringify({
      name: 'Sparkling Dart',
      level: 1,
      edition: '2024',
      school: 'Evocation',
      type: 'combat',
      allowed_classes: ['Wizard', 'Sorcerer'],
      description: 'Three glowing darts of magical force.',
      damage_entries: [{ damage: '1d4+1', damage_type: 'Force' }],
    }),
  });
  assert.ok(spell.ok, `spell not stored: ${spell.status} ${await spell.text()}`);
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

const charactersOf = async (owner) => {
  const res = await fetch(`${backend.url}/api/creatures?filter=characters&player_owner=${encodeURIComponent(owner)}`);
  assert.equal(res.status, 200);
  return res.json();
};

/** A phone on the landing page at the character step of `player`, who has no character yet. */
async function characterStep(player) {
  const { context } = browser;
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  await page.goto(backend.url + '/');
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.getByLabel('Your Name').fill(player);
  await page.getByLabel('Session Code').fill('ABC123');
  await page.getByRole('button', { name: 'Next →' }).tap();
  await page.getByRole('tab', { name: 'Basic' }).waitFor();
  return { page, errors };
}

describe('creature editor form', () => {
  it('a player on a phone creates a character and finds it listed and selected', async () => {
    const { page, errors } = await characterStep('Mira');
    await page.getByLabel('Name *').fill('Ilsa Varn');
    await page.getByLabel('Race', { exact: true }).selectOption({ label: 'Halfling' });
    await page.getByRole('button', { name: 'Apply race traits' }).tap();
    await page.getByText('Current: Halfling').waitFor();
    await page.getByLabel('Class', { exact: true }).selectOption('Wizard');

    // Two languages from the server's list, by touch.
    await page.locator('.lp-chips').tap();
    await page.getByLabel('Search languages').fill('elv');
    await page.getByRole('checkbox', { name: /^Elvish/ }).tap();
    await page.getByLabel('Search languages').fill('dwar');
    await page.getByRole('checkbox', { name: /^Dwarvish/ }).tap();
    // A qualifier chosen in the open list keeps the list open and lands in the text.
    await page.getByTitle('Fluency qualifier').last().selectOption({ label: 'understands only' });
    await page.getByTitle('Dwarvish (understands but cannot speak)').waitFor();
    await page.getByRole('tab', { name: 'Ability Scores' }).tap();

    await page.getByLabel('INT', { exact: true }).fill('16');
    await page.getByLabel('DEX', { exact: true }).fill('14');
    await page.getByLabel('DEX', { exact: true }).press('Enter');
    assert.equal(await page.getByLabel('Intelligence modifier').textContent(), '+3');

    await page.getByRole('tab', { name: 'Spells' }).tap();
    await page.getByRole('button', { name: 'Open' }).tap();
    await page.getByText('Defaulted to Wizard spells. Switch the filter to override.').waitFor();
    await page.getByLabel('Search spells').fill('sparkling');
    await page.getByRole('button', { name: 'Learn Sparkling Dart' }).tap();
    await page.getByLabel('Spell name').first().waitFor();
    assert.equal(await page.getByLabel('Spell name').first().inputValue(), 'Sparkling Dart');

    await page.getByRole('tab', { name: 'Inventory' }).tap();
    await page.getByRole('button', { name: '+ From library' }).tap();
    await page.getByLabel('Search items').fill('dagger');
    await page.getByRole('button', { name: /^Dagger/ }).first().tap();
    assert.equal(await page.getByLabel('Item name').first().inputValue(), 'Dagger');

    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.locator('.landing-row-selected').waitFor();
    assert.equal(await page.locator('.landing-row-selected .landing-row-title').textContent(), 'Ilsa Varn');

    const [stored] = await charactersOf('Mira');
    assert.equal(stored.name, 'Ilsa Varn');
    assert.equal(stored.player_owner, 'Mira');
    assert.equal(stored.char_class, 'Wizard');
    assert.equal(stored.subtype, 'Halfling');
    assert.equal(stored.intelligence, 16);
    assert.equal(stored.dexterity, 14);
    assert.equal(stored.languages, 'Common, Halfling, Elvish, Dwarvish (understands but cannot speak)');
    const spells = typeof stored.spells === 'string' ? JSON.parse(stored.spells) : stored.spells;
    assert.deepEqual(spells.map((s) => [s.name, s.level, s.prepared]), [['Sparkling Dart', 1, false]]);
    const inventory = typeof stored.inventory === 'string' ? JSON.parse(stored.inventory) : stored.inventory;
    assert.deepEqual(inventory.map((i) => [i.name, i.item_type, i._source.startsWith('library:')]), [['Dagger', 'weapon', true]]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a bad ability score is named at its field and nothing is saved', async () => {
    const { page, errors } = await characterStep('Oskar');
    await page.getByLabel('Name *').fill('Brakka');
    await page.getByRole('tab', { name: 'Ability Scores' }).tap();
    await page.getByLabel('STR', { exact: true }).fill('31');
    await page.getByLabel('STR', { exact: true }).press('Enter');
    await page.getByText('STR must be from 1 to 30').waitFor();
    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.getByText('Some fields need fixing before saving').waitFor();
    // The typed text stays for the player to fix.
    assert.equal(await page.getByLabel('STR', { exact: true }).inputValue(), '31');
    assert.deepEqual(await charactersOf('Oskar'), []);

    // A blank name is refused at the name too.
    await page.getByLabel('STR', { exact: true }).fill('18');
    await page.getByLabel('STR', { exact: true }).press('Enter');
    await page.getByRole('tab', { name: 'Basic' }).tap();
    await page.getByLabel('Name *').fill('  ');
    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.getByText('Name required').first().waitFor();
    assert.deepEqual(await charactersOf('Oskar'), []);

    // Cancel with changes asks first; keeping on editing loses nothing.
    await page.getByRole('button', { name: 'Cancel' }).tap();
    await page.getByRole('button', { name: 'Keep editing' }).tap();
    assert.equal(await page.getByLabel('Name *').inputValue(), '  ');

    // A portrait that is not an image: the server's answer is shown, the form keeps everything.
    await page.getByLabel('Name *').fill('Brakka');
    await page.locator('input[type="file"]').setInputFiles({ name: 'me.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all') });
    await page.getByRole('button', { name: 'Create Character' }).tap();
    const message = page.locator('.cf-message');
    await message.waitFor();
    assert.notEqual((await message.textContent()).trim(), '');
    assert.equal(await page.getByLabel('Name *').inputValue(), 'Brakka');
    assert.equal(await page.getByRole('button', { name: 'Create Character' }).isEnabled(), true);
    assert.deepEqual(await charactersOf('Oskar'), []);

    // The server out of reach: the failure is said and the working copy stays for another try.
    await page.route('**/api/creatures', (route) => (route.request().method() === 'POST' ? route.abort('connectionrefused') : route.continue()));
    await page.getByRole('tab', { name: 'Ability Scores' }).tap();
    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.getByText('Failed to fetch').waitFor();
    assert.equal(await page.getByLabel('STR', { exact: true }).inputValue(), '18');
    assert.equal(await page.getByRole('button', { name: 'Create Character' }).isEnabled(), true);
    assert.deepEqual(await charactersOf('Oskar'), []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a bard on a phone grants Bardic Inspiration, spends a spell slot and reorders spells with a thumb', async () => {
    const stored = async (id) => (await fetch(`${backend.url}/api/creatures/${id}`)).json();
    const store = async (record) => {
      const res = await fetch(`${backend.url}/api/creatures`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ is_player_character: true, ...record }) });
      assert.equal(res.status, 201, await res.clone().text());
      return (await res.json()).id;
    };
    const spell = (id, name) => ({ id, name, level: 1, type: 'utility', school: 'Enchantment', description: `${name} text` });
    const pip = await store({ name: 'Pip', player_owner: 'Lio', char_class: 'Bard', char_level: 3, charisma: 16, spells: [spell(1, 'Alpha'), spell(2, 'Beta'), spell(3, 'Gamma')] });
    const garrick = await store({ name: 'Garrick', player_owner: 'Tamsin', char_class: 'Fighter', char_level: 2 });

    const { page, errors } = await browser.newPage();
    await page.goto(`${backend.url}/edit-character?id=${pip}`);
    await page.getByRole('heading', { name: 'Editing: Pip' }).waitFor();

    // Charisma 16 gives three uses; granting one is stored on the target at once.
    const inspiration = page.locator('.cf-resource', { hasText: 'Bardic Inspiration' });
    await inspiration.getByText('3 / 3').waitFor();
    await inspiration.getByRole('button', { name: 'Grant →' }).tap();
    const grant = page.getByRole('dialog', { name: 'Grant Bardic Inspiration' });
    const target = grant.getByRole('button', { name: /^Garrick/ });
    assert.match(await target.textContent(), /Fighter · Lv 2 · Tamsin/);
    assert.equal(await grant.getByRole('button', { name: /^Pip/ }).count(), 0, 'the bard is not offered to themself');
    await target.tap();
    await grant.waitFor({ state: 'detached' });
    assert.equal((await stored(garrick)).inspiration_die, 'd6');
    await inspiration.getByText('2 / 3').waitFor();
    // Someone who already holds a die cannot be given another.
    await inspiration.getByRole('button', { name: 'Grant →' }).tap();
    assert.equal(await grant.getByRole('button', { name: /^Garrick/ }).isDisabled(), true);
    assert.match(await grant.getByRole('button', { name: /^Garrick/ }).textContent(), /already holds d6/);
    await grant.getByRole('button', { name: 'Cancel' }).tap();

    await page.getByRole('tab', { name: 'Spells' }).tap();
    await page.getByLabel('Slots:').nth(0).fill('3');
    await page.getByLabel('Slots:').nth(0).press('Enter');
    await page.getByLabel('Level 1 slot 1').tap();
    await page.locator('.cf-slots').nth(0).getByText('2/3').waitFor();

    // Gamma's handle carried by a finger onto Alpha's row.
    const rows = page.locator('.cf-spell');
    const handle = rows.nth(2).locator('.cf-handle');
    await rows.nth(1).evaluate((row) => row.scrollIntoView({ block: 'center' }));
    const from = await handle.boundingBox();
    const onto = await rows.nth(0).boundingBox();
    const cdp = await browser.context.newCDPSession(page);
    const at = (x, y) => [{ x: Math.round(x), y: Math.round(y), id: 1 }];
    const start = { x: from.x + from.width / 2, y: from.y + from.height / 2 };
    const end = { x: onto.x + onto.width / 2, y: onto.y + onto.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(start.x, start.y) });
    for (let i = 1; i <= 6; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(start.x + ((end.x - start.x) * i) / 6, start.y + ((end.y - start.y) * i) / 6) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const names = () => page.getByLabel('Spell name').evaluateAll((inputs) => inputs.map((input) => input.value).join(', '));
    await page.waitForFunction((order) => [...document.querySelectorAll('input[aria-label="Spell name"]')].map((i) => i.value).join(', ') === order, 'Gamma, Alpha, Beta', { timeout: 3000 }).catch(() => {});
    assert.equal(await names(), 'Gamma, Alpha, Beta');

    await page.getByRole('button', { name: 'Update Creature' }).tap();
    // The first tap after the drag counts: the drag left no gesture of the browser's behind.
    await page.getByText('Saved.').waitFor({ timeout: 5000 });
    const saved = await stored(pip);
    assert.deepEqual(saved.spells.map((s) => s.name), ['Gamma', 'Alpha', 'Beta']);
    assert.deepEqual(saved.spell_slots['1'], { total: 3, used: 1 });
    assert.deepEqual(Object.values(saved.resource_state), [{ used: 1 }]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a player draws a portrait with the DM’s image model; a failure is said under the button and the portrait is saved with the character', async (t) => {
    let failing = true;
    const drawn = [];
    const images = await fakeService(t, (request) => {
      if (request.path === '/API/GetNewSession') return { json: { session_id: 'S-1' } };
      if (request.path !== '/API/GenerateText2Image') return undefined;
      if (failing) return { status: 500, json: { error: 'out of memory' } };
      drawn.push(request.json.prompt);
      return { json: { images: [`data:image/png;base64,${PORTRAIT.toString('base64')}`] } };
    });
    const settings = await fetch(`${backend.url}/api/settings/ai_config`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', cookie: dmCookie },
      body: JSON.stringify({ value: { imageEnabled: true, imageProvider: 'swarmui', imageBaseUrl: images.url, imageModel: 'sdxl', imagePromptTemplate: 'portrait of {name}, {appearance}' } }),
    });
    assert.equal(settings.status, 204, await settings.text());
    t.after(() =>
      fetch(`${backend.url}/api/settings/ai_config`, { method: 'PUT', headers: { 'Content-Type': 'application/json', cookie: dmCookie }, body: JSON.stringify({ value: { imageEnabled: false } }) }),
    );

    const { page, errors } = await characterStep('Noor');
    const generate = page.getByRole('button', { name: 'Generate portrait' });
    assert.equal(await generate.isDisabled(), true, 'no name, no portrait');
    await page.getByLabel('Name *').fill('Sefa');
    await page.getByLabel('Appearance hint (optional)').fill('silver braids');
    await generate.tap();
    const problem = page.locator('.cf-error').filter({ hasText: /\S/ });
    await problem.waitFor();
    const portrait = page.getByRole('img', { name: 'Portrait' });
    assert.equal(await portrait.getAttribute('src'), '/uploads/creatures/default_player.png');

    failing = false;
    await generate.tap();
    await page.getByRole('button', { name: 'Re-roll portrait' }).waitFor();
    assert.match(await portrait.getAttribute('src'), /^blob:/);
    assert.equal(await problem.count(), 0);
    assert.deepEqual(drawn, ['portrait of Sefa, silver braids']);

    await page.getByRole('button', { name: 'Create Character' }).tap();
    await page.locator('.landing-row-selected').waitFor();
    const [sefa] = await charactersOf('Noor');
    assert.ok(sefa.image_path, 'the portrait was stored');
    const picture = await fetch(`${backend.url}/uploads/${sefa.image_path}`);
    assert.equal(picture.status, 200);
    assert.deepEqual(Buffer.from(await picture.arrayBuffer()), PORTRAIT);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Last: the DM's proof of login stays in the browser from here on.
  it('the DM edits a stored monster on the character editor page and the server stores exactly the edit', async () => {
    const created = await fetch(`${backend.url}/api/creatures`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', cookie: dmCookie },
      body: JSON.stringify({ name: 'Goblin Boss', hit_points: 21, wisdom: 10, save_wis: 2, actions: [], languages: 'Common, Goblin' }),
    });
    assert.equal(created.status, 201, await created.clone().text());
    const { id } = await created.json();
    const [name, value] = dmCookie.split(';')[0].split('=');
    await browser.context.addCookies([{ name, value, url: backend.url }]);

    const page = await browser.context.newPage();
    await page.goto(`${backend.url}/edit-character?id=${id}`);
    await page.getByRole('heading', { name: 'Editing: Goblin Boss' }).waitFor();
    await page.getByRole('tab', { name: 'Combat' }).tap();
    await page.getByLabel('Hit Points (avg)').fill('5d8+10');
    await page.getByLabel('Hit Points (avg)').press('Enter');
    await page.getByText('Hit points formula not understood').waitFor();
    await page.getByLabel('Hit Points (avg)').fill('4 * 6 + 3');
    await page.getByLabel('Hit Points (avg)').press('Enter');
    await page.getByRole('tab', { name: 'Traits & Actions' }).tap();
    await page.locator('.cf-section', { hasText: /^Actions/ }).getByRole('button', { name: '+ Add' }).tap();
    await page.locator('.cf-section', { hasText: /^Actions/ }).getByLabel('Name').fill('Scimitar');
    await page.locator('.cf-section', { hasText: /^Actions/ }).getByLabel('Description').fill('Melee Weapon Attack: +4 to hit.');
    await page.getByRole('tab', { name: 'Skills & Saves' }).tap();
    await page.locator('.cf-skill', { hasText: 'WIS' }).first().getByRole('checkbox').uncheck();
    await page.getByRole('button', { name: 'Update Creature' }).tap();
    await page.getByText('Saved.').waitFor();

    const stored = await (await fetch(`${backend.url}/api/creatures/${id}`)).json();
    assert.equal(stored.hit_points, 27);
    assert.deepEqual(stored.actions, [{ name: 'Scimitar', desc: 'Melee Weapon Attack: +4 to hit.' }]);
    // The cleared proficiency reached the stored record; the rest is as it was.
    assert.equal(stored.save_wis, null);
    assert.equal(stored.languages, 'Common, Goblin');
    assert.equal(stored.name, 'Goblin Boss');
    await page.close();
  });
});
