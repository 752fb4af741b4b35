// How a token looks to each kind of viewer: its picture, label plate, hit
// point bar, condition rings, layer and opacity, and the order tokens are
// drawn in. Pure numbers and strings; the stage turns them into shapes.

import type { Role } from '../../protocol/records';
import type { TokenRecord } from '../model/records';
import { TOKEN_SIZE_TABLE, conditionColour, tokenSize } from '../model/records';

/** Picture URL: own image, else the creature's, else the default for player tokens. */
export function tokenPictureUrl(token: Pick<TokenRecord, 'image_path' | 'creature_image' | 'is_player'>): string | null {
  if (token.image_path) return `/uploads/${token.image_path}`;
  if (token.creature_image) return `/uploads/${token.creature_image}`;
  return token.is_player ? '/uploads/creatures/default_player.png' : null;
}

export interface TokenFrame {
  /** Cell box side in map px. */
  box: number;
  /** Picture side and its inset within the box. */
  picture: number;
  inset: number;
}

export function tokenFrame(size: unknown, gridSize: number): TokenFrame {
  const entry = TOKEN_SIZE_TABLE[tokenSize(size)];
  const box = entry.cells * gridSize;
  const picture = box * entry.imageScale;
  return { box, picture, inset: (box - picture) / 2 };
}

export interface Ring {
  radius: number;
  colour: string;
}

/** One dashed ring per known condition; positions count unknown names too. */
export function conditionRings(conditions: readonly string[], box: number): Ring[] {
  const rings: Ring[] = [];
  conditions.forEach((c, i) => {
    const colour = conditionColour(c);
    if (colour) rings.push({ radius: box / 2 + 4 + 5 * i, colour });
  });
  return rings;
}

export interface PlateLayout {
  text: string;
  /** Relative to the token's top-left corner. */
  x: number;
  y: number;
  width: number;
  height: number;
  fontSize: number;
  barX: number;
  barY: number;
  barWidth: number;
  barHeight: number;
  hpFontSize: number;
}

export function labelPlate(token: Pick<TokenRecord, 'name' | 'nickname'>, fontSize: number, box: number): PlateLayout {
  const text = token.nickname || token.name;
  const estimated = text.length * fontSize * 0.62;
  const width = Math.max(box + 4, estimated + 14);
  const barHeight = Math.max(8, Math.round(fontSize / 2) + 4);
  const x = (box - width) / 2;
  const y = box + 5;
  return {
    text,
    x,
    y,
    width,
    height: fontSize + 7 + barHeight + 5,
    fontSize,
    barX: x + 6,
    barY: y + fontSize + 7,
    barWidth: width - 12,
    barHeight,
    hpFontSize: Math.max(6, Math.round(fontSize / 2) - 2),
  };
}

export interface HpBar {
  /** Share of the track filled, 0..1. */
  ratio: number;
  track: string;
  fill: string | null;
  /** Width of the temporary hit point segment after the fill. */
  tempWidth: number;
  text: string;
  /** Colour of the text over the filled part (the rest is white). */
  textOnFill: string;
}

/** Perceived brightness 0.2126 R + 0.7152 G + 0.0722 B of "#rrggbb". */
export function luminance(hex: string): number {
  const n = parseInt(hex.slice(1), 16);
  return 0.2126 * ((n >> 16) & 255) + 0.7152 * ((n >> 8) & 255) + 0.0722 * (n & 255);
}

export function hpBar(
  token: Pick<TokenRecord, 'current_hp' | 'max_hp' | 'temp_hp' | 'is_dead' | 'is_player'>,
  viewer: Role,
  trackWidth: number,
): HpBar {
  const { current_hp: cur, max_hp: max, is_dead: dead } = token;
  if (dead) return { ratio: 1, track: '#000', fill: null, tempWidth: 0, text: 'Dead', textOnFill: '#ffffff' };
  const ratio = max > 0 ? Math.min(1, Math.max(0, cur / max)) : 0;
  const fill = max <= 0 || ratio >= 0.5 ? '#22c55e' : ratio >= 0.25 ? '#f59e0b' : '#ef4444';
  const temp = token.temp_hp > 0 ? Math.min(trackWidth * (1 - ratio), (token.temp_hp / Math.max(1, max)) * trackWidth) : 0;
  let text: string;
  if (viewer === 'dm') text = `${cur}/${max}`;
  else if (token.is_player) text = `${cur}/${max} hp`;
  else text = max - cur > 0 ? `${max - cur} dmg` : '';
  return { ratio, track: '#1e293b', fill, tempWidth: temp, text, textOnFill: luminance(fill) > 150 ? '#0a0a0a' : '#ffffff' };
}

