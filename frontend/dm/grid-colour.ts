// The grid colour is stored as CSS text ("rgba(0,0,0,0.35)"); the Map tab edits
// it as a hex colour and an opacity. These two functions convert between them.

export interface GridColourParts {
  hex: string;
  opacity: number;
}

export const DEFAULT_GRID_COLOUR = 'rgba(0,0,0,0.35)';
const FALLBACK: GridColourParts = { hex: '#000000', opacity: 0.35 };

const NUMBER = String.raw`\s*(\d+(?:\.\d+)?)\s*`;
const RGB = new RegExp(`^rgba?\\(${NUMBER},${NUMBER},${NUMBER}(?:,${NUMBER})?\\)$`, 'i');

const hexByte = (n: number) => Math.min(255, Math.round(n)).toString(16).padStart(2, '0');

/** Hex colour and opacity of `rgb(r,g,b)` / `rgba(r,g,b,a)`; anything else reads as black at 0.35. */
export function gridColourParts(text: string): GridColourParts {
  const m = RGB.exec(text.trim());
  if (!m) return FALLBACK;
  const [r, g, b] = [m[1], m[2], m[3]].map(Number) as [number, number, number];
  const opacity = m[4] === undefined ? 1 : Math.min(1, Number(m[4]));
  return { hex: `#${hexByte(r)}${hexByte(g)}${hexByte(b)}`, opacity };
}

/** `rgba(r,g,b,o)` with the opacity printed with two decimals. */
export function composeGridColour({ hex, opacity }: GridColourParts): string {
  const m = /^#?([0-9a-f]{6})$/i.exec(hex.trim());
  const digits = m?.[1] ?? '000000';
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16));
  return `rgba(${r},${g},${b},${Math.min(1, Math.max(0, opacity)).toFixed(2)})`;
}
