// The terrain tab's arithmetic: naming and sizing a new piece from its file,
// the context menu's scalings and rotation, and the wall painter's polygons.
import type { TerrainPiece } from '../../map/model/records';
import type { TerrainWallPoint } from '../../protocol/terrain-http';

/** "crumbling-pillar_02.png" → "Crumbling Pillar 02". */
export function nameFromFile(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  const base = dot > 0 ? fileName.slice(0, dot) : fileName;
  return base.replace(/[-_]+/g, ' ').replace(/(^|\s)(\S)/g, (_, space: string, letter: string) => space + letter.toUpperCase());
}

const twoDecimals = (value: number) => Math.round(value * 100) / 100;

/** A new piece's size in squares from its image: the long side gets four. Undefined for an image without a size. */
export function sizeFromImage(width: number, height: number): { w: number; h: number } | undefined {
  if (!(width > 0 && height > 0)) return undefined;
  const ratio = width / height;
  return ratio >= 1 ? { w: 4, h: twoDecimals(4 / ratio) } : { w: twoDecimals(4 * ratio), h: 4 };
}

/** A size field's text as squares; what is no number becomes 1. */
export function sizeFromText(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : 1;
}

export const SHRINK = 0.85;
export const GROW = 1.18;

/** The new size after a menu scaling; a piece never shrinks below 0.1 squares. */
export function scaled(piece: Pick<TerrainPiece, 'width' | 'height'>, factor: number): { width: number; height: number } {
  return { width: Math.max(0.1, piece.width * factor), height: Math.max(0.1, piece.height * factor) };
}

export function rotatedQuarter(piece: Pick<TerrainPiece, 'rotation'>): { rotation: number } {
  return { rotation: ((piece.rotation || 0) + 90) % 360 };
}

export type TerrainMenuEntry = 'shrink' | 'grow' | 'rotate' | 'hide' | 'reveal' | 'delete';

export const TERRAIN_MENU_LABELS: Readonly<Record<TerrainMenuEntry, string>> = {
  shrink: 'Shrink ×0.85',
  grow: 'Grow ×1.18',
  rotate: 'Rotate 90°',
  hide: 'Hide from players',
  reveal: 'Reveal to players',
  delete: 'Delete',
};

/** The menu's entries for a piece: hiding and revealing only for pieces that start hidden. */
export function terrainMenuEntries(piece: Pick<TerrainPiece, 'hide_until_revealed' | 'is_revealed'>): TerrainMenuEntry[] {
  const visibility: TerrainMenuEntry[] = piece.hide_until_revealed ? [piece.is_revealed ? 'hide' : 'reveal'] : [];
  return ['shrink', 'grow', 'rotate', ...visibility, 'delete'];
}

export const polygonCount = (n: number) => `${n} polygon${n === 1 ? '' : 's'}`;

// Wall painter ----------------------------------------------------------------

export interface PainterState {
  polygons: TerrainWallPoint[][];
  draft: TerrainWallPoint[];
}

/** The stored polygons as the painter edits them: numbers only, polygons of two or more vertices. */
export function loadWalls(walls: readonly (readonly { col: unknown; row: unknown }[])[] | null | undefined): PainterState {
  const polygons = (walls ?? [])
    .map((polygon) => polygon.map((p) => ({ col: Number(p.col) || 0, row: Number(p.row) || 0 })))
    .filter((polygon) => polygon.length >= 2);
  return { polygons, draft: [] };
}

export type PainterAction =
  { type: 'vertex'; point: TerrainWallPoint } | { type: 'finish' } | { type: 'escape' } | { type: 'undo' } | { type: 'clear' };

/** The painter after an action; `close` when Escape found no draft to drop. */
export function paint(state: PainterState, action: PainterAction): { state: PainterState; close: boolean } {
  switch (action.type) {
    case 'vertex':
      return { state: { ...state, draft: [...state.draft, action.point] }, close: false };
    case 'finish':
      if (state.draft.length < 3) return { state, close: false };
      return { state: { polygons: [...state.polygons, state.draft], draft: [] }, close: false };
    case 'escape':
      return state.draft.length > 0 ? { state: { ...state, draft: [] }, close: false } : { state, close: true };
    case 'undo':
      return { state: { ...state, polygons: state.polygons.slice(0, -1) }, close: false };
    case 'clear':
      return { state: { ...state, polygons: [] }, close: false };
  }
}

/** The painter's box: 480 pixels on the image's long side; square until the image's size is known. */
export function painterBox(natural: { width: number; height: number } | null, long = 480): { width: number; height: number } {
  if (!natural || !(natural.width > 0 && natural.height > 0)) return { width: long, height: long };
  return natural.width >= natural.height
    ? { width: long, height: Math.round((long * natural.height) / natural.width) }
    : { width: Math.round((long * natural.width) / natural.height), height: long };
}

export function painterFooter(state: PainterState): string {
  const draft = state.draft.length > 0 ? ` · ${state.draft.length}-vertex draft` : '';
  return polygonCount(state.polygons.length) + draft;
}
