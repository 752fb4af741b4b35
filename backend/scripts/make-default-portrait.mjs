// Draws the default player portrait (a hooded adventurer's silhouette in gold
// on the table's dark blue) into assets/default_player.png.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { encodePng } from '../../frontend/scripts/png.mjs';

const SIZE = 256;
const BACKGROUND = [22, 33, 62];
const GOLD = [201, 168, 76];

function shade(x, y) {
  const cx = SIZE / 2;
  const dx = x - cx;
  const inCircle = dx * dx + (y - cx) ** 2 <= (SIZE / 2 - 2) ** 2;
  if (!inCircle) return [0, 0, 0, 0];
  const head = dx * dx + (y - 100) ** 2 <= 42 ** 2;
  const shoulders = y >= 150 && (dx / 88) ** 2 + ((y - 230) / 80) ** 2 <= 1;
  const hood = y < 100 && y > 48 && Math.abs(dx) <= 52 - (100 - y) * 0.35 && !head;
  const [r, g, b] = head || shoulders ? GOLD : hood ? GOLD.map((c) => c * 0.7) : BACKGROUND;
  return [r, g, b, 255];
}

const rgba = Buffer.alloc(SIZE * SIZE * 4);
for (let y = 0; y < SIZE; y++) {
  for (let x = 0; x < SIZE; x++) rgba.set(shade(x, y), (y * SIZE + x) * 4);
}
writeFileSync(path.join(import.meta.dirname, '..', 'assets', 'default_player.png'), encodePng(SIZE, SIZE, rgba));
