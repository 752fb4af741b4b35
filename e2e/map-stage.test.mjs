// The map stage in Chromium, driven by real mouse, keyboard and touch input:
// token drags, walls and doors, every template shape, a 30 ft ruler and a
// two-finger pinch. The stage is mounted by the testbed page with fixture records.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { REPO_ROOT } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { openStage, startStageTestbed } from './lib/stage-testbed.mjs';

let backend;
let browser;

before(async () => {
  backend = await startStageTestbed();
  browser = await launchChromium({ viewport: { width: 1280, height: 800 } });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

const open = (query) => openStage(browser, backend.url, query);

/** The fields after the type of each intent of one type the stage reported, in their written order. */
const intentsOf = (page, type) =>
  page.evaluate((t) => window.__stageTestbed.intents.filter((i) => i.type === t).map((i) => Object.values(i).slice(1)), type);

/** The requests the page's commands sent. */
const requestsOf = (page) => page.evaluate(() => window.__stageTestbed.requests);

const camera = (page) =>
  page.evaluate(() => {
    const stage = window.__stageTestbed.stage();
    return { x: stage.x(), y: stage.y(), scale: stage.scaleX() };
  });

/** Where a map point is on the page. */
async function toPage(page, x, y) {
  const cam = await camera(page);
  const box = await page.locator('[data-testid="map-stage"]').boundingBox();
  return { x: box.x + cam.x + x * cam.scale, y: box.y + cam.y + y * cam.scale };
}

async function dragOnMap(page, from, to) {
  const a = await toPage(page, from.x, from.y);
  const b = await toPage(page, to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 3 });
  await page.mouse.move(b.x, b.y, { steps: 3 });
  await page.mouse.up();
}

/** Alpha of one pixel of a named scene layer at a map point. */
const layerAlpha = (page, layer, x, y) =>
  page.evaluate(
    ([name, mx, my]) => {
      const stage = window.__stageTestbed.stage();
      stage.draw();
      const canvas = stage.findOne(`.${name}`).getCanvas();
      const ratio = canvas.getPixelRatio();
      const sx = (mx * stage.scaleX() + stage.x()) * ratio;
      const sy = (my * stage.scaleY() + stage.y()) * ratio;
      return canvas.getContext().getImageData(Math.round(sx), Math.round(sy), 1, 1).data[3];
    },
    [layer, x, y],
  );

/** The layer's alpha at a map point once it is above `min`; the echoed record is drawn a frame or two after the request. */
async function drawnAlpha(page, layer, x, y, min = 0) {
  let alpha = 0;
  for (let i = 0; i < 20 && alpha <= min; i++) {
    alpha = await layerAlpha(page, layer, x, y);
    if (alpha <= min) await page.waitForTimeout(50);
  }
  return alpha;
}

async function pickTool(page, group, tool) {
  await page.locator(`[data-group="${group}"]`).click();
  await page.locator(`[data-flyout="${group}"] [data-tool="${tool}"]`).click();
}

describe('map stage', () => {
  it('a dragged token reports its new cell, is drawn there, and a click selects it', async () => {
    const { page, errors } = await open({ viewer: 'player', tool: 'move' });
    // Aria stands at cell (4, 4) of a 50 px grid at zoom 1.
    await dragOnMap(page, { x: 225, y: 225 }, { x: 375, y: 325 });
    assert.deepEqual(await intentsOf(page, 'moveToken'), [[1, 7, 6]]);
    // The commands turn the drop into the request, and the token moves at once.
    const moves = (await requestsOf(page)).filter((r) => r.event === 'move_token');
    assert.deepEqual(moves, [{ event: 'move_token', payload: { tokenId: 1, gridCol: 7, gridRow: 6 } }]);
    assert.ok((await layerAlpha(page, 'tokens', 375, 325)) > 200, 'token drawn at its new cell');
    assert.equal(await layerAlpha(page, 'tokens', 225, 225), 0, 'and gone from the old one');
    const p = await toPage(page, 370, 320);
    await page.mouse.click(p.x, p.y);
    assert.deepEqual((await intentsOf(page, 'selectToken')).at(-1), [1]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a half-cell drag by one finger reports a fractional column', async () => {
    const { page } = await open({ viewer: 'player', tool: 'move' });
    const cdp = await page.context().newCDPSession(page);
    const a = await toPage(page, 225, 225);
    const b = await toPage(page, 250, 225);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: a.x, y: a.y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: b.x, y: b.y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    assert.deepEqual((await intentsOf(page, 'moveToken'))[0], [1, 4.5, 4]);
    await page.close();
  });

  it('draws a wall and a door from the palette and shows them', async () => {
    const { page, errors } = await open({ viewer: 'dm', fit: '0' });
    await pickTool(page, 'walls', 'wall-line');
    await dragOnMap(page, { x: 1100, y: 400 }, { x: 1250, y: 400 });
    // A 4-pixel drag creates nothing.
    await dragOnMap(page, { x: 1100, y: 450 }, { x: 1104, y: 450 });
    assert.deepEqual(await intentsOf(page, 'addWall'), [[{ type: 'line', points: [1100, 400, 1250, 400] }]]);
    assert.ok((await drawnAlpha(page, 'walls', 1175, 400)) > 0, 'the new wall is drawn');

    await pickTool(page, 'doors', 'door-std');
    await dragOnMap(page, { x: 1100, y: 500 }, { x: 1150, y: 500 });
    assert.deepEqual(await intentsOf(page, 'addDoor'), [[{ style: 'standard', points: [1100, 500, 1150, 500] }]]);
    assert.ok((await drawnAlpha(page, 'doors', 1125, 500, 200)) > 200, 'the new door is drawn');

    // The pan tool toggles the door with a click; the move tool does not.
    await page.keyboard.press('2');
    let p = await toPage(page, 1125, 502);
    await page.mouse.click(p.x, p.y);
    assert.deepEqual(await intentsOf(page, 'toggleDoor'), []);
    await page.keyboard.press('1');
    p = await toPage(page, 1125, 502);
    await page.mouse.click(p.x, p.y);
    assert.equal((await intentsOf(page, 'toggleDoor')).length, 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('places each template shape with the points of the drag', async () => {
    const { page, errors } = await open({ viewer: 'dm', fit: '0' });
    const cases = [
      ['tpl-cone', { x: 1100, y: 300 }, { x: 1250, y: 300 }, { type: 'cone', points: [1100, 300, 1250, 300] }, { x: 1200, y: 300 }],
      ['tpl-circle', { x: 1100, y: 600 }, { x: 1100, y: 700 }, { type: 'circle', points: [1100, 600, 100] }, { x: 1150, y: 600 }],
      ['tpl-line', { x: 300, y: 780 }, { x: 600, y: 780 }, { type: 'line', points: [300, 780, 600, 780] }, { x: 450, y: 780 }],
      ['tpl-square', { x: 1150, y: 650 }, { x: 1250, y: 750 }, { type: 'square', points: [1150, 650, 1250, 750] }, { x: 1230, y: 740 }],
    ];
    for (const [tool, from, to, placed, inside] of cases) {
      await pickTool(page, 'templates', tool);
      await dragOnMap(page, from, to);
      assert.deepEqual((await intentsOf(page, 'placeTemplate')).at(-1), [placed], tool);
      assert.ok((await drawnAlpha(page, 'templates', inside.x, inside.y)) > 0, `${tool} drawn`);
    }
    assert.equal((await intentsOf(page, 'placeTemplate')).length, 4);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a player measures 30 ft with the ruler and the label says so', async () => {
    const { page, errors } = await open({ viewer: 'player' });
    assert.deepEqual((await intentsOf(page, 'measure'))[0], [null], 'cleared once when the stage appears');
    await page.keyboard.press('3');
    await dragOnMap(page, { x: 100, y: 500 }, { x: 400, y: 500 });
    const last = (await intentsOf(page, 'measure')).at(-1)[0];
    assert.deepEqual(last, { type: 'ruler', start: { x: 100, y: 500 }, end: { x: 400, y: 500 } });
    const labels = await page.evaluate(() =>
      window.__stageTestbed
        .stage()
        .findOne('.measurements')
        .find('Text')
        .map((t) => t.text()),
    );
    assert.deepEqual(labels, ['30 ft']);
    // Choosing another tool clears it.
    await page.keyboard.press('1');
    assert.deepEqual((await intentsOf(page, 'measure')).at(-1), [null]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a two-finger pinch zooms and keeps the map point under the fingers fixed', async () => {
    const { page } = await open({ viewer: 'player' });
    const cdp = await page.context().newCDPSession(page);
    const before = await camera(page);
    const mid = { x: 500, y: 400 };
    const under = { x: (mid.x - before.x) / before.scale, y: (mid.y - before.y) / before.scale };
    const fingers = (d) => [
      { x: mid.x - d, y: mid.y, id: 1 },
      { x: mid.x + d, y: mid.y, id: 2 },
    ];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(50) });
    for (const d of [60, 75, 100]) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const after = await camera(page);
    assert.ok(Math.abs(after.scale - before.scale * 2) < 1e-9, `zoom doubled: ${after.scale}`);
    // Within the half pixel to which the drawn pan is rounded.
    assert.ok(Math.abs(under.x * after.scale + after.x - mid.x) <= 1, `x ${under.x * after.scale + after.x}`);
    assert.ok(Math.abs(under.y * after.scale + after.y - mid.y) <= 1, `y ${under.y * after.scale + after.y}`);
    await page.close();
  });

  it('the wheel zooms about the pointer', async () => {
    const { page } = await open({ viewer: 'spectator' });
    await page.mouse.move(300, 200);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => window.__stageTestbed.stage().scaleX() > 1);
    const cam = await camera(page);
    assert.ok(Math.abs(cam.scale - 1.1) < 1e-9);
    // The drawn pan is rounded to whole pixels.
    assert.ok(Math.abs(300 - cam.x - 300 * 1.1) <= 0.5 && Math.abs(200 - cam.y - 200 * 1.1) <= 0.5);
    await page.close();
  });

  it('only DM markers take pointer events; every other shape is drawn without listening', async () => {
    const { page } = await open({ viewer: 'dm' });
    const listening = await page.evaluate(() =>
      window.__stageTestbed
        .stage()
        .find('Shape')
        .filter((s) => s.isListening())
        .map((s) => s.getLayer().name()),
    );
    assert.ok(listening.length > 0);
    assert.deepEqual([...new Set(listening)], ['markers']);
    const p = await toPage(page, 475, 625);
    await page.mouse.click(p.x, p.y);
    assert.deepEqual((await intentsOf(page, 'openMarker')).map(([marker]) => marker.id), [1]);
    await page.close();
  });

  it('players and spectators never see lights, zones, spawn points, markers or invisible strangers', async () => {
    const dm = await open({ viewer: 'dm' });
    assert.ok(await dm.page.evaluate(() => window.__stageTestbed.stage().find('Text').some((t) => t.text() === '⚑')), 'the DM sees the default spawn point');
    await dm.page.close();
    for (const viewer of ['player', 'spectator']) {
      const { page } = await open({ viewer });
      const seen = await page.evaluate(() => {
        const stage = window.__stageTestbed.stage();
        const texts = stage.find('Text').map((t) => t.text());
        return { layers: stage.getLayers().map((l) => l.name()), texts };
      });
      for (const hidden of ['lights', 'zones', 'named-spawns', 'markers']) assert.ok(!seen.layers.includes(hidden), `${viewer}: ${hidden}`);
      for (const name of ['Assassin', 'Bram']) assert.ok(!seen.texts.includes(name), `${viewer}: ${name}`);
      assert.ok(!seen.texts.includes('⚑'), `${viewer}: no default spawn point`);
      assert.ok(seen.texts.includes('3 dmg'), `${viewer}: the goblin shows damage taken`);
      if (viewer === 'spectator') {
        // The shared screen only looks: a drag over a token pans, and nothing is reported or sent.
        await dragOnMap(page, { x: 225, y: 225 }, { x: 375, y: 325 });
        assert.deepEqual(await page.evaluate(() => window.__stageTestbed.intents), []);
        assert.deepEqual(await requestsOf(page), []);
      }
      await page.close();
    }
  });

  it('the shipped build carries no testbed page', () => {
    const dist = path.join(REPO_ROOT, 'frontend', 'dist');
    assert.ok(existsSync(path.join(dist, 'index.html')), 'build the web client first: npm run build');
    assert.ok(!existsSync(path.join(dist, 'testbed')));
    for (const file of readdirSync(path.join(dist, 'assets'))) {
      assert.ok(!readFileSync(path.join(dist, 'assets', file), 'latin1').includes('__stageTestbed'), file);
    }
  });
});
