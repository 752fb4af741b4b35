import { describe, expect, it } from 'vitest';
import { applyEvent, initialViewState, type SessionViewState } from '../../map/model/reducers';
import { normaliseMapStateBundle } from '../../map/model/records';
import { normaliseSession } from '../../protocol/records';
import { visibleTokens } from '../../session';
import { applyToBundle, createBundle, type OverrideBundle } from './bundle';

// The session shows map 1; this player is shown map 4 instead.
const session = normaliseSession({ id: 7, name: 'Keep', map_id: 1, map_image: 'keep.png', grid_size: 50 });

const SESSION: SessionViewState = applyEvent(
  initialViewState(),
  'session_joined',
  {
    state: {
      session,
      tokens: [{ id: 1, name: 'Aria', map_id: 1, grid_col: 1, grid_row: 1 }],
      walls: [{ id: 1, type: 'line', points: [0, 0, 10, 0] }],
      doors: [{ id: 1, points: [0, 0, 50, 0], is_open: false }],
    },
  },
  'player',
);

function bundle(): OverrideBundle {
  return createBundle(
    4,
    normaliseMapStateBundle({
      map: { id: 4, name: 'Cellar', image_path: 'maps/cellar.png', width: 800, height: 600, grid_size: 40 },
      tokens: [
        { id: 10, name: 'Bo', map_id: 4, grid_col: 2, grid_row: 2 },
        { id: 11, name: 'Rat', map_id: 4, grid_col: 5, grid_row: 5 },
        { id: 12, name: 'Lurker', map_id: 4, is_hidden: true },
      ],
      walls: [{ id: 20, type: 'line', points: [0, 0, 5, 5] }],
      doors: [{ id: 21, points: [0, 0, 40, 0], is_open: false }],
      lights: [{ id: 22, x: 10, y: 10, bright_radius: 20, dim_radius: 40 }],
      magicalDarkness: [{ id: 23, zone_type: 'darkness', shape: 'circle', x: 5, y: 5, radius: 10, feather_amount: 0 }],
    }),
    session,
  );
}

const ids = (list: readonly { id: number }[]) => list.map((r) => r.id);
const token = (b: OverrideBundle, id: number) => b.view.tokens.find((t) => t.id === id);

