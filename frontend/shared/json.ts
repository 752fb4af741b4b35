// Free-form JSON that clients may send (plugin payloads, measurements, items)
// is checked for shape and size before a handler sees it.

import { isPlainObject } from './coerce';

export type JsonPrimitive = string | number | boolean | null;
export type JsonValue = JsonPrimitive | JsonValue[] | JsonObject;
export interface JsonObject {
  [key: string]: JsonValue;
}

export interface JsonLimits {
  /** Size of the UTF-8 JSON text. */
  maxBytes: number;
  /** Levels of nested objects and arrays; a bare value is depth 0. */
  maxDepth: number;
}

// Keys that turn a naive merge on the server into a prototype write.
const FORBIDDEN_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

const utf8 = new TextEncoder();

/** Why `value` is not acceptable JSON within `limits`, or null when it is. */
export function jsonProblem(value: unknown, limits: JsonLimits): string | null {
  const problem = shapeProblem(value, 0, limits.maxDepth);
  if (problem) return problem;
  // The shape walk above bounds the depth and rules out cycles, so this is safe.
  const bytes = utf8.encode(JSON.stringify(value)).length;
  return bytes > limits.maxBytes ? `larger than ${limits.maxBytes} bytes` : null;
}

function shapeProblem(value: unknown, depth: number, maxDepth: number): string | null {
  switch (typeof value) {
    case 'string':
    case 'boolean':
      return null;
    case 'number':
      return Number.isFinite(value) ? null : 'not a finite number';
    case 'object':
      break;
    default:
      return `${typeof value} is not JSON`;
  }
  if (value === null) return null;
  if (depth + 1 > maxDepth) return `nested deeper than ${maxDepth}`;
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const problem = shapeProblem(value[i], depth + 1, maxDepth);
      if (problem) return problem;
    }
    return null;
  }
  if (!isPlainObject(value)) return 'not a plain object';
  for (const key of Object.keys(value)) {
    if (FORBIDDEN_KEYS.has(key)) return `forbidden key ${key}`;
    const problem = shapeProblem(value[key], depth + 1, maxDepth);
    if (problem) return problem;
  }
  return null;
}
