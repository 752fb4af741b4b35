// The Spells and Items tabs in Chromium against the real game server, with
// local fakes for the SRD reference and the vision model: a hand-made spell,
// one spell and then the whole library refilled from the reference, a
// two-page PDF scanned while its per-page progress arrives, and the item
// browser over the whole item library with its edition switch.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { chatService, srdService, srdSpell } from '../backend/test/ai-fakes.mjs';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';

const DM_PASSWORD = 'dm-secret';
const SHIELD_TEXT = 'An invisible barrier of magical force appears and protects you until the start of your next turn, with a long canonical text.';
// Far longer than the seeded text, so the refill takes it.
const MISSILE_TEXT = 'You create three glowing darts of magical force. '.repeat(40).trim();

let backend;
let browser;
let session;
let page;
let errors;
let vision;
let releasePageTwo;
const pageTwoMayGo = new Promise((resolve) => (releasePageTwo = resolve));
const closers = [];
const t = { after: (fn) => closers.push(fn) };

const panel = () => page.locator('[role="tabpanel"]');
const spellRow = (name) => page.locator('.dm-spells-row').filter({ has: page.getByText(name, { exact: true }) });
const spellsByName = async (name) => (await (await fetch(`${backend.url}/api/spell-library?search=${encodeURIComponent(name)}`)).json()).filter((s) => s.name === name);

async function pdf(pages) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const lines of pages) {
    const p = doc.addPage([420, 595]);
    lines.forEach((line, i) => p.drawText(line, { x: 40, y: 540 - i * 18, size: 12, font }));
  }
  return Buffer.from(await doc.save());
}

const spellJson = (name, fields = {}) => ({
  name,
  level: 1,
  school: 'evocation',
  casting_time: '1 action',
  range: '60 feet',
  duration: 'Instantaneous',
  components: 'V, S',
  classes: ['Wizard'],
  description: `${name}: a crackling lash of embers leaps from your hand toward a creature you can see within range.`,
  ...fields,
});
const answer = (...spells) => '```json\n' + JSON.stringify({ spells }) + '\n```';

before(async () => {
  const srd = await srdService(t, [
    srdSpell('Shield', { level: 1, school: { name: 'Abjuration', key: 'abjuration' }, desc: SHIELD_TEXT }),
    srdSpell('Magic Missile', { level: 1, desc: MISSILE_TEXT }),
  ]);
  vision = await chatService(t, 'openai', async (request, n) => {
    if (n === 0) return answer(spellJson('Fireball', { level: 3 }), spellJson('Cinder Lash'));
    // The second page is answered only once the first page's progress is on screen.
    await Promise.race([pageTwoMayGo, new Promise((r) => setTimeout(r, 15000))]);
    return answer(spellJson('Frost Whip'));
  });
  backend = await startBackend({ env: { VTT_SRD_URL: srd.url } });
  browser = await launchChromium({ viewport: { width: 1400, height: 900 } });
  const created = await browser.context.request.post(`${backend.url}/api/sessions`, { data: { name: 'Library of Ash', dmPassword: DM_PASSWORD } });
  assert.equal(created.status(), 201);
  session = await created.json();
  ({ page, errors } = await browser.newPage());
  await page.addInitScript(
    ([key, password, url]) => {
      sessionStorage.setItem(key, password);
      localStorage.setItem('corvane_ai_settings', JSON.stringify({ provider: 'custom', baseUrl: url }));
    },
    [`corvane_dm_password_${session.session_code}`, DM_PASSWORD, vision.url],
  );
  await page.goto(`${backend.url}/dm?code=${encodeURIComponent(session.session_code)}`);
  await page.getByRole('tab', { name: 'Spells' }).click();
  await page.locator('.dm-spells-row').first().waitFor();
});

after(async () => {
  await browser?.close();
  await backend?.stop();
  for (const close of closers) await close();
});

