// The DM console's Library tab against the real game server in Chromium: the
// DM's creatures found by name, a stored monster changed through the creature
// editor form and a new one made, each checked by reading the server back.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

const DM_PASSWORD = 'dm-secret';

let backend;
let browser;
let session;
let page;
let errors;
const ids = {};

/** Stored through the browser's own request context, which holds the DM's cookie. */
async function store(record) {
  const res = await browser.context.request.post(`${backend.url}/api/creatures`, { data: record });
  assert.equal(res.status(), 201, await res.text());
  return (await res.json()).id;
}

const stored = async (id) => {
  const res = await fetch(`${backend.url}/api/creatures/${id}`);
  assert.equal(res.status, 200);
  return res.json();
};

const names = async () => {
  const res = await fetch(`${backend.url}/api/creatures`);
  return (await res.json()).map((c) => c.name).sort();
};

const library = () => page.locator('.dm-library');
const row = (name) => library().locator('li').filter({ has: page.getByText(name, { exact: true }) });
const dialog = () => page.getByRole('dialog');

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Tomb of Ash', dmPassword: DM_PASSWORD } });
  assert.equal(created.status(), 201);
  session = await created.json();
  ids.boss = await store({ name: 'Grukk, Goblin Boss', hit_points: 21, armor_class: 17, challenge_rating: '1', creature_type: 'Humanoid', actions: [], languages: 'Common, Goblin' });
  ids.ilsa = await store({ name: 'Ilsa Varn', is_player_character: true, player_owner: 'Mira', char_class: 'Wizard', hit_points: 9 });

  ({ page, errors } = await browser.newPage());
  await page.addInitScript(([key, password]) => sessionStorage.setItem(key, password), [`corvane_dm_password_${session.session_code}`, DM_PASSWORD]);
  await page.goto(`${backend.url}/dm?code=${encodeURIComponent(session.session_code)}`);
  await page.getByRole('tab', { name: 'Library' }).click();
  await row('Grukk, Goblin Boss').waitFor();
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('DM console, Library tab', () => {
  it('lists the creatures by name and finds them by a part of it', async () => {
    const listed = await library().locator('li strong').allTextContents();
    assert.deepEqual(listed, [...listed].sort((a, b) => a.localeCompare(b, 'en', { sensitivity: 'base' })));
    assert.ok(['Grukk, Goblin Boss', 'Ilsa Varn', 'Wolf'].every((name) => listed.includes(name)), listed.join(', '));
    assert.equal(await row('Grukk, Goblin Boss').getByText('Humanoid • CR 1', { exact: true }).count(), 1);
    assert.equal(await row('Grukk, Goblin Boss').getByText('HP 21 • AC 17').count(), 1);
    assert.equal(await row('Ilsa Varn').getByText('Player Character').count(), 1);

    await page.getByLabel('Search creatures').fill('goblin');
    await row('Wolf').waitFor({ state: 'detached' });
    const found = await library().locator('li strong').allTextContents();
    assert.ok(found.includes('Grukk, Goblin Boss') && found.every((name) => /goblin/i.test(name)), found.join(', '));
    await page.getByLabel('Search creatures').fill('nothing like it');
    await page.getByText('No creatures match the current filters.').waitFor();
    await page.getByLabel('Search creatures').fill('');
    await row('Wolf').waitFor();
  });

  it('the DM edits a monster’s hit points and actions; the server stores exactly the edit and the list shows it', async () => {
    await row('Grukk, Goblin Boss').getByRole('button', { name: 'Edit Grukk, Goblin Boss' }).click();
    await dialog().getByRole('heading', { name: 'Edit: Grukk, Goblin Boss' }).waitFor();
    await dialog().getByRole('tab', { name: 'Basic' }).waitFor();
    // A monster's layout: Loot, no Weapons.
    assert.equal(await dialog().getByRole('tab', { name: 'Loot' }).count(), 1);
    assert.equal(await dialog().getByRole('tab', { name: 'Weapons' }).count(), 0);

    await dialog().getByRole('tab', { name: 'Combat' }).click();
    await dialog().getByLabel('Hit Points (avg)').fill('4 * 6 + 9');
    await dialog().getByLabel('Hit Points (avg)').press('Enter');
    await dialog().getByRole('tab', { name: 'Traits & Actions' }).click();
    const actions = dialog().locator('.cf-section', { hasText: /^Actions/ });
    await actions.getByRole('button', { name: '+ Add' }).click();
    await actions.getByLabel('Name').fill('Scimitar');
    await actions.getByLabel('Description').fill('Melee Weapon Attack: +4 to hit, reach 5 ft.');
    await dialog().getByRole('button', { name: 'Update Creature' }).click();
    await dialog().waitFor({ state: 'detached' });
    // The list was asked again after the save.
    await row('Grukk, Goblin Boss').getByText('HP 33 • AC 17').waitFor();

    const boss = await stored(ids.boss);
    assert.equal(boss.hit_points, 33);
    assert.deepEqual(boss.actions, [{ name: 'Scimitar', desc: 'Melee Weapon Attack: +4 to hit, reach 5 ft.' }]);
    assert.deepEqual([boss.name, boss.armor_class, boss.languages, boss.challenge_rating], ['Grukk, Goblin Boss', 17, 'Common, Goblin', '1']);
  });

  it('a player character opens in the player layout, and leaving it unchanged asks nothing', async () => {
    await row('Ilsa Varn').getByRole('button', { name: 'Edit Ilsa Varn' }).click();
    await dialog().getByRole('heading', { name: 'Edit: Ilsa Varn' }).waitFor();
    await dialog().getByRole('tab', { name: 'Basic' }).waitFor();
    assert.equal(await dialog().getByRole('tab', { name: 'Weapons' }).count(), 1);
    await page.keyboard.press('Escape');
    await dialog().waitFor({ state: 'detached' });
  });

  it('a new creature with a custom language: a bad ability score is named and nothing is saved; Escape with changes asks first; fixed, it is stored and listed', async () => {
    const before = await names();
    await library().getByRole('button', { name: '+ New' }).click();
    await dialog().getByRole('heading', { name: 'New Creature' }).waitFor();
    await dialog().getByLabel('Name *').fill('Snowfang Bear');
    // A language the server does not know yet joins its list and the creature's.
    await dialog().locator('.lp-chips').click();
    await dialog().getByLabel('Search languages').fill('Glacier Growl');
    await dialog().getByRole('button', { name: '+ Add "Glacier Growl" as a custom language' }).click();
    await dialog().getByTitle('Glacier Growl', { exact: true }).waitFor();
    await dialog().getByRole('tab', { name: 'Ability Scores' }).click();
    await dialog().getByLabel('STR', { exact: true }).fill('0');
    await dialog().getByLabel('STR', { exact: true }).press('Enter');
    await dialog().getByText('STR must be from 1 to 30').waitFor();
    await dialog().getByRole('button', { name: 'Create Creature' }).click();
    await dialog().getByText('Some fields need fixing before saving').waitFor();
    assert.deepEqual(await names(), before);

    // Escape goes through the form's Cancel: with changes it asks, and keeping on editing loses nothing.
    await page.keyboard.press('Escape');
    const ask = page.getByRole('dialog').filter({ hasText: 'Discard changes?' });
    await ask.getByRole('button', { name: 'Keep editing' }).click();
    await ask.waitFor({ state: 'detached' });
    assert.equal(await dialog().getByLabel('STR', { exact: true }).inputValue(), '0');

    await dialog().getByLabel('STR', { exact: true }).fill('19');
    await dialog().getByLabel('STR', { exact: true }).press('Enter');
    await dialog().getByRole('button', { name: 'Create Creature' }).click();
    await dialog().waitFor({ state: 'detached' });
    await row('Snowfang Bear').waitFor();
    assert.deepEqual(await names(), [...before, 'Snowfang Bear'].sort());
    const [bear] = (await (await fetch(`${backend.url}/api/creatures?search=Snowfang`)).json());
    assert.equal(bear.strength, 19);
    assert.equal(bear.languages, 'Common, Glacier Growl');
    const known = await (await fetch(`${backend.url}/api/languages`)).json();
    assert.deepEqual(
      known.filter((l) => l.name === 'Glacier Growl').map((l) => l.category),
      ['custom'],
    );
    // The DM's new creature is a monster.
    assert.ok(!bear.is_player_character);
    assert.equal(await row('Snowfang Bear').getByText('Player Character').count(), 0);
    assert.deepEqual(errors, []);
  });
  it('monsters and characters apart; one creature exported to a file and imported back; a file the server refuses is named', async () => {
    await library().getByRole('button', { name: 'Characters', exact: true }).click();
    await row('Ilsa Varn').waitFor();
    await row('Grukk, Goblin Boss').waitFor({ state: 'detached' });
    await library().getByRole('button', { name: 'Monsters', exact: true }).click();
    await row('Grukk, Goblin Boss').waitFor();
    assert.equal(await row('Ilsa Varn').count(), 0);
    await library().getByRole('button', { name: 'All', exact: true }).click();
    await row('Ilsa Varn').waitFor();

    await library().getByRole('button', { name: 'Export', exact: true }).click();
    const exporting = page.getByRole('dialog', { name: 'Export Token Library' });
    const total = (await (await fetch(`${backend.url}/api/creatures`)).json()).length;
    await exporting.getByText(`${total} of ${total} selected`).waitFor();
    await exporting.getByRole('button', { name: 'None' }).click();
    assert.equal(await exporting.getByRole('button', { name: 'Export 0 Tokens' }).isDisabled(), true);
    await exporting.getByRole('checkbox', { name: /Grukk, Goblin Boss/ }).check();
    const [download] = await Promise.all([page.waitForEvent('download'), exporting.getByRole('button', { name: 'Export 1 Token' }).click()]);
    assert.match(download.suggestedFilename(), /^tokens-export-\d{4}-\d{2}-\d{2}\.json$/);
    await exporting.waitFor({ state: 'detached' });
    const file = await readFile(await download.path());
    assert.ok(file.toString('utf8').includes('Grukk, Goblin Boss'));
    assert.ok(!file.toString('utf8').includes('Ilsa Varn'), 'only the ticked creature');

    await library().getByLabel('Creature file to import').setInputFiles({ name: 'back.json', mimeType: 'application/json', buffer: file });
    await page.getByText('Imported 1 creature successfully.').waitFor();
    assert.equal((await names()).filter((n) => n === 'Grukk, Goblin Boss').length, 2);
    await page.waitForFunction(() => document.querySelectorAll('.dm-library-grid > li').length > 0);

    await library().getByLabel('Creature file to import').setInputFiles({ name: 'bad.json', mimeType: 'application/json', buffer: Buffer.from('{"not":"an export"}') });
    const refusal = page.locator('.ui-toasts [role="alert"] .ui-toast');
    await refusal.first().waitFor();
    // The server's own words for the refusal.
    const asked = await browser.context.request.post(`${backend.url}/api/creatures/import`, {
      multipart: { file: { name: 'bad.json', mimeType: 'application/json', buffer: Buffer.from('{"not":"an export"}') } },
    });
    const { error } = await asked.json();
    assert.ok(asked.status() >= 400 && error, `${asked.status()} ${error}`);
    assert.ok((await refusal.first().textContent()).includes(error));
  });
});
