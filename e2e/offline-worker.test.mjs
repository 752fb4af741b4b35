// The offline worker in Chromium against the real game server: live paths stay
// on the network, the build's files are kept, and the shell opens offline.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

let backend;
let browser;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

/** What a fetch from the page got, and whether the worker answered it. */
function fetchFromPage(page, path, init) {
  return page.evaluate(
    async ({ path, init }) => {
      try {
        const res = await fetch(path, init);
        return { status: res.status };
      } catch (err) {
        return { failed: String(err) };
      }
    },
    { path, init },
  );
}

const cachedPaths = (page) =>
  page.evaluate(async () => {
    const names = await caches.keys();
    const paths = [];
    for (const name of names) {
      for (const request of await (await caches.open(name)).keys()) paths.push(`${name} ${new URL(request.url).pathname}`);
    }
    return paths.sort();
  });

describe('offline worker', () => {
  it('leaves /api/ and /uploads/ to the network, keeps build files, and opens the shell offline', async () => {
    const { page } = await browser.newPage();
    const origin = backend.url;
    /** Fetches from the page; `worker` tells whether the worker answered. */
    const fetchSeen = async (path, init) => {
      const [response, result] = await Promise.all([
        page.waitForResponse((r) => r.url() === origin + path),
        fetchFromPage(page, path, init),
      ]);
      return { ...result, worker: response.fromServiceWorker() };
    };

    // A cache left by an earlier version of the worker (made from a page that registers none).
    await page.goto(origin + '/loading.html');
    await page.evaluate(async () => {
      const old = await caches.open('wyrmhold-shell-v3');
      await old.put('/old.js', new Response('old'));
    });
    assert.deepEqual(await cachedPaths(page), ['wyrmhold-shell-v3 /old.js']);

    await page.goto(origin + '/');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
    });
    const shell = [
      '/',
      '/icons/apple-touch-icon.png',
      '/icons/icon-192.png',
      '/icons/icon-512.png',
      '/index.html',
      '/manifest.webmanifest',
    ].map((p) => `wyrmhold-shell-v4 ${p}`);
    assert.deepEqual(await cachedPaths(page), shell);

    const entry = await page.evaluate(() => document.querySelector('script[type="module"]').getAttribute('src'));
    assert.match(entry, /^\/assets\/index-[\w-]+\.js$/);

    const created = await fetchSeen('/api/sessions', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Worker test', dmPassword: 'pass' }),
    });
    assert.deepEqual(created, { status: 201, worker: false });
    for (let i = 0; i < 2; i++) {
      assert.deepEqual(await fetchSeen('/uploads/creatures/default_player.png'), { status: 200, worker: false });
      assert.deepEqual(await fetchSeen(entry), { status: 200, worker: true });
    }
    const cached = await cachedPaths(page);
    assert.ok(cached.includes(`wyrmhold-shell-v4 ${entry}`), cached.join('\n'));
    assert.ok(!cached.some((p) => /\/(api|uploads)\//.test(p)), cached.join('\n'));

    // With the game server gone, the build script still comes from the cache, the
    // upload fetched twice before does not, and a navigation opens the cached shell.
    await backend.stop();
    backend = null;
    assert.equal((await fetchFromPage(page, entry)).status, 200);
    assert.ok((await fetchFromPage(page, '/uploads/creatures/default_player.png')).failed);
    assert.ok((await fetchFromPage(page, '/api/sessions/ABC123')).failed);
    await page.reload();
    await page.locator('[data-view="landing"]').waitFor();
    assert.equal(await page.locator('h1').textContent(), 'Wyrmhold');
    await page.close();
  });
});