describe('Spells tab', () => {
  it('lists the library with its edition counts and only the rows on screen; filters by name on the server', async () => {
    const all = await (await fetch(`${backend.url}/api/spell-library`)).json();
    await panel().getByText(`(${all.length})`, { exact: true }).waitFor();
    assert.equal(await panel().getByRole('button', { name: `2014 ${all.filter((s) => s.edition === '2014').length}` }).count(), 1);
    const drawn = await page.locator('.dm-spells-row').count();
    assert.ok(drawn > 0 && drawn < 60, `${drawn} of ${all.length} rows drawn`);

    await panel().getByLabel('Search spells').fill('missile');
    await page.waitForFunction(() => [...document.querySelectorAll('.dm-spells-row strong')].every((e) => /missile/i.test(e.textContent)));
    assert.equal(await spellRow('Magic Missile').count(), 1);
    await panel().getByLabel('Search spells').fill('');
  });

  it('a hand-made spell is added; the reference has no such spell, and says so', async () => {
    await panel().getByRole('button', { name: '+ New spell' }).click();
    const form = page.getByRole('form', { name: 'New spell' });
    await form.getByRole('button', { name: 'Save' }).click();
    await form.getByText('Name is required.').waitFor();
    await form.getByLabel('Name', { exact: true }).fill('Cinder Lash');
    await form.getByLabel('Level').selectOption('1');
    await form.getByLabel('School').selectOption('Evocation');
    await form.getByRole('checkbox', { name: 'Wizard' }).check();
    await form.getByLabel('Description').fill('A lash of embers.');
    await form.getByRole('button', { name: 'Save' }).click();
    await panel().getByText('Added "Cinder Lash" to the library.').waitFor();
    const [stored] = await spellsByName('Cinder Lash');
    assert.deepEqual([stored.level, stored.school, stored.allowed_classes, stored.source], [1, 'Evocation', ['Wizard'], 'manual']);

    await panel().getByLabel('Search spells').fill('Cinder');
    await spellRow('Cinder Lash').getByRole('button', { name: 'View / Edit Cinder Lash' }).click();
    const editor = page.getByRole('form', { name: 'Edit Cinder Lash' });
    await editor.getByRole('button', { name: 'Refresh from open5e' }).click();
    await editor.getByText('Not in open5e').waitFor();
    await editor.getByRole('button', { name: 'Cancel' }).click();
  });

  it('one spell refilled from the reference shows the canonical text, stored only on Save', async () => {
    await panel().getByLabel('Search spells').fill('Shield');
    await spellRow('Shield').getByRole('button', { name: 'View / Edit Shield' }).click();
    const editor = page.getByRole('form', { name: 'Edit Shield' });
    await editor.getByRole('button', { name: 'Refresh from open5e' }).click();
    await editor.getByText('Refreshed.').waitFor();
    assert.equal(await editor.getByLabel('Description').inputValue(), SHIELD_TEXT);
    // The spell card above the fields shows the refilled text as it would be stored.
    await editor.locator('.dm-spell-card').getByText(SHIELD_TEXT.slice(0, 40), { exact: false }).waitFor();
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.waitFor({ state: 'detached' });
    const [stored] = await spellsByName('Shield');
    assert.equal(stored.description, SHIELD_TEXT);
    await panel().getByLabel('Search spells').fill('');
  });

  it('the whole library refilled: its summary adds up to the library', async () => {
    const all = await (await fetch(`${backend.url}/api/spell-library`)).json();
    await panel().getByRole('button', { name: 'Refresh all from open5e' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Refresh' }).click();
    const box = panel().getByRole('status', { name: 'Refresh complete' });
    await box.waitFor();
    const [, updated, unchanged, missing] = /(\d+) updated · (\d+) already complete · (\d+) not in open5e \(2014 SRD\)/.exec(await box.textContent()).map(Number);
    assert.equal(updated + unchanged + missing, all.length);
    assert.ok(updated >= 1, 'Magic Missile took the longer text');
    const [missile] = await spellsByName('Magic Missile');
    assert.equal(missile.description, MISSILE_TEXT);
  });

  it('a two-page PDF: the first page’s progress arrives before the second page is read; the summary and the new spells follow', async () => {
    const scan = panel().locator('.dm-scan');
    await scan.getByLabel('PDF file').setInputFiles({
      name: 'grimoire.pdf',
      mimeType: 'application/pdf',
      buffer: await pdf([['Fireball', '3rd-level evocation', 'Cinder Lash', '1st-level evocation'], ['Frost Whip', '1st-level evocation']]),
    });
    await scan.getByLabel('Passes per page').fill('1');
    assert.equal(await scan.getByLabel('Min consensus').inputValue(), '1', 'consensus follows the passes down');
    await scan.getByRole('button', { name: 'Scan' }).click();
    const progress = scan.getByLabel('Scan progress');
    await progress.getByText(/^Page 1\/2/).waitFor();
    assert.equal(await progress.getByRole('progressbar').getAttribute('aria-valuenow'), '50');
    assert.match(await progress.textContent(), /Imported: \d+ · Dupes: \d+/);
    releasePageTwo();
    const summary = scan.getByLabel('Scan summary');
    await summary.waitFor();
    assert.match(await summary.textContent(), /Pages processed:2/);
    assert.equal(await progress.count(), 0, 'the progress is cleared at the end');
    assert.equal((await spellsByName('Frost Whip')).length, 1, 'the second page’s spell was stored');
    await panel().getByLabel('Search spells').fill('Frost Whip');
    await spellRow('Frost Whip').waitFor();
    // The one refused answer the page logs is the reference's "no such spell".
    assert.deepEqual(
      errors.filter((e) => !/status of 404/.test(e)),
      [],
    );
  });
});

describe('Spells tab, files', () => {
  it('a spell exported through the filtered dialog, deleted after asking, and imported back', async () => {
    await panel().getByLabel('Search spells').fill('Cinder');
    await spellRow('Cinder Lash').waitFor();
    await panel().getByRole('button', { name: 'Export', exact: true }).click();
    const exporting = page.getByRole('dialog', { name: 'Export spells' });
    assert.equal(await exporting.getByLabel('Export search').inputValue(), 'Cinder', 'seeded with the panel’s search');
    await exporting.getByText('1 of 1 selected').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), exporting.getByRole('button', { name: 'Export 1' }).click()]);
    assert.match(download.suggestedFilename(), /^spells-export-\d{4}-\d{2}-\d{2}\.json$/);
    const file = await readFile(await download.path());
    assert.ok(file.toString('utf8').includes('Cinder Lash'));

    await spellRow('Cinder Lash').getByRole('button', { name: 'Delete Cinder Lash' }).click();
    await page.getByRole('dialog').getByText('Delete this spell from the library?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await spellRow('Cinder Lash').waitFor({ state: 'detached' });
    assert.equal((await spellsByName('Cinder Lash')).length, 0);

    await panel().getByLabel('Spells file to import').setInputFiles({ name: 'back.json', mimeType: 'application/json', buffer: file });
    await panel().getByText('Imported 1 of 1 (0 skipped — duplicates or invalid).').waitFor();
    await spellRow('Cinder Lash').waitFor();
    assert.equal((await spellsByName('Cinder Lash')).length, 1);
    await panel().getByLabel('Search spells').fill('');
  });
});

