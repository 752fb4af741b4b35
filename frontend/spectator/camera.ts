// Where the television's camera goes, and how it gets there. The DM names a
// mode (whole map, whose turn it is, the party, a drawn rectangle); the
// screen turns it into a rectangle of the map from the tokens it holds, so a
// TV nobody touches keeps the right part of the map in view as tokens move.

import { cameraShowing } from '../map/geometry/camera';
import { screenToMap, tokenCentre, type Camera, type Grid } from '../map/geometry/grid';
import { TOKEN_SIZE_TABLE, tokenSize, type TokenRecord } from '../map/model/records';
import { mapPx, screenPx } from '../map/geometry/units';
import type { TvCamera } from '../protocol/tv-camera';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

/** Cells kept around the framed tokens, so nobody stands at the screen's edge. */
export const PARTY_MARGIN_CELLS = 3;
/** The smallest framed area, in cells: one token alone is not blown up to fill the TV. */
export const MIN_FRAME_CELLS = 12;
/** How long the camera takes to reach a new target. */
export const EASE_MS = 900;

export interface FramingInputs {
  camera: TvCamera;
  mapId: number | null;
  mapSize: Size;
  grid: Grid;
  /** The tokens the screen shows (hidden ones already gone). */
  tokens: readonly TokenRecord[];
  currentTurnTokenId: number | null;
}

function tokenBox(grid: Grid, token: TokenRecord): Rect {
  const c = tokenCentre(grid, token);
  const side = TOKEN_SIZE_TABLE[tokenSize(token.size)].cells * grid.size;
  return { x: c.x - side / 2, y: c.y - side / 2, width: side, height: side };
}

function union(boxes: readonly Rect[]): Rect | null {
  if (boxes.length === 0) return null;
  const x0 = Math.min(...boxes.map((b) => b.x));
  const y0 = Math.min(...boxes.map((b) => b.y));
  const x1 = Math.max(...boxes.map((b) => b.x + b.width));
  const y1 = Math.max(...boxes.map((b) => b.y + b.height));
  return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
}

/** A rectangle grown by `margin` on every side and to at least `min` each way, about its centre. */
function padded(rect: Rect, margin: number, min: number): Rect {
  const width = Math.max(rect.width + 2 * margin, min);
  const height = Math.max(rect.height + 2 * margin, min);
  return { x: rect.x + rect.width / 2 - width / 2, y: rect.y + rect.height / 2 - height / 2, width, height };
}

/**
 * The map rectangle the screen should show. A mode that has nothing to show
 * falls back: the turn to the party (outside combat), the party and a
 * rectangle of another map to the whole map.
 */
export function frameFor({ camera, mapId, mapSize, grid, tokens, currentTurnTokenId }: FramingInputs): Rect {
  const whole: Rect = { x: 0, y: 0, width: mapSize.width, height: mapSize.height };
  const margin = PARTY_MARGIN_CELLS * grid.size;
  const min = MIN_FRAME_CELLS * grid.size;
  const party = () => {
    const box = union(tokens.filter((t) => t.is_player).map((t) => tokenBox(grid, t)));
    return box ? padded(box, margin, min) : whole;
  };
  switch (camera.mode) {
    case 'area':
      return camera.area && camera.area.mapId === mapId ? { x: camera.area.x, y: camera.area.y, width: camera.area.width, height: camera.area.height } : whole;
    case 'turn': {
      const token = tokens.find((t) => t.id === currentTurnTokenId);
      return token ? padded(tokenBox(grid, token), margin, min) : party();
    }
    case 'party':
      return party();
    default:
      return whole;
  }
}

/** How much of the framed tokens' surroundings must stay in view before the camera moves again, in cells. */
export const KEEP_MARGIN_CELLS = 1;
/** A kept frame may be at most this much larger (by area) than the one wanted. */
export const KEEP_AREA_RATIO = 2.5;

const contains = (outer: Rect, inner: Rect) =>
  inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;

/**
 * The frame to show now, given the one shown: a moving party is followed in
 * steps rather than every moment. The shown frame is kept while the framed
 * tokens (with a cell around them) stay inside it and it is not far larger
 * than needed; otherwise the camera goes to the frame wanted. Frames of the
 * whole map or a drawn rectangle are never kept in place of another.
 */
export function settledFrame(shown: Rect | null, inputs: FramingInputs): Rect {
  const wanted = frameFor(inputs);
  const { camera, grid, tokens, currentTurnTokenId } = inputs;
  if (!shown || camera.mode === 'map' || camera.mode === 'area') return wanted;
  const framed =
    camera.mode === 'turn' && tokens.some((t) => t.id === currentTurnTokenId)
      ? tokens.filter((t) => t.id === currentTurnTokenId)
      : tokens.filter((t) => t.is_player);
  const content = union(framed.map((t) => tokenBox(grid, t)));
  if (!content) return wanted;
  const keep = padded(content, KEEP_MARGIN_CELLS * grid.size, 0);
  const area = (r: Rect) => r.width * r.height;
  return contains(shown, keep) && area(shown) <= KEEP_AREA_RATIO * area(wanted) ? shown : wanted;
}

/** The camera that shows `rect` whole at 95 % of the screen, centred. */
export function cameraFor(rect: Rect, container: Size): Camera {
  const width = Math.max(rect.width, 1);
  const height = Math.max(rect.height, 1);
  const scale = Math.min((0.95 * container.width) / width, (0.95 * container.height) / height);
  return cameraShowing(
    { x: mapPx(rect.x + width / 2), y: mapPx(rect.y + height / 2) },
    { x: screenPx(container.width / 2), y: screenPx(container.height / 2) },
    scale,
  );
}

const easeInOut = (t: number) => (t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2);

/**
 * The camera `elapsed` ms into a move from `from` to `to` lasting `duration`:
 * the map point at the screen's centre travels on a straight line and the
 * zoom changes by equal factors, both eased in and out, so a zoom out and in
 * again feels like one motion rather than a slide.
 */
export function easeCamera(from: Camera, to: Camera, elapsed: number, duration: number, container: Size): Camera {
  if (!(duration > 0) || elapsed >= duration) return to;
  if (elapsed <= 0) return from;
  const t = easeInOut(elapsed / duration);
  const mid = { x: screenPx(container.width / 2), y: screenPx(container.height / 2) };
  const a = screenToMap(from, mid);
  const b = screenToMap(to, mid);
  const scale = Math.exp(Math.log(from.scale) + (Math.log(to.scale) - Math.log(from.scale)) * t);
  return cameraShowing({ x: mapPx(a.x + (b.x - a.x) * t), y: mapPx(a.y + (b.y - a.y) * t) }, mid, scale);
}

/** Close enough that another frame would not move a pixel. */
export function sameCamera(a: Camera, b: Camera): boolean {
  return Math.abs(a.panX - b.panX) < 0.5 && Math.abs(a.panY - b.panY) < 0.5 && Math.abs(a.scale - b.scale) < 1e-4 * b.scale;
}
