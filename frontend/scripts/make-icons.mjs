// Draws the Wyrmhold glyph — a gold shield bearing a dragon's eye on a dark
// tile — and writes every icon size the client and the desktop shell use.
// Run once after changing the artwork: node frontend/scripts/make-icons.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodePng } from './png.mjs';

const PUBLIC_DIR = join(dirname(fileURLToPath(import.meta.url)), '..', 'public');

const DARK = [0x1a, 0x1a, 0x2e];
const FIELD = [0x0a, 0x0e, 0x16];
const GOLD = [0xc9, 0xa8, 0x4c];
const PALE_GOLD = [0xf4, 0xd2, 0x8a];

/** Inside a shield with a slightly arched top, straight flanks and a pointed foot. */
function inShield(x, y, { top, shoulder, foot, halfWidth }) {
  const dx = Math.abs(x - 0.5);
  if (dx > halfWidth) return false;
  const arch = top + 0.035 * (dx / halfWidth) ** 2;
  if (y < arch || y > foot) return false;
  if (y <= shoulder) return true;
  const t = (y - shoulder) / (foot - shoulder);
  return dx <= halfWidth * (1 - t ** 1.7) ** 0.85;
}

/** Inside the almond of an eye: the lens where two equal circles overlap. */
function inAlmond(x, y, cx, cy, halfWidth, halfHeight) {
  const r = (halfWidth ** 2 + halfHeight ** 2) / (2 * halfHeight);
  const off = r - halfHeight;
  const dx = x - cx;
  return dx * dx + (y - cy - off) ** 2 <= r * r && dx * dx + (y - cy + off) ** 2 <= r * r;
}

function inEllipse(x, y, cx, cy, rx, ry) {
  return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;
}

function inRoundedSquare(x, y, radius) {
  const dx = Math.max(radius - x, 0, x - (1 - radius));
  const dy = Math.max(radius - y, 0, y - (1 - radius));
  return dx * dx + dy * dy <= radius * radius;
}

/** Colour of the glyph at a point of the unit square, or null where transparent. */
function colourAt(x, y, size, rounded) {
  if (rounded ? !inRoundedSquare(x, y, 0.2) : x < 0 || x > 1 || y < 0 || y > 1) return null;
  // Keep the rim at least about a pixel wide so the small icons still show it.
  const rim = Math.max(0.045, 1.1 / size);
  const outer = { top: 0.14, shoulder: 0.5, foot: 0.89, halfWidth: 0.31 };
  if (!inShield(x, y, outer)) return DARK;
  const inner = {
    top: outer.top + rim,
    shoulder: outer.shoulder,
    foot: outer.foot - rim * 1.8,
    halfWidth: outer.halfWidth - rim,
  };
  if (!inShield(x, y, inner)) return GOLD;
  const cy = 0.47;
  if (!inAlmond(x, y, 0.5, cy, 0.21, 0.115)) return FIELD;
  if (inEllipse(x, y, 0.5, cy, 0.032, 0.1)) return DARK;
  if (inEllipse(x, y, 0.5, cy, 0.095, 0.095)) return GOLD;
  return PALE_GOLD;
}

/** Renders the glyph at `size` pixels with supersampled edges. */
export function drawIcon(size, { rounded = true } = {}) {
  const samples = 6;
  const rgba = new Uint8Array(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let covered = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = colourAt((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size, size, rounded);
          if (!c) continue;
          r += c[0];
          g += c[1];
          b += c[2];
          covered++;
        }
      }
      const i = (py * size + px) * 4;
      if (covered > 0) {
        rgba[i] = Math.round(r / covered);
        rgba[i + 1] = Math.round(g / covered);
        rgba[i + 2] = Math.round(b / covered);
        rgba[i + 3] = Math.round((255 * covered) / (samples * samples));
      }
    }
  }
  return encodePng(size, size, rgba);
}

// Home-screen icons are square: the platform rounds them itself.
export const ICONS = [
  { file: 'icons/icon-16.png', size: 16 },
  { file: 'icons/icon-32.png', size: 32 },
  { file: 'icons/icon-48.png', size: 48 },
  { file: 'icons/icon-192.png', size: 192 },
  { file: 'icons/icon-512.png', size: 512, rounded: false },
  { file: 'icons/apple-touch-icon.png', size: 180, rounded: false },
  { file: 'favicon.png', size: 32 },
];

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  for (const { file, size, rounded } of ICONS) {
    const target = join(PUBLIC_DIR, file);
    mkdirSync(dirname(target), { recursive: true });
    writeFileSync(target, drawIcon(size, { rounded }));
    console.log(`wrote ${file} (${size}x${size})`);
  }
}
