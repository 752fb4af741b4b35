// Requests of the plugin manager, the plugin loader and the per-plugin data
// store. Same conventions as ./http; the DM cookie travels by itself.
import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';
import type { OrphanCleanup, PluginListEntry, RemovalSummary } from './plugins';
import { PLUGIN_CONTENT_KINDS } from './plugins';

const pluginPath = (id: string) => `/api/plugins/${encodeURIComponent(id)}`;

/** The installed plugins; an answer that is not a list counts as empty. */
export async function listPlugins(options: RequestOptions = {}): Promise<HttpResult<PluginListEntry[]>> {
  const result = await requestJson('/api/plugins', options);
  if (!result.ok) return result;
  const list = Array.isArray(result.data)
    ? result.data.filter((entry): entry is PluginListEntry => isPlainObject(entry) && typeof entry.id === 'string')
    : [];
  return { ok: true, status: result.status, data: list };
}

function summaryOf(data: unknown): RemovalSummary {
  const counts = isPlainObject(data) ? data : {};
  return Object.fromEntries(
    PLUGIN_CONTENT_KINDS.map((kind) => {
      const n = Number(counts[kind]);
      return [kind, Number.isFinite(n) && n > 0 ? n : 0];
    }),
  ) as RemovalSummary;
}

export async function enablePlugin(id: string, options: RequestOptions = {}): Promise<HttpResult<true>> {
  const result = await requestJson(`${pluginPath(id)}/enable`, { ...options, method: 'POST' });
  return result.ok ? { ok: true, status: result.status, data: true } : result;
}

export async function disablePlugin(id: string, options: RequestOptions = {}): Promise<HttpResult<RemovalSummary>> {
  const result = await requestJson(`${pluginPath(id)}/disable`, { ...options, method: 'POST' });
  return result.ok ? { ok: true, status: result.status, data: summaryOf(result.data) } : result;
}

export async function deletePlugin(id: string, options: RequestOptions = {}): Promise<HttpResult<RemovalSummary>> {
  const result = await requestJson(pluginPath(id), { ...options, method: 'DELETE' });
  return result.ok ? { ok: true, status: result.status, data: summaryOf(result.data) } : result;
}

export async function cleanupOrphans(options: RequestOptions = {}): Promise<HttpResult<OrphanCleanup>> {
  const result = await requestJson('/api/plugins/cleanup-orphans', { ...options, method: 'POST' });
  if (!result.ok) return result;
  const data = isPlainObject(result.data) ? result.data : {};
  const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
  return {
    ok: true,
    status: result.status,
    data: { creaturesRemoved: count(data.creaturesRemoved), spellsRemoved: count(data.spellsRemoved), orphanPlugins: count(data.orphanPlugins) },
  };
}

export async function uploadPlugin(file: Blob, filename = 'plugin.zip', options: RequestOptions = {}): Promise<HttpResult<{ id: string; enabled: boolean }>> {
  const form = new FormData();
  form.append('file', file, filename);
  let response: Response;
  let data: unknown;
  try {
    response = await fetch(`${options.origin ?? ''}/api/plugins/upload`, { method: 'POST', body: form, signal: options.signal });
    data = await response.json().catch(() => undefined);
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  const installed = isPlainObject(data) && isPlainObject(data.installed) ? data.installed : undefined;
  if (!response.ok || !installed || typeof installed.id !== 'string') {
    const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : `HTTP ${response.status}`;
    return { ok: false, kind: 'http', status: response.status, error };
  }
  return { ok: true, status: response.status, data: { id: installed.id, enabled: installed.enabled === true } };
}

/** The URL of a plugin's client module; `version` busts the browser's module cache. */
export function pluginModuleUrl(entry: Pick<PluginListEntry, 'id' | 'manifest'>, version: string, origin = ''): string {
  const file = typeof entry.manifest?.frontend_entry === 'string' && entry.manifest.frontend_entry !== '' ? entry.manifest.frontend_entry : 'client.js';
  const path = file.split('/').map(encodeURIComponent).join('/');
  return `${origin}${pluginPath(entry.id)}/asset/${path}?v=${encodeURIComponent(version)}`;
}

// ---- data store --------------------------------------------------------

export interface PluginDataEntry {
  key: string;
  value: unknown;
}

/**
 * The store a plugin gets: reads give null or an empty list on a failure
 * status (a network failure rejects), writes answer whether they succeeded.
 */
export interface PluginDataStore {
  read(key: string): Promise<unknown>;
  readPrefix(prefix: string): Promise<PluginDataEntry[]>;
  write(key: string, value: unknown): Promise<boolean>;
  delete(key: string): Promise<boolean>;
}

async function fetchJson(url: string, init?: RequestInit): Promise<{ ok: boolean; data: unknown }> {
  const response = await fetch(url, init);
  const data: unknown = await response.json().catch(() => undefined);
  return { ok: response.ok, data };
}

export function pluginDataStore(pluginId: string, origin = ''): PluginDataStore {
  const base = `${origin}${pluginPath(pluginId)}/data`;
  const entries = (data: unknown): PluginDataEntry[] =>
    Array.isArray(data) ? data.filter((e): e is PluginDataEntry => isPlainObject(e) && typeof e.key === 'string') : [];
  const change = async (method: string, key: string, body?: unknown) => {
    try {
      const init: RequestInit = { method };
      if (body !== undefined) {
        init.headers = { 'Content-Type': 'application/json' };
        init.body = JSON.stringify(body);
      }
      return (await fetchJson(`${base}/${encodeURIComponent(key)}`, init)).ok;
    } catch {
      return false;
    }
  };
  return {
    async read(key) {
      const { ok, data } = await fetchJson(`${base}?key=${encodeURIComponent(key)}`);
      const [first] = ok ? entries(data) : [];
      return first ? first.value : null;
    },
    async readPrefix(prefix) {
      const { ok, data } = await fetchJson(`${base}?prefix=${encodeURIComponent(prefix)}`);
      return ok ? entries(data) : [];
    },
    write: (key, value) => change('PUT', key, { value }),
    delete: (key) => change('DELETE', key),
  };
}
