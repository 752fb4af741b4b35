// The DM's TV camera control: the choices it offers, and the rectangle a
// drag on the stage names in map pixels.
import { screenToMap, type Camera } from '../../map/geometry/grid';
import { screenPx } from '../../map/geometry/units';
import type { TvCameraArea, TvCameraMode } from '../../protocol/tv-camera';

export const TV_CHOICES: readonly { mode: TvCameraMode; label: string; hint: string }[] = [
  { mode: 'map', label: 'Whole map', hint: 'The TV shows the whole map' },
  { mode: 'turn', label: 'Whose turn', hint: 'The TV follows the token whose turn it is (the party outside combat)' },
  { mode: 'party', label: 'The party', hint: 'The TV frames every player token' },
  { mode: 'area', label: 'Draw area…', hint: 'Drag a rectangle on the map for the TV to show' },
];

/** A drag smaller than this (screen px, either way) is a click, not a rectangle. */
export const MIN_DRAG_PX = 8;

/** The map rectangle between two screen points of the stage, or null for a drag too small to mean one. */
export function dragArea(
  camera: Camera,
  from: { x: number; y: number },
  to: { x: number; y: number },
  mapId: number | null,
): TvCameraArea | null {
  if (mapId === null) return null;
  if (Math.abs(to.x - from.x) < MIN_DRAG_PX || Math.abs(to.y - from.y) < MIN_DRAG_PX) return null;
  const a = screenToMap(camera, { x: screenPx(Math.min(from.x, to.x)), y: screenPx(Math.min(from.y, to.y)) });
  const b = screenToMap(camera, { x: screenPx(Math.max(from.x, to.x)), y: screenPx(Math.max(from.y, to.y)) });
  const round = (n: number) => Math.round(n);
  return { mapId, x: round(a.x), y: round(a.y), width: Math.max(1, round(b.x - a.x)), height: Math.max(1, round(b.y - a.y)) };
}
