// The built web client, served by the real game server, booting in Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { ICONS } from '../frontend/scripts/icons.mjs';
import { pngSize } from '../frontend/scripts/png.mjs';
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

  it('serves every icon, rasterised from the artwork, at its size', async () => {
    for (const { file, size } of ICONS) {
      const res = await fetch(`${backend.url}/${file}`);
      assert.equal(res.status, 200, file);
      assert.match(res.headers.get('content-type'), /^image\/png/, file);
      assert.deepEqual(pngSize(Buffer.from(await res.arrayBuffer())), { width: size, height: size }, file);
    }
    const manifest = await (await fetch(`${backend.url}/manifest.webmanifest`)).json();
    for (const icon of manifest.icons) assert.ok(ICONS.some(({ file }) => `/${file}` === icon.src), icon.src);
  });

  it('the page paints with fallback fonts while the unreachable font service is still pending', async () => {
    const { page, errors } = await browser.newPage();
    await page.goto(`${backend.url}/`);
    await page.locator('#root h1').waitFor();
    const look = await page.evaluate(() => {
      const fonts = document.getElementById('web-fonts');
      const h1 = getComputedStyle(document.querySelector('h1'));
      const body = getComputedStyle(document.body);
      return {
        viewport: document.querySelector('meta[name="viewport"]').content,
        theme: document.querySelector('meta[name="theme-color"]').content,
        fontsHref: fonts.href,
        headingFont: h1.fontFamily,
        textFont: body.fontFamily,
        background: body.backgroundColor,
        overflow: body.overflow,
      };
    });
    assert.equal(look.viewport, 'width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no');
    assert.equal(look.theme, '#0c1d3a');
    // Requested as print media, switched to all media once loaded: it never blocks the first paint.
    const html = await (await fetch(`${backend.url}/`)).text();
    assert.match(html, /<link[^>]*id="web-fonts"[^>]*media="print"/);
    assert.match(look.fontsHref, /family=Cinzel.*family=Crimson\+Pro.*display=swap/);
    assert.equal(look.headingFont, 'Cinzel, "Palatino Linotype", Georgia, serif');
    assert.equal(look.textFont, '"Crimson Pro", Georgia, serif');
    assert.equal(look.background, 'rgb(26, 26, 46)');
    assert.equal(look.overflow, 'hidden');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('switches the font sheet to the screen once the font service answers', async (t) => {
    // No offline worker: page.route must see the font request.
    const own = await launchChromium({ serviceWorkers: 'block' });
    t.after(() => own.close());
    const { page, errors } = await own.newPage();
    await page.route(/^https:\/\/fonts\.googleapis\.com\//, (route) =>
      route.fulfill({ contentType: 'text/css', body: ':root { --font-sheet: loaded; }' }),
    );
    await page.goto(`${backend.url}/`);
    await page.locator('#root h1').waitFor();
    await page.waitForFunction(() => document.getElementById('web-fonts').media === 'all');
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--font-sheet')), 'loaded');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('runs only scripts of its own origin: an injected inline script is refused', async () => {
    const res = await fetch(`${backend.url}/play`);
    const policy = res.headers.get('content-security-policy');
    assert.match(policy, /(^|; )script-src 'self'(;|$)/);
    assert.equal(res.headers.get('x-content-type-options'), 'nosniff');

    const { page, errors } = await browser.newPage();
    await page.goto(`${backend.url}/`);
    await page.locator('#root h1').waitFor();
    const outcome = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const inline = document.createElement('script');
      inline.textContent = 'window.__inlineRan = true;';
      document.head.append(inline);
      const handler = document.createElement('img');
      handler.setAttribute('onerror', 'window.__handlerRan = true;');
      handler.src = 'data:,not-an-image';
      document.body.append(handler);
      await new Promise((resolve) => setTimeout(resolve, 200));
      return { inline: window.__inlineRan ?? false, handler: window.__handlerRan ?? false, violations };
    });
    assert.deepEqual(outcome, { inline: false, handler: false, violations: ['script-src-elem', 'script-src-attr'] });
    // The refusals are the only console errors.
    assert.ok(errors.length >= 2 && errors.every((e) => /Content Security Policy/.test(e)), errors.join('\n'));
    await page.close();
  });

  it('shows "Loading…" while a view\'s piece is on its way', async () => {
    const own = await launchChromium({ serviceWorkers: 'block' });
    try {
      const { page, errors } = await own.newPage();
      let release;
      const held = new Promise((resolve) => (release = resolve));
      await page.route(/\/assets\/DMView-[\w-]+\.js$/, async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(`${backend.url}/dm?code=ABC123`);
      const loading = page.getByText('Loading…', { exact: true });
      await loading.waitFor();
      assert.deepEqual(
        await loading.evaluate((el) => {
          const style = getComputedStyle(el);
          const box = el.getBoundingClientRect();
          return { background: style.backgroundColor, fills: box.width === innerWidth && box.height === innerHeight };
        }),
        { background: 'rgb(31, 31, 36)', fills: true },
      );
      release();
      await page.locator('[data-view="dm"]').waitFor();
      assert.equal(await loading.count(), 0);
      assert.deepEqual(errors, []);
    } finally {
      await own.close();
    }
  });

  it('printing shows only the print backdrop, its contents and what holds it', async () => {
    const { page, errors } = await browser.newPage();
    await page.goto(`${backend.url}/`);
    await page.locator('#root h1').waitFor();
    // A printable sheet the way the stat block and character sheet views mark theirs.
    await page.evaluate(() => {
      const holder = document.createElement('div');
      holder.id = 'holder';
      holder.style.cssText = 'position:fixed;inset:0;height:200px;overflow:hidden';
      holder.innerHTML = `
        <div id="beside">next to the sheet</div>
        <div class="print-backdrop" id="backdrop" style="position:fixed;height:100px;overflow:auto">
          <div class="print-sheet" id="sheet" style="border:2px solid red;border-radius:8px;box-shadow:0 0 4px #000">
            <div class="stat-block print-section" id="block">Goblin</div>
            <button class="no-print" id="close">Close</button>
            <div class="print-only" id="footer">Printed from Wyrmhold</div>
          </div>
        </div>`;
      document.body.append(holder);
    });
    const shown = () =>
      page.evaluate(() =>
        Object.fromEntries(
          ['root', 'holder', 'beside', 'backdrop', 'sheet', 'block', 'close', 'footer'].map((id) => [
            id,
            getComputedStyle(document.getElementById(id)).display !== 'none',
          ]),
        ),
      );
    assert.deepEqual(await shown(), {
      root: true, holder: true, beside: true, backdrop: true, sheet: true, block: true, close: true, footer: false,
    });
    await page.emulateMedia({ media: 'print' });
    assert.deepEqual(await shown(), {
      root: false, holder: true, beside: false, backdrop: true, sheet: true, block: true, close: false, footer: true,
    });
    const printed = await page.evaluate(() => {
      const css = (id) => getComputedStyle(document.getElementById(id));
      return {
        holder: [css('holder').position, css('holder').overflow, css('holder').height !== '200px'],
        backdrop: [css('backdrop').position, css('backdrop').overflow, css('backdrop').backgroundColor],
        sheet: [css('sheet').maxWidth, css('sheet').borderTopWidth, css('sheet').borderRadius, css('sheet').boxShadow],
        block: [css('block').backgroundColor, css('block').breakInside, css('block').printColorAdjust],
      };
    });
    assert.deepEqual(printed, {
      holder: ['static', 'visible', true],
      backdrop: ['static', 'visible', 'rgb(255, 255, 255)'],
      sheet: ['700px', '0px', '0px', 'none'],
      block: ['rgb(253, 241, 220)', 'avoid', 'exact'],
    });
    assert.deepEqual(errors, []);
    await page.close();
  });

  // path, what the view first shows (its heading, its view mark, or a text of its own), on-demand piece fetched for it (null: part of the entry script)
  const views = [
    ['/', { heading: 'Wyrmhold' }, null],
    ['/?host=1', { heading: 'Wyrmhold' }, null],
    // The console for a code it cannot join still shows its own screen (connecting, then the refusal).
    ['/dm?code=ABC123', { view: 'dm' }, /^\/assets\/DMView-[\w-]+\.js$/],
    // Without a name the player console opens on its join wizard.
    ['/play?code=ABC123', { view: 'play' }, /^\/assets\/PlayerView-[\w-]+\.js$/],
    // The television for a code it cannot join still shows its own screen (connecting, then the refusal).
    ['/spectate?code=ABC123', { view: 'spectate' }, /^\/assets\/SpectatorView-[\w-]+\.js$/],
    // Without ?id= the editor page says only what is missing.
    ['/edit-character', { text: 'Missing ?id=… in URL' }, /^\/assets\/CharacterEditor-[\w-]+\.js$/],
  ];
  for (const [route, shown, piece] of views) {
    it(`boots into #root at ${route}`, async () => {
      const { page, errors } = await browser.newPage();
      const scripts = [];
      page.on('request', (request) => {
        if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
      });
      await page.goto(backend.url + route);
      if (shown.heading) {
        const title = page.locator('#root h1');
        await title.waitFor();
        assert.equal(await title.textContent(), shown.heading);
      } else if (shown.view) {
        await page.locator(`#root [data-view="${shown.view}"]`).first().waitFor();
      } else {
        await page.locator('#root').getByText(shown.text, { exact: true }).waitFor();
      }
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
