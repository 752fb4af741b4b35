// The Origins tab in Chromium against the real game server: a custom class
// made in the editor (its checks at the field first), exported as a file and
// imported into another server with a fresh data directory.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

let first;
let second;
let browser;

before(async () => {
  [first, second] = await Promise.all([startBackend(), startBackend()]);
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
});

after(async () => {
  await browser?.close();
  await first?.stop();
  await second?.stop();
});

/** A new session on `backend` and its DM console, on the Origins tab's classes. */
async function originsOf(backend) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  await page.goto(`${backend.url}/`);
  // Made from the page, as the landing page does: the DM's login cookie stays in the browser.
  const code = await page.evaluate(async () => {
    const res = await fetch('/api/sessions', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name: 'Homebrew Night', dmPassword: 'brewmaster' }) });
    return (await res.json()).session_code;
  });
  await page.goto(`${backend.url}/dm?code=${code}`);
  await page.getByRole('tab', { name: 'Origins' }).click();
  await page.getByRole('button', { name: 'Custom Classes' }).click();
  await page.getByText('No custom classes yet.').waitFor();
  return { page, errors };
}

const classesOn = async (backend) => (await fetch(`${backend.url}/api/custom/classes`)).json();

describe('Origins tab', () => {
  it('a custom class is checked at its fields, saved, exported and imported into a fresh server', async () => {
    const { page, errors } = await originsOf(first);
    await page.getByRole('button', { name: '+ New Class' }).click();
    const editor = page.getByRole('dialog', { name: 'New Class' });

    // Nothing is sent while a field is wrong; the field says why.
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.getByText('Name required').waitFor();
    await editor.getByLabel('Name *').fill('Stormcaller');
    await editor.getByRole('button', { name: '+ add resource' }).click();
    await editor.getByLabel('Display name').fill('Storm Surge');
    await editor.getByLabel('Total formula').fill('WIS + alert(1)');
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.getByText(/^Formula not understood/).waitFor();
    assert.deepEqual(await classesOn(first), []);

    await editor.getByLabel('Total formula').fill('WIS + level');
    await editor.getByRole('button', { name: '+ add feature' }).click();
    await editor.getByLabel('Level', { exact: true }).fill('21');
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.getByText('Level must be a whole number from 1 to 20').waitFor();
    await editor.getByLabel('Level', { exact: true }).fill('3');
    await editor.getByLabel('Name', { exact: true }).fill('Eye of the Storm');
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.getByText('d8 · saves STR, CON · 1 feature · 1 resource').waitFor();

    const [stored] = await classesOn(first);
    assert.equal(stored.name, 'Stormcaller');
    assert.deepEqual(stored.data.resources, [{ id: 'storm-surge', label: 'Storm Surge', action: 'spend', total_formula: 'WIS + level', rest: 'long', die: '', note: '' }]);
    assert.deepEqual(stored.data.features, [{ at_level: 3, subclass: '', name: 'Eye of the Storm', desc: '', spells: [] }]);

    // A player's character of the class shows the resource worked out: Wisdom 14 (+2) + level 3.
    const created = await fetch(`${first.url}/api/creatures`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Ysolde', is_player_character: 'true', player_owner: 'Ysolde', char_class: 'Stormcaller', char_level: 3, wisdom: 14 }),
    });
    assert.equal(created.status, 201, await created.clone().text());
    const sheet = await browser.context.newPage();
    await sheet.setViewportSize({ width: 390, height: 844 });
    await sheet.goto(`${first.url}/edit-character?creatureId=${(await created.json()).id}`);
    const surge = sheet.locator('.cf-resource', { hasText: 'Storm Surge' });
    await surge.waitFor();
    assert.match(await surge.textContent(), /5 \/ 5/);
    await sheet.close();

    // A second class of the same name is refused at the field.
    await page.getByRole('button', { name: '+ New Class' }).click();
    await page.getByLabel('Name *').fill(' stormcaller');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByText('There is already a custom class named “stormcaller”').waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();

    await page.getByRole('button', { name: 'Export JSON' }).click();
    const dialog = page.getByRole('dialog', { name: 'Export classes' });
    const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Download JSON' }).click()]);
    assert.equal(download.suggestedFilename(), 'custom-classes.json');
    const file = await download.path();

    const other = await originsOf(second);
    await other.page.getByLabel('Import file').setInputFiles(file);
    await other.page.getByText('d8 · saves STR, CON · 1 feature · 1 resource').waitFor();
    const [copy] = await classesOn(second);
    assert.deepEqual({ name: copy.name, data: copy.data }, { name: stored.name, data: stored.data });

    // The same file again clashes by name and stores nothing more.
    await other.page.getByLabel('Import file').setInputFiles(file);
    await other.page.getByText(/^Import failed: Already in the library: Stormcaller/).waitFor();
    assert.equal((await classesOn(second)).length, 1);
    assert.ok(JSON.parse(await readFile(file, 'utf8')).entries.length === 1);
    assert.deepEqual([...errors, ...other.errors], []);
  });
});