export interface TokenPlacement {
  layer: 'submerged' | 'main';
  /** Opacity override; undefined leaves 0.5 for the dead, else 1. */
  opacity?: number;
}

/**
 * Where and how a token is drawn for a viewer, or null when the viewer cannot
 * see it (an invisible token nobody's truesight or blindsight reaches).
 */
export function tokenPlacement(
  token: Pick<TokenRecord, 'id' | 'conditions'>,
  viewer: Role,
  playerTokenId: number | null,
  seenBySpecialSense: boolean,
): TokenPlacement | null {
  const submerged = token.conditions.includes('submerged');
  const invisible = token.conditions.includes('invisible');
  const layer = submerged ? 'submerged' : 'main';
  if (viewer === 'dm') {
    if (invisible) return { layer, opacity: submerged ? 0.55 : 0.35 };
    return submerged ? { layer, opacity: 0.55 } : { layer };
  }
  if (invisible) {
    if (viewer === 'player' && token.id === playerTokenId) return submerged ? { layer } : { layer, opacity: 0.45 };
    return seenBySpecialSense ? { layer } : null;
  }
  return { layer };
}

/** Plate opacity for the dead when no override applies. */
export function tokenOpacity(placement: TokenPlacement, dead: boolean): number {
  return placement.opacity ?? (dead ? 0.5 : 1);
}

// ---------------------------------------------------------------- drawing order

export interface MoveClock {
  /** Last seen position per token id, "col,row". */
  positions: Map<number, string>;
  /** When each token last moved: milliseconds plus its index among that update's movers. */
  moved: Map<number, number>;
}

export function emptyMoveClock(): MoveClock {
  return { positions: new Map(), moved: new Map() };
}

/**
 * Notes the tokens whose position changed since the last update. A token seen
 * for the first time has not moved.
 */
export function noteMoves(clock: MoveClock, tokens: readonly Pick<TokenRecord, 'id' | 'grid_col' | 'grid_row'>[], now: number): MoveClock {
  const positions = new Map<number, string>();
  const moved = new Map(clock.moved);
  let index = 0;
  for (const t of tokens) {
    const at = `${t.grid_col},${t.grid_row}`;
    positions.set(t.id, at);
    const before = clock.positions.get(t.id);
    if (before !== undefined && before !== at) moved.set(t.id, now + index++);
  }
  for (const id of moved.keys()) if (!positions.has(id)) moved.delete(id);
  return { positions, moved };
}

/** Unmoved tokens first in input order, then moved ones, oldest move first. */
export function tokenDrawOrder<T extends Pick<TokenRecord, 'id'>>(tokens: readonly T[], moved: ReadonlyMap<number, number>): T[] {
  const still = tokens.filter((t) => !moved.has(t.id));
  const movers = tokens.filter((t) => moved.has(t.id)).sort((a, b) => moved.get(a.id)! - moved.get(b.id)!);
  return [...still, ...movers];
}

/** What a token's picture, frame, label and bar are drawn from: everything but where it stands. */
const FACE_FIELDS = [
  'id',
  'size',
  'image_path',
  'creature_image',
  'is_player',
  'is_dead',
  'current_hp',
  'max_hp',
  'temp_hp',
  'name',
  'nickname',
] as const satisfies readonly (keyof TokenRecord)[];

/** True when the token would be drawn the same wherever it stands (conditions element by element). */
export function sameTokenFace(a: TokenRecord, b: TokenRecord): boolean {
  if (a === b) return true;
  for (const f of FACE_FIELDS) if (a[f] !== b[f]) return false;
  if (a.conditions.length !== b.conditions.length) return false;
  return a.conditions.every((c, i) => c === b.conditions[i]);
}

/** True when none of the fields a token is drawn from differ, its cell included. */
export function sameTokenLook(a: TokenRecord, b: TokenRecord): boolean {
  return a === b || (a.grid_col === b.grid_col && a.grid_row === b.grid_row && sameTokenFace(a, b));
}
