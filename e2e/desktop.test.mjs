// The real `wyrmhold` binary in a real X server with the real game server.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, readlink, stat, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { REPO_ROOT } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';
import { clickAt, closeWindow, gameServers, isAlive, launchShell, screenshot, shellBuilt, startXvfb, typeInto } from './lib/desktop.mjs';

const LOADING = /^\[shell\] navigated wyrmhold:\/\/localhost\/loading\.html$/;
const HANDOVER = /^\[shell\] navigated http:\/\/127\.0\.0\.1:(\d+)\/\?host=1$/;
const NEVER_BOUND = /^\[shell\] backend never bound :(\d+)$/;

async function waitUntil(condition, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function within(promise, timeoutMs, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), timeoutMs);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

describe('desktop shell', { skip: !shellBuilt && 'shell not built (make build)' }, () => {
  let xvfb;
  before(async () => {
    xvfb = await startXvfb();
  });
  after(async () => {
    await xvfb?.stop();
  });

  test('shows the loading page, hands over to the game server and kills it on close', async (t) => {
    const shell = await launchShell({ display: xvfb.display });
    t.after(async () => {
      await shell.kill();
      await shell.cleanup();
    });

    const loading = await shell.waitFor(LOADING);
    const { match, at: handedOverAt } = await shell.waitFor(HANDOVER);
    assert.ok(loading.at < handedOverAt, 'the loading page comes first');
    const port = Number(match[1]);

    // The child is the real game server, started as the launch contract says.
    const [server, ...others] = await gameServers(shell.child.pid);
    assert.ok(server, 'a game server was started');
    assert.equal(others.length, 0);
    assert.equal(path.basename(server.cmdline[0]), 'node');
    assert.equal(server.cmdline.length, 2, 'the entry script is the only argument');
    const environ = (await readFile(`/proc/${server.pid}/environ`, 'utf8')).split('\0');
    const dataDir = path.join(shell.home, '.wyrmhold');
    assert.ok(environ.includes(`PORT=${port}`));
    assert.ok(environ.includes(`VTT_DATA_DIR=${dataDir}`));
    assert.ok(environ.includes('DM_MASTER_PASSWORD=quillbrackets'), 'the default setting reaches the server');
    assert.equal(await readlink(`/proc/${server.pid}/cwd`), dataDir);

    const page = await fetch(`http://127.0.0.1:${port}/?host=1`);
    assert.equal(page.status, 200);
    assert.match(await page.text(), /<div id="root">/);

    // First run wrote the settings file, private to the user.
    const settings = await stat(path.join(shell.home, '.config', 'wyrmhold', 'settings.conf'));
    assert.equal(settings.mode & 0o777, 0o600);

    await closeWindow(xvfb.display);
    const { code } = await within(shell.exited, 10_000, 'the shell to exit');
    assert.equal(code, 0);
    await waitUntil(async () => !(await isAlive(server.pid)), 5000, 'the game server to end');
    await assert.rejects(fetch(`http://127.0.0.1:${port}/`), 'nothing answers on the port any more');

    assert.ok(!shell.lines.some((line) => line.text.includes('quillbrackets')), 'the password is never printed');
    assert.ok(!shell.lines.some((line) => NEVER_BOUND.test(line.text)));
  });

  test('without a runtime it waits 30 s, says so once and hands over all the same', async (t) => {
    // An empty search path: no `node` beside the executable or anywhere else.
    const shell = await launchShell({ display: xvfb.display, env: { PATH: path.join(REPO_ROOT, 'no-such-dir') } });
    t.after(async () => {
      await shell.kill();
      await shell.cleanup();
    });

    await shell.waitFor(LOADING);
    const neverBound = await shell.waitFor(NEVER_BOUND, 45_000);
    const handover = await shell.waitFor(HANDOVER, 10_000);
    assert.equal(handover.match[1], neverBound.match[1], 'the same port');
    assert.ok(neverBound.at >= 29_000, `the wait lasts its 30 s (${Math.round(neverBound.at)} ms)`);
    assert.equal(shell.lines.filter((line) => NEVER_BOUND.test(line.text)).length, 1);
    assert.deepEqual(await gameServers(shell.child.pid), []);

    await closeWindow(xvfb.display);
    assert.equal((await within(shell.exited, 10_000, 'the shell to exit')).code, 0);
  });

  test('"Create Session" in the window opens the DM console with its stage and side panel', async (t) => {
    const shell = await launchShell({ display: xvfb.display });
    t.after(async () => {
      await shell.kill();
      await shell.cleanup();
    });
    const { match } = await shell.waitFor(HANDOVER);
    const origin = `http://127.0.0.1:${match[1]}`;

    // Where the form's parts lie in a window of this size, asked of Chromium on the same page.
    const chromium = await launchChromium({ viewport: { width: 1400, height: 900 } });
    const centre = async (locator) => {
      const box = await locator.boundingBox();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    };
    let at;
    try {
      const page = await chromium.context.newPage();
      await page.goto(`${origin}/?host=1`);
      const newSession = page.getByRole('tab', { name: 'New Session' });
      at = { tab: await centre(newSession) };
      await newSession.click();
      at.name = await centre(page.getByLabel('Session Name'));
      at.password = await centre(page.getByLabel('GM Password'));
    } finally {
      await chromium.close();
    }
    const landing = await screenshot(xvfb.display);
    const panelPoint = { x: 1300, y: 500 };

    await clickAt(xvfb.display, at.tab);
    await clickAt(xvfb.display, at.name);
    await typeInto(xvfb.display, [{ type: 'Desk Test' }]);
    await clickAt(xvfb.display, at.password);
    await typeInto(xvfb.display, [{ type: 'winterhaven' }, 'Return']);

    // The side panel's colour where the landing page had its background, and the stage beside it.
    const PANEL = [0x16, 0x21, 0x3e];
    let shot;
    await waitUntil(
      async () => {
        shot = await screenshot(xvfb.display);
        return shot.pixel(panelPoint.x, panelPoint.y).every((c, i) => c === PANEL[i]);
      },
      20_000,
      'the side panel',
    );
    const artifacts = await mkdtemp(path.join(os.tmpdir(), 'wyrmhold-desktop-'));
    await writeFile(path.join(artifacts, 'dm-console.png'), await shot.png());
    t.diagnostic(`screenshot: ${path.join(artifacts, 'dm-console.png')}`);
    assert.notDeepEqual(landing.pixel(panelPoint.x, panelPoint.y), PANEL, 'the landing page is not the panel');
    const stage = shot.pixel(600, 500);
    assert.notDeepEqual(stage, PANEL, 'the stage fills the rest');
    assert.notDeepEqual(stage, landing.pixel(600, 500));

    await closeWindow(xvfb.display);
    assert.equal((await within(shell.exited, 10_000, 'the shell to exit')).code, 0);
  });
});
