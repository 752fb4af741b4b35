// The creature editor form as a player uses it from a phone: a new character
// from the landing page, against the real game server in Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

let backend;
let browser;
let dmCookie;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 390, height: 844 }, hasTouch: true });
  // The DM's proof of login comes with a new session; with it the spell library takes a homebrew spell.
  const session = await fetch(`${backend.url}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Phandelver', dmPassword: 'dm-secret' }),
  });
  assert.equal(session.status, 201);
  const cookie = session.headers.getSetCookie().map((c) => c.split(';')[0]).join('; ');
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
