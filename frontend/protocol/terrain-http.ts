// Requests of the terrain library. Same conventions as ./http: the page's own
// origin; the DM cookie travels by itself.

import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpFailure, type HttpResult, type RequestOptions } from './http';

export interface TerrainWallPoint {
  /** Fractions from 0 to 1 of the piece's image box. */
  col: number;
  row: number;
}

export interface TerrainLibraryPiece {
  id: number;
  name: string;
  /** Upload-relative image path (also sent as `lib_image_path`). */
  image_path: string;
  lib_image_path: string;
  default_w: number;
  default_h: number;
  hide_until_revealed: boolean;
  custom_walls: TerrainWallPoint[][] | null;
}

export interface NewTerrainPiece {
  name: string;
  default_w: number;
  default_h: number;
  hide_until_revealed: boolean;
}

export interface TerrainPieceEdit extends NewTerrainPiece {
  custom_walls: TerrainWallPoint[][] | null;
}

const LIBRARY = '/api/terrain/library';

const num = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

function readWalls(value: unknown): TerrainWallPoint[][] | null {
  if (!Array.isArray(value)) return null;
  const polygons = value
    .filter(Array.isArray)
    .map((polygon: unknown[]) =>
      polygon.filter(isPlainObject).map((p) => ({ col: Number(p.col) || 0, row: Number(p.row) || 0 })),
    )
    .filter((polygon) => polygon.length >= 2);
  return polygons.length > 0 ? polygons : null;
}

/** A piece as the views use it; undefined when the answer has no id. */
export function readTerrainPiece(data: unknown): TerrainLibraryPiece | undefined {
  if (!isPlainObject(data) || typeof data.id !== 'number') return undefined;
  const image = typeof data.image_path === 'string' ? data.image_path : typeof data.lib_image_path === 'string' ? data.lib_image_path : '';
  return {
    id: data.id,
    name: typeof data.name === 'string' ? data.name : '',
    image_path: image,
    lib_image_path: image,
    default_w: num(data.default_w, 1),
    default_h: num(data.default_h, 1),
    hide_until_revealed: data.hide_until_revealed === true,
    custom_walls: readWalls(data.custom_walls),
  };
}

function readPieces(data: unknown): TerrainLibraryPiece[] {
  if (!Array.isArray(data)) return [];
  return data.map(readTerrainPiece).filter((p): p is TerrainLibraryPiece => p !== undefined);
}

function pieceResult(result: HttpResult<unknown>): HttpResult<TerrainLibraryPiece> {
  if (!result.ok) return result;
  const piece = readTerrainPiece(result.data);
  if (!piece) return { ok: false, kind: 'invalid', status: result.status, error: `HTTP ${result.status}` };
  return { ok: true, status: result.status, data: piece };
}

/** The library; an answer that is not a list counts as empty. */
export async function listTerrainLibrary(options: RequestOptions = {}): Promise<HttpResult<TerrainLibraryPiece[]>> {
  const result = await requestJson(LIBRARY, options);
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: readPieces(result.data) };
}

/** Uploads a new piece: the name is trimmed, the flag sent as "true" or "false". */
export async function createTerrainPiece(
  piece: NewTerrainPiece,
  image: Blob,
  options: RequestOptions = {},
): Promise<HttpResult<TerrainLibraryPiece>> {
  const form = new FormData();
  form.append('name', piece.name.trim());
  form.append('default_w', String(piece.default_w));
  form.append('default_h', String(piece.default_h));
  form.append('hide_until_revealed', piece.hide_until_revealed ? 'true' : 'false');
  form.append('image', image);
  let response: Response;
  let data: unknown;
  try {
    response = await fetch((options.origin ?? '') + LIBRARY, { method: 'POST', body: form, signal: options.signal });
    data = await response.json().catch(() => undefined);
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
  if (error !== undefined || !response.ok) {
    return { ok: false, kind: 'http', status: response.status, error: error ?? `HTTP ${response.status}` };
  }
  return pieceResult({ ok: true, status: response.status, data });
}

/**
 * Saves an edited piece: a blank name keeps `oldName`, a size that is not a
 * number becomes 1, no polygons are sent as null.
 */
export async function updateTerrainPiece(
  id: number,
  edit: TerrainPieceEdit,
  oldName: string,
  options: RequestOptions = {},
): Promise<HttpResult<TerrainLibraryPiece>> {
  const size = (value: number) => (Number.isFinite(value) ? value : 1);
  const body = {
    name: edit.name.trim() || oldName,
    default_w: size(edit.default_w),
    default_h: size(edit.default_h),
    hide_until_revealed: edit.hide_until_revealed,
    custom_walls: edit.custom_walls && edit.custom_walls.length > 0 ? edit.custom_walls : null,
  };
  return pieceResult(await requestJson(`${LIBRARY}/${encodeURIComponent(String(id))}`, { ...options, method: 'PATCH', body }));
}

export async function deleteTerrainPiece(id: number, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(`${LIBRARY}/${encodeURIComponent(String(id))}`, { ...options, method: 'DELETE' });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: undefined };
}

export const TERRAIN_EXPORT_FILE = 'terrain-library.json';

/** The export file, to be saved by the caller as TERRAIN_EXPORT_FILE; a failure reads "HTTP «status»". */
export async function exportTerrainLibrary(options: RequestOptions = {}): Promise<HttpResult<Blob>> {
  try {
    const response = await fetch(`${options.origin ?? ''}${LIBRARY}/export`, { signal: options.signal });
    if (!response.ok) return { ok: false, kind: 'http', status: response.status, error: `HTTP ${response.status}` };
    return { ok: true, status: response.status, data: await response.blob() };
  } catch (err) {
    const failure: HttpFailure = { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
    return failure;
  }
}

/**
 * Posts an export file's text unchanged as the JSON body; answers the added
 * pieces (an empty list when the file had none). All or nothing on the server.
 */
export async function importTerrainLibrary(fileText: string, options: RequestOptions = {}): Promise<HttpResult<TerrainLibraryPiece[]>> {
  let response: Response;
  let data: unknown;
  try {
    response = await fetch(`${options.origin ?? ''}${LIBRARY}/import`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: fileText,
      signal: options.signal,
    });
    data = await response.json().catch(() => undefined);
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  if (!response.ok) {
    const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
    return { ok: false, kind: 'http', status: response.status, error: error ?? `HTTP ${response.status}` };
  }
  return { ok: true, status: response.status, data: readPieces(isPlainObject(data) ? data.terrain : undefined) };
}

export const NOTHING_IMPORTED = 'Nothing imported — JSON had no valid terrain entries.';
