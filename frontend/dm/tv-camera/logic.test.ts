import { describe, expect, it } from 'vitest';
import { screenPx } from '../../map/geometry/units';
import { dragArea } from './logic';

// Zoom 2, the map's origin 100 px right of and 50 px below the stage's corner.
const camera = { scale: 2, panX: screenPx(100), panY: screenPx(50) };

describe('dragArea', () => {
  it.each([
    ['a drag down and right', { x: 100, y: 50 }, { x: 500, y: 250 }, 4, { mapId: 4, x: 0, y: 0, width: 200, height: 100 }],
    ['the same drag backwards', { x: 500, y: 250 }, { x: 100, y: 50 }, 4, { mapId: 4, x: 0, y: 0, width: 200, height: 100 }],
    ['past the map’s corner', { x: 0, y: 0 }, { x: 300, y: 450 }, 4, { mapId: 4, x: -50, y: -25, width: 150, height: 225 }],
    ['a click', { x: 200, y: 200 }, { x: 203, y: 230 }, 4, null],
    ['no current map', { x: 100, y: 50 }, { x: 500, y: 250 }, null, null],
  ])('%s', (_what, from, to, mapId, expected) => {
    expect(dragArea(camera, from, to, mapId)).toEqual(expected);
  });
});
