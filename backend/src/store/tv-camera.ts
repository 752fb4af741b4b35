// The television's camera choice, stored with its session as JSON.
import { DEFAULT_TV_CAMERA, normaliseTvCamera, type TvCamera } from '../../../frontend/protocol/tv-camera';
import type { Db } from './db';

export function readTvCamera(db: Db, sessionId: number): TvCamera {
  const row = db.prepare('SELECT tv_camera FROM sessions WHERE id = ?').get(sessionId) as { tv_camera: string | null } | undefined;
  if (!row?.tv_camera) return DEFAULT_TV_CAMERA;
  try {
    return normaliseTvCamera(JSON.parse(row.tv_camera));
  } catch {
    return DEFAULT_TV_CAMERA;
  }
}

export function writeTvCamera(db: Db, sessionId: number, camera: TvCamera): void {
  db.prepare('UPDATE sessions SET tv_camera = ? WHERE id = ?').run(JSON.stringify(camera), sessionId);
}
