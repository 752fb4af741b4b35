// Field readers for records that arrive over the wire or from SQLite rows:
// numbers may be text, booleans 0/1, lists JSON text.

import { isPlainObject, toBoolean, toFiniteNumber } from '../../shared/coerce';

export type Raw = Record<string, unknown>;

export function isId(n: number | undefined): n is number {
  return n !== undefined && Number.isSafeInteger(n) && n > 0;
}

/** A positive integer id, or undefined. */
export function readId(value: unknown): number | undefined {
  const n = toFiniteNumber(value);
  return isId(n) ? n : undefined;
}

export function idOrNull(value: unknown): number | null {
  return readId(value) ?? null;
}

export function num(value: unknown, fallback: number): number {
  return toFiniteNumber(value) ?? fallback;
}

export function numOrNull(value: unknown): number | null {
  return toFiniteNumber(value) ?? null;
}

export function bool(value: unknown, fallback: boolean): boolean {
  return toBoolean(value) ?? fallback;
}

/** True unless the value is exactly false (or its 0 / "false" forms). */
export function trueUnlessFalse(value: unknown): boolean {
  return toBoolean(value) !== false;
}

export function text(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : fallback;
}

/** Text, with empty text and non-text as null. */
export function textOrNull(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

export function oneOf<T extends string>(allowed: readonly T[], value: unknown, fallback: T): T {
  return (allowed as readonly unknown[]).includes(value) ? (value as T) : fallback;
}

/** A list, or a list written as JSON text; anything else is undefined. */
export function readArray(value: unknown): unknown[] | undefined {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string' || !value.trimStart().startsWith('[')) return undefined;
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : undefined;
  } catch {
    return undefined;
  }
}

/** Every item a finite number (text converted), else undefined: a shape with a junk vertex is junk. */
export function readNumbers(value: unknown): number[] | undefined {
  const items = readArray(value);
  if (!items) return undefined;
  const out: number[] = [];
  for (const item of items) {
    const n = toFiniteNumber(item);
    if (n === undefined) return undefined;
    out.push(n);
  }
  return out;
}

/** An object record with a valid id, or undefined. */
export function withId(raw: unknown): (Raw & { id: number }) | undefined {
  if (!isPlainObject(raw)) return undefined;
  const id = readId(raw.id);
  return id === undefined ? undefined : { ...raw, id };
}

/** `#` and 3 or 6 hex digits (and 8 when `alpha`). */
export function isHexColour(value: unknown, alpha = false): value is string {
  if (typeof value !== 'string') return false;
  return (alpha ? /^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i : /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i).test(value);
}

export function clamp(n: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, n));
}
