// The desktop shell's loading page, served by the real game server and drawn by Chromium.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

const URLS = { local: 'http://127.0.0.1:3002/', lan: 'http://192.168.1.20:3002/' };
const GOLD = 'rgb(244, 210, 138)';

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

async function openLoadingPage({ urlsBeforeLoad } = {}) {
  const { page, errors } = await browser.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(new URL(request.url()).pathname));
  if (urlsBeforeLoad) {
    await page.addInitScript((urls) => {
      window.__wyrmholdUrls = urls;
    }, urlsBeforeLoad);
  }
  await page.goto(`${backend.url}/loading.html`);
  return { page, errors, requests };
}

/** What the address box shows: whether it is visible, and each block's label, value and value style. */
function readBox(page) {
  return page.evaluate(() => {
    const boxes = [...document.querySelectorAll('.urls')];
    const box = boxes[0];
    return {
      boxes: boxes.length,
      visible: Boolean(box) && getComputedStyle(box).display !== 'none' && box.getBoundingClientRect().height > 0,
      blocks: [...(box?.children ?? [])].map((block) => {
        const [label, value] = block.children;
        const style = getComputedStyle(value);
        return {
          label: label.textContent,
          shownLabel: label.innerText,
          value: value.textContent,
          italic: style.fontStyle === 'italic',
          opacity: style.opacity,
          userSelect: style.userSelect,
        };
      }),
    };
  });
}

const assign = (page, urls) =>
  page.evaluate((u) => {
    window.__wyrmholdUrls = u;
  }, urls);
const render = (page) => page.evaluate(() => window.__renderWyrmholdUrls());

