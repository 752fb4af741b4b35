// The stage's camera: screen = map × zoom + pan, relative to the container.
// Wheel, pinch, fit and centring all come down to these functions.

import { mapToScreen, screenToMap, type Camera } from './grid';
import { screenPx, type MapPoint, type ScreenPoint } from './units';

export const MIN_ZOOM = 0.08;
export const MAX_ZOOM = 10;
export const WHEEL_STEP = 1.1;

export interface Size {
  width: number;
  height: number;
}

/** Until the container is measured it counts as 800 × 600. */
export const DEFAULT_CONTAINER: Size = Object.freeze({ width: 800, height: 600 });

export const INITIAL_CAMERA: Camera = Object.freeze({ scale: 1, panX: screenPx(0), panY: screenPx(0) });

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

/** A point of the page (client coordinates) in container coordinates. */
export function clientToScreen(client: { x: number; y: number }, containerTopLeft: { left: number; top: number }): ScreenPoint {
  return { x: screenPx(client.x - containerTopLeft.left), y: screenPx(client.y - containerTopLeft.top) };
}

/**
 * The camera at `zoom` (clamped) that shows `anchor` (a map point) at `screen`:
 * zooming about a point keeps the map point under it fixed.
 */
export function cameraShowing(anchor: MapPoint, screen: ScreenPoint, zoom: number): Camera {
  const scale = clampZoom(zoom);
  return { scale, panX: screenPx(screen.x - anchor.x * scale), panY: screenPx(screen.y - anchor.y * scale) };
}

/** Zoom × 1.1 for a wheel movement up (negative delta), ÷ 1.1 otherwise, about the pointer. */
export function wheelZoom(camera: Camera, pointer: ScreenPoint, deltaY: number): Camera {
  const zoom = deltaY < 0 ? camera.scale * WHEEL_STEP : camera.scale / WHEEL_STEP;
  return cameraShowing(screenToMap(camera, pointer), pointer, zoom);
}

/**
 * Two fingers: zoom by the ratio of finger distances; the map point that was
 * under the previous midpoint ends up under the new one (zoom and two-finger pan).
 */
export function pinchZoom(
  camera: Camera,
  previous: { midpoint: ScreenPoint; distance: number },
  current: { midpoint: ScreenPoint; distance: number },
): Camera {
  if (!(previous.distance > 0) || !(current.distance > 0)) return camera;
  const anchor = screenToMap(camera, previous.midpoint);
  return cameraShowing(anchor, current.midpoint, camera.scale * (current.distance / previous.distance));
}

/** Pan by a screen movement. */
export function panBy(camera: Camera, dx: number, dy: number): Camera {
  return { scale: camera.scale, panX: screenPx(camera.panX + dx), panY: screenPx(camera.panY + dy) };
}

/** The whole nominal map at 90 % of the container, centred. */
export function fitCamera(container: Size, mapWidth: number, mapHeight: number): Camera {
  const scale = Math.min((0.9 * container.width) / mapWidth, (0.9 * container.height) / mapHeight);
  return {
    scale,
    panX: screenPx((container.width - mapWidth * scale) / 2),
    panY: screenPx((container.height - mapHeight * scale) / 2),
  };
}

/** Pan so that `point` is in the middle; the zoom is kept. */
export function centreOn(camera: Camera, container: Size, point: { x: number; y: number }): Camera {
  return {
    scale: camera.scale,
    panX: screenPx(container.width / 2 - point.x * camera.scale),
    panY: screenPx(container.height / 2 - point.y * camera.scale),
  };
}

/** The map rectangle the container shows. */
export function visibleMapRect(camera: Camera, container: Size): { x: number; y: number; width: number; height: number } {
  const tl = screenToMap(camera, { x: screenPx(0), y: screenPx(0) });
  return { x: tl.x, y: tl.y, width: container.width / camera.scale, height: container.height / camera.scale };
}

export { mapToScreen, screenToMap };
