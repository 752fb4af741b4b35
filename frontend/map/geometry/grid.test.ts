import { describe, expect, expectTypeOf, it } from 'vitest';
import { normaliseZone } from '../model/records';
import {
  angleBetween,
  cellAt,
  cellToMap,
  effectiveMapSize,
  feetToPx,
  gridOffset,
  makeGrid,
  mapToCell,
  mapToScreen,
  normaliseDegrees,
  pointAt,
  pxToFeet,
  screenToMap,
  tokenCentre,
  type Camera,
} from './grid';
import { cells, feet, mapPx, screenPx, type Cells, type MapPx, type ScreenPx } from './units';
import { isPolygonZone, pointInZone, zoneCentre, zoneRadius } from './zones';

const size = (width: number, height: number) => ({ width: mapPx(width), height: mapPx(height) });
const pt = (x: number, y: number) => ({ x: mapPx(x), y: mapPx(y) });
const cell = (col: number, row: number) => ({ col: cells(col), row: cells(row) });

describe('map size and grid', () => {
  // natural size, nominal size → effective size
  it.each([
    [[1200, 900], [1000, 730], [1200, 900]],
    [[null, null], [1000, 730], [1000, 730]],
    [[0, 0], [0, undefined], [2000, 1500]],
    [[1200, 0], [800, 600], [800, 600]],
    [[undefined, undefined], [NaN, -5], [2000, 1500]],
  ])('natural %o and nominal %o make %o', ([naturalWidth, naturalHeight], [mapWidth, mapHeight], expected) => {
    expect(effectiveMapSize({ naturalWidth, naturalHeight, mapWidth, mapHeight })).toEqual({ width: expected[0], height: expected[1] });
  });

  // map size, grid size → offset
  it.each([
    [[1000, 730], 50, [0, 15]],
    [[1000, 1000], 50, [0, 0]],
    [[1030, 745], 70, [25, 22.5]],
    [[1000, 730], 0, [0, 0]],
    [[1000, 730], -10, [0, 0]],
  ])('a %o map with grid %i is offset by %o', ([w, h], g, [x, y]) => {
    expect(gridOffset(size(w!, h!), g)).toEqual(pt(x!, y!));
  });

  it('substitutes 50 for a missing or zero grid size', () => {
    for (const g of [0, null, undefined, NaN]) expect(makeGrid(size(1000, 730), g)).toEqual({ size: 50, offsetX: 0, offsetY: 15 });
  });

  // grid size, map size, cell → map point of its top-left corner
  it.each([
    [50, [1000, 730], [0, 0], [0, 15]],
    [50, [1000, 730], [2.5, 1], [125, 65]],
    [70, [1030, 745], [3, 2], [235, 162.5]],
    [50, [1000, 730], [-1, -0.5], [-50, -10]],
  ])('grid %i on %o puts cell %o at %o', (g, [w, h], [c, r], [x, y]) => {
    const grid = makeGrid(size(w!, h!), g);
    expect(cellToMap(grid, cell(c!, r!))).toEqual(pt(x!, y!));
    // The way back gives the same fractional cell.
    expect(mapToCell(grid, pt(x!, y!))).toEqual(cell(c!, r!));
  });

  it.each([
    [[0, 15], [0, 0]],
    [[49.9, 64.9], [0, 0]],
    [[50, 65], [1, 1]],
    [[10, 5], [0, -1]],
  ])('map point %o lies in cell %o', ([x, y], [c, r]) => {
    expect(cellAt(makeGrid(size(1000, 730), 50), pt(x!, y!))).toEqual(cell(c!, r!));
  });

  it.each([
    ['medium', 2, 3, [125, 190]],
    ['large', 2, 3, [150, 215]],
    ['gargantuan', 0, 0, [100, 115]],
    ['tiny', 2.5, 0, [150, 40]],
    ['colossal', 0, 0, [25, 40]],
  ])('a %s token at (%d, %d) is centred on %o', (tokenSize, col, row, [x, y]) => {
    expect(tokenCentre(makeGrid(size(1000, 730), 50), { grid_col: col, grid_row: row, size: tokenSize })).toEqual(pt(x!, y!));
  });
});

