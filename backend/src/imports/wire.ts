// What crosses between the server thread and the import worker: a job and its
// input one way, a result or a known refusal the other, with large byte
// buffers moved rather than copied.
import { Dd2vttError } from '../media/dd2vtt';
import { HttpError } from '../http/http-error';
import { ContentError } from '../plugins/content';
import { PluginError } from '../plugins/install';

export interface WireError {
  kind: 'HttpError' | 'Dd2vttError' | 'PluginError' | 'ContentError' | 'Error';
  message: string;
  status?: number;
}

export type WireAnswer = { id: number } & ({ ok: true; result: unknown } | { ok: false; error: WireError });

export function toWire(err: unknown): WireError {
  const message = err instanceof Error ? err.message : String(err);
  if (err instanceof HttpError) return { kind: 'HttpError', message, status: err.status };
  if (err instanceof Dd2vttError) return { kind: 'Dd2vttError', message };
  if (err instanceof PluginError) return { kind: 'PluginError', message };
  if (err instanceof ContentError) return { kind: 'ContentError', message };
  return { kind: 'Error', message };
}

/** The refusal as the same class the import throws on the server thread. */
export function fromWire(err: WireError): Error {
  switch (err.kind) {
    case 'HttpError':
      return new HttpError(err.status ?? 400, err.message);
    case 'Dd2vttError':
      return new Dd2vttError(err.message);
    case 'PluginError':
      return new PluginError(err.message);
    case 'ContentError':
      return new ContentError(err.message);
    default:
      return new Error(`import failed: ${err.message}`);
  }
}

// Small buffers may share Node's allocation pool, which must never move.
const MOVABLE_BYTES = 64 * 1024;

/** The buffers in `value` that can be moved to the other thread: each the whole of its own memory. */
export function movableBuffers(value: unknown, found: ArrayBuffer[] = [], seen = new Set<unknown>()): ArrayBuffer[] {
  if (value instanceof Uint8Array) {
    const whole = value.byteOffset === 0 && value.byteLength === value.buffer.byteLength;
    if (whole && value.byteLength >= MOVABLE_BYTES && value.buffer instanceof ArrayBuffer && !seen.has(value.buffer)) {
      seen.add(value.buffer);
      found.push(value.buffer);
    }
    return found;
  }
  if (Array.isArray(value)) {
    for (const item of value) if (typeof item === 'object' && item !== null) movableBuffers(item, found, seen);
  } else if (typeof value === 'object' && value !== null) {
    for (const item of Object.values(value)) if (typeof item === 'object' && item !== null) movableBuffers(item, found, seen);
  }
  return found;
}
