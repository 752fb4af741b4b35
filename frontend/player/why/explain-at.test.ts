import { describe, expect, it } from 'vitest';
import { mapPx } from '../../map/geometry/units';
import { normaliseToken, normaliseWall } from '../../map/model/records';
import { EMPTY_SCENE, type StageScene } from '../../map/stage/scene';
import { explainAt } from './explain-at';

// An 800 × 600 map; the player at cell (3, 6), centre (175, 325), west of a wall at x = 400.
const scene: StageScene = {
  ...EMPTY_SCENE,
  mapUrl: 'map.png',
  mapWidth: 800,
  mapHeight: 600,
  fogOfWar: true,
  tokens: [normaliseToken({ id: 1, grid_col: 3, grid_row: 6, is_player: true })!, normaliseToken({ id: 2, grid_col: 11, grid_row: 6 })!],
  walls: [normaliseWall({ id: 1, type: 'line', points: [400, 250, 400, 600] })!],
  playerTokenId: 1,
};
const at = (x: number, y: number) => ({ x: mapPx(x), y: mapPx(y) });

describe('the player console asks about a spot', () => {
  it.each<[string, StageScene, number | null, [number, number], string | null]>([
    ['behind the wall', scene, 1, [575, 325], 'A wall blocks your line of sight.'],
    ['past the wall’s end', scene, 1, [575, 75], null],
    ['without a token here', scene, null, [575, 75], 'You have no token on this map.'],
    ['past the map record’s edge', scene, 1, [850, 75], 'That is beyond the edge of the map.'],
    ['with fog of war off', { ...scene, fogOfWar: false }, 1, [575, 325], null],
  ])('%s', (_name, s, viewer, [x, y], reason) => {
    expect(explainAt(s, viewer, at(x, y))).toBe(reason);
  });

  it('uses the picture’s own size, as the stage does', () => {
    expect(explainAt(scene, 1, at(850, 75), { width: mapPx(1000), height: mapPx(600) })).toBeNull();
  });
});
