import { describe, expect, it } from 'vitest';
import type { MapRecord, NamedSpawnPoint } from '../../map/model/records';
import { menuPosition } from '../menu-position';
import { labelToSend, mapName, overrideOption, polygonCentre, routedCount, sendTargets, splitTitle, wholeRadius } from './logic';

const map = (id: number, name = ''): MapRecord => ({
  id,
  name,
  image_path: `m${id}.png`,
  width: 100,
  height: 100,
  grid_size: 50,
  floor_label: '',
});
const point = (id: number, mapId: number, label = ''): NamedSpawnPoint => ({
  id,
  map_id: mapId,
  label,
  grid_col: 1,
  grid_row: 1,
  radius: 0,
  shape_points: [],
});

describe('spawn points', () => {
  it.each([
    [
      [
        { col: 0, row: 0 },
        { col: 4, row: 0 },
        { col: 4, row: 2 },
      ],
      { gridCol: 8 / 3, gridRow: 2 / 3 },
    ],
    [[], { gridCol: 0, gridRow: 0 }],
    [[{ col: 2.5, row: 7 }], { gridCol: 2.5, gridRow: 7 }],
  ])('the polygon %o is anchored at %o', (points, centre) => expect(polygonCentre(points)).toEqual(centre));

  it.each([
    [7.6, 7],
    [-2, 0],
    [10, 10],
  ])('a slider at %d sends %d', (value, radius) => expect(wholeRadius(value)).toBe(radius));

  it.each([
    ['Gate', '  Front Gate ', 'Front Gate'],
    ['Gate', ' Gate ', undefined],
    ['Gate', '   ', undefined],
  ])('the label %j typed as %j sends %j', (original, typed, sent) => expect(labelToSend(original, typed)).toBe(sent));
});

describe('the token menu', () => {
  it('with a single map and no named points there is no target; a named point on it lists it', () => {
    expect(sendTargets([map(1)], 1, [])).toEqual([]);
    const gate = point(5, 1, 'Gate');
    expect(sendTargets([map(1)], 1, [gate])).toEqual([{ map: map(1), points: [gate] }]);
  });

  it('lists every other map with its own points only', () => {
    const cellar = point(7, 2, 'Cellar');
    expect(
      sendTargets([map(1, 'Inn'), map(2, 'Cellar'), map(3)], 1, [point(5, 1, 'Gate'), cellar]).map((t) => [mapName(t.map), t.points]),
    ).toEqual([
      ['Inn', [point(5, 1, 'Gate')]],
      ['Cellar', [cellar]],
      ['Map #3', []],
    ]);
  });

  it.each([
    [
      { x: 100, y: 100 },
      { left: 100, top: 100 },
    ],
    [
      { x: 1190, y: 700 },
      { left: 1040, top: 560 },
    ],
    [
      { x: 1300, y: 10 },
      { left: 1040, top: 10 },
    ],
  ])('a menu opened at %o in a 1280 × 800 window starts at %o', ({ x, y }, at) =>
    expect(menuPosition(x, y, { width: 1280, height: 800 }, { right: 240, bottom: 240 })).toEqual(at),
  );
});

describe('split the party', () => {
  it('with two players of whom one is pinned the title counts one', () => {
    const overrides = new Map([['Mira', 2]]);
    expect(splitTitle(routedCount(overrides))).toBe('Split the Party — 1 routed');
    expect(splitTitle(routedCount(new Map()))).toBe('Split the Party');
  });

  it('marks the map the DM is viewing', () => {
    expect(overrideOption(map(2, 'Cellar'), 2)).toBe('Cellar  (GM viewing)');
    expect(overrideOption(map(3), 2)).toBe('Map #3');
  });
});
