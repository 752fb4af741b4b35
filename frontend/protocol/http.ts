// HTTP helpers for the game server's JSON API. Requests go to the page's own
// origin; the browser sends the DM cookie by itself, so nothing is added here.

import { isPlainObject } from '../shared/coerce';
import type { MapElementRecord } from './records';

export interface HttpSuccess<T> {
  ok: true;
  status: number;
  data: T;
}

export interface HttpFailure {
  ok: false;
  /**
   * network: no answer at all (status 0). http: a failure status or an answer
   * with an `error` member. invalid: a success answer without what the caller needs.
   */
  kind: 'network' | 'http' | 'invalid';
  status: number;
  /** The answer's `error` text, else "HTTP «status»", else the network error. */
  error: string;
}

export type HttpResult<T> = HttpSuccess<T> | HttpFailure;

export interface RequestOptions {
  /** Prefix for the path; empty means the page's own origin. */
  origin?: string;
  signal?: AbortSignal;
}

export interface JsonRequestInit extends RequestOptions {
  method?: string;
  /** Sent as JSON when present; form data goes as a multipart body. */
  body?: unknown;
  /**
   * Called with the share of the body sent so far (0–1) while a large upload
   * runs. Only a browser reports it; elsewhere the request goes without.
   */
  onUploadProgress?: (fraction: number) => void;
}

interface RawAnswer {
  status: number;
  ok: boolean;
  text: string;
}

async function sendWithFetch(url: string, request: RequestInit): Promise<RawAnswer> {
  const response = await fetch(url, request);
  return { status: response.status, ok: response.ok, text: await response.text() };
}

// The parts of the browser's XMLHttpRequest used here. This module is bundled
// into the game server too, where there is none, so it is looked up at run time.
interface ProgressRequest {
  open(method: string, url: string): void;
  setRequestHeader(name: string, value: string): void;
  send(body?: unknown): void;
  abort(): void;
  readonly status: number;
  readonly responseText: string;
  upload: { onprogress: ((event: { lengthComputable: boolean; loaded: number; total: number }) => void) | null };
  onload: (() => void) | null;
  onerror: (() => void) | null;
  onabort: (() => void) | null;
}

const ProgressRequestClass = () => (globalThis as { XMLHttpRequest?: new () => ProgressRequest }).XMLHttpRequest;

// fetch cannot report upload progress; XMLHttpRequest can.
function sendWithProgress(
  Request: new () => ProgressRequest,
  url: string,
  request: RequestInit,
  onProgress: (fraction: number) => void,
): Promise<RawAnswer> {
  return new Promise((resolve, reject) => {
    const xhr = new Request();
    xhr.open(request.method ?? 'GET', url);
    for (const [name, value] of Object.entries((request.headers as Record<string, string> | undefined) ?? {})) xhr.setRequestHeader(name, value);
    xhr.upload.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0) onProgress(event.loaded / event.total);
    };
    xhr.onload = () => resolve({ status: xhr.status, ok: xhr.status >= 200 && xhr.status < 300, text: xhr.responseText });
    xhr.onerror = () => reject(new Error('Network error'));
    xhr.onabort = () => reject(new Error('The request was aborted.'));
    const signal = request.signal;
    if (signal?.aborted) return xhr.abort();
    signal?.addEventListener('abort', () => xhr.abort(), { once: true });
    xhr.send(request.body);
  });
}

function errorMember(data: unknown): string | undefined {
  if (!isPlainObject(data)) return undefined;
  const error = data.error;
  return typeof error === 'string' && error.trim() !== '' ? error : undefined;
}

/**
 * Sends a request and reads the answer as JSON when it is JSON. `data` is
 * undefined for an empty or non-JSON success answer.
 */
export async function requestJson(path: string, init: JsonRequestInit = {}): Promise<HttpResult<unknown>> {
  const { origin = '', method, body, signal, onUploadProgress } = init;
  const request: RequestInit = { method: method ?? (body === undefined ? 'GET' : 'POST'), signal };
  if (body instanceof FormData) {
    // The browser writes the multipart boundary into the content type itself.
    request.body = body;
  } else if (body !== undefined) {
    request.headers = { 'Content-Type': 'application/json' };
    request.body = JSON.stringify(body);
  }
  let response: RawAnswer;
  let text: string;
  try {
    const Progress = onUploadProgress && ProgressRequestClass();
    response =
      Progress && onUploadProgress
        ? await sendWithProgress(Progress, origin + path, request, onUploadProgress)
        : await sendWithFetch(origin + path, request);
    text = response.text;
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
  let data: unknown;
  try {
    data = text === '' ? undefined : JSON.parse(text);
  } catch {
    data = undefined;
  }
  const error = errorMember(data);
  if (error !== undefined) return { ok: false, kind: 'http', status: response.status, error };
  if (!response.ok) return { ok: false, kind: 'http', status: response.status, error: `HTTP ${response.status}` };
  return { ok: true, status: response.status, data };
}

function invalid(status: number): HttpFailure {
  return { ok: false, kind: 'invalid', status, error: `HTTP ${status}` };
}

/** Session codes are upper-case; users type them in any case. */
export function normaliseSessionCode(code: string): string {
  return code.trim().toUpperCase();
}

function sessionPath(code: string): string {
  return `/api/sessions/${encodeURIComponent(normaliseSessionCode(code))}`;
}

export interface CreatedSession {
  session_code: string;
  name: string;
}

export async function createSession(
  request: { name: string; dmPassword: string },
  options: RequestOptions = {},
): Promise<HttpResult<CreatedSession>> {
  const result = await requestJson('/api/sessions', { ...options, method: 'POST', body: request });
  if (!result.ok) return result;
  const data = isPlainObject(result.data) ? result.data : {};
  if (typeof data.session_code !== 'string' || data.session_code === '') return invalid(result.status);
  // The typed name stands in when the server does not echo one.
  const name = typeof data.name === 'string' ? data.name : request.name;
  return { ok: true, status: result.status, data: { session_code: data.session_code, name } };
}

/**
 * Whether the DM password opens the session. Any answer without `valid` true
 * counts as invalid; only a network failure is a failure.
 */
export async function verifyDm(code: string, dmPassword: string, options: RequestOptions = {}): Promise<HttpResult<boolean>> {
  const result = await requestJson(`${sessionPath(code)}/verify-dm`, { ...options, method: 'POST', body: { dmPassword } });
  if (!result.ok && result.kind === 'network') return result;
  const valid = result.ok && isPlainObject(result.data) && result.data.valid === true;
  return { ok: true, status: result.status, data: valid };
}

export async function getSession(code: string, options: RequestOptions = {}): Promise<HttpResult<{ name: string }>> {
  const result = await requestJson(sessionPath(code), options);
  if (!result.ok) return result;
  const data = isPlainObject(result.data) ? result.data : {};
  if (typeof data.name !== 'string') return invalid(result.status);
  return { ok: true, status: result.status, data: { name: data.name } };
}

/** Named spawn points of every map of the session; a non-list answer is empty. */
export async function getSpawnPoints(
  sessionId: number,
  options: RequestOptions = {},
): Promise<HttpResult<MapElementRecord[]>> {
  const result = await requestJson(`/api/sessions/${encodeURIComponent(String(sessionId))}/spawn-points`, options);
  if (!result.ok) return result;
  const list = Array.isArray(result.data) ? result.data.filter(isPlainObject) : [];
  return { ok: true, status: result.status, data: list };
}
