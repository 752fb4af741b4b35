// The shared UI primitives in Chromium, used the way a DM uses them: by mouse,
// by keyboard alone, and by dropping files. The testbed page mounts each one
// over plain state and records what they report.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium } from './lib/chromium.mjs';
import { startTestbedBackend } from './lib/testbed.mjs';
import { encodePng } from '../frontend/scripts/png.mjs';

let backend;
let browser;

before(async () => {
  backend = await startTestbedBackend('ui.html');
  browser = await launchChromium({ viewport: { width: 1024, height: 768 } });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function open() {
  const opened = await browser.newPage();
  await opened.page.goto(`${backend.url}/testbed/ui.html`);
  await opened.page.getByRole('tablist', { name: 'Panels' }).waitFor();
  return opened;
}

const calls = (page, name) => page.evaluate((n) => window.__uiTestbed.calls.filter((c) => c.name === n).map((c) => c.args), name);
const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent ?? '');
const tabNames = (page) => page.getByRole('tab').allTextContents();

describe('UI primitives', () => {
  it('tabs: arrow keys move and select, a drag reorders, the panel is labelled by its tab', async () => {
    const { page, errors } = await open();
    await page.getByRole('tab', { name: 'Map' }).focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.getByRole('tab', { name: 'Library' }).getAttribute('aria-selected'), 'true');
    assert.equal(await focusedText(page), 'Library');
    await page.keyboard.press('End');
    assert.equal(await focusedText(page), 'Session');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focusedText(page), 'Map', 'wraps around');
    assert.equal(await page.getByRole('tabpanel', { name: 'Map' }).textContent(), 'Body of map');
    // Only the selected tab is in the page's tab order.
    assert.deepEqual(await page.getByRole('tab').evaluateAll((els) => els.map((e) => e.tabIndex)), [0, -1, -1, -1]);

    await page.getByRole('tab', { name: 'Session' }).dragTo(page.getByRole('tab', { name: 'Map' }));
    assert.deepEqual(await tabNames(page), ['Session', 'Map', 'Library', 'Terrain']);
    assert.deepEqual(await calls(page, 'reorder'), [['session', 'map']]);
    assert.deepEqual(errors, []);
  });

  it('modal: focus moves in and stays in, Escape and the backdrop close it, focus returns to the opener', async () => {
    const { page } = await open();
    const opener = page.getByRole('button', { name: 'Open modal' });
    await opener.click();
    const dialog = page.getByRole('dialog', { name: 'Edit Light Source' });
    await dialog.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT', 'the first field has focus');
    await page.keyboard.press('Tab');
    assert.equal(await focusedText(page), 'Save');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT', 'Tab wraps inside the dialog');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedText(page), 'Save');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await focusedText(page), 'Open modal');

    await opener.click();
    await page.mouse.click(5, 5);
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await calls(page, 'modal-close')).length, 2);
    assert.equal((await calls(page, 'modal-save')).length, 0, 'closing never saves');
  });

  it('confirm: Cancel has the focus, so a stray Enter destroys nothing', async () => {
    const { page } = await open();
    await page.getByRole('button', { name: 'Delete map' }).click();
    await page.getByRole('dialog', { name: 'Delete map?' }).waitFor();
    assert.equal(await focusedText(page), 'Cancel');
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Delete map' }).click();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    assert.equal((await calls(page, 'cancel')).length, 1);
    assert.equal((await calls(page, 'confirm')).length, 1);
  });

  it('popover: its opener toggles it, a press outside or Escape closes it', async () => {
    const { page } = await open();
    const dice = page.getByRole('button', { name: 'Dice', exact: true });
    const popover = page.getByRole('dialog', { name: 'Dice Roller' });
    await dice.click();
    await page.getByRole('button', { name: 'Roll d20' }).click();
    assert.equal((await calls(page, 'roll')).length, 1, 'a press inside works and keeps it open');
    assert.ok(await popover.isVisible());
    await dice.click();
    await popover.waitFor({ state: 'detached' });
    await dice.click();
    await page.getByText('No maps yet').click();
    await popover.waitFor({ state: 'detached' });
    await dice.click();
    await page.keyboard.press('Escape');
    await popover.waitFor({ state: 'detached' });
    assert.equal(await focusedText(page), 'Dice');
  });

  it('fields: typed numbers are clamped on leaving, junk keeps the value, arrows step; slider and swatches report', async () => {
    const { page } = await open();
    const size = page.getByRole('spinbutton', { name: 'Token label size' });
    for (const [typed, shown] of [
      ['250', '100'],
      ['abc', '100'],
      ['33.6', '34'],
      ['', '34'],
    ]) {
      await size.fill(typed);
      await size.press('Tab');
      assert.equal(await size.inputValue(), shown, `typed ${JSON.stringify(typed)}`);
    }
    await size.press('ArrowUp');
    assert.equal(await size.inputValue(), '35');
    assert.deepEqual(await calls(page, 'size'), [[100], [34], [35]], 'only real changes are reported');

    const spread = page.getByRole('slider');
    await spread.focus();
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.locator('output').textContent(), '355°');
    await page.getByRole('radio', { name: '#ef4444' }).click();
    assert.equal(await page.getByRole('radio', { name: '#ef4444' }).getAttribute('aria-checked'), 'true');
    assert.deepEqual(await calls(page, 'colour'), [['#ef4444']]);
  });

  it('drop box: refuses the wrong type and the oversized with a reason, takes a picture and shows progress', async () => {
    const { page } = await open();
    const input = page.locator('input[type=file]');
    await input.setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('hello') });
    assert.equal(await page.getByRole('alert').filter({ hasText: 'notes.txt' }).textContent(), '"notes.txt" is not a file this box takes.');
    await input.setInputFiles({ name: 'huge.png', mimeType: 'image/png', buffer: Buffer.alloc(1024 * 1024 + 1) });
    assert.equal(await page.getByRole('alert').filter({ hasText: 'huge.png' }).textContent(), '"huge.png" is larger than 1 MB.');
    assert.deepEqual(await calls(page, 'files'), []);

    const png = encodePng(2, 2, Buffer.alloc(16, 255));
    // A real drop, as from the file manager.
    const drop = await page.evaluateHandle(
      ([bytes]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], 'cave.png', { type: 'image/png' }));
        return transfer;
      },
      [[...png]],
    );
    const box = page.locator('.ui-dropbox');
    await box.dispatchEvent('dragover', { dataTransfer: drop });
    await box.dispatchEvent('drop', { dataTransfer: drop });
    assert.deepEqual(await calls(page, 'files'), [[['cave.png']]]);
    assert.equal(await page.getByRole('progressbar').getAttribute('aria-valuenow'), '42');
    assert.equal(await page.getByRole('button', { name: 'Upload map' }).count(), 0, 'no second upload while one runs');
  });

  it('toasts: an error is announced as an alert and leaves by itself', async () => {
    const { page } = await open();
    await page.getByRole('button', { name: 'Error toast' }).click();
    const toast = page.getByRole('alert').getByText('The server could not save: its disk is full.');
    await toast.waitFor();
    await page.getByRole('button', { name: 'Toast', exact: true }).click();
    await page.getByRole('status').getByText('Map saved').waitFor();
    await toast.waitFor({ state: 'detached', timeout: 3000 });
    await page.getByRole('status').getByText('Map saved').waitFor({ state: 'detached', timeout: 3000 });
  });
});
