import { describe, expect, it } from 'vitest';
import {
  clampNumber,
  commitNumberText,
  fileMatchesAccept,
  fileRefusal,
  formatBytes,
  reorderIds,
  rovingIndex,
  trappedFocusIndex,
} from './logic';

const ORDER = ['map', 'library', 'terrain', 'session'] as const;

describe('reorderIds: the dragged id lands just before the target', () => {
  it.each([
    ['library', 'map', ['library', 'map', 'terrain', 'session']],
    ['map', 'session', ['library', 'terrain', 'map', 'session']],
    ['session', 'library', ['map', 'session', 'library', 'terrain']],
    ['terrain', 'library', ['map', 'terrain', 'library', 'session']],
  ])('%s onto %s', (dragged, target, expected) => {
    expect(reorderIds(ORDER, dragged, target)).toEqual(expected);
  });

  it.each([
    ['map', 'map'],
    ['plugin:x', 'map'],
    ['map', 'plugin:x'],
  ])('%s onto %s leaves the same order', (dragged, target) => {
    expect(reorderIds(ORDER, dragged, target)).toBe(ORDER);
  });
});

describe('rovingIndex', () => {
  it.each([
    ['ArrowRight', 0, 3, 1],
    ['ArrowRight', 2, 3, 0],
    ['ArrowLeft', 0, 3, 2],
    ['ArrowDown', 1, 3, 2],
    ['ArrowUp', 1, 3, 0],
    ['Home', 2, 3, 0],
    ['End', 0, 3, 2],
    ['Enter', 1, 3, undefined],
    ['ArrowRight', 0, 0, undefined],
  ])('%s from %i of %i → %s', (key, index, count, expected) => {
    expect(rovingIndex(key, index, count)).toBe(expected);
  });
});

describe('number entry', () => {
  it.each([
    // text, limits, fallback → committed
    ['12', { min: 10, max: 100, integer: true }, 45, 12],
    ['5', { min: 10, max: 100 }, 45, 10],
    ['250', { min: 10, max: 100 }, 45, 100],
    ['  33.6 ', { min: 10, max: 100, integer: true }, 45, 34],
    ['0,5', { min: 0, max: 1, step: 0.05 }, 0.35, 0.5],
    ['0.33', { min: 0, max: 1, step: 0.05 }, 0.35, 0.35],
    ['0.3', { min: 0, max: 1, step: 0.1 }, 1, 0.3],
    ['17', { min: -180, max: 180, step: 5 }, 0, 15],
    ['abc', { min: 10, max: 100 }, 45, 45],
    ['', { min: 10, max: 100 }, 45, 45],
    ['Infinity', { min: 10, max: 100 }, 45, 45],
    ['-3', {}, 0, -3],
  ] as const)('%j with %j (was %d) → %d', (text, limits, fallback, expected) => {
    expect(commitNumberText(text, limits, fallback)).toBe(expected);
  });

  it('clamps after snapping, so a step never carries a value past a limit', () => {
    expect(clampNumber(38, { min: 0, max: 40, step: 16 })).toBe(32);
    expect(clampNumber(39.9, { min: 0, max: 39, step: 2 })).toBe(39);
  });
});

describe('file checks', () => {
  const png = { name: 'Cave.PNG', type: 'image/png', size: 2048 };
  const pdf = { name: 'spells.pdf', type: 'application/pdf', size: 10 };
  const noType = { name: 'export.dd2vtt', type: '', size: 10 };
  it.each([
    [png, '', true],
    [png, 'image/*', true],
    [png, '.png', true],
    [png, 'image/jpeg, .webp', false],
    [pdf, 'image/*', false],
    [pdf, 'application/pdf', true],
    [noType, '.dd2vtt,.json', true],
    [noType, 'application/json', false],
  ])('%j accepted by %j: %s', (file, accept, expected) => {
    expect(fileMatchesAccept(file, accept)).toBe(expected);
  });

  it('names the file and the reason it is refused', () => {
    expect(fileRefusal(pdf, 'image/*')).toBe('"spells.pdf" is not a file this box takes.');
    expect(fileRefusal(png, 'image/*', 1024)).toBe('"Cave.PNG" is larger than 1 KB.');
    expect(fileRefusal(png, 'image/*', 4096)).toBeUndefined();
  });

  it.each([
    [512, '512 B'],
    [1536, '1.5 KB'],
    [100 * 1024 * 1024, '100 MB'],
    [1024 * 1024, '1 MB'],
  ])('formatBytes(%i) = %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('trappedFocusIndex wraps both ways', () => {
  it.each([
    [0, 3, false, 1],
    [2, 3, false, 0],
    [0, 3, true, 2],
    [-1, 3, false, 0],
    [-1, 3, true, 2],
    [0, 0, false, -1],
  ])('from %i of %i (back %s) → %i', (current, count, back, expected) => {
    expect(trappedFocusIndex(current, count, back)).toBe(expected);
  });
});