describe('Spells tab, names', () => {
  it('a broken name is reviewed: renamed by hand; the reference has no entry, so it is applied without a refill', async () => {
    const made = await browser.context.request.post(`${backend.url}/api/spell-library`, { data: { name: 'Fire Bal1', level: 0, source: 'manual' } });
    assert.equal(made.status(), 201);
    await panel().getByRole('button', { name: 'Review names' }).click();
    const review = page.getByRole('dialog', { name: 'Review spell names' });
    await review.getByText('1 pending · 0 applied · 0 skipped').waitFor();
    const field = review.getByLabel('New name for Fire Bal1');
    assert.equal(await field.inputValue(), 'Fire Bal', 'the suggestion to start from');
    await field.fill('Fire Bloom');
    await review.getByRole('button', { name: 'Apply', exact: true }).click();
    await review.getByText('0 pending · 1 applied · 0 skipped').waitFor();
    assert.equal(await review.locator('.dm-review-badge').textContent(), 'applied');
    assert.equal(await review.getByRole('button', { name: 'Apply all (0)' }).isDisabled(), true);
    assert.equal((await spellsByName('Fire Bloom')).length, 1);
    assert.equal((await spellsByName('Fire Bal1')).length, 0);
    await review.getByRole('button', { name: 'Close' }).click();
  });
});

