// Requests of the creature library, the known languages and the server's
// version. Same conventions as ./http: the page's own origin, nothing added to
// the request but its body; the DM cookie travels by itself.

import type { CreatureRecord } from '../rules/creature';
import { creatureFormData, creatureFormFields, readCreatureRecord } from '../rules/creature';
import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpFailure, type HttpResult, type RequestOptions } from './http';

export interface CreatureListQuery {
  /** Sent only when not empty. */
  search?: string;
  filter?: 'monsters' | 'characters';
  /** A player name; trimmed before it is sent. */
  playerOwner?: string;
}

function creaturePath(id: number | string): string {
  return `/api/creatures/${encodeURIComponent(String(id))}`;
}

function asList(data: unknown): Record<string, unknown>[] {
  return Array.isArray(data) ? data.filter(isPlainObject) : [];
}

export async function listCreatures(
  query: CreatureListQuery = {},
  options: RequestOptions = {},
): Promise<HttpResult<CreatureRecord[]>> {
  const params = new URLSearchParams();
  if (query.search !== undefined && query.search !== '') params.set('search', query.search);
  if (query.filter) params.set('filter', query.filter);
  if (query.playerOwner !== undefined) params.set('player_owner', query.playerOwner.trim());
  const search = params.toString();
  const result = await requestJson(`/api/creatures${search ? `?${search}` : ''}`, options);
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: asList(result.data).map(readCreatureRecord) };
}

export async function getCreature(id: number | string, options: RequestOptions = {}): Promise<HttpResult<CreatureRecord>> {
  const result = await requestJson(creaturePath(id), options);
  if (!result.ok) return result;
  if (!isPlainObject(result.data)) return { ok: false, kind: 'invalid', status: result.status, error: `HTTP ${result.status}` };
  return { ok: true, status: result.status, data: readCreatureRecord(result.data) };
}

/**
 * Sends a multipart body and reads the stored record from the answer. An answer
 * that is not JSON is reported with its status and the start of its body.
 */
async function sendCreatureForm(
  path: string,
  method: 'POST' | 'PUT',
  form: FormData,
  options: RequestOptions,
): Promise<HttpResult<CreatureRecord>> {
  let response: Response;
  let text: string;
  try {
    response = await fetch((options.origin ?? '') + path, { method, body: form, signal: options.signal });
    text = await response.text();
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    const start = text === '' ? 'no body' : text.slice(0, 200);
    return { ok: false, kind: 'http', status: response.status, error: `Server returned ${response.status} (${start})` };
  }
  const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
  if (error !== undefined || !response.ok || !isPlainObject(data)) {
    return { ok: false, kind: 'http', status: response.status, error: error ?? `Save failed: ${response.status}` };
  }
  return { ok: true, status: response.status, data: readCreatureRecord(data) };
}

function withExtraFields(form: FormData, extra: Readonly<Record<string, string>>): FormData {
  for (const [name, value] of Object.entries(extra)) form.set(name, value);
  return form;
}

/**
 * Creates a creature from the whole record, with its portrait when one is
 * pending. A player creating their character passes `is_player_character`
 * "true" and `player_owner` (their trimmed name) as extra fields.
 */
export function createCreature(
  record: Readonly<Record<string, unknown>>,
  image?: Blob,
  extraFields: Readonly<Record<string, string>> = {},
  options: RequestOptions = {},
): Promise<HttpResult<CreatureRecord>> {
  return sendCreatureForm('/api/creatures', 'POST', withExtraFields(creatureFormData(record, image), extraFields), options);
}

/** A full save of a stored record (it carries its `player_owner`, which is how a player's save is let through). */
export function saveCreature(
  id: number | string,
  record: Readonly<Record<string, unknown>>,
  image?: Blob,
  options: RequestOptions = {},
): Promise<HttpResult<CreatureRecord>> {
  return sendCreatureForm(creaturePath(id), 'PUT', creatureFormData(record, image), options);
}

/**
 * A partial save of the changed fields only (inventory and coins, notes,
 * concentration, quick references) and/or a new portrait; fields not sent keep
 * their stored values. A player saving their own character passes their name
 * as `playerOwner`: without a DM login, that is what the server checks.
 */
export function saveCreatureFields(
  id: number | string,
  fields: Readonly<Record<string, unknown>>,
  options: RequestOptions & { image?: Blob; playerOwner?: string } = {},
): Promise<HttpResult<CreatureRecord>> {
  const form = new FormData();
  for (const [name, value] of creatureFormFields(fields)) form.append(name, value);
  if (options.playerOwner !== undefined) form.set('player_owner', options.playerOwner.trim());
  if (options.image) form.append('image', options.image);
  return sendCreatureForm(creaturePath(id), 'PUT', form, options);
}

/** Grants an inspiration die ("d8") or marks it used (empty text); only the status matters. */
export async function setInspirationDie(
  id: number | string,
  die: string,
  options: RequestOptions = {},
): Promise<HttpResult<undefined>> {
  const result = await requestJson(creaturePath(id), { ...options, method: 'PUT', body: { inspiration_die: die } });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: undefined };
}

export async function deleteCreature(id: number | string, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(creaturePath(id), { ...options, method: 'DELETE' });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: undefined };
}

