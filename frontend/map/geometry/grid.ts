// The map's coordinate system: effective map size, the grid and its offset,
// cells ↔ map pixels, feet ↔ pixels, angles, and the camera that maps map
// pixels to the screen. Every conversion between spaces goes through here.

import { TOKEN_SIZE_TABLE, tokenSize } from '../model/records';
import {
  cells,
  degrees,
  feet,
  mapPx,
  screenPx,
  type CellPoint,
  type Cells,
  type Degrees,
  type Feet,
  type MapPoint,
  type MapPx,
  type MapSize,
  type ScreenPoint,
  type ScreenPx,
} from './units';

export const FEET_PER_CELL = 5;
export const DEFAULT_GRID_PX = 50;
/** Layout size before the image has loaded, when the map record gives none. */
export const FALLBACK_MAP_WIDTH = 2000;
export const FALLBACK_MAP_HEIGHT = 1500;

const positive = (n: number | null | undefined): n is number => typeof n === 'number' && Number.isFinite(n) && n > 0;

/**
 * The image's natural size once it has loaded, else the nominal size, else
 * 2000 × 1500.
 */
export function effectiveMapSize(input: {
  naturalWidth?: number | null;
  naturalHeight?: number | null;
  mapWidth?: number | null;
  mapHeight?: number | null;
}): MapSize {
  if (positive(input.naturalWidth) && positive(input.naturalHeight)) {
    return { width: mapPx(input.naturalWidth), height: mapPx(input.naturalHeight) };
  }
  return {
    width: mapPx(positive(input.mapWidth) ? input.mapWidth : FALLBACK_MAP_WIDTH),
    height: mapPx(positive(input.mapHeight) ? input.mapHeight : FALLBACK_MAP_HEIGHT),
  };
}

/** A grid size every view can divide by: 50 for a missing, zero or negative one. */
export function gridPx(gridSize: number | null | undefined): MapPx {
  return mapPx(positive(gridSize) ? gridSize : DEFAULT_GRID_PX);
}

export interface Grid {
  /** Pixels per cell, > 0. */
  size: MapPx;
  /** Top-left corner of cell (0, 0). */
  offsetX: MapPx;
  offsetY: MapPx;
}

/** The leftover pixels split evenly between the two edges; 0 without a usable grid size. */
export function gridOffset(map: MapSize, gridSize: number): MapPoint {
  if (!positive(gridSize)) return { x: mapPx(0), y: mapPx(0) };
  return { x: mapPx((map.width % gridSize) / 2), y: mapPx((map.height % gridSize) / 2) };
}

export function makeGrid(map: MapSize, gridSize: number | null | undefined): Grid {
  const size = gridPx(gridSize);
  const offset = gridOffset(map, size);
  return { size, offsetX: offset.x, offsetY: offset.y };
}

/** Top-left corner of cell (col, row); fractional cells are never rounded. */
export function cellToMap(grid: Grid, cell: CellPoint): MapPoint {
  return { x: mapPx(grid.offsetX + cell.col * grid.size), y: mapPx(grid.offsetY + cell.row * grid.size) };
}

/** The (fractional) cell position of a map point; the inverse of `cellToMap`. */
export function mapToCell(grid: Grid, point: MapPoint): CellPoint {
  return { col: cells((point.x - grid.offsetX) / grid.size), row: cells((point.y - grid.offsetY) / grid.size) };
}

/** The whole cell that contains a map point. */
export function cellAt(grid: Grid, point: MapPoint): CellPoint {
  const cell = mapToCell(grid, point);
  return { col: cells(Math.floor(cell.col)), row: cells(Math.floor(cell.row)) };
}

/** Centre of a cell box with its top-left cell at `cell` and a footprint of w × h cells. */
export function cellBoxCentre(grid: Grid, cell: CellPoint, w: number, h: number): MapPoint {
  return cellToMap(grid, { col: cells(cell.col + w / 2), row: cells(cell.row + h / 2) });
}

/** Centre of a token's cell box; unknown sizes count as medium. */
export function tokenCentre(grid: Grid, token: { grid_col: number; grid_row: number; size: unknown }): MapPoint {
  const n = TOKEN_SIZE_TABLE[tokenSize(token.size)].cells;
  return cellBoxCentre(grid, { col: cells(token.grid_col), row: cells(token.grid_row) }, n, n);
}

/** Whole feet: round(px / g × 5). */
export function pxToFeet(px: MapPx, gridSize: MapPx): Feet {
  return feet(Math.round((px / gridSize) * FEET_PER_CELL));
}

export function feetToPx(ft: Feet, gridSize: MapPx): MapPx {
  return mapPx((ft * gridSize) / FEET_PER_CELL);
}

export function feetToCells(ft: Feet): Cells {
  return cells(ft / FEET_PER_CELL);
}

export function distance(a: MapPoint, b: MapPoint): MapPx {
  return mapPx(Math.hypot(b.x - a.x, b.y - a.y));
}

/** Any angle as 0 ≤ a < 360. */
export function normaliseDegrees(a: number): Degrees {
  const r = a % 360;
  // `+ 0` turns −0 into 0.
  return degrees((r < 0 ? r + 360 : r) + 0);
}

/** Direction from `from` to `to` in degrees clockwise from east (y grows downwards). */
export function angleBetween(from: MapPoint, to: MapPoint): Degrees {
  return normaliseDegrees((Math.atan2(to.y - from.y, to.x - from.x) * 180) / Math.PI);
}

/** The point at `length` from `origin` in direction `angle`. */
export function pointAt(origin: MapPoint, angle: Degrees, length: MapPx): MapPoint {
  const rad = (angle * Math.PI) / 180;
  return { x: mapPx(origin.x + Math.cos(rad) * length), y: mapPx(origin.y + Math.sin(rad) * length) };
}

/** Pan and zoom of the stage: screen = map × scale + pan. */
export interface Camera {
  scale: number;
  panX: ScreenPx;
  panY: ScreenPx;
}

export function mapToScreen(camera: Camera, p: MapPoint): ScreenPoint {
  return { x: screenPx(p.x * camera.scale + camera.panX), y: screenPx(p.y * camera.scale + camera.panY) };
}

export function screenToMap(camera: Camera, p: ScreenPoint): MapPoint {
  return { x: mapPx((p.x - camera.panX) / camera.scale), y: mapPx((p.y - camera.panY) / camera.scale) };
}
