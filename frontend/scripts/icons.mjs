// Rasterises the SVG artwork (icons/wyrmhold.svg) into every PNG size the client
// and the desktop shell use, with Debian's Chromium, at build time.
import { readFile } from 'node:fs/promises';
import { chromium } from 'playwright-core';

export const ICON_SVG = new URL('../icons/wyrmhold.svg', import.meta.url);

export const ICONS = [
  { file: 'favicon.png', size: 32 },
  { file: 'icons/icon-16.png', size: 16 },
  { file: 'icons/icon-32.png', size: 32 },
  { file: 'icons/icon-48.png', size: 48 },
  { file: 'icons/icon-192.png', size: 192 },
  { file: 'icons/icon-512.png', size: 512 },
  { file: 'icons/apple-touch-icon.png', size: 180 },
];

/** Each icon file with its PNG bytes. */
export async function rasteriseIcons(icons = ICONS) {
  const svg = await readFile(ICON_SVG, 'utf8');
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  try {
    const page = await browser.newPage({ deviceScaleFactor: 1 });
    const out = [];
    for (const { file, size } of icons) {
      await page.setViewportSize({ width: size, height: size });
      const sized = svg.replace(/width="512" height="512"/, `width="${size}" height="${size}"`);
      await page.setContent(`<!doctype html><body style="margin:0;background:transparent">${sized}</body>`);
      out.push({ file, size, png: await page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } }) });
    }
    return out;
  } finally {
    await browser.close();
  }
}
