// The Session tab in Chromium against the real game server: the walk-up QR
// code read back by a QR decoder, sections that stay folded over a reload,
// players and their tokens, rotating the code to lock everyone out, and a
// plugin installed, shown and switched off from the plugin manager.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import jsQR from 'jsqr';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { joinOverSocket } from './lib/game-socket.mjs';
import { changeMap, handOverDmPassword, createSession as newSession, uploadMap } from './lib/session.mjs';
import { makeZip } from './lib/zip.mjs';

const FIXTURE = path.join(import.meta.dirname, 'fixtures', 'example-plugin');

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

const createSession = async (name, dmPassword) => ({ ...(await newSession(backend.url, { name, dmPassword })), password: dmPassword });

async function openSessionTab(session) {
  const { page, errors } = await browser.newPage();
  await page.goto(backend.url + '/');
  // As the landing page leaves it: the DM's login cookie, and the password handed over in the tab.
  await page.evaluate(
    async ([code, pw]) => {
      await fetch(`/api/sessions/${code}/verify-dm`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ dmPassword: pw }) });
    },
    [session.session_code, session.password],
  );
  await handOverDmPassword(page, session.session_code, session.password);
  await page.goto(`${backend.url}/dm?code=${session.session_code}`);
  await page.locator('[data-testid="map-stage"]').waitFor();
  await page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name: 'Session' }).click();
  return { page, errors };
}

const joinAs = (code, role, name, headers) => joinOverSocket(backend.url, code, { role, name }, headers);

