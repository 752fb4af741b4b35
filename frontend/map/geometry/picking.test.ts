import { describe, expect, it } from 'vitest';
import { normaliseNamedSpawnPoint, normaliseToken } from '../model/records';
import { makeGrid } from './grid';
import {
  pointInPolygon,
  spawnAt,
  templateDistance,
  terrainHandleAt,
  terrainRotation,
  toTerrainFrame,
  tokenAt,
  translateTemplatePoints,
  wallDistance,
} from './picking';
import { mapPx } from './units';

const grid = makeGrid({ width: mapPx(1000), height: mapPx(730) }, 50);

describe('template hit test', () => {
  it.each([
    ['circle inside', 'circle', [0, 0, 10], [3, 4], 0],
    ['circle outside', 'circle', [0, 0, 10], [0, 25], 15],
    ['square inside', 'square', [10, 10, 0, 0], [5, 5], 0],
    ['square outside takes the nearest edge line', 'square', [0, 0, 10, 10], [13, 30], 3],
    ['line inside its one-foot half-width', 'line', [0, 0, 100, 0], [50, 4], 0],
    ['line beside', 'line', [0, 0, 100, 0], [50, 15], 10],
    ['line beyond its end', 'line', [0, 0, 100, 0], [103, 9], 5],
    ['line of no length measures to its start', 'line', [5, 5, 5, 5], [8, 9], 5],
    ['cone on its axis', 'cone', [0, 0, 100, 0], [60, 0], 0],
    ['cone within 30° but beyond its length', 'cone', [0, 0, 100, 0], [120, 10], Math.hypot(120, 10) - 100],
    ['cone at its apex', 'cone', [0, 0, 100, 0], [0, 0], 0],
    ['cone beside its edge', 'cone', [0, 0, 100, 0], [50, 50], 50 * Math.sin((15 * Math.PI) / 180) * Math.SQRT2],
    ['cone behind its apex', 'cone', [0, 0, 100, 0], [-30, 40], 50],
    ['cone past the end of its edge', 'cone', [0, 0, 100, 0], [100, 100], Math.hypot(100 - 100 * Math.cos(Math.PI / 6), 100 - 100 * Math.sin(Math.PI / 6))],
  ] as const)('%s', (_n, type, points, [x, y], want) => {
    expect(templateDistance({ type, points: [...points] }, { x, y }, 50)).toBeCloseTo(want, 9);
  });

  it('moves a circle by its centre only', () => {
    expect(translateTemplatePoints('circle', [1, 2, 30], 10, 20)).toEqual([11, 22, 30]);
    expect(translateTemplatePoints('line', [1, 2, 3, 4], 10, 20)).toEqual([11, 22, 13, 24]);
  });
});

describe('picking', () => {
  it('finds the first token whose cell box holds the point, right and bottom edges exclusive', () => {
    const tokens = [normaliseToken({ id: 1, grid_col: 0, grid_row: 0, size: 'large' })!, normaliseToken({ id: 2, grid_col: 1, grid_row: 1 })!];
    // Grid offset (0, 15) on a 1000 × 730 map.
    expect(tokenAt(tokens, grid, { x: 60, y: 80 })?.id).toBe(1);
    expect(tokenAt(tokens, grid, { x: 100, y: 80 })).toBeUndefined();
    expect(tokenAt(tokens, grid, { x: 0, y: 14 })).toBeUndefined();
    expect(tokenAt(tokens, grid, { x: 0, y: 15 })?.id).toBe(1);
  });

  it.each([
    ['circle rim from inside', { type: 'circle', points: [0, 0, 50] }, [10, 0], 40],
    ['ledge segment', { type: 'ledge', points: [0, 0, 100, 0] }, [50, -7], 7],
    ['rect edge', { type: 'rect', points: [0, 0, 100, 100] }, [50, 60], 40],
    ['short polygon', { type: 'polygon', points: [0, 0] }, [0, 0], Infinity],
  ] as const)('measures a wall to its %s', (_n, wall, [x, y], want) => {
    expect(wallDistance({ type: wall.type, points: [...wall.points] }, { x, y })).toBeCloseTo(want, 9);
  });

  it('finds named spawns by polygon, by radius, or by the small circle of radius 0', () => {
    const spawns = [
      normaliseNamedSpawnPoint({ id: 1, grid_col: 4, grid_row: 4, radius: 0 })!,
      normaliseNamedSpawnPoint({ id: 2, grid_col: 10, grid_row: 2, radius: 2 })!,
      normaliseNamedSpawnPoint({ id: 3, shape_points: [{ col: 0, row: 8 }, { col: 4, row: 8 }, { col: 0, row: 12 }] })!,
    ];
    expect(spawnAt(spawns, grid, { x: 200 + 19, y: 215 })?.id).toBe(1);
    expect(spawnAt(spawns, grid, { x: 200 + 21, y: 215 })).toBeUndefined();
    expect(spawnAt(spawns, grid, { x: 500, y: 115 + 99 })?.id).toBe(2);
    expect(spawnAt(spawns, grid, { x: 20, y: 430 })?.id).toBe(3);
    expect(spawnAt(spawns, grid, { x: 180, y: 600 })).toBeUndefined();
  });

  it('uses the even-odd rule', () => {
    const star = [
      { x: 50, y: 0 },
      { x: 80, y: 100 },
      { x: 0, y: 35 },
      { x: 100, y: 35 },
      { x: 20, y: 100 },
    ];
    expect(pointInPolygon({ x: 50, y: 20 }, star)).toBe(true);
    expect(pointInPolygon({ x: 50, y: 50 }, star)).toBe(false);
  });
});

describe('terrain frames', () => {
  const frame = { x: 100, y: 100, width: 100, height: 50, rotation: 90 };

  it('maps a point into the rotated piece', () => {
    // Rotated 90° about (150, 125): the piece's top-left corner lies at (175, 75).
    const q = toTerrainFrame(frame, { x: 175, y: 75 });
    expect(q.x).toBeCloseTo(0, 9);
    expect(q.y).toBeCloseTo(0, 9);
  });

  it('finds handles in the unrotated frame, rotate first', () => {
    const flat = { ...frame, rotation: 0 };
    expect(terrainHandleAt(flat, { x: 150, y: 100 - 9 }, 12)).toBe('rotate');
    expect(terrainHandleAt(flat, { x: 195, y: 148 }, 12)).toBe('corner');
    expect(terrainHandleAt(flat, { x: 200, y: 125 }, 12)).toBe('right');
    expect(terrainHandleAt(flat, { x: 150, y: 150 }, 12)).toBe('bottom');
    expect(terrainHandleAt(flat, { x: 150, y: 125 }, 12)).toBeUndefined();
  });

  it.each([
    [0, -10, false, 0],
    [10, 0, false, 90],
    [10, -10, false, 45],
    [10, -4, true, 75],
    [-10, 0, false, -90],
  ])('rotation towards (%d, %d), snapped %s, is %d°', (dx, dy, snap, want) => {
    expect(terrainRotation({ x: 0, y: 0 }, { x: dx, y: dy }, snap)).toBeCloseTo(want, 9);
  });
});
