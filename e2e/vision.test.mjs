// Fog of war in Chromium, read from page screenshots: a player behind a wall
// sees fog where the goblin stands and the floor past the wall's end, with
// soft fog edges. The fog is blurred by its element's CSS filter, so it must
// look the same when the canvas blur filter is missing (forced here); zone
// edges are softened on the canvas, through that filter or the fallback.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium } from './lib/chromium.mjs';
import { luma, screenshotPixels } from './lib/pixels.mjs';
import { startTestbedBackend } from './lib/testbed.mjs';

let backend;
let browser;

before(async () => {
  backend = await startTestbedBackend('vision.html');
  browser = await launchChromium({ viewport: { width: 1000, height: 700 } });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function openVision(query) {
  const opened = await browser.newPage();
  await opened.page.goto(`${backend.url}/testbed/vision.html?${new URLSearchParams(query)}`);
  await opened.page.waitForFunction(() => window.__visionTestbed?.ready);
  return opened;
}

/**
 * Brightness (0–255) of page pixels in a screenshot. The small scenes sit at
 * the page's top-left at zoom 1, so map pixels are page pixels.
 */
const screenshotLuma = async (page, points) => (await screenshotPixels(page, points)).map(luma);

describe('fog of war in the browser', () => {
  const cases = [
    { name: 'player, canvas blur filter', query: {}, fogged: true, filter: true },
    { name: 'player, soft edges without the blur filter', query: { fallback: '1' }, fogged: true, filter: false },
    { name: 'DM: no fog of war, the goblin in plain sight', query: { viewer: 'dm' }, fogged: false, filter: true },
  ];
  for (const { name, query, fogged, filter } of cases) {
    it(`${name}: fog where the goblin stands, floor past the wall's end`, async () => {
      const { page, errors } = await openVision({ scene: 'wall', ...query });
      const spots = await page.evaluate(() => window.__visionTestbed.spots);
      assert.equal(await page.evaluate(() => window.__visionTestbed.blurFilter), filter);
      const [goblin, open, player] = await screenshotLuma(page, [spots.goblin, spots.open, spots.player].map((p) => [p.x, p.y]));
      // The open floor and the player's own cell are lit map.
      assert.ok(open > 100, `open floor ${open}`);
      assert.ok(player > 20, `player ${player}`);
      if (fogged) assert.ok(goblin < 12, `goblin's cell under fog: ${goblin}`);
      else assert.ok(goblin > 40, `goblin's cell without fog: ${goblin}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // The fog canvas ends a little beyond the screen; its blur must not thin
  // the fog along the screen's edges, or the map under it shows through.
  for (const { name, query } of [
    { name: 'blur filter', query: {} },
    { name: 'fallback', query: { fallback: '1' } },
  ]) {
    it(`fog stays opaque along the screen's edges: ${name}`, async () => {
      const { page, errors } = await openVision({ scene: 'bench', viewer: 'player', ...query });
      const { width, height } = page.viewportSize();
      const ys = Array.from({ length: Math.floor(height / 10) }, (_, i) => 5 + 10 * i);
      const xs = Array.from({ length: Math.floor(width / 10) }, (_, i) => 5 + 10 * i);
      // Rows and columns deep in fog a little way in from an edge; the edge itself must be as dark.
      const probes = [
        ...ys.map((y) => ({ edge: [0, y], inner: [[30, y], [60, y], [90, y]] })),
        ...ys.map((y) => ({ edge: [width - 1, y], inner: [[width - 31, y], [width - 61, y], [width - 91, y]] })),
        ...xs.map((x) => ({ edge: [x, 0], inner: [[x, 30], [x, 60], [x, 90]] })),
        ...xs.map((x) => ({ edge: [x, height - 1], inner: [[x, height - 31], [x, height - 61], [x, height - 91]] })),
      ];
      const luma = await screenshotLuma(page, probes.flatMap((p) => [p.edge, ...p.inner]));
      const deep = probes.map((p, i) => ({ ...p, at: luma.slice(4 * i, 4 * i + 4) })).filter((p) => p.at.slice(1).every((l) => l < 6));
      assert.ok(deep.length >= 10, `${deep.length} edge probes deep in fog`);
      const leaks = deep.filter((p) => p.at[0] >= 12).map((p) => `${p.edge}: ${p.at[0].toFixed(0)}`);
      assert.deepEqual(leaks, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // A water zone's edge, read from the zone canvas's own alpha down a column
  // crossing the zone's top edge: the ripple fades in over many pixels.
  for (const { name, query } of [
    { name: 'blur filter', query: {} },
    { name: 'fallback', query: { fallback: '1' } },
  ]) {
    it(`a water zone's edge is soft: ${name}`, async () => {
      const { page, errors } = await openVision({ scene: 'look', viewer: 'dm', ...query });
      assert.equal(await page.evaluate(() => window.__visionTestbed.blurFilter), !query.fallback);
      const alpha = await page.evaluate(() => {
        const canvas = document.querySelector('[data-overlay=zones]');
        const c = canvas.getContext('2d');
        return Array.from({ length: 100 }, (_, i) => c.getImageData(200, 590 + i, 1, 1).data[3]);
      });
      assert.ok(alpha[0] < 5, `clear above the zone: ${alpha[0]}`);
      assert.ok(Math.max(...alpha) > 200, `the ripple inside: ${Math.max(...alpha)}`);
      // About 30 when softened; a hard edge, stretched from the small mask, gives under 10.
      const ramp = alpha.filter((a) => a > 25 && a < 200).length;
      assert.ok(ramp >= 16, `${ramp} pixels between clear and the ripple`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // Across the wall's shadow, from the lit floor into the fog: a blurred edge
  // passes through grey; without blur it jumps from floor to black.
  const edges = [
    { name: 'blur filter', query: {}, soft: true },
    { name: 'fallback', query: { fallback: '1' }, soft: true },
    { name: 'no blur', query: { blur: '0' }, soft: false },
  ];
  for (const { name, query, soft } of edges) {
    it(`fog edge along the wall is ${soft ? 'soft' : 'hard'}: ${name}`, async () => {
      const { page } = await openVision({ scene: 'wall', ...query });
      const xs = Array.from({ length: 61 }, (_, i) => 370 + i);
      // A row of floor without the green patches, and the same row well west of the wall.
      const [floor, ...row] = await screenshotLuma(page, [[330, 570], ...xs.map((x) => [x, 570])]);
      assert.ok(floor > 100, `floor ${floor}`);
      assert.ok(row[row.length - 1] < 12, 'fog east of the wall');
      // The flagstones' joints are darker floor, above 70 %.
      const grey = row.filter((l) => l > 0.2 * floor && l < 0.7 * floor).length;
      if (soft) assert.ok(grey >= 10, `${grey} grey pixels across the edge`);
      else assert.ok(grey <= 3, `${grey} grey pixels across the edge`);
      await page.close();
    });
  }
});

describe('overlay quality on a slow device', () => {
  // Points spread over the page, clear of the testbed's quality badge in the bottom-right corner.
  const SAMPLES = Array.from({ length: 400 }, (_, i) => [(i * 37) % 1000, (i * 53) % 700]).filter(([x, y]) => x < 760 || y < 650);

  it('with the CPU slowed 4× the governor gives up looks, never fog: the goblin stays hidden during and after a drag', async () => {
    // A budget no device meets sends the governor to its lowest tier.
    const { page, errors } = await openVision({ scene: 'wall', budget: '0.001' });
    const cdp = await page.context().newCDPSession(page);
    const spots = await page.evaluate(() => window.__visionTestbed.spots);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    try {
      // There and back twice: four cells east and back stays west of the wall's line.
      const drag = page.evaluate(async () => {
        await window.__visionTestbed.drag(80);
        await window.__visionTestbed.drag(80);
      });
      const during = [];
      for (let i = 0; i < 3; i++) {
        await page.waitForTimeout(400);
        during.push((await screenshotLuma(page, [[spots.goblin.x, spots.goblin.y]]))[0]);
      }
      await drag;
      for (const [i, goblin] of during.entries()) assert.ok(goblin < 12, `goblin's cell under fog during the drag (shot ${i + 1}): ${goblin}`);
      const [goblin, open] = await screenshotLuma(page, [spots.goblin, spots.open].map((p) => [p.x, p.y]));
      assert.ok(goblin < 12, `goblin's cell under fog after the drag: ${goblin}`);
      assert.ok(open > 100, `open floor still lit: ${open}`);
      assert.ok((await page.evaluate(() => window.__visionTestbed.tier())) > 0, 'the governor stepped the looks down');
    } finally {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('unthrottled, the governed overlays paint the same picture as without the governor', async () => {
    const shots = [];
    for (const query of [{ scene: 'look', torch: '1' }, { scene: 'look', torch: '1', governor: 'off' }]) {
      const { page, errors } = await openVision(query);
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.__visionTestbed.tier()), 0);
      shots.push(await screenshotLuma(page, SAMPLES));
      assert.deepEqual(errors, []);
      await page.close();
    }
    // Flickering lights make no two frames alike; everything else is the same pixel for pixel.
    const differ = shots[0].filter((l, i) => Math.abs(l - shots[1][i]) > 8).length;
    assert.ok(differ <= 8, `${differ} of ${SAMPLES.length} sampled pixels differ`);
  });
});
