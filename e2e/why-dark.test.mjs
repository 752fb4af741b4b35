// Asking why a spot is dark, in Chromium: the map stage as the player console
// embeds it (the why-dark testbed). A finger resting behind the wall brings
// up the reason beside it; a tap closes it; the lit floor needs no reason;
// a mouse asks with a right-click.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium } from './lib/chromium.mjs';
import { startTestbedBackend } from './lib/testbed.mjs';

let backend;
let browser;

before(async () => {
  backend = await startTestbedBackend('why-dark.html');
  browser = await launchChromium({ viewport: { width: 1000, height: 700 }, hasTouch: true });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function open() {
  const opened = await browser.newPage();
  await opened.page.goto(`${backend.url}/testbed/why-dark.html`);
  await opened.page.waitForFunction(() => window.__whyDarkTestbed?.ready);
  const cdp = await opened.page.context().newCDPSession(opened.page);
  const finger = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  const intents = () => opened.page.evaluate(() => window.__whyDarkTestbed.intents.map((i) => i.type));
  return { ...opened, finger, intents };
}

// The scene sits at the page's top-left at zoom 1: map pixels are page pixels.
// The player stands at (175, 325), west of a wall at x = 400 running south
// from y = 250; the goblin east of it at (575, 325). A press on a token is the
// token's (its menu), so the dark spot asked about is the floor south of it.
const BEHIND_WALL = { x: 575, y: 450 };
const OPEN_FLOOR = { x: 575, y: 75 };

describe('why a spot is dark', () => {
  it('a finger resting behind the wall is told the wall hides it; a tap closes the notice', async () => {
    const { page, errors, finger, intents } = await open();
    await finger('touchStart', BEHIND_WALL.x, BEHIND_WALL.y);
    const notice = page.locator('.why-dark');
    await notice.waitFor();
    await finger('touchEnd');
    assert.equal(await notice.getAttribute('role'), 'status');
    assert.equal(await notice.textContent(), 'A wall blocks your line of sight.');
    // Beside the press: above the finger, centred on it.
    const box = await notice.boundingBox();
    assert.ok(Math.abs(box.x + box.width / 2 - BEHIND_WALL.x) < 2, `centred at ${box.x + box.width / 2}`);
    assert.ok(box.y + box.height <= BEHIND_WALL.y && box.y + box.height > BEHIND_WALL.y - 40, `bottom at ${box.y + box.height}`);
    // Lifting the finger neither closed it nor moved or selected anything.
    assert.ok(await notice.isVisible());
    assert.deepEqual((await intents()).filter((t) => t !== 'measure'), ['inspect']);

    await finger('touchStart', 100, 600);
    await finger('touchEnd');
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('the lit floor past the wall needs no reason', async () => {
    const { page, errors, finger, intents } = await open();
    await finger('touchStart', OPEN_FLOOR.x, OPEN_FLOOR.y);
    await page.waitForFunction(() => window.__whyDarkTestbed.intents.some((i) => i.type === 'inspect'));
    await finger('touchEnd');
    const inspected = await page.evaluate(() => window.__whyDarkTestbed.intents.find((i) => i.type === 'inspect'));
    assert.deepEqual(inspected.point, OPEN_FLOOR);
    assert.equal(await page.locator('.why-dark').count(), 0);
    assert.deepEqual((await intents()).filter((t) => t !== 'measure'), ['inspect']);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a mouse asks with a right-click', async () => {
    const { page, errors } = await open();
    await page.mouse.click(BEHIND_WALL.x, BEHIND_WALL.y, { button: 'right' });
    const notice = page.locator('.why-dark');
    await notice.waitFor();
    assert.equal(await notice.textContent(), 'A wall blocks your line of sight.');
    await page.mouse.click(100, 600);
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await page.close();
  });
});
