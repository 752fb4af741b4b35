// Debian's Chromium driven by playwright-core; never a downloaded browser.
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = '/usr/bin/chromium';

// The public font service cannot be reached from this closed network; the page
// must look right with its fallback fonts, so a failed font request is not a page error.
const FONT_SERVICE = /^https:\/\/fonts\.(googleapis|gstatic)\.com\//;

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Starts Chromium with a fresh temporary profile. Playwright takes the profile
 * directory as launchPersistentContext's argument rather than as --user-data-dir.
 * Returns the browser context; close() also removes the profile.
 */
export async function launchChromium({ viewport = { width: 1400, height: 900 }, serviceWorkers = 'allow', hasTouch = false } = {}) {
  const userDataDir = await mkdtemp(path.join(os.tmpdir(), 'wyrmhold-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(userDataDir, {
      executablePath: CHROMIUM_PATH,
      args: CHROMIUM_ARGS,
      headless: true,
      viewport,
      // A phone: taps as touch events.
      hasTouch,
      // 'block' lets page.route see every request the offline worker would otherwise answer.
      serviceWorkers,
    });
  } catch (err) {
    await rm(userDataDir, { recursive: true, force: true });
    throw err;
  }
  return {
    context,
    /** A new tab that records uncaught page errors and console errors. */
    async newPage() {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (err) => errors.push(err.message));
      page.on('console', (msg) => {
        // Chromium asks for /favicon.ico on its own; that 404 is not the page's doing.
        const url = msg.location().url;
        if (msg.type() === 'error' && !url.endsWith('/favicon.ico') && !FONT_SERVICE.test(url)) errors.push(msg.text());
      });
      return { page, errors };
    },
    async close() {
      await context.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}
