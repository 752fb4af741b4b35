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
  /** Sent as JSON when present. */
  body?: unknown;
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
  const { origin = '', method, body, signal } = init;
  const request: RequestInit = { method: method ?? (body === undefined ? 'GET' : 'POST'), signal };
  if (body !== undefined) {
    request.headers = { 'Content-Type': 'application/json' };
    request.body = JSON.stringify(body);
  }
  let response: Response;
  let text: string;
  try {
    response = await fetch(origin + path, request);
    text = await response.text();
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
