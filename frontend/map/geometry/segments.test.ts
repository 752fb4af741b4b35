import { describe, expect, it } from 'vitest';
import { circleChords, distanceToSegment, doorSegments, wallOutline, wallSegments } from './segments';

describe('blocking segments', () => {
  it.each([
    ['line', [1, 2, 3, 4], [[1, 2, 3, 4]]],
    ['rect', [0, 0, 10, 5], [[0, 0, 10, 0], [10, 0, 10, 5], [10, 5, 0, 5], [0, 5, 0, 0]]],
    ['polygon', [0, 0, 10, 0, 5, 5], [[0, 0, 10, 0], [10, 0, 5, 5], [5, 5, 0, 0]]],
    ['ledge', [0, 0, 10, 0], []],
    ['line', [1, 2, 3], []],
    ['polygon', [0, 0, 1], []],
    ['circle', [1, 2], []],
  ] as const)('a %s wall over %o blocks along %o', (type, points, edges) => {
    const got = wallOutline({ type, points: [...points] }).map((s) => [s.ax, s.ay, s.bx, s.by]);
    expect(got).toEqual(edges);
  });

  it('cuts a circle wall into 32 chords that start east and close on themselves', () => {
    const chords = circleChords(10, 20, 5);
    expect(chords).toHaveLength(32);
    expect(chords[0]).toMatchObject({ ax: 15, ay: 20 });
    expect(chords[31]!.bx).toBeCloseTo(15, 9);
    expect(chords[31]!.by).toBeCloseTo(20, 9);
    expect(wallSegments([{ type: 'circle', points: [10, 20, 5] }, { type: 'line', points: [0, 0, 1, 1] }])).toHaveLength(33);
  });

  it('takes only closed doors with a whole leaf', () => {
    const doors = [
      { points: [0, 0, 10, 0], is_open: false },
      { points: [0, 0, 10, 0], is_open: true },
      { points: [0, 0, 10], is_open: false },
    ];
    expect(doorSegments(doors)).toEqual([{ ax: 0, ay: 0, bx: 10, by: 0 }]);
  });

  it.each([
    [5, 3, 3],
    [-4, 3, 5],
    [14, -3, 5],
    [5, 0, 0],
  ])('measures (%d, %d) to the segment (0,0)–(10,0) as %d', (x, y, d) => {
    expect(distanceToSegment(x, y, { ax: 0, ay: 0, bx: 10, by: 0 })).toBeCloseTo(d, 9);
  });

  it('measures to the point of a zero-length segment', () => {
    expect(distanceToSegment(3, 4, { ax: 0, ay: 0, bx: 0, by: 0 })).toBe(5);
  });
});