describe('the map override bundle', () => {
  it('is a copy of its own map, without hidden tokens, drawn at its own size', () => {
    const b = bundle();
    expect(ids(b.view.tokens)).toEqual([10, 11]);
    expect(b.view.session).toMatchObject({ map_id: 4, map_image: 'maps/cellar.png', map_width: 800, map_height: 600, grid_size: 40 });
    expect(b.spawnPoint).toEqual({ col: 0, row: 0 });
    expect(ids(visibleTokens(b.view, 'player'))).toEqual([10, 11]);
  });

  // event, payload, what the bundle holds after it, what the session copy holds after it
  const cases: Array<[string, string, unknown, (b: OverrideBundle) => unknown, unknown, ((s: SessionViewState) => unknown)?, unknown?]> = [
    ['both lists: moved', 'token_moved', { tokenId: 10, gridCol: 7.5, gridRow: 3 }, (b) => [token(b, 10)?.grid_col, token(b, 10)?.grid_row], [7.5, 3]],
    ['both lists: hp', 'token_hp_changed', { tokenId: 11, currentHp: 3 }, (b) => token(b, 11)?.current_hp, 3],
    ['session list only: light', 'token_light_changed', { tokenId: 10, brightFt: 20, dimFt: 40 }, (b) => token(b, 10)?.token_light_bright, 0],
    ['both lists: temp hp', 'token_temp_hp_changed', { tokenId: 11, tempHp: 4 }, (b) => token(b, 11)?.temp_hp, 4],
    ['both lists: conditions', 'token_conditions_changed', { tokenId: 11, conditions: ['prone'] }, (b) => token(b, 11)?.conditions, ['prone']],
    ['both lists: initiative', 'token_initiative_changed', { tokenId: 11, initiative: 14 }, (b) => token(b, 11)?.initiative, 14],
    ['both lists: size', 'token_size_changed', { tokenId: 11, size: 'large' }, (b) => token(b, 11)?.size, 'large'],
    ['both lists: nickname', 'token_nickname_changed', { tokenId: 11, nickname: 'Squeak' }, (b) => token(b, 11)?.nickname, 'Squeak'],
    ['hidden: removed', 'token_visibility_changed', { tokenId: 11, isHidden: true }, (b) => ids(b.view.tokens), [10]],
    ['removed', 'token_removed', { tokenId: 10 }, (b) => ids(b.view.tokens), [11]],
    ['added on its map', 'token_added', { token: { id: 13, name: 'Kobold', map_id: 4 } }, (b) => ids(b.view.tokens), [10, 11, 13]],
    ['added on another map', 'token_added', { token: { id: 13, name: 'Kobold', map_id: 1 } }, (b) => ids(b.view.tokens), [10, 11], (s) => ids(s.tokens), [1, 13]],
    ['added hidden', 'token_added', { token: { id: 13, name: 'Kobold', map_id: 4, is_hidden: true } }, (b) => ids(b.view.tokens), [10, 11]],
    ['added again: merged', 'token_added', { token: { id: 11, name: 'Giant Rat', map_id: 4 } }, (b) => [ids(b.view.tokens), token(b, 11)?.name], [[10, 11], 'Giant Rat']],
    ['refreshed: merged', 'token_refreshed', { token: { id: 10, name: 'Bo the Bold', map_id: 4 } }, (b) => token(b, 10)?.name, 'Bo the Bold'],
    ['refreshed: added when on its map', 'token_refreshed', { token: { id: 14, name: 'Ghost', map_id: 4 } }, (b) => ids(b.view.tokens), [10, 11, 14]],
    ['refreshed: removed when on another map', 'token_refreshed', { token: { id: 10, name: 'Bo', map_id: 1 } }, (b) => ids(b.view.tokens), [11]],
    ['refreshed hidden: never kept', 'token_refreshed', { token: { id: 10, name: 'Bo', map_id: 4, is_hidden: true } }, (b) => ids(b.view.tokens), [11]],
    ['left for another map', 'token_map_changed', { tokenId: 10, fromMapId: 4, toMapId: 1, gridCol: 0, gridRow: 0 }, (b) => ids(b.view.tokens), [11]],
    ['wall added on its map', 'wall_added', { wall: { id: 30, map_id: 4, type: 'line', points: [1, 1, 2, 2] } }, (b) => ids(b.view.walls), [20, 30]],
    [
      'wall added on the session map',
      'wall_added',
      { wall: { id: 30, map_id: 1, type: 'line', points: [1, 1, 2, 2] } },
      (b) => ids(b.view.walls),
      [20],
      (s) => ids(s.walls),
      [1, 30],
    ],
    ['wall deleted', 'wall_deleted', { wallId: 20 }, (b) => ids(b.view.walls), []],
    ['walls cleared', 'walls_cleared', undefined, (b) => ids(b.view.walls), [], (s) => ids(s.walls), []],
    ['door added on its map', 'door_added', { door: { id: 31, map_id: 4, points: [0, 0, 1, 1] } }, (b) => ids(b.view.doors), [21, 31]],
    ['door added elsewhere', 'door_added', { door: { id: 31, map_id: 1, points: [0, 0, 1, 1] } }, (b) => ids(b.view.doors), [21]],
    ['door deleted', 'door_deleted', { doorId: 21 }, (b) => ids(b.view.doors), []],
    ['door toggled', 'door_toggled', { doorId: 21, isOpen: true }, (b) => b.view.doors[0]?.is_open, true],
    ['door flipped', 'door_dir_flipped', { doorId: 21, openDir: -1 }, (b) => b.view.doors[0]?.open_dir, -1],
    ['doors cleared', 'doors_cleared', undefined, (b) => ids(b.view.doors), []],
    ['light added on its map', 'light_added', { light: { id: 32, map_id: 4, x: 1, y: 1, bright_radius: 5, dim_radius: 5 } }, (b) => ids(b.view.lights), [22, 32]],
    ['light added elsewhere', 'light_added', { light: { id: 32, map_id: 1, x: 1, y: 1, bright_radius: 5, dim_radius: 5 } }, (b) => ids(b.view.lights), [22]],
    ['light updated', 'light_updated', { light: { id: 22, map_id: 4, x: 99, y: 1, bright_radius: 5, dim_radius: 5 } }, (b) => b.view.lights[0]?.x, 99],
    ['light deleted', 'light_deleted', { lightId: 22 }, (b) => ids(b.view.lights), []],
    ['lights cleared', 'lights_cleared', undefined, (b) => ids(b.view.lights), []],
    [
      'zone added on its map',
      'magical_darkness_added',
      { darkness: { id: 33, map_id: 4, zone_type: 'fog', shape: 'circle', x: 1, y: 1, radius: 5 } },
      (b) => ids(b.view.magicalDarkness),
      [23, 33],
    ],
    [
      'zone added elsewhere',
      'magical_darkness_added',
      { darkness: { id: 33, map_id: 2, zone_type: 'fog', shape: 'circle', x: 1, y: 1, radius: 5 } },
      (b) => ids(b.view.magicalDarkness),
      [23],
    ],
    ['zone deleted', 'magical_darkness_deleted', { darknessId: 23 }, (b) => ids(b.view.magicalDarkness), []],
    ['zones cleared', 'magical_darkness_cleared', undefined, (b) => ids(b.view.magicalDarkness), []],
    ['zone feather', 'zone_feather_updated', { darknessId: 23, featherAmount: 12 }, (b) => b.view.magicalDarkness[0]?.feather_amount, 12],
    ['templates are the session\'s only', 'template_placed', { id: 40, type: 'circle', points: [0, 0, 10, 0] }, (b) => b.view.spellTemplates.length, 0, (s) => s.spellTemplates.length, 1],
    ['terrain is the session\'s only', 'terrain_added', { terrain: { id: 41, lib_image_path: 'a.png', grid_col: 1, grid_row: 1, width: 1, height: 1 } }, (b) => b.view.terrain.length, 0, (s) => s.terrain.length, 1],
  ];

  it.each(cases)('%s (%s)', (_, event, payload, readBundle, bundleExpected, readSession, sessionExpected) => {
    const before = bundle();
    const { bundle: after, refetch } = applyToBundle(before, event, payload);
    expect(readBundle(after)).toEqual(bundleExpected);
    expect(refetch).toBe(false);
    // Hidden tokens never stay in the bundle, whatever arrived.
    expect(after.view.tokens.some((t) => t.is_hidden)).toBe(false);
    if (readSession) expect(readSession(applyEvent(SESSION, event, payload, 'player'))).toEqual(sessionExpected);
  });

  it('asks for the bundle again when a token arrives on its map, and ignores moves between other maps', () => {
    const b = bundle();
    const arrived = applyToBundle(b, 'token_map_changed', { tokenId: 1, fromMapId: 1, toMapId: 4, gridCol: 3, gridRow: 3 });
    expect(arrived).toEqual({ bundle: b, refetch: true });
    expect(applyToBundle(b, 'token_map_changed', { tokenId: 1, fromMapId: 1, toMapId: 2 })).toEqual({ bundle: b, refetch: false });
  });

  it('keeps the same bundle for events that do not touch it', () => {
    const b = bundle();
    for (const [event, payload] of [
      ['fow_changed', { enabled: true }],
      ['grid_size_changed', { gridSize: 70 }],
      ['token_moved', { tokenId: 99, gridCol: 1, gridRow: 1 }],
      ['map_changed', { map: null }],
    ] as const) {
      expect(applyToBundle(b, event, payload).bundle).toBe(b);
    }
  });
});
