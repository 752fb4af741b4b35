// The built web client, served by the real game server, booting in Chromium.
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

describe('web client', () => {
  it('index.html loads the hashed entry script and style sheet', async () => {
    const html = await (await fetch(`${backend.url}/`)).text();
    const script = html.match(/<script type="module"[^>]* src="(\/assets\/index-[\w-]+\.js)"/)?.[1];
    const style = html.match(/<link rel="stylesheet"[^>]* href="(\/assets\/index-[\w-]+\.css)"/)?.[1];
    assert.ok(script, 'entry script');
    assert.ok(style, 'style sheet');
    for (const [file, type] of [
      [script, /^text\/javascript/],
      [style, /^text\/css/],
    ]) {
      const res = await fetch(backend.url + file);
      assert.equal(res.status, 200, file);
      assert.match(res.headers.get('content-type'), type, file);
    }
  });

  // path, heading, on-demand piece fetched for it (null: part of the entry script)
  const views = [
    ['/', 'Wyrmhold', null],
    ['/?host=1', 'Wyrmhold', null],
    ['/dm', 'DM console', /^\/assets\/DMView-[\w-]+\.js$/],
    ['/play?session=ABC123', 'Player console', /^\/assets\/PlayerView-[\w-]+\.js$/],
    ['/spectate', 'Spectator view', /^\/assets\/SpectatorView-[\w-]+\.js$/],
    ['/edit-character', 'Character editor', /^\/assets\/CharacterEditor-[\w-]+\.js$/],
  ];
  for (const [route, heading, piece] of views) {
    it(`boots into #root at ${route}`, async () => {
      const { page, errors } = await browser.newPage();
      const scripts = [];
      page.on('request', (request) => {
        if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
      });
      await page.goto(backend.url + route);
      const title = page.locator('#root h1');
      await title.waitFor();
      assert.equal(await title.textContent(), heading);
      assert.equal(await page.title(), 'Wyrmhold');
      assert.equal(new URL(page.url()).pathname, new URL(backend.url + route).pathname);
      const pieces = scripts.filter((p) => !/^\/assets\/index-/.test(p));
      if (piece) assert.ok(pieces.some((p) => piece.test(p)), `${route} loaded ${pieces.join(', ')}`);
      else assert.deepEqual(pieces, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
