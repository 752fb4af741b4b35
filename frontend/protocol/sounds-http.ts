// Requests of the sound board: the one-shot and ambience lists, uploads and
// deletions. Same conventions as ./http; the DM cookie travels by itself.

import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';

export const AMBIENT_CATEGORY = 'ambient';

function textList(data: unknown): string[] {
  return Array.isArray(data) ? data.filter((item): item is string => typeof item === 'string') : [];
}

/** One-shot paths relative to /sounds/ ("category/file"); an answer that is not a list counts as empty. */
export async function listSounds(options: RequestOptions = {}): Promise<HttpResult<string[]>> {
  const result = await requestJson('/api/sounds', options);
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: textList(result.data) };
}

/** Ambience file names (under /sounds/ambient/). */
export async function listAmbience(options: RequestOptions = {}): Promise<HttpResult<string[]>> {
  const result = await requestJson('/api/sounds/ambient', options);
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: textList(result.data) };
}

/**
 * A typed custom category as a folder name: trimmed, lower case, white space
 * runs as "-", anything but letters, digits, "_" and "-" dropped; "other" when
 * nothing is left.
 */
export function customSoundCategory(text: string): string {
  const slug = text
    .trim()
    .toLowerCase()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9_-]/g, '');
  return slug === '' ? 'other' : slug;
}

/** The `category` an upload sends: "ambient" for ambience, else the chosen or typed one. */
export function uploadCategory(kind: 'oneshot' | 'ambient', category: string, customText = ''): string {
  if (kind === 'ambient') return AMBIENT_CATEGORY;
  return category === 'custom' ? customSoundCategory(customText) : category;
}

/** Uploads one audio file; a failure carries the server's `error` or "Upload failed". */
export async function uploadSound(
  category: string,
  file: Blob,
  filename = file instanceof File ? file.name : 'sound',
  options: RequestOptions = {},
): Promise<HttpResult<{ path: string }>> {
  const form = new FormData();
  form.append('category', category);
  form.append('file', file, filename);
  let response: Response;
  let data: unknown;
  try {
    response = await fetch(`${options.origin ?? ''}/api/sounds/upload`, { method: 'POST', body: form, signal: options.signal });
    data = await response.json().catch(() => undefined);
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  const error = isPlainObject(data) && typeof data.error === 'string' && data.error !== '' ? data.error : undefined;
  if (error !== undefined || !response.ok) {
    return { ok: false, kind: 'http', status: response.status, error: error ?? 'Upload failed' };
  }
  const path = isPlainObject(data) && typeof data.path === 'string' ? data.path : '';
  return { ok: true, status: response.status, data: { path } };
}

/** The delete address: each "/"-separated segment encoded (ambience as "ambient/" + file). */
export function soundDeletePath(relativePath: string): string {
  return `/api/sounds/${relativePath.split('/').map(encodeURIComponent).join('/')}`;
}

export async function deleteSound(relativePath: string, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson(soundDeletePath(relativePath), { ...options, method: 'DELETE' });
  if (!result.ok) return result;
  return { ok: true, status: result.status, data: undefined };
}
