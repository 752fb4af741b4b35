// Requests of a session's maps: the library list, uploads and map-export
// imports (with upload progress for large files), rename, floor, delete, and
// one map's state bundle. Same conventions as ./http.

import { isPlainObject } from '../shared/coerce';
import { normaliseMap, normaliseMapStateBundle, type MapRecord, type MapStateBundle } from '../map/model/records';
import { requestJson, type HttpResult, type RequestOptions } from './http';

export interface UploadOptions extends RequestOptions {
  onUploadProgress?: (fraction: number) => void;
}

const mapsOf = (sessionId: number) => `/api/maps?session_id=${encodeURIComponent(String(sessionId))}`;
const mapPath = (mapId: number) => `/api/maps/${encodeURIComponent(String(mapId))}`;

const invalid = (status: number): HttpResult<never> => ({ ok: false, kind: 'invalid', status, error: `HTTP ${status}` });

/** The session's maps; an answer that is not a list counts as empty, entries without an id are dropped. */
export async function listMaps(sessionId: number, options: RequestOptions = {}): Promise<HttpResult<MapRecord[]>> {
  const result = await requestJson(mapsOf(sessionId), options);
  if (!result.ok) return result;
  const list = Array.isArray(result.data) ? result.data : [];
  return { ...result, data: list.map(normaliseMap).filter((m): m is MapRecord => m !== undefined) };
}

/** Uploads a map image; the answer is the new map (its id at least). */
export async function uploadMap(
  upload: { image: Blob; fileName: string; name: string; gridSize: number; sessionId: number },
  options: UploadOptions = {},
): Promise<HttpResult<{ id: number }>> {
  const form = new FormData();
  form.append('image', upload.image, upload.fileName);
  form.append('name', upload.name);
  form.append('grid_size', String(upload.gridSize));
  form.append('session_id', String(upload.sessionId));
  const result = await requestJson('/api/maps', { ...options, method: 'POST', body: form });
  if (!result.ok) return result;
  const id = isPlainObject(result.data) ? result.data.id : undefined;
  return typeof id === 'number' ? { ...result, data: { id } } : invalid(result.status);
}

/** Imports a map export with its walls, doors and lights; the answer names the new map and its grid size. */
export async function importMapExport(
  upload: { file: Blob; fileName: string; name: string; sessionId: number },
  options: UploadOptions = {},
): Promise<HttpResult<{ id: number; gridSize: number | null }>> {
  const form = new FormData();
  form.append('file', upload.file, upload.fileName);
  form.append('session_id', String(upload.sessionId));
  form.append('name', upload.name);
  const result = await requestJson('/api/dd2vtt/import', { ...options, method: 'POST', body: form });
  if (!result.ok) return result;
  const map = isPlainObject(result.data) && isPlainObject(result.data.map) ? result.data.map : undefined;
  if (!map || typeof map.id !== 'number') return invalid(result.status);
  const gridSize = typeof map.grid_size === 'number' && map.grid_size > 0 ? map.grid_size : null;
  return { ...result, data: { id: map.id, gridSize } };
}

/** Renames a map or sets its floor label; only the status counts. */
export async function updateMap(
  mapId: number,
  change: { name: string } | { floor_label: string },
  options: RequestOptions = {},
): Promise<HttpResult<undefined>> {
  const result = await requestJson(mapPath(mapId), { ...options, method: 'PATCH', body: change });
  return result.ok ? { ...result, data: undefined } : result;
}

export async function deleteMap(mapId: number, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(mapPath(mapId), { ...options, method: 'DELETE' });
  return result.ok ? { ...result, data: undefined } : result;
}

/** One map's records as the server lets this participant see them. */
export async function getMapState(mapId: number, sessionId: number, options: RequestOptions = {}): Promise<HttpResult<MapStateBundle>> {
  const result = await requestJson(`${mapPath(mapId)}/state?session_id=${encodeURIComponent(String(sessionId))}`, options);
  if (!result.ok) return result;
  return isPlainObject(result.data) ? { ...result, data: normaliseMapStateBundle(result.data) } : invalid(result.status);
}
