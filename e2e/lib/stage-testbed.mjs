// Serves the map stage testbed (frontend/dist-testbed) from the real game
// server, with the token, creature and terrain pictures it names in uploads/.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { encodePng } from '../../frontend/scripts/png.mjs';
import { REPO_ROOT, startBackend } from './backend.mjs';

export const TESTBED = path.join(REPO_ROOT, 'frontend', 'dist-testbed');
export const BENCH_MAP = 'maps/bench.png';

/** A shaded disc on a square, so a picture is easy to tell from the placeholder. */
function discPng(size, [r, g, b]) {
  const px = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const i = (y * size + x) * 4;
      const shade = 1 - 0.5 * (Math.hypot(x - size / 2, y - size / 2) / (size / 2));
      px[i] = r * shade;
      px[i + 1] = g * shade;
      px[i + 2] = b * shade;
      px[i + 3] = 255;
    }
  }
  return encodePng(size, size, px);
}

const PICTURES = [
  ['tokens/aria.png', [200, 120, 60]],
  ['creatures/ogre.png', [90, 140, 60]],
  ['creatures/default_player.png', [80, 100, 200]],
  ['terrain/rock.png', [120, 120, 130]],
];

export async function startStageTestbed() {
  assert.ok(existsSync(path.join(TESTBED, 'testbed', 'stage.html')), 'build the testbed first: npm run build:testbed -w frontend');
  const backend = await startBackend({ env: { VTT_WEB_ROOT: TESTBED } });
  for (const [file, colour] of PICTURES) {
    const target = path.join(backend.dataDir, 'uploads', file);
    await mkdir(path.dirname(target), { recursive: true });
    await writeFile(target, discPng(64, colour));
  }
  // The bench scene's map for pages that draw the session's own map picture (the console testbed).
  await mkdir(path.join(backend.dataDir, 'uploads', 'maps'), { recursive: true });
  await writeFile(path.join(backend.dataDir, 'uploads', BENCH_MAP), discPng(1000, [107, 91, 62]));
  return backend;
}

/** Opens the testbed and waits until the map image is drawn. */
export async function openStage(browser, url, query) {
  const opened = await browser.newPage();
  await opened.page.goto(`${url}/testbed/stage.html?${new URLSearchParams(query)}`);
  await opened.page.waitForFunction(() => window.__stageTestbed?.ready);
  return opened;
}