describe('Items tab', () => {
  it('the whole item library, drawn only where seen; filtered as the DM types; the edition switch is the session’s', async () => {
    const items = await (await fetch(`${backend.url}/api/item-library`)).json();
    await page.getByRole('tab', { name: 'Items' }).click();
    const count = page.locator('.dm-items-count');
    await count.getByText(`${items.length} of ${items.length} items`).waitFor();
    const drawn = await page.locator('.dm-items-row').count();
    assert.ok(drawn > 0 && drawn < 80, `${drawn} of ${items.length} rows drawn`);

    await page.getByLabel('Search items').pressSequentially('longsw');
    // The list follows the field at the next idle moment.
    await page.waitForFunction(() => {
      const names = [...document.querySelectorAll('.dm-items-name')].map((e) => e.textContent);
      return names.length > 0 && names.every((n) => /longsword/i.test(n));
    });
    const names = await page.locator('.dm-items-name').allTextContents();
    assert.ok(names.length > 0 && names.every((n) => /longsword/i.test(n)), names.join(', '));
    // Opened, and copied into a stored creature's inventory next to what it carried.
    const made = await browser.context.request.post(`${backend.url}/api/creatures`, { data: { name: 'Sir Aldric', inventory: [{ name: 'Rope', qty: 1 }] } });
    assert.equal(made.status(), 201);
    const aldric = await made.json();
    await page.locator('.dm-items-open').filter({ hasText: 'Longsword' }).first().click();
    const details = page.locator('.dm-items-details');
    await details.getByText(/1d8 slashing/).waitFor();
    const target = details.getByLabel('Creature to receive Longsword');
    await target.locator(`option[value="${aldric.id}"]`).waitFor({ state: 'attached' });
    await target.selectOption(String(aldric.id));
    await details.getByRole('button', { name: 'Copy' }).click();
    await page.getByText("Copied Longsword to Sir Aldric's inventory.").waitFor();
    const stored = await (await fetch(`${backend.url}/api/creatures/${aldric.id}`)).json();
    const inventory = typeof stored.inventory === 'string' ? JSON.parse(stored.inventory) : stored.inventory;
    assert.deepEqual(
      inventory.map((i) => i.name),
      ['Rope', 'Longsword'],
    );
    assert.equal(inventory[1].item_type, 'weapon');
    assert.equal(inventory[1].damage_entries[0].damage, '1d8');

    await page.getByLabel('Search items').fill('');
    await page.getByLabel('Item type').selectOption('armor');
    const armour = items.filter((i) => i.item_type === 'armor').length;
    await count.getByText(`${armour} of ${items.length} items`).waitFor();

    // The edition is the session's: a player's seat hears it.
    const player = await joinOverSocket(backend.url, session.session_code, { role: 'player', name: 'Wren' });
    await page.getByRole('group', { name: 'Active SRD edition (players see):' }).getByRole('button', { name: '2024' }).click();
    await player.next('active_srd_edition_changed', (p) => p.edition === '2024');
    const shown2024 = items.filter((i) => i.item_type === 'armor' && (i.edition === '2024' || !i.source.toLowerCase().startsWith('srd '))).length;
    await count.getByText(`${shown2024} of ${items.length} items`).waitFor();
    player.socket.close();
    assert.deepEqual(
      errors.filter((e) => !/status of 404/.test(e)),
      [],
    );
  });
});
