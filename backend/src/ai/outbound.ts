// Calls to the DM's outside services (model providers, the SRD reference):
// addresses checked, every call under a time limit, answers size-bounded, and
// failures turned into short texts that never carry a key.

export class AiError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export interface CallLimits {
  timeoutMs: number;
  /** Ends the call early, for example when the client went away. */
  signal?: AbortSignal;
}

export interface OutboundCall extends CallLimits {
  /** Names the service in error texts ("Ollama", "the SRD reference"). */
  service: string;
  /** Texts that must never appear in an error: the keys sent with the call. */
  secrets?: readonly string[];
  /** Largest accepted answer in bytes. */
  maxBytes?: number;
}

const DEFAULT_MAX_ANSWER = 64 * 1024 * 1024;
const MAX_ERROR_TEXT = 300;

/** Replaces every key, and anything shaped like one, in a text meant for the DM or the log. */
export function redact(text: string, secrets: readonly string[] = []): string {
  let out = text;
  for (const secret of secrets) if (secret.length >= 4) out = out.split(secret).join('[key]');
  // Services echo keys back partly masked ("sk-abc…xyz"); keep none of it.
  return out.replace(/\b(?:sk|pk|rk)-[A-Za-z0-9_*.-]{4,}/g, '[key]').replace(/Bearer\s+\S+/gi, 'Bearer [key]');
}

const shorten = (text: string) => (text.length > MAX_ERROR_TEXT ? `${text.slice(0, MAX_ERROR_TEXT)}…` : text);

/**
 * The base address of a service: http or https only, no credentials inside it
 * (they would end up in logs), without query, fragment or trailing slash.
 * An empty address takes `fallback`.
 */
export function baseAddress(raw: unknown, what: string, fallback = ''): URL {
  const text = typeof raw === 'string' && raw.trim() !== '' ? raw.trim() : fallback;
  if (text === '') throw new AiError(400, `Set the ${what} base URL first`);
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new AiError(400, `The ${what} base URL is not a web address`);
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new AiError(400, `The ${what} base URL must start with http:// or https://`);
  if (url.username || url.password) throw new AiError(400, `Put credentials in the API key field, not in the ${what} base URL`);
  url.search = '';
  url.hash = '';
  url.pathname = url.pathname.replace(/\/+$/, '');
  return url;
}

/** `path` under the base address's own path. */
export function endpoint(base: URL, path: string): string {
  return `${base.origin}${base.pathname.replace(/\/+$/, '')}${path.startsWith('/') ? path : `/${path}`}`;
}

/** The one part of an address that goes into logs. */
export const hostOf = (base: URL) => base.host;

function errorCode(err: unknown): string | undefined {
  const cause = (err as { cause?: { code?: unknown } } | undefined)?.cause;
  return typeof cause?.code === 'string' ? cause.code : undefined;
}

/** The readable message a failing service put in its answer, if any. */
export function serviceMessage(data: unknown): string | undefined {
  if (typeof data === 'string') return data.trim() || undefined;
  if (!data || typeof data !== 'object') return undefined;
  const d = data as Record<string, unknown>;
  for (const key of ['error', 'message', 'detail', 'errors', 'name']) {
    const value = d[key];
    if (typeof value === 'string' && value.trim() !== '') return value.trim();
    if (Array.isArray(value) && value.length > 0) return serviceMessage(value[0]);
    if (value && typeof value === 'object') {
      const inner = serviceMessage(value);
      if (inner) return inner;
    }
  }
  return undefined;
}

async function readBody(res: Response, maxBytes: number, service: string): Promise<Buffer> {
  const declared = Number(res.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > maxBytes) throw new AiError(502, `${service} sent an answer that is too large`);
  if (!res.body) return Buffer.alloc(0);
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of res.body as unknown as AsyncIterable<Uint8Array>) {
    size += chunk.byteLength;
    if (size > maxBytes) throw new AiError(502, `${service} sent an answer that is too large`);
    chunks.push(Buffer.from(chunk));
  }
  return Buffer.concat(chunks);
}

export interface RawAnswer {
  status: number;
  contentType: string;
  body: Buffer;
}

/** One request; a failure status, a time-out or no answer at all becomes an AiError. */
export async function callRaw(url: string, init: RequestInit, call: OutboundCall): Promise<RawAnswer> {
  const { service, secrets = [], timeoutMs } = call;
  const signals = [AbortSignal.timeout(timeoutMs)];
  if (call.signal) signals.push(call.signal);
  const signal = signals.length === 1 ? signals[0] : AbortSignal.any(signals);
  let res: Response;
  let body: Buffer;
  try {
    res = await fetch(url, { ...init, signal, redirect: 'error' });
    body = await readBody(res, call.maxBytes ?? DEFAULT_MAX_ANSWER, service);
  } catch (err) {
    if (err instanceof AiError) throw err;
    if (call.signal?.aborted) throw new AiError(499, 'The request was cancelled');
    if ((err as { name?: string }).name === 'TimeoutError' || (err as { name?: string }).name === 'AbortError') {
      throw new AiError(504, `${service} did not answer within ${Math.round(timeoutMs / 100) / 10} s`);
    }
    if (/redirect/i.test(String((err as { cause?: { message?: unknown } }).cause?.message ?? ''))) {
      // Keys and tokens are not carried to another address.
      throw new AiError(502, `${service} answered with a redirect; enter the address it redirects to`);
    }
    const code = errorCode(err);
    throw new AiError(502, `Could not reach ${service}${code ? ` (${code})` : ''}`);
  }
  const contentType = res.headers.get('content-type') ?? '';
  if (!res.ok) {
    let detail: string | undefined;
    const raw = body.toString('utf8');
    try {
      detail = serviceMessage(JSON.parse(raw));
    } catch {
      detail = /html/i.test(contentType) ? undefined : serviceMessage(raw);
    }
    const why =
      res.status === 401 || res.status === 403
        ? `${service} refused the request (${res.status}); check the API key`
        : `${service} answered ${res.status}`;
    throw new AiError(502, redact(shorten(detail ? `${why}: ${detail}` : why), secrets));
  }
  return { status: res.status, contentType, body };
}

/** One request whose answer must be JSON. */
export async function callJson(url: string, init: RequestInit, call: OutboundCall): Promise<unknown> {
  const answer = await callRaw(url, init, call);
  try {
    return JSON.parse(answer.body.toString('utf8')) as unknown;
  } catch {
    throw new AiError(502, `${call.service} sent an answer that is not JSON`);
  }
}

export const jsonInit = (body: unknown, headers: Record<string, string> = {}): RequestInit => ({
  method: 'POST',
  headers: { 'Content-Type': 'application/json', Accept: 'application/json', ...headers },
  body: JSON.stringify(body),
});

export const bearer = (key: string): Record<string, string> => (key ? { Authorization: `Bearer ${key}` } : {});
