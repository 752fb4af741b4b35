// What the television at the table looks at, as the DM chose it: the whole
// map, the token whose turn it is, all player tokens, or a rectangle the DM
// drew. The spectator turns the choice into a camera itself, so the choice
// names no token and stays right while tokens move.

import { z } from 'zod';
import { isPlainObject, toFiniteNumber } from '../shared/coerce';
import { id, numberLike } from './fields';

export const TV_CAMERA_MODES = ['map', 'turn', 'party', 'area'] as const;
export type TvCameraMode = (typeof TV_CAMERA_MODES)[number];

/** A rectangle of one map, in map pixels. */
export interface TvCameraArea {
  mapId: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface TvCamera {
  mode: TvCameraMode;
  /** Only for `area`. */
  area: TvCameraArea | null;
}

export interface TvCameraChangedPayload {
  camera: TvCamera;
}

/** What a television shows before the DM ever chose: the whole map. */
export const DEFAULT_TV_CAMERA: TvCamera = Object.freeze({ mode: 'map', area: null });

const COORDINATE = 1_000_000;
const coordinate = numberLike.pipe(z.number().min(-COORDINATE).max(COORDINATE));
const extent = numberLike.pipe(z.number().min(1).max(COORDINATE));

/** The DM's request: a mode, with its rectangle for `area`. */
export const setTvCameraSchema = z.union([
  z.object({ mode: z.enum(['map', 'turn', 'party']) }).transform(({ mode }): TvCamera => ({ mode, area: null })),
  z
    .object({ mode: z.literal('area'), area: z.object({ mapId: id, x: coordinate, y: coordinate, width: extent, height: extent }) })
    .transform(({ area }): TvCamera => ({ mode: 'area', area })),
]);

function readArea(raw: unknown): TvCameraArea | null {
  if (!isPlainObject(raw)) return null;
  const [mapId, x, y, width, height] = ['mapId', 'x', 'y', 'width', 'height'].map((k) => toFiniteNumber(raw[k]));
  if (mapId === undefined || !Number.isSafeInteger(mapId) || mapId <= 0) return null;
  if (x === undefined || y === undefined || width === undefined || height === undefined || !(width > 0) || !(height > 0)) return null;
  return { mapId, x, y, width, height };
}

/** A camera as it arrived (or was stored): junk becomes the whole map, an area without its rectangle too. */
export function normaliseTvCamera(raw: unknown): TvCamera {
  if (!isPlainObject(raw)) return DEFAULT_TV_CAMERA;
  const mode = (TV_CAMERA_MODES as readonly unknown[]).includes(raw.mode) ? (raw.mode as TvCameraMode) : 'map';
  if (mode !== 'area') return mode === 'map' ? DEFAULT_TV_CAMERA : { mode, area: null };
  const area = readArea(raw.area);
  return area ? { mode, area } : DEFAULT_TV_CAMERA;
}
