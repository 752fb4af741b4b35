import { describe, expect, it } from 'vitest';
import { applyEvent, initialViewState } from '../../map/model/reducers';
import { normaliseMapStateBundle } from '../../map/model/records';
import { createBundle } from './bundle';
import { playerScene } from './scene';

const joined = applyEvent(
  initialViewState(),
  'session_joined',
  {
    state: {
      session: { id: 1, name: 'S', map_id: 1, map_image: 'keep.png', map_width: 1000, map_height: 800, grid_size: 50, fow_enabled: true, combat_active: true, combat_turn: 1 },
      tokens: [
        { id: 1, name: 'Aria', map_id: 1, in_combat: true, initiative: 20 },
        { id: 2, name: 'Ogre', map_id: 1, in_combat: true, initiative: 10 },
        { id: 3, name: 'Lurker', map_id: 1, is_hidden: true },
      ],
      walls: [{ id: 1, type: 'line', points: [0, 0, 1, 1] }],
      spellTemplates: [{ id: 5, type: 'circle', points: [0, 0, 10, 0] }],
      terrain: [{ id: 6, lib_image_path: 't.png', grid_col: 0, grid_row: 0, width: 1, height: 1 }],
    },
  },
  'player',
);

const bundle = createBundle(
  4,
  normaliseMapStateBundle({
    map: { id: 4, name: 'Cellar', image_path: 'cellar.png', width: 400, height: 300, grid_size: 40 },
    tokens: [{ id: 9, name: 'Bo', map_id: 4 }],
    walls: [{ id: 7, type: 'line', points: [0, 0, 2, 2] }],
  }),
  joined.session,
);

describe('the scene the player is shown', () => {
  it.each([
    ['the session map', null, { mapUrl: '/uploads/keep.png', mapWidth: 1000, gridSize: 50, tokens: [1, 2], walls: [1] }],
    ['an override map', bundle, { mapUrl: '/uploads/cellar.png', mapWidth: 400, gridSize: 40, tokens: [9], walls: [7] }],
  ])('on %s', (_, shown, expected) => {
    const scene = playerScene(joined, { bundle: shown, ownTokenId: 9 });
    expect({ mapUrl: scene.mapUrl, mapWidth: scene.mapWidth, gridSize: scene.gridSize, tokens: scene.tokens.map((t) => t.id), walls: scene.walls.map((w) => w.id) }).toEqual(expected);
    // Always the session's: templates, terrain and fog; the viewer is the own token; the turn is the session's.
    expect(scene.templates.map((t) => t.id)).toEqual([5]);
    expect(scene.terrain.map((t) => t.id)).toEqual([6]);
    expect(scene.fogOfWar).toBe(true);
    expect(scene.playerTokenId).toBe(9);
    expect(scene.currentCombatTokenId).toBe(2);
  });

});
