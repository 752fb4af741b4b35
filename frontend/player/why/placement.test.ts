import { describe, expect, it } from 'vitest';
import { NOTICE_MAX_WIDTH, noticePlacement } from './placement';

describe('where the notice stands', () => {
  const phone = { width: 390, height: 844 };
  // press x, y, viewport, then left, top, above, max width
  it.each<[string, number, number, { width: number; height: number }, number, number, boolean, number]>([
    ['above the finger in the middle', 200, 400, phone, 200, 388, true, NOTICE_MAX_WIDTH],
    ['kept off the left edge', 10, 400, phone, 8 + NOTICE_MAX_WIDTH / 2, 388, true, NOTICE_MAX_WIDTH],
    ['kept off the right edge', 385, 400, phone, 390 - 8 - NOTICE_MAX_WIDTH / 2, 388, true, NOTICE_MAX_WIDTH],
    ['below the finger near the top', 200, 30, phone, 200, 42, false, NOTICE_MAX_WIDTH],
    ['narrower than a narrow window', 100, 300, { width: 200, height: 400 }, 100, 288, true, 184],
  ])('%s', (_name, x, y, viewport, left, top, above, maxWidth) => {
    expect(noticePlacement(x, y, viewport)).toEqual({ left, top, above, maxWidth });
  });
});
