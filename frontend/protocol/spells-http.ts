// Requests of the shared spell library. Same conventions as ./http: the page's
// own origin; the DM cookie travels by itself.

import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';

/** A spell record as the server stores it (the server adds `id`). */
export type SpellRecord = Record<string, unknown> & { id: number; name: string };

export interface SpellListQuery {
  search?: string;
  level?: number | string;
  klass?: string;
}

export interface SpellReviewItem {
  id: number;
  currentName: string;
  suggestedName: string;
  reasons: string[];
  conflict: boolean;
}

export interface SpellImportResult {
  imported: number;
  total: number;
  skipped: number;
}

const LIBRARY = '/api/spell-library';
const spellPath = (id: number | string) => `${LIBRARY}/${encodeURIComponent(String(id))}`;

function readSpell(data: unknown): SpellRecord | undefined {
  if (!isPlainObject(data) || typeof data.id !== 'number' || typeof data.name !== 'string') return undefined;
  return data as SpellRecord;
}

function spellResult(result: HttpResult<unknown>): HttpResult<SpellRecord> {
  if (!result.ok) return result;
  const spell = readSpell(result.data);
  if (!spell) return { ok: false, kind: 'invalid', status: result.status, error: `HTTP ${result.status}` };
  return { ok: true, status: result.status, data: spell };
}

/** The library, filtered on the server; each parameter is sent only when set. Anything but a list is empty. */
export async function listSpellLibrary(query: SpellListQuery = {}, options: RequestOptions = {}): Promise<HttpResult<SpellRecord[]>> {
  const params = new URLSearchParams();
  if (query.search) params.set('search', query.search);
  if (query.level !== undefined && query.level !== '') params.set('level', String(query.level));
  if (query.klass) params.set('klass', query.klass);
  const search = params.toString();
  const result = await requestJson(`${LIBRARY}${search ? `?${search}` : ''}`, options);
  if (!result.ok) return result;
  const list = Array.isArray(result.data) ? result.data.map(readSpell).filter((s): s is SpellRecord => s !== undefined) : [];
  return { ok: true, status: result.status, data: list };
}

/** Adds a hand-made spell (`source` "manual"); `_created` false means a spell of that name was overwritten. */
export async function createSpell(
  spell: Readonly<Record<string, unknown>>,
  options: RequestOptions = {},
): Promise<HttpResult<SpellRecord & { _created: boolean }>> {
  const result = spellResult(await requestJson(LIBRARY, { ...options, method: 'POST', body: { ...spell, source: 'manual' } }));
  if (!result.ok) return result;
  return { ...result, data: { ...result.data, _created: result.data._created === true } };
}

export async function saveSpell(id: number, spell: Readonly<Record<string, unknown>>, options: RequestOptions = {}): Promise<HttpResult<SpellRecord>> {
  return spellResult(await requestJson(spellPath(id), { ...options, method: 'PUT', body: spell }));
}

export async function renameSpell(id: number, name: string, options: RequestOptions = {}): Promise<HttpResult<SpellRecord>> {
  return spellResult(await requestJson(`${spellPath(id)}/rename`, { ...options, method: 'PATCH', body: { name } }));
}

export async function deleteSpell(id: number, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(spellPath(id), { ...options, method: 'DELETE' });
  return result.ok ? { ok: true, status: result.status, data: undefined } : result;
}

/** Deletes every spell; the caller asks the DM twice first. */
export async function deleteAllSpells(options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(`${LIBRARY}?confirm=yes`, { ...options, method: 'DELETE' });
  return result.ok ? { ok: true, status: result.status, data: undefined } : result;
}

export async function reviewSpellNames(options: RequestOptions = {}): Promise<HttpResult<SpellReviewItem[]>> {
  const result = await requestJson(`${LIBRARY}/review`, options);
  if (!result.ok) return result;
  const items = isPlainObject(result.data) && Array.isArray(result.data.items) ? result.data.items.filter(isPlainObject) : [];
  return {
    ok: true,
    status: result.status,
    data: items
      .filter((item) => typeof item.id === 'number')
      .map((item) => ({
        id: item.id as number,
        currentName: String(item.currentName ?? ''),
        suggestedName: String(item.suggestedName ?? ''),
        reasons: Array.isArray(item.reasons) ? item.reasons.map(String) : [],
        conflict: item.conflict === true,
      })),
  };
}

/** "spells-export-" + the local date (YYYY-MM-DD) + ".json". */
export function spellExportFileName(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `spells-export-${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}.json`;
}

/** The export file of the ticked spells, to be saved by the caller; a failure reads "HTTP «status»". */
export async function exportSpells(ids: readonly number[], options: RequestOptions = {}): Promise<HttpResult<Blob>> {
  try {
    const response = await fetch(`${options.origin ?? ''}${LIBRARY}/export?ids=${encodeURIComponent(ids.join(','))}`, { signal: options.signal });
    if (!response.ok) return { ok: false, kind: 'http', status: response.status, error: `HTTP ${response.status}` };
    return { ok: true, status: response.status, data: await response.blob() };
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
}

export async function importSpells(file: Blob, options: RequestOptions = {}): Promise<HttpResult<SpellImportResult>> {
  const form = new FormData();
  form.append('file', file);
  let response: Response;
  let data: unknown;
  try {
    response = await fetch(`${options.origin ?? ''}${LIBRARY}/import`, { method: 'POST', body: form, signal: options.signal });
    data = await response.json().catch(() => undefined);
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
  if (error !== undefined || !response.ok || !isPlainObject(data)) {
    return { ok: false, kind: 'http', status: response.status, error: error ?? `HTTP ${response.status}` };
  }
  const count = (value: unknown) => (typeof value === 'number' ? value : 0);
  return { ok: true, status: response.status, data: { imported: count(data.imported), total: count(data.total), skipped: count(data.skipped) } };
}

/** "Imported 3 of 5 (2 skipped — duplicates or invalid)." */
export function spellImportText({ imported, total, skipped }: SpellImportResult): string {
  return `Imported ${imported} of ${total} (${skipped} skipped — duplicates or invalid).`;
}