describe('Session tab', () => {
  it('shows a QR code that decodes to the network join address with the code, and the code beside it', async () => {
    const session = await createSession('Phandelver', 'rockseeker');
    const { page, errors } = await openSessionTab(session);
    const version = await (await fetch(`${backend.url}/api/version`)).json();
    // The console runs on the loopback address here, as in the desktop window: phones need the network one.
    const host = version.lanAddresses[0] ?? version.mdnsName;
    const expected = `http://${host}:${backend.port}/play?code=${session.session_code}`;

    const canvas = page.getByRole('img', { name: 'QR code of the join address' });
    await canvas.waitFor();
    const pixels = await canvas.evaluate((el) => {
      const { width, height } = el;
      return { width, height, data: [...el.getContext('2d').getImageData(0, 0, width, height).data] };
    });
    assert.ok(pixels.width >= 140, `big enough to scan: ${pixels.width} px`);
    const decoded = jsQR(Uint8ClampedArray.from(pixels.data), pixels.width, pixels.height);
    assert.ok(decoded, 'the canvas holds a readable QR code');
    assert.equal(decoded.data, expected);
    assert.equal(await page.locator('.session-qr-code').first().textContent(), session.session_code);

    // The large view for across the table reads the same.
    await canvas.click();
    const large = page.getByRole('img', { name: 'QR code of the join address, large' });
    await large.waitFor();
    const big = await large.evaluate((el) => ({ width: el.width, data: [...el.getContext('2d').getImageData(0, 0, el.width, el.height).data] }));
    assert.ok(big.width >= 400);
    assert.equal(jsQR(Uint8ClampedArray.from(big.data), big.width, big.width)?.data, expected);
    await page.keyboard.press('Escape');

    // A phone that scans it lands on the player's join step with the code filled in.
    if (version.lanAddresses[0]) {
      const phone = await launchChromium({ viewport: { width: 390, height: 844 }, hasTouch: true });
      try {
        const { page: phonePage, errors: phoneErrors } = await phone.newPage();
        await phonePage.goto(decoded.data);
        await phonePage.getByText('Joining session').waitFor();
        assert.equal(await phonePage.locator('.pc-code').textContent(), session.session_code);
        await phonePage.getByLabel('Your Name').waitFor();
        assert.deepEqual(phoneErrors, []);
      } finally {
        await phone.close();
      }
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps a folded section folded over a reload; the others start as they should', async () => {
    const session = await createSession('Icespire', 'peak');
    const { page, errors } = await openSessionTab(session);
    const head = (title) => page.getByRole('button', { name: new RegExp(`^${title}`) });
    assert.equal(await head('Session Info').getAttribute('aria-expanded'), 'true');
    await head('Session Info').click();
    assert.equal(await head('Session Info').getAttribute('title'), 'Expand section');
    assert.equal(await page.locator('.dm-code').count(), 0);
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('corvane_session_section_collapsed_v1'))), { session_info: true });
    await page.reload();
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name: 'Session' }).click();
    await head('Plugins').waitFor();
    assert.equal(await head('Session Info').getAttribute('aria-expanded'), 'false');
    assert.equal(await head('Plugins').getAttribute('aria-expanded'), 'true');
    await head('Session Info').click();
    await page.locator('.dm-code').waitFor();
    // The AI settings start folded and open on request.
    assert.equal(await head('AI Integration').getAttribute('aria-expanded'), 'false');
    await head('AI Integration').click();
    await page.getByText('Configure a local or cloud LLM to generate stat blocks on the fly and to scan spell PDFs.').waitFor();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('gives a player without a token on the map a "+ Token" button, and colours their name', async () => {
    const session = await createSession('Saltmarsh', 'sahuagin');
    const map = await uploadMap(backend.url, session, { name: 'Harbour', width: 500, height: 400, rgb: [60, 90, 120], fileName: 'map.png' });
    const tablet = await joinAs(session.session_code, 'dm', 'Game Master', { cookie: session.cookie });
    await changeMap(tablet, session, map);

    const { page, errors } = await openSessionTab(session);
    const player = await joinAs(session.session_code, 'player', 'Skerrin');
    const row = page.locator('.session-user[data-user="Skerrin"]');
    await row.getByRole('button', { name: '+ Token' }).click();
    const ready = await player.next('player_token_ready');
    await row.getByRole('button', { name: '+ Token' }).waitFor({ state: 'detached' });
    // With the token gone the button is back.
    tablet.socket.emit('remove_token', { tokenId: ready.tokenId });
    await row.getByRole('button', { name: '+ Token' }).waitFor();

    await row.getByLabel('Set player color of Skerrin').fill('#ff8800');
    const changed = await player.next('user_color_changed');
    assert.deepEqual(changed, { name: 'Skerrin', color: '#ff8800' });
    assert.equal(await row.locator('.session-user-name').evaluate((el) => getComputedStyle(el).color), 'rgb(255, 136, 0)');

    // Split the Party starts folded; opening it is remembered over a reload.
    const split = page.locator('#split_the_party');
    assert.equal(await split.evaluate((el) => el.open), false);
    await split.locator('summary').click();
    await split.getByRole('combobox', { name: 'Map for Skerrin' }).waitFor();
    // The details element reports its toggle a moment after it opened.
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('corvane_session_section_collapsed_v1') ?? '{}').split_the_party === false);
    await page.reload();
    await page.locator('[data-testid="map-stage"]').waitFor();
    await page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name: 'Session' }).click();
    await split.getByRole('combobox', { name: 'Map for Skerrin' }).waitFor();
    assert.equal(await split.evaluate((el) => el.open), true);
    assert.deepEqual(errors, []);
    for (const s of [player, tablet]) s.socket.disconnect();
    await page.close();
  });

  it('rotating the code sends the players away, the old code stops working and the console follows the new one', async () => {
    const session = await createSession('Avernus', 'zariel');
    const { page, errors } = await openSessionTab(session);
    const player = await joinAs(session.session_code, 'player', 'Lulu');
    await page.locator('.session-user[data-user="Lulu"]').waitFor();
    const gone = new Promise((resolve) => player.socket.once('disconnect', resolve));

    // Declining sends nothing.
    await page.getByRole('button', { name: 'Rotate' }).click();
    const dialog = page.getByRole('dialog', { name: 'Are you sure?' });
    assert.match(await dialog.textContent(), /Rotate the session code\?/);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    assert.ok(!player.events.some((e) => e.event === 'session_code_changed'));

    await page.getByRole('button', { name: 'Rotate' }).click();
    await dialog.getByRole('button', { name: 'Rotate' }).click();
    await gone;
    await page.waitForURL((url) => url.searchParams.get('code') && url.searchParams.get('code') !== session.session_code);
    const newCode = new URL(page.url()).searchParams.get('code');
    await page.getByRole('tablist', { name: 'DM panel' }).getByRole('tab', { name: 'Session' }).click();
    await page.locator('.dm-code', { hasText: newCode }).waitFor();
    assert.equal(await page.locator('.dm-link').first().textContent(), `${backend.url}/play?code=${newCode}`);
    // The player's message carried no way back in.
    assert.deepEqual(player.events.find((e) => e.event === 'session_code_changed')?.payload ?? {}, {});

    await assert.rejects(joinAs(session.session_code, 'player', 'Lulu'), /Session not found/);
    const again = await joinAs(newCode, 'player', 'Lulu');
    again.socket.disconnect();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a plugin hides a section of its choosing and adds its own, until it is switched off', async () => {
    const session = await createSession('Tidy Table', 'broom');
    const { page, errors } = await openSessionTab(session);
    const client = `export default {
      register({ registries, React }) {
        registries.sessionSectionHidden.set('tidy', ['dice_reference']);
        registries.panelTabExtensions.set('tidy', {
          tabId: 'session',
          render: (context) => React.createElement('p', { id: 'tidy-note' }, 'Tidy for session ' + context.sessionId),
        });
      },
    };
`;
    const zip = makeZip([
      ['plugin.json', JSON.stringify({ id: 'tidy', name: 'Tidy', version: '2.0.0' })],
      ['client.js', client],
    ]);
    const head = page.getByRole('button', { name: /^Quick Dice Reference/ });
    await head.waitFor();
    await page.locator('.plugin-manager input[type=file]').setInputFiles({ name: 'tidy.zip', mimeType: 'application/zip', buffer: zip });
    await page.locator('#tidy-note', { hasText: `Tidy for session ${session.id}` }).waitFor();
    await head.waitFor({ state: 'detached' });
    await page.locator('[data-plugin="tidy"]').getByRole('button', { name: 'Enabled' }).click();
    await page.locator('#tidy-note').waitFor({ state: 'detached' });
    await head.waitFor();
    // Plugins belong to the whole installation: this one goes again.
    await page.locator('[data-plugin="tidy"]').getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog', { name: 'Are you sure?' }).getByRole('button', { name: 'Delete' }).click();
    await page.getByText('No plugins installed yet.').waitFor();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('installs a plugin zip from the manager, shows its tab, and disabling it takes the tab away', async () => {
    const session = await createSession('Plugin Night', 'owlbear');
    const { page, errors } = await openSessionTab(session);
    await page.getByText('No plugins installed yet.').waitFor();
    const zip = makeZip(['plugin.json', 'client.js'].map((file) => [file, readFileSync(path.join(FIXTURE, file))]));
    const manager = page.locator('.plugin-manager');

    // A broken archive is refused with the server's own words.
    await manager.locator('input[type=file]').setInputFiles({ name: 'broken.zip', mimeType: 'application/zip', buffer: Buffer.from('not a zip') });
    const refusal = manager.getByRole('alert');
    await refusal.waitFor();
    const refused = (await refusal.textContent()).trim();
    assert.notEqual(refused, '');
    assert.notEqual(refused, 'HTTP 400', 'the server explains itself');

    await manager.locator('input[type=file]').setInputFiles({ name: 'example.zip', mimeType: 'application/zip', buffer: zip });
    const row = manager.locator('[data-plugin="example"]');
    await row.waitFor();
    assert.match(await row.textContent(), /Example Plugin v1\.0\.0/);
    assert.match(await row.textContent(), /by Wyrmhold tests/);
    assert.equal(await manager.getByRole('alert').count(), 0, 'the upload error is cleared');
    const tabs = page.getByRole('tablist', { name: 'DM panel' });
    await tabs.getByRole('tab', { name: 'Example' }).waitFor();

    await row.getByRole('button', { name: 'Enabled' }).click();
    await row.getByRole('button', { name: 'Disabled' }).waitFor();
    await tabs.getByRole('tab', { name: 'Example' }).waitFor({ state: 'detached' });
    const list = await (await fetch(`${backend.url}/api/plugins`)).json();
    assert.deepEqual(
      list.map((p) => [p.id, p.enabled]),
      [['example', false]],
    );

    // A plugin whose client half throws shows why on its row, now and after a reload; the console goes on.
    const broken = makeZip([
      ['plugin.json', JSON.stringify({ id: 'broken', name: 'Broken Plugin', version: '0.1.0' })],
      ['client.js', "throw new Error('kaboom');\n"],
    ]);
    await manager.locator('input[type=file]').setInputFiles({ name: 'broken.zip', mimeType: 'application/zip', buffer: broken });
    const brokenRow = manager.locator('[data-plugin="broken"]');
    await brokenRow.getByText(/^Load error: .*kaboom/).waitFor();
    await page.reload();
    await page.locator('[data-testid="map-stage"]').waitFor();
    await tabs.getByRole('tab', { name: 'Session' }).click();
    await brokenRow.getByText(/^Load error: .*kaboom/).waitFor();
    await brokenRow.getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog', { name: 'Are you sure?' }).getByRole('button', { name: 'Delete' }).click();
    await brokenRow.waitFor({ state: 'detached' });

    // Nothing left behind by plugins that are gone.
    await manager.getByRole('button', { name: 'Clean up orphaned plugin content' }).click();
    await page.getByRole('dialog', { name: 'Are you sure?' }).getByRole('button', { name: 'Clean up' }).click();
    await manager.getByText('No orphaned plugin content found.').waitFor();

    // Deleting asks first, then the row is gone.
    await row.getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('dialog', { name: 'Are you sure?' });
    assert.match(await dialog.textContent(), /Delete plugin "example"\?/);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await page.getByText('No plugins installed yet.').waitFor();
    assert.deepEqual(await (await fetch(`${backend.url}/api/plugins`)).json(), []);
    // The refused archive is the page's only failed request.
    assert.deepEqual(errors, ['Failed to load resource: the server responded with a status of 400 (Bad Request)']);
    await page.close();
  });
});
