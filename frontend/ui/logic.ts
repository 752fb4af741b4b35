// The decisions behind the shared UI primitives, kept apart from React so they
// can be tested as tables: reordering, keyboard movement, number entry, file checks.

/**
 * Moves `dragged` so that it lands just before `target`: it is taken out first and
 * inserted at the index the target has after the removal. Unknown ids, or a drop on
 * itself, leave the order as it was (the same array, so callers can skip a write).
 */
export function reorderIds<T>(ids: readonly T[], dragged: T, target: T): readonly T[] {
  if (dragged === target) return ids;
  const from = ids.indexOf(dragged);
  if (from < 0 || !ids.includes(target)) return ids;
  const rest = ids.filter((_, i) => i !== from);
  const at = rest.indexOf(target);
  return [...rest.slice(0, at), dragged, ...rest.slice(at)];
}

/** Where a roving focus goes for a key in a row of `count` items; undefined for other keys. */
export function rovingIndex(key: string, index: number, count: number): number | undefined {
  if (count <= 0) return undefined;
  switch (key) {
    case 'ArrowRight':
    case 'ArrowDown':
      return (index + 1) % count;
    case 'ArrowLeft':
    case 'ArrowUp':
      return (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return undefined;
  }
}

export interface NumberLimits {
  min?: number;
  max?: number;
  /** Values snap to multiples of the step counted from `min` (or 0). */
  step?: number;
  /** Whole numbers only. */
  integer?: boolean;
}

/** `value` kept within the limits, snapped to the step. */
export function clampNumber(value: number, { min, max, step, integer }: NumberLimits): number {
  let v = value;
  if (step && step > 0) {
    const base = min ?? 0;
    // Rounded to the step's own precision so 0.1 steps do not print as 0.30000000000000004.
    const decimals = (String(step).split('.')[1] ?? '').length;
    v = Number((base + Math.round((v - base) / step) * step).toFixed(decimals));
  }
  if (integer) v = Math.round(v);
  if (min !== undefined && v < min) v = min;
  if (max !== undefined && v > max) v = max;
  return v;
}

/**
 * What a typed number field commits: the text read as a number and clamped, or
 * `fallback` (the value before editing) when the text is not a number at all.
 * A comma is read as a decimal point, as phones in many languages type it.
 */
export function commitNumberText(text: string, limits: NumberLimits, fallback: number): number {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '') return fallback;
  const parsed = Number(trimmed);
  return Number.isFinite(parsed) ? clampNumber(parsed, limits) : fallback;
}

export interface FileFacts {
  name: string;
  type: string;
  size: number;
}

/**
 * Whether a file matches an `accept` list as an <input type=file> reads it:
 * extensions (".png"), exact types ("image/png") and wildcards ("image/*").
 * An empty list accepts everything.
 */
export function fileMatchesAccept(file: FileFacts, accept: string): boolean {
  const patterns = accept
    .split(',')
    .map((p) => p.trim().toLowerCase())
    .filter(Boolean);
  if (patterns.length === 0) return true;
  const name = file.name.toLowerCase();
  const type = file.type.toLowerCase();
  return patterns.some((p) => {
    if (p.startsWith('.')) return name.endsWith(p);
    if (p.endsWith('/*')) return type.startsWith(p.slice(0, -1));
    return type === p;
  });
}

/** Readable byte counts for limits and progress: "512 B", "1.5 KB", "100 MB". */
export function formatBytes(bytes: number): string {
  const units = ['B', 'KB', 'MB', 'GB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const text = unit === 0 || value >= 10 ? String(Math.round(value)) : value.toFixed(1).replace(/\.0$/, '');
  return `${text} ${units[unit]}`;
}

/** Why a file is refused, or undefined when it may be taken. */
export function fileRefusal(file: FileFacts, accept: string, maxBytes?: number): string | undefined {
  if (!fileMatchesAccept(file, accept)) return `"${file.name}" is not a file this box takes.`;
  if (maxBytes !== undefined && file.size > maxBytes) {
    return `"${file.name}" is larger than ${formatBytes(maxBytes)}.`;
  }
  return undefined;
}

// What a keyboard user can reach inside a dialog or popover.
export const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The next element index for Tab / Shift+Tab inside a trap of `count` elements (wrapping). */
export function trappedFocusIndex(current: number, count: number, backwards: boolean): number {
  if (count <= 0) return -1;
  if (current < 0) return backwards ? count - 1 : 0;
  return backwards ? (current - 1 + count) % count : (current + 1) % count;
}
