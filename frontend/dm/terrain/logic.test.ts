import { describe, expect, it } from 'vitest';
import {
  GROW,
  SHRINK,
  loadWalls,
  nameFromFile,
  paint,
  painterBox,
  painterFooter,
  rotatedQuarter,
  scaled,
  sizeFromImage,
  sizeFromText,
  terrainMenuEntries,
  type PainterState,
} from './logic';

describe('a new piece from its file', () => {
  it.each([
    ['crumbling-pillar.png', 'Crumbling Pillar'],
    ['old__oak_tree.webp', 'Old Oak Tree'],
    ['rubble-pile-02.final.svg', 'Rubble Pile 02.final'],
    ['statue', 'Statue'],
  ])('%s is named %s', (file, name) => expect(nameFromFile(file)).toBe(name));

  it.each([
    [1600, 400, { w: 4, h: 1 }],
    [300, 600, { w: 2, h: 4 }],
    [500, 500, { w: 4, h: 4 }],
    [700, 300, { w: 4, h: 1.71 }],
    [0, 300, undefined],
  ])('an image of %i × %i gets %o', (w, h, size) => expect(sizeFromImage(w, h)).toEqual(size));

  it.each([
    ['2.5', 2.5],
    ['', 1],
    ['abc', 1],
  ])('the size text %j reads %d', (text, value) => expect(sizeFromText(text)).toBe(value));
});

describe('the terrain menu', () => {
  it.each([
    [{ width: 2, height: 1 }, GROW, { width: 2.36, height: 1.18 }],
    [{ width: 2, height: 1 }, SHRINK, { width: 1.7, height: 0.85 }],
    [{ width: 0.1, height: 0.11 }, SHRINK, { width: 0.1, height: 0.1 }],
  ])('%o scaled by %d', (piece, factor, size) => {
    const got = scaled(piece, factor);
    expect(got.width).toBeCloseTo(size.width, 10);
    expect(got.height).toBeCloseTo(size.height, 10);
  });

  it.each([
    [0, 90],
    [270, 0],
    [NaN, 90],
    [45, 135],
  ])('rotating from %d gives %d', (rotation, next) => expect(rotatedQuarter({ rotation })).toEqual({ rotation: next }));

  it.each([
    [{ hide_until_revealed: false, is_revealed: false }, ['shrink', 'grow', 'rotate', 'delete']],
    [{ hide_until_revealed: true, is_revealed: false }, ['shrink', 'grow', 'rotate', 'reveal', 'delete']],
    [{ hide_until_revealed: true, is_revealed: true }, ['shrink', 'grow', 'rotate', 'hide', 'delete']],
  ])('%o offers %o', (piece, entries) => expect(terrainMenuEntries(piece)).toEqual(entries));
});

describe('the wall painter', () => {
  it('loads numbers only and drops polygons of fewer than two vertices', () => {
    expect(
      loadWalls([
        [
          { col: '0.5', row: 'x' },
          { col: 1, row: 0 },
        ],
        [{ col: 0.2, row: 0.2 }],
      ] as never),
    ).toEqual({
      polygons: [
        [
          { col: 0.5, row: 0 },
          { col: 1, row: 0 },
        ],
      ],
      draft: [],
    });
    expect(loadWalls(null)).toEqual({ polygons: [], draft: [] });
  });

  it('Enter with two vertices does nothing, Escape clears the draft, a second Escape closes', () => {
    let state: PainterState = { polygons: [], draft: [] };
    for (const point of [
      { col: 0.1, row: 0.1 },
      { col: 0.9, row: 0.1 },
    ])
      state = paint(state, { type: 'vertex', point }).state;
    expect(painterFooter(state)).toBe('0 polygons · 2-vertex draft');
    expect(paint(state, { type: 'finish' })).toEqual({ state, close: false });
    const cleared = paint(state, { type: 'escape' });
    expect(cleared).toEqual({ state: { polygons: [], draft: [] }, close: false });
    expect(paint(cleared.state, { type: 'escape' }).close).toBe(true);
  });

  it('Enter closes a draft of three into a polygon; undo and clear remove them', () => {
    let state: PainterState = {
      polygons: [
        [
          { col: 0, row: 0 },
          { col: 1, row: 1 },
        ],
      ],
      draft: [],
    };
    for (const point of [
      { col: 0.1, row: 0.1 },
      { col: 0.9, row: 0.1 },
      { col: 0.5, row: 0.9 },
    ])
      state = paint(state, { type: 'vertex', point }).state;
    state = paint(state, { type: 'finish' }).state;
    expect(state.draft).toEqual([]);
    expect(painterFooter(state)).toBe('2 polygons');
    expect(paint(state, { type: 'undo' }).state.polygons).toHaveLength(1);
    expect(painterFooter(paint(paint(state, { type: 'undo' }).state, { type: 'clear' }).state)).toBe('0 polygons');
  });

  it.each([
    [null, { width: 480, height: 480 }],
    [
      { width: 1600, height: 400 },
      { width: 480, height: 120 },
    ],
    [
      { width: 300, height: 600 },
      { width: 240, height: 480 },
    ],
  ])('an image of %o is shown in a box of %o', (natural, box) => expect(painterBox(natural)).toEqual(box));
});