describe('loading page', () => {
  it('waits with heading, spinner and text, and stays waiting when rendered before any assignment', async () => {
    const { page, errors, requests } = await openLoadingPage();
    assert.equal(await page.title(), 'Wyrmhold');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.equal(await page.textContent('h1'), 'Wyrmhold');
    assert.ok(
      await page
        .getByText('Starting up — first launch can take a moment while the database initialises.', { exact: true })
        .isVisible(),
    );
    assert.equal(await page.evaluate(() => typeof window.__renderWyrmholdUrls), 'function');

    await render(page);
    await render(page);
    assert.deepEqual(await readBox(page), { boxes: 1, visible: false, blocks: [] });

    // Everything is inline: the page itself is the only request (Chromium may ask for a favicon).
    assert.deepEqual(
      requests.filter((p) => p !== '/favicon.ico'),
      ['/loading.html'],
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('draws one box with two blocks however often it renders, and redraws on new addresses', async () => {
    const { page, errors } = await openLoadingPage();
    await assign(page, URLS);
    await render(page);
    await render(page);
    const box = await readBox(page);
    assert.equal(box.boxes, 1);
    assert.equal(box.visible, true);
    assert.deepEqual(
      box.blocks.map(({ label, shownLabel, value, italic }) => ({ label, shownLabel, value, italic })),
      [
        { label: 'This device', shownLabel: 'THIS DEVICE', value: URLS.local, italic: false },
        { label: 'Other devices on Wi-Fi', shownLabel: 'OTHER DEVICES ON WI-FI', value: URLS.lan, italic: false },
      ],
    );
    assert.equal(await page.getByText('This device', { exact: true }).count(), 1);

    await assign(page, { local: 'http://127.0.0.1:3005/', lan: 'http://10.0.0.4:3005/' });
    await render(page);
    assert.deepEqual(
      (await readBox(page)).blocks.map((b) => b.value),
      ['http://127.0.0.1:3005/', 'http://10.0.0.4:3005/'],
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  // urls → [local value, lan value, lan shown as the italic "missing" line]
  const variants = [
    ['no LAN address', { local: URLS.local, lan: '' }, [URLS.local, 'no LAN address detected', true]],
    ['no local address', { lan: URLS.lan }, ['', URLS.lan, false]],
    ['both', URLS, [URLS.local, URLS.lan, false]],
  ];
  for (const [name, urls, [local, lan, lanMissing]] of variants) {
    it(`shows ${name}`, async () => {
      const { page, errors } = await openLoadingPage();
      await assign(page, urls);
      await render(page);
      const { blocks } = await readBox(page);
      assert.deepEqual(
        blocks.map((b) => b.value),
        [local, lan],
      );
      assert.equal(blocks[1].italic, lanMissing);
      assert.equal(blocks[1].opacity, lanMissing ? '0.4' : '1');
      assert.equal(blocks[0].userSelect, 'all');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('draws addresses assigned before the page finished loading', async () => {
    const { page } = await openLoadingPage({ urlsBeforeLoad: URLS });
    const box = await readBox(page);
    assert.equal(box.visible, true);
    assert.deepEqual(
      box.blocks.map((b) => b.value),
      [URLS.local, URLS.lan],
    );
    await page.close();
  });

  it('selects a whole address with one click', async () => {
    const { page } = await openLoadingPage({ urlsBeforeLoad: URLS });
    for (const address of [URLS.local, URLS.lan]) {
      await page.getByText(address, { exact: true }).click();
      assert.equal(await page.evaluate(() => window.getSelection().toString()), address);
    }
    await page.close();
  });

  it('has the layout and colours of the design', async (t) => {
    const { page } = await openLoadingPage({ urlsBeforeLoad: URLS });
    const look = await page.evaluate(() => {
      // The turning spinner's box grows with its angle; measure it at rest.
      for (const animation of document.getAnimations()) {
        animation.pause();
        animation.currentTime = 0;
      }
      const css = (selector) => getComputedStyle(document.querySelector(selector));
      const rect = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      const body = css('body');
      const h1 = css('h1');
      const spinner = css('.spinner');
      const status = css('.status');
      const box = css('.urls');
      const label = css('.label');
      return {
        body: [body.backgroundColor, body.color, body.margin, body.fontFamily],
        h1: [h1.fontSize, h1.fontWeight, h1.letterSpacing, h1.margin, h1.fontFamily],
        spinner: [spinner.width, spinner.height, spinner.borderTopWidth, spinner.borderTopColor, spinner.borderRightColor, spinner.borderRadius],
        spin: [spinner.animationDuration, spinner.animationTimingFunction, spinner.animationIterationCount],
        status: [status.fontSize, status.color, status.textAlign],
        box: [box.rowGap, box.backgroundColor, box.borderTopWidth, box.borderTopColor, box.borderRadius, box.paddingTop, box.paddingLeft, box.fontSize, box.fontFamily],
        label: [label.fontSize, label.textTransform, label.letterSpacing, label.color, label.marginBottom],
        order: [...document.querySelector('h1').parentElement.children].map((el) => el.className || el.tagName),
        centres: ['h1', '.spinner', '.status', '.urls'].map((s) => Math.round(rect(s).x + rect(s).width / 2)),
        gap: rect('.spinner').top - rect('h1').bottom,
        viewport: [innerWidth, innerHeight],
        column: rect('h1').top - (innerHeight - (rect('.urls').bottom - rect('h1').top)) / 2,
      };
    });
    assert.deepEqual(look.body, ['rgb(10, 14, 22)', GOLD, '0px', '-apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif']);
    assert.deepEqual(look.h1, ['36px', '700', '1.44px', '0px', 'Cinzel, "Times New Roman", serif']);
    assert.deepEqual(look.spinner, ['36px', '36px', '3px', GOLD, 'rgba(244, 210, 138, 0.2)', '50%']);
    assert.deepEqual(look.spin, ['0.9s', 'linear', 'infinite']);
    assert.deepEqual(look.status, ['14px', 'rgba(244, 210, 138, 0.6)', 'center']);
    assert.deepEqual(look.box, [
      '6px',
      'rgba(244, 210, 138, 0.06)',
      '1px',
      'rgba(244, 210, 138, 0.18)',
      '8px',
      '12px',
      '18px',
      '13px',
      '"SF Mono", Menlo, monospace',
    ]);
    assert.deepEqual(look.label, ['11px', 'uppercase', '0.88px', 'rgba(244, 210, 138, 0.55)', '2px']);
    assert.deepEqual(look.order, ['H1', 'spinner', 'status', 'urls']);
    // One column, centred both ways, 22 px between items.
    const middle = Math.round(look.viewport[0] / 2);
    for (const centre of look.centres) assert.ok(Math.abs(centre - middle) <= 1, `${centre} vs ${middle}`);
    assert.equal(look.gap, 22);
    assert.ok(Math.abs(look.column) <= 1, `column is ${look.column}px off centre`);

    const dir = path.join(os.tmpdir(), 'wyrmhold-e2e-shots');
    await mkdir(dir, { recursive: true });
    const file = path.join(dir, 'loading-page.png');
    await page.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);
    await page.close();
  });
});