describe('feet, angles and the camera', () => {
  it.each([
    [50, 50, 5],
    [70, 70, 5],
    [70, 35, 3],
    [50, 24, 2],
    [50, 26, 3],
    [50, 0, 0],
  ])('with grid %i, %d px are %d ft', (g, px, ft) => {
    expect(pxToFeet(mapPx(px), mapPx(g))).toBe(ft);
  });

  it.each([
    [50, 30, 300],
    [70, 5, 70],
    [50, 2.5, 25],
  ])('with grid %i, %d ft are %d px', (g, ft, px) => {
    expect(feetToPx(feet(ft), mapPx(g))).toBe(px);
  });

  // from, to → degrees clockwise from east
  it.each([
    [[0, 0], [10, 0], 0],
    [[0, 0], [0, 10], 90],
    [[0, 0], [-10, 0], 180],
    [[0, 0], [0, -10], 270],
    [[5, 5], [15, 15], 45],
  ])('from %o towards %o is %d°', (from, to, deg) => {
    expect(angleBetween(pt(from[0]!, from[1]!), pt(to[0]!, to[1]!))).toBeCloseTo(deg, 10);
  });

  it.each([
    [-90, 270],
    [360, 0],
    [725, 5],
    [-0, 0],
  ])('%d° is %d°', (a, b) => {
    expect(normaliseDegrees(a)).toBe(b);
  });

  it('walks in a direction and back to the same angle', () => {
    for (const a of [0, 30, 90, 200, 315]) {
      const p = pointAt(pt(10, 10), normaliseDegrees(a), mapPx(100));
      expect(angleBetween(pt(10, 10), p)).toBeCloseTo(a, 8);
    }
    const south = pointAt(pt(0, 0), normaliseDegrees(90), mapPx(10));
    expect([south.x, south.y].map((n) => Math.round(n))).toEqual([0, 10]);
  });

  it('converts between map and screen both ways', () => {
    const camera: Camera = { scale: 2, panX: screenPx(-100), panY: screenPx(40) };
    expect(mapToScreen(camera, pt(100, 30))).toEqual({ x: 100, y: 100 });
    expect(screenToMap(camera, mapToScreen(camera, pt(12.5, -7)))).toEqual(pt(12.5, -7));
  });

  it('keeps the coordinate spaces apart for the type checker', () => {
    expectTypeOf<MapPx>().not.toEqualTypeOf<Cells>();
    expectTypeOf<MapPx>().not.toMatchTypeOf<ScreenPx>();
    expectTypeOf<Cells>().not.toMatchTypeOf<MapPx>();
    expectTypeOf<number>().not.toMatchTypeOf<MapPx>();
    expectTypeOf<MapPx>().toMatchTypeOf<number>();
  });
});

describe('zones', () => {
  const square = normaliseZone({ id: 1, shape: 'polygon', poly_points: [0, 0, 10, 0, 10, 10, 0, 10] })!;
  const circle = normaliseZone({ id: 2, x: 100, y: 100, radius: 20 })!;
  const twoVertices = normaliseZone({ id: 3, shape: 'polygon', x: 50, y: 50, radius: 5, poly_points: [0, 0, 10, 0] })!;

  it.each([
    ['square', square, true, [5, 5], Math.hypot(5, 5)],
    ['circle', circle, false, [100, 100], 20],
    // Two vertices give a centre and radius but not a polygon.
    ['two-vertex outline', twoVertices, false, [5, 0], 5],
  ])('the %s is a polygon: %s, centred on %o with radius %d', (_name, zone, polygon, [x, y], radius) => {
    expect(isPolygonZone(zone)).toBe(polygon);
    expect(zoneCentre(zone)).toEqual(pt(x!, y!));
    expect(zoneRadius(zone)).toBeCloseTo(radius, 10);
  });

  it.each([
    [square, [5, 5], true],
    [square, [11, 5], false],
    [square, [-0.1, 5], false],
    [circle, [120, 100], true],
    [circle, [115, 115], false],
    [twoVertices, [53, 54], true],
    [twoVertices, [5, 0], false],
  ])('zone %#: point %o is inside: %s', (zone, [x, y], inside) => {
    expect(pointInZone(zone, pt(x!, y!))).toBe(inside);
  });

  it('applies the even-odd rule to a self-overlapping outline', () => {
    // A five-pointed star drawn in one stroke leaves its centre outside.
    const star = normaliseZone({ id: 4, shape: 'polygon', poly_points: [50, 0, 79, 90, 2, 35, 98, 35, 21, 90] })!;
    expect(pointInZone(star, pt(50, 50))).toBe(false);
    expect(pointInZone(star, pt(50, 10))).toBe(true);
  });
});
