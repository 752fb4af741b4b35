// Requests of the DM's homebrew races, backgrounds and classes. Same
// conventions as ./http: the page's own origin, the DM cookie travels by itself.

import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';

export type HomebrewKind = 'races' | 'backgrounds' | 'classes';

export interface HomebrewEntry {
  id: number;
  name: string;
  /** Races only: "srd2014", "srd2024" or "custom". */
  edition?: string;
  /** Races only: the parent race of a sub-race, else null. */
  parent_id?: number | null;
  data: Record<string, unknown>;
}

/** What a save sends; races add `edition` and `parent_id`. */
export interface HomebrewBody {
  name: string;
  edition?: string;
  parent_id?: number | null;
  data: Record<string, unknown>;
}

function kindPath(kind: HomebrewKind): string {
  return `/api/custom/${kind}`;
}

function readEntry(value: Record<string, unknown>): HomebrewEntry | undefined {
  if (typeof value.id !== 'number' || typeof value.name !== 'string') return undefined;
  const entry: HomebrewEntry = { id: value.id, name: value.name, data: isPlainObject(value.data) ? value.data : {} };
  if (typeof value.edition === 'string') entry.edition = value.edition;
  if ('parent_id' in value) entry.parent_id = typeof value.parent_id === 'number' ? value.parent_id : null;
  return entry;
}

/** The entries of one kind; an answer that is not a list counts as empty. */
export async function listHomebrew(kind: HomebrewKind, options: RequestOptions = {}): Promise<HttpResult<HomebrewEntry[]>> {
  const result = await requestJson(kindPath(kind), options);
  if (!result.ok) return result;
  const list = Array.isArray(result.data) ? result.data.filter(isPlainObject) : [];
  const entries = list.map(readEntry).filter((entry): entry is HomebrewEntry => entry !== undefined);
  return { ok: true, status: result.status, data: entries };
}

/** Creates the entry without an id (POST) and updates the stored one with it (PUT). */
export async function saveHomebrew(
  kind: HomebrewKind,
  body: HomebrewBody,
  id?: number,
  options: RequestOptions = {},
): Promise<HttpResult<HomebrewEntry | undefined>> {
  const path = id === undefined ? kindPath(kind) : `${kindPath(kind)}/${encodeURIComponent(String(id))}`;
  const result = await requestJson(path, { ...options, method: id === undefined ? 'POST' : 'PUT', body });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: isPlainObject(result.data) ? readEntry(result.data) : undefined };
}

export async function deleteHomebrew(kind: HomebrewKind, id: number, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(`${kindPath(kind)}/${encodeURIComponent(String(id))}`, { ...options, method: 'DELETE' });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: undefined };
}

/**
 * Stores an export file's entries (parsed JSON); the server takes the whole file
 * or nothing and answers the stored entries.
 */
export async function importHomebrew(kind: HomebrewKind, file: unknown, options: RequestOptions = {}): Promise<HttpResult<HomebrewEntry[]>> {
  const result = await requestJson(`${kindPath(kind)}/import`, { ...options, method: 'POST', body: file });
  if (!result.ok) return result;
  const list = Array.isArray(result.data) ? result.data.filter(isPlainObject) : [];
  return { ok: true, status: result.status, data: list.map(readEntry).filter((entry): entry is HomebrewEntry => entry !== undefined) };
}

/** The download address of the export file of the ticked entries. */
export function homebrewExportPath(kind: HomebrewKind, ids: readonly number[]): string {
  return `${kindPath(kind)}/export?ids=${encodeURIComponent(ids.join(','))}`;
}

/** The name the export is saved under. */
export const homebrewExportFileName = (kind: HomebrewKind) => `custom-${kind}.json`;