export interface CreatureExport {
  /** "tokens-export-" + the local date (YYYY-MM-DD) + ".json". */
  filename: string;
  file: Blob;
}

export function exportFileName(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `tokens-export-${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}.json`;
}

/** The export file of the given creatures, to be saved by the caller; any failure reads "Export failed". */
export async function exportCreatures(
  ids: readonly (number | string)[],
  options: RequestOptions & { now?: Date } = {},
): Promise<HttpResult<CreatureExport>> {
  const failed = (status: number): HttpFailure => ({ ok: false, kind: 'http', status, error: 'Export failed' });
  try {
    const response = await fetch(`${options.origin ?? ''}/api/creatures/export?ids=${ids.map(String).join(',')}`, {
      signal: options.signal,
    });
    if (!response.ok) return failed(response.status);
    return {
      ok: true,
      status: response.status,
      data: { filename: exportFileName(options.now ?? new Date()), file: await response.blob() },
    };
  } catch {
    return { ...failed(0), kind: 'network' };
  }
}

/** Imports an export file whole; answers how many creatures it added. */
export async function importCreatures(file: Blob, options: RequestOptions = {}): Promise<HttpResult<number>> {
  const form = new FormData();
  form.append('file', file);
  let response: Response;
  let data: unknown;
  try {
    response = await fetch(`${options.origin ?? ''}/api/creatures/import`, { method: 'POST', body: form, signal: options.signal });
    data = await response.json().catch(() => undefined);
  } catch {
    return { ok: false, kind: 'network', status: 0, error: 'Import failed' };
  }
  const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
  const imported = isPlainObject(data) ? data.imported : undefined;
  if (error !== undefined || !response.ok || typeof imported !== 'number') {
    return { ok: false, kind: 'http', status: response.status, error: error ?? 'Import failed' };
  }
  return { ok: true, status: response.status, data: imported };
}

/** "Imported 3 creatures successfully." */
export function importedText(count: number): string {
  return `Imported ${count} creature${count === 1 ? '' : 's'} successfully.`;
}

// ---- known languages ----

export interface KnownLanguage {
  name: string;
  slug: string;
  /** "standard", "exotic", "rare", "custom"; anything else counts as custom. */
  category: string;
  script?: string | null;
}

function knownLanguage(value: unknown): KnownLanguage | undefined {
  if (!isPlainObject(value) || typeof value.name !== 'string' || typeof value.slug !== 'string') return undefined;
  const category = typeof value.category === 'string' ? value.category : 'custom';
  const script = typeof value.script === 'string' && value.script !== '' ? value.script : null;
  return { name: value.name, slug: value.slug, category, script };
}

/** The known languages; a failure's error is "HTTP «status»" or the network error. */
export async function getLanguages(options: RequestOptions = {}): Promise<HttpResult<KnownLanguage[]>> {
  const result = await requestJson('/api/languages', options);
  if (!result.ok) return result.kind === 'network' ? result : { ...result, error: `HTTP ${result.status}` };
  const list = Array.isArray(result.data) ? result.data.map(knownLanguage).filter((l) => l !== undefined) : [];
  return { ok: true, status: result.status, data: list };
}

/**
 * Adds a custom language (or answers the known one with the same slug). A
 * failure's error is "HTTP «status»", a blank and the first 120 characters of the body.
 */
export async function addLanguage(name: string, options: RequestOptions = {}): Promise<HttpResult<KnownLanguage>> {
  let response: Response;
  let text: string;
  try {
    response = await fetch(`${options.origin ?? ''}/api/languages`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: name.trim() }),
      signal: options.signal,
    });
    text = await response.text();
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  const failure: HttpFailure = { ok: false, kind: 'http', status: response.status, error: `HTTP ${response.status} ${text.slice(0, 120)}` };
  if (!response.ok) return failure;
  let language: KnownLanguage | undefined;
  try {
    language = knownLanguage(JSON.parse(text));
  } catch {
    language = undefined;
  }
  return language ? { ok: true, status: response.status, data: language } : { ...failure, kind: 'invalid' };
}

// ---- server information ----

export interface ServerVersion {
  version: string;
  /** The machine's host name, and that name + ".local", for an extra join address. */
  mdnsName: string;
  mdnsHost: string;
  /** The machine's IPv4 addresses on its networks, for a join address a phone reaches without a name lookup. */
  lanAddresses?: string[];
}

export async function getServerVersion(options: RequestOptions = {}): Promise<HttpResult<ServerVersion>> {
  const result = await requestJson('/api/version', options);
  if (!result.ok) return result;
  const data = isPlainObject(result.data) ? result.data : {};
  if (typeof data.version !== 'string') return { ok: false, kind: 'invalid', status: result.status, error: `HTTP ${result.status}` };
  const text = (value: unknown) => (typeof value === 'string' ? value : '');
  const lanAddresses = Array.isArray(data.lanAddresses) ? data.lanAddresses.filter((a): a is string => typeof a === 'string' && a !== '') : [];
  return {
    ok: true,
    status: result.status,
    data: { version: data.version, mdnsName: text(data.mdnsName), mdnsHost: text(data.mdnsHost), lanAddresses },
  };
}
