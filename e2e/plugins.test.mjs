// The example plugin end to end in Chromium: installed over HTTP, loaded by two
// consoles from the real game server, its tab, map mark and class shown, a
// note stored and a ping relayed between them, then disabled and gone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium } from './lib/chromium.mjs';
import { createSession } from './lib/session.mjs';
import { startTestbedBackend } from './lib/testbed.mjs';
import { makeZip } from './lib/zip.mjs';

const FIXTURE = path.join(import.meta.dirname, 'fixtures', 'example-plugin');

let backend;
let browser;
let session;
let cookie;

before(async () => {
  backend = await startTestbedBackend('plugins.html');
  browser = await launchChromium({ viewport: { width: 900, height: 700 } });
  session = await createSession(backend.url, { name: 'Plugin Night', dmPassword: 'owlbear' });
  cookie = session.cookie;
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function openConsole(role, name) {
  const opened = await browser.newPage();
  const { page } = opened;
  // Any page of the server's origin will do; the testbed build has no client at /.
  await page.goto(`${backend.url}/api/plugins`);
  // The DM's proof of login, as the landing page would have obtained it.
  if (role === 'dm') {
    await page.evaluate(
      ([code, password]) => fetch(`/api/sessions/${code}/verify-dm`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ dmPassword: password }) }),
      [session.session_code, 'owlbear'],
    );
  }
  const query = new URLSearchParams({ code: session.session_code, role, name, password: 'owlbear', class: 'Witch' });
  await page.goto(`${backend.url}/testbed/plugins.html?${query}`);
  await page.locator('#load-result').filter({ hasNotText: 'loading' }).waitFor();
  return opened;
}

/** The colour of one pixel of the map stage's canvas. */
const stagePixel = (page, x, y) =>
  page.evaluate(([px, py]) => {
    const canvas = document.querySelector('#stage canvas');
    const ratio = canvas.width / canvas.clientWidth;
    return [...canvas.getContext('2d').getImageData(px * ratio, py * ratio, 1, 1).data];
  }, [x, y]);

describe('plugin loader in the browser', () => {
  it('installs the example plugin, runs it in two consoles, relays its data and events, and unloads it on disable', async () => {
    const form = new FormData();
    const zip = makeZip(['plugin.json', 'client.js'].map((file) => [file, readFileSync(path.join(FIXTURE, file))]));
    form.append('file', new Blob([zip]), 'example.zip');
    const installed = await fetch(`${backend.url}/api/plugins/upload`, { method: 'POST', body: form, headers: { cookie } });
    assert.deepEqual(await installed.json(), { installed: { id: 'example', enabled: true } });

    const dm = await openConsole('dm', 'DM');
    const player = await openConsole('player', 'Ann');
    for (const { page } of [dm, player]) {
      assert.deepEqual(JSON.parse(await page.locator('#load-result').textContent()), { loaded: ['example'], errors: [] });
      await page.locator('[data-tab="plugin:example"]').waitFor();
      assert.equal(await page.locator('[data-tab="plugin:example"]').textContent(), 'Example');
      assert.match(await page.locator('#classes').textContent(), /, Witch$/);
      const resources = JSON.parse(await page.locator('#resources').textContent());
      assert.deepEqual(resources.map((r) => [r.label, r.total]), [['Hex Charges', 2]]);
      assert.deepEqual(await stagePixel(page, 30, 30), [255, 0, 0, 255], 'the plugin map mark is drawn');
      assert.deepEqual((await stagePixel(page, 150, 150)).slice(3), [0], 'and nothing else');
    }

    // A note written in the DM console reaches the player's copy through the data event.
    await dm.page.locator('#example-write').click();
    await dm.page.locator('#example-note', { hasText: 'Note: written by dm' }).waitFor();
    await player.page.locator('#example-note', { hasText: 'Note: written by dm' }).waitFor();

    // A ping from the player arrives in the DM console only; the sender's own handlers do not see it.
    await player.page.locator('#example-ping').click();
    await dm.page.locator('#example-pings', { hasText: 'Pings: player' }).waitFor();
    assert.equal(await player.page.locator('#example-pings').textContent(), 'Pings: ');

    await dm.page.locator('[data-disable="example"]').click();
    await dm.page.locator('[data-tab="plugin:example"]').waitFor({ state: 'detached' });
    assert.doesNotMatch(await dm.page.locator('#classes').textContent(), /Witch/);
    // Konva redraws on the next frame.
    await dm.page.waitForFunction(() => {
      const canvas = document.querySelector('#stage canvas');
      const ratio = canvas.width / canvas.clientWidth;
      return canvas.getContext('2d').getImageData(30 * ratio, 30 * ratio, 1, 1).data[3] === 0;
    });
    const list = await (await fetch(`${backend.url}/api/plugins`)).json();
    assert.deepEqual(list.map((p) => [p.id, p.enabled]), [['example', false]]);

    // A console opened now loads nothing.
    await player.page.reload();
    await player.page.locator('#load-result').filter({ hasNotText: 'loading' }).waitFor();
    assert.deepEqual(JSON.parse(await player.page.locator('#load-result').textContent()), { loaded: [], errors: [] });
    assert.deepEqual([...dm.errors, ...player.errors], []);
  });
});
