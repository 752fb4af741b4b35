import { describe, expect, it } from 'vitest';
import { ServerEvent } from '../../protocol/events';
import { normaliseSession, type Role } from '../../protocol/records';
import {
  normaliseNamedSpawnPoint,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseWall,
  type TokenRecord,
} from './records';
import {
  applyEvent,
  initialViewState,
  tokenArrivesOnCurrentMap,
  VIEW_REDUCERS,
  type SessionViewState,
} from './reducers';

const tok = (id: number, fields: Record<string, unknown> = {}): TokenRecord => normaliseToken({ id, name: `t${id}`, ...fields })!;
const wall = (id: number) => normaliseWall({ id, type: 'line', points: [0, 0, id, id] })!;
const sp = (id: number, mapId: number, fields: Record<string, unknown> = {}) =>
  normaliseNamedSpawnPoint({ id, map_id: mapId, grid_col: id, grid_row: 0, ...fields })!;

/** A joined view on map 1 with two tokens, two walls, a door, a zone and spawn points on maps 1 and 2. */
function joined(overrides: Partial<SessionViewState> = {}): SessionViewState {
  return {
    ...initialViewState(),
    session: normaliseSession({ id: 1, name: 'S', map_id: 1, map_image: 'a.png', map_name: 'A', map_width: 1000, map_height: 800 }),
    tokens: [tok(1, { map_id: 1, token_light_color: '#ff0000' }), tok(2, { map_id: 1, grid_col: 3 })],
    walls: [wall(1), wall(2)],
    doors: [{ id: 1, points: [0, 0, 50, 0], is_open: false, open_dir: 1, style: 'standard' }],
    magicalDarkness: [{ id: 1, zone_type: 'water', shape: 'circle', x: 5, y: 5, radius: 10, poly_points: [], feather_amount: 0 }],
    spawnPoint: { col: 2, row: 3, radius: 1 },
    spawnPoints: [sp(1, 1), sp(2, 2), sp(3, 2)],
    dmMarkers: [{ id: 1, marker_type: 'trap', label: 'Trap', note: '', grid_col: 1, grid_row: 1 }],
    ...overrides,
  };
}

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

const ids = (list: readonly { id: number }[]) => list.map((x) => x.id);
const token = (state: SessionViewState, id: number) => state.tokens.find((t) => t.id === id);
const SAME = 'same' as const;
const PROTOTYPE_NAMES = ['toString', 'constructor', '__proto__', 'valueOf', 'hasOwnProperty'];

type Check = (after: SessionViewState, before: SessionViewState) => unknown;

// event, payload, viewers, expectation on the new state ('same': the state object comes back unchanged)
type Case = [string, string, unknown, Role[], Check | typeof SAME];

const cases: Case[] = [
  // tokens
  ['hidden token added', 'token_added', { token: { id: 9, is_hidden: 1 } }, ['player', 'spectator'], SAME],
  ['hidden token added', 'token_added', { token: { id: 9, is_hidden: 1 } }, ['dm'], (s) => expect(ids(s.tokens)).toEqual([1, 2, 9])],
  ['token already present added', 'token_added', { token: { id: 2, grid_col: 7 } }, ['player', 'spectator'], SAME],
  ['token already present added', 'token_added', { token: { id: 2, grid_col: 7 } }, ['dm'], (s) => {
    expect(ids(s.tokens)).toEqual([1, 2]);
    expect(token(s, 2)?.grid_col).toBe(7);
  }],
  ['token without id added', 'token_added', { token: { name: 'x' } }, ['dm', 'player'], SAME],
  ['token moved with text numbers', 'token_moved', { tokenId: '2', gridCol: '2.5', gridRow: '4' }, ['dm', 'player', 'spectator'], (s) =>
    expect(token(s, 2)).toMatchObject({ grid_col: 2.5, grid_row: 4 })],
  ['unknown token moved', 'token_moved', { tokenId: 99, gridCol: 1, gridRow: 1 }, ['dm', 'player'], SAME],
  ['token moved without a position', 'token_moved', { tokenId: 2, gridCol: 'x', gridRow: 1 }, ['dm'], SAME],
  ['token removed', 'token_removed', { tokenId: 1 }, ['dm', 'spectator'], (s) => expect(ids(s.tokens)).toEqual([2])],
  ['token revealed', 'token_visibility_changed', { tokenId: 2, isHidden: false }, ['player', 'spectator'], SAME],
  ['token hidden', 'token_visibility_changed', { tokenId: 2, isHidden: true }, ['player', 'spectator'], (s) => expect(ids(s.tokens)).toEqual([1])],
  ['token hidden', 'token_visibility_changed', { tokenId: 2, isHidden: 'true' }, ['dm'], (s) => {
    expect(ids(s.tokens)).toEqual([1, 2]);
    expect(token(s, 2)?.is_hidden).toBe(true);
  }],
  ['token light without colour', 'token_light_changed', { tokenId: 1, brightFt: '20', dimFt: 40 }, ['dm', 'player', 'spectator'], (s) =>
    expect(token(s, 1)).toMatchObject({ token_light_bright: 20, token_light_dim: 40, token_light_color: '#ff0000', token_light_flicker: true })],
  ['token light with colour and flicker', 'token_light_changed', { tokenId: 1, brightFt: 0, dimFt: 0, color: '#00ff00', flicker: false }, ['player'], (s) =>
    expect(token(s, 1)).toMatchObject({ token_light_bright: 0, token_light_color: '#00ff00', token_light_flicker: false })],
  ['token conditions', 'token_conditions_changed', { tokenId: 1, conditions: ['prone', 7] }, ['spectator'], (s) =>
    expect(token(s, 1)?.conditions).toEqual(['prone'])],
  ['token nickname emptied', 'token_nickname_changed', { tokenId: 1, nickname: '' }, ['dm'], (s) => expect(token(s, 1)?.nickname).toBeNull()],
  ['token size unknown', 'token_size_changed', { tokenId: 1, size: 'enormous' }, ['dm'], (s) => expect(token(s, 1)?.size).toBe('medium')],
  ['token initiative cleared', 'token_initiative_changed', { tokenId: 1, initiative: null }, ['dm'], (s) => expect(token(s, 1)?.initiative).toBeNull()],
  ['partial token refreshed', 'token_refreshed', { token: { id: 2, current_hp: '5', bogus: 1 } }, ['dm', 'player'], (s, before) =>
    expect(token(s, 2)).toEqual({ ...token(before, 2), current_hp: 5 })],
  ['absent token refreshed', 'token_refreshed', { token: { id: 9, name: 'new' } }, ['dm', 'player', 'spectator'], SAME],
  ['token refreshed as hidden', 'token_refreshed', { token: { id: 2, is_hidden: true } }, ['player', 'spectator'], (s) => expect(ids(s.tokens)).toEqual([1])],
  ['token sent from the current map', 'token_map_changed', { tokenId: 2, fromMapId: 1, toMapId: 2, gridCol: 0, gridRow: 0 }, ['dm'], (s) =>
    expect(ids(s.tokens)).toEqual([1])],
  ['token sent from another map', 'token_map_changed', { tokenId: 2, fromMapId: 3, toMapId: 2, gridCol: 0, gridRow: 0 }, ['dm'], SAME],
  ['token sent to another map', 'token_map_changed', { tokenId: 2, fromMapId: 1, toMapId: '2', gridCol: 4, gridRow: '5' }, ['player', 'spectator'], (s) =>
    expect(token(s, 2)).toMatchObject({ map_id: 2, grid_col: 4, grid_row: 5 })],
  ['own token ready', 'player_token_ready', { tokenId: '2', mapId: null }, ['player'], (s) => expect(s.playerTokenId).toBe(2)],

  // element lists
  ['wall added twice', 'wall_added', { wall: { id: 2, type: 'line', points: [0, 0, 2, 2] } }, ['spectator'], SAME],
  ['wall added twice', 'wall_added', { wall: { id: 2, type: 'line', points: [0, 0, 2, 2] } }, ['dm', 'player'], (s) => expect(ids(s.walls)).toEqual([1, 2, 2])],
  ['new wall', 'wall_added', { wall: { id: 3, type: 'rect', points: ['0', 0, 5, 5] } }, ['dm', 'spectator'], (s) =>
    expect(s.walls.at(-1)).toEqual({ id: 3, type: 'rect', points: [0, 0, 5, 5] })],
  ['junk wall', 'wall_added', { wall: { id: 3, type: 'spiral', points: [] } }, ['dm'], SAME],
  ['unknown wall deleted', 'wall_deleted', { wallId: 7 }, ['dm', 'player', 'spectator'], SAME],
  ['wall deleted', 'wall_deleted', { wallId: '1' }, ['player'], (s) => expect(ids(s.walls)).toEqual([2])],
  ['walls cleared', 'walls_cleared', undefined, ['spectator'], (s) => expect(s.walls).toEqual([])],
  ['door toggled', 'door_toggled', { doorId: 1, isOpen: 1 }, ['player'], (s) => expect(s.doors[0]?.is_open).toBe(true)],
  ['door flipped', 'door_dir_flipped', { doorId: 1, openDir: -1 }, ['dm'], (s) => expect(s.doors[0]?.open_dir).toBe(-1)],
  ['unknown door toggled', 'door_toggled', { doorId: 4, isOpen: true }, ['dm'], SAME],
  ['zone feather', 'zone_feather_updated', { darknessId: 1, featherAmount: '80' }, ['dm', 'player'], (s) => expect(s.magicalDarkness[0]?.feather_amount).toBe(50)],
  ['zone feather', 'zone_feather_updated', { darknessId: 1, featherAmount: 20 }, ['spectator'], SAME],
  ['template placed unwrapped', 'template_placed', { id: 4, type: 'circle', points: [1, 2, '30'] }, ['player'], (s) =>
    expect(s.spellTemplates).toEqual([{ id: 4, type: 'circle', points: [1, 2, 30], color: '#a855f7', label: '' }])],
  ['terrain added', 'terrain_added', { terrain: { id: 6, grid_col: 1, grid_row: 1 } }, ['dm', 'player', 'spectator'], (s) => expect(ids(s.terrain)).toEqual([5, 6])],
  ['secret terrain revealed', 'terrain_updated', { terrain: { id: 5, hide_until_revealed: true, is_revealed: true } }, ['spectator'], (s) =>
    expect(s.terrain[0]).toMatchObject({ id: 5, is_revealed: true })],
  ['terrain added twice', 'terrain_added', { terrain: { id: 5 } }, ['dm', 'player', 'spectator'], SAME],
  ['secret terrain added', 'terrain_added', { terrain: { id: 6, hide_until_revealed: true } }, ['player', 'spectator'], SAME],
  ['secret terrain added', 'terrain_added', { terrain: { id: 6, hide_until_revealed: true } }, ['dm'], (s) => expect(ids(s.terrain)).toEqual([5, 6])],
  ['terrain hidden again', 'terrain_updated', { terrain: { id: 5, hide_until_revealed: true, is_revealed: false } }, ['player', 'spectator'], (s) =>
    expect(s.terrain).toEqual([])],
  ['terrain hidden again', 'terrain_updated', { terrain: { id: 5, hide_until_revealed: true, is_revealed: false } }, ['dm'], (s) =>
    expect(s.terrain[0]).toMatchObject({ id: 5, is_revealed: false })],
  ['light with a caption', 'light_added', { light: { id: 3, label: 'Phylactery' } }, ['player', 'spectator'], (s) => expect(s.lights.at(-1)?.label).toBe('')],
  ['light with a caption', 'light_updated', { light: { id: 3, label: 'Phylactery' } }, ['dm'], SAME],
  ['light with a caption', 'light_added', { light: { id: 3, label: 'Phylactery' } }, ['dm'], (s) => expect(s.lights.at(-1)?.label).toBe('Phylactery')],

  // DM markers and spawn points
  ['marker added', 'dm_marker_added', { marker: { id: 2, marker_type: 'npc', grid_col: 0, grid_row: 0 } }, ['player', 'spectator'], SAME],
  ['marker added', 'dm_marker_added', { marker: { id: 2, marker_type: 'npc', grid_col: 0, grid_row: 0 } }, ['dm'], (s) => expect(ids(s.dmMarkers)).toEqual([1, 2])],
  ['marker removed', 'dm_marker_removed', { markerId: 1 }, ['dm'], (s) => expect(s.dmMarkers).toEqual([])],
  ['spawn radius only', 'spawn_point_set', { radius: 4 }, ['dm'], (s) => expect(s.spawnPoint).toEqual({ col: 2, row: 3, radius: 4 })],
  ['spawn position only', 'spawn_point_set', { col: '6', row: 7 }, ['dm'], (s) => expect(s.spawnPoint).toEqual({ col: 6, row: 7, radius: 1 })],
  ['spawn point set', 'spawn_point_set', { col: 6, row: 7 }, ['player', 'spectator'], SAME],
  ['spawn point removed everywhere', 'spawn_point_removed', { id: 2, mapId: null }, ['dm'], (s) =>
    expect(s.spawnPoints.map((x) => `${x.map_id}:${x.id}`)).toEqual(['1:1', '2:3'])],
  ['spawn point removed from another map', 'spawn_point_removed', { id: 2, mapId: 1 }, ['dm'], SAME],
  ['spawn point added', 'spawn_point_added', { spawnPoint: { id: 4, map_id: 2, label: 'Dock' } }, ['dm'], (s) =>
    expect(s.spawnPoints.map((x) => `${x.map_id}:${x.id}`)).toEqual(['1:1', '2:2', '2:3', '2:4'])],
  ['spawn point added twice', 'spawn_point_added', { spawnPoint: { id: 3, map_id: 2 } }, ['dm'], SAME],
  ['spawn point updated', 'spawn_point_updated', { spawnPoint: { id: 3, map_id: 2, label: 'Gate', radius: 2 } }, ['dm'], (s) =>
    expect(s.spawnPoints[2]).toMatchObject({ id: 3, map_id: 2, label: 'Gate', radius: 2 })],

  // session record and display settings
  ['grid size', 'grid_size_changed', { gridSize: '70' }, ['dm', 'player', 'spectator'], (s) => expect(s.session?.grid_size).toBe(70)],
  ['zero grid size', 'grid_size_changed', { gridSize: 0 }, ['dm'], SAME],
  ['grid style thickness only', 'grid_style_changed', { gridThickness: '2' }, ['spectator'], (s) =>
    expect(s.session).toMatchObject({ grid_color: 'rgba(0,0,0,0.35)', grid_thickness: 2 })],
  ['font size', 'token_name_font_size_changed', { tokenNameFontSize: 'big' }, ['dm'], SAME],
  ['font size', 'token_name_font_size_changed', { tokenNameFontSize: 300 }, ['player'], (s) => expect(s.session?.token_name_font_size).toBe(100)],
  ['fog blur junk', 'fow_blur_changed', { blur: 'soft' }, ['spectator'], (s) => expect(s.session?.fow_blur).toBe(0)],
  ['fog blur junk', 'fow_blur_changed', { blur: 'soft' }, ['dm', 'player'], SAME],
  ['empty fog colour', 'fow_color_changed', { color: '' }, ['dm', 'spectator'], (s) => expect(s.session?.fow_color).toBe('#000000')],
  ['fog colour', 'fow_color_changed', { color: '#abc' }, ['player'], (s) => expect(s.session?.fow_color).toBe('#abc')],
  ['empty ambient light', 'ambient_light_changed', { ambientLight: '' }, ['spectator'], (s) => expect(s.session?.ambient_light).toBe('bright')],
  ['ambient light', 'ambient_light_changed', { ambientLight: 'dim' }, ['dm'], (s) => expect(s.session?.ambient_light).toBe('dim')],
  ['fog on', 'fow_changed', { enabled: true }, ['dm', 'player', 'spectator'], (s) => expect(s.session?.fow_enabled).toBe(true)],
  ['spawn map', 'spawn_map_changed', { spawnMapId: '3' }, ['dm'], (s) => expect(s.session?.spawn_map_id).toBe(3)],

  // overrides, users, combat, measurements
  ['override set', 'player_map_override_changed', { playerName: 'Ann', mapId: '2' }, ['dm', 'player'], (s) => expect(s.playerMapOverrides).toEqual(new Map([['Bob', 3], ['Ann', 2]]))],
  ['override removed', 'player_map_override_changed', { playerName: 'Bob', mapId: null }, ['dm'], (s) => expect(s.playerMapOverrides).toEqual(new Map())],
  ['override of nobody removed', 'player_map_override_changed', { playerName: 'Cy', mapId: null }, ['dm'], SAME],
  ['overrides cleared', 'player_map_overrides_cleared', undefined, ['player'], (s) => expect(s.playerMapOverrides).toEqual(new Map())],
  ['overrides cleared', 'player_map_overrides_cleared', undefined, ['spectator'], SAME],
  ['combat started', 'combat_changed', { active: true, currentTurn: '1', tokenIds: [2] }, ['dm'], (s) => {
    expect(s.tokens.map((t) => t.in_combat)).toEqual([false, true]);
    expect(s.session).toMatchObject({ combat_active: true, combat_turn: 1 });
  }],
  ['combat ended', 'combat_changed', { active: false, currentTurn: 0, tokenIds: [1, 2] }, ['player'], (s) =>
    expect(s.tokens.map((t) => t.in_combat)).toEqual([false, false])],
  ['tokens join combat', 'tokens_added_to_combat', { tokenIds: ['1'] }, ['dm'], (s) => expect(s.tokens.map((t) => t.in_combat)).toEqual([true, false])],
  ['measurement', 'measure_update', { name: 'Ann', color: '#60a5fa', meas: { type: 'ruler', start: { x: 0, y: 0 }, end: { x: '5', y: 5 } } }, ['dm', 'player'], (s) =>
    expect(s.remoteMeasurements).toEqual([
      { name: 'Bob', color: '#fff', meas: { type: 'circle', start: { x: 1, y: 1 }, end: { x: 2, y: 2 } } },
      { name: 'Ann', color: '#60a5fa', meas: { type: 'ruler', start: { x: 0, y: 0 }, end: { x: 5, y: 5 } } },
    ])],
  ['measurement replaced', 'measure_update', { name: 'Bob', color: '#fff', meas: { type: 'cone', start: { x: 0, y: 0 }, end: { x: 1, y: 1 } } }, ['dm'], (s) =>
    expect(s.remoteMeasurements.map((m) => `${m.name}:${m.meas.type}`)).toEqual(['Bob:cone'])],
  ['measurement ended', 'measure_update', { name: 'Bob', color: '#fff', meas: null }, ['player'], (s) => expect(s.remoteMeasurements).toEqual([])],
  ['measurement of nobody ended', 'measure_update', { name: 'Cy', color: '#fff', meas: null }, ['player'], SAME],
  ['measurement', 'measure_update', { name: 'Ann', color: '#fff', meas: { type: 'ruler', start: { x: 0, y: 0 }, end: { x: 1, y: 1 } } }, ['spectator'], SAME],
  ['user colour', 'user_color_changed', { name: 'Ann', color: '#123456' }, ['dm', 'player'], (s) => expect(s.userColors).toEqual(new Map([['Ann', '#123456']]))],
  // Names users chose are never object keys: the built-in names of every object work like any other.
  ...PROTOTYPE_NAMES.flatMap((name): Case[] => [
    [`override of ${name}`, 'player_map_override_changed', { playerName: name, mapId: 4 }, ['dm', 'player'], (s) => {
      expect(s.playerMapOverrides.get(name)).toBe(4);
      expect(s.playerMapOverrides.get('Bob')).toBe(3);
    }],
    [`override of ${name} removed`, 'player_map_override_changed', { playerName: name, mapId: null }, ['dm'], SAME],
    [`colour of ${name}`, 'user_color_changed', { name, color: '#654321' }, ['dm', 'player'], (s) =>
      expect([...s.userColors]).toEqual([[name, '#654321']])],
  ]),
  ['tv camera', 'tv_camera_changed', { camera: { mode: 'area', area: { mapId: 1, x: 0, y: 0, width: '300', height: 200 } } }, ['dm', 'spectator'], (s) =>
    expect(s.tvCamera).toEqual({ mode: 'area', area: { mapId: 1, x: 0, y: 0, width: 300, height: 200 } })],
  ['tv camera junk', 'tv_camera_changed', { camera: { mode: 'zoom' } }, ['spectator'], (s) => expect(s.tvCamera).toEqual({ mode: 'map', area: null })],
  ['tv camera', 'tv_camera_changed', { camera: { mode: 'party' } }, ['player'], SAME],
  ['side effect only', 'dice_rolled', { userName: 'Ann', total: 3 }, ['dm', 'player'], SAME],
  ['unknown event', 'no_such_event', {}, ['dm'], SAME],
];

const start = () =>
  deepFreeze(
    joined({
      playerMapOverrides: new Map([['Bob', 3]]),
      terrain: [normaliseTerrainPiece({ id: 5 })!],
      remoteMeasurements: [{ name: 'Bob', color: '#fff', meas: { type: 'circle', start: { x: 1, y: 1 }, end: { x: 2, y: 2 } } }],
    }),
  );

describe('broadcast reducers', () => {
  const rows = cases.flatMap(([what, event, payload, viewers, check]) =>
    viewers.map((viewer) => [`${event} (${what}) for ${viewer}`, event, payload, viewer, check] as const),
  );

  it.each(rows)('%s', (_title, event, payload, viewer, check) => {
    const before = start();
    // The frozen state throws on any in-place change.
    const after = applyEvent(before, event, payload, viewer);
    if (check === SAME) {
      expect(after).toBe(before);
    } else {
      expect(after).not.toBe(before);
      check(after, before);
    }
  });

  it.each([
    [{ tokenId: 2, fromMapId: 3, toMapId: '1' }, true],
    [{ tokenId: 2, fromMapId: 1, toMapId: 2 }, false],
    [{ tokenId: 2, fromMapId: 1, toMapId: null }, false],
  ])('token_map_changed %o makes the DM reload its map: %s', (payload, reload) => {
    expect(tokenArrivesOnCurrentMap(start(), payload)).toBe(reload);
    expect(tokenArrivesOnCurrentMap(initialViewState(), payload)).toBe(false);
  });

  it('covers only server events', () => {
    const serverEvents = new Set<string>(Object.values(ServerEvent));
    expect(Object.keys(VIEW_REDUCERS).filter((name) => !serverEvents.has(name))).toEqual([]);
  });
});

describe('session_joined', () => {
  const state = {
    session: { id: '4', name: 'Keep', map_id: 2 },
    tokens: [{ id: 1, is_hidden: true }, { id: 2 }, { id: 'x' }],
    walls: [{ id: 1, type: 'line', points: [0, 0, 1, 1] }],
    dmMarkers: [{ id: 1, marker_type: 'trap' }],
    spawnPoints: [{ id: 5, grid_col: 1, grid_row: 1 }],
  };

  it.each([
    ['dm', [1, 2], [1]],
    ['player', [2], []],
    ['spectator', [2], []],
  ] as const)('for the %s keeps tokens %o and markers %o', (viewer, tokenIds, markerIds) => {
    const after = applyEvent(start(), 'session_joined', { state, userColors: { Ann: '#111111' }, users: [] }, viewer);
    expect(ids(after.tokens)).toEqual(tokenIds);
    expect(ids(after.dmMarkers)).toEqual(markerIds);
  });

  it('takes the television’s camera from the snapshot, a rejoin included', () => {
    const area = { mapId: 2, x: 10, y: 20, width: 300, height: 200 };
    const first = applyEvent(start(), 'session_joined', { state: { ...state, tvCamera: { mode: 'area', area } } }, 'spectator');
    expect(first.tvCamera).toEqual({ mode: 'area', area });
    expect(applyEvent(first, 'session_joined', { state }, 'spectator').tvCamera).toEqual({ mode: 'map', area: null });
  });

  it('reads colours and overrides of players named like built-in object members', () => {
    // As the socket delivers them: parsed JSON, where such names are own keys.
    const wire = JSON.parse(
      `{"state": {"session": {"id": 1}, "playerMapOverrides": {${PROTOTYPE_NAMES.map((n, i) => `"${n}": ${i + 1}`).join(', ')}}},` +
        ` "userColors": {${PROTOTYPE_NAMES.map((n) => `"${n}": "#0000aa"`).join(', ')}}}`,
    );
    const after = applyEvent(start(), 'session_joined', wire, 'player');
    expect([...after.playerMapOverrides]).toEqual(PROTOTYPE_NAMES.map((n, i) => [n, i + 1]));
    expect([...after.userColors]).toEqual(PROTOTYPE_NAMES.map((n) => [n, '#0000aa']));
  });

  it('replaces the whole copy and keeps what the page itself owns', () => {
    const before = deepFreeze({ ...joined(), playerTokenId: 7, ambients: { 1: { filename: 'rain.mp3', volume: 0.5 } } });
    const after = applyEvent(before, 'session_joined', { state, userColors: { Ann: '#111111' } }, 'player');
    expect(after).toEqual({
      ...initialViewState(),
      session: normaliseSession({ id: 4, name: 'Keep', map_id: 2 }),
      tokens: [tok(2, { name: undefined })],
      walls: [wall(1)],
      // The snapshot's spawn points are the current map's.
      spawnPoints: [normaliseNamedSpawnPoint({ id: 5, map_id: 2, grid_col: 1, grid_row: 1 })],
      userColors: new Map([['Ann', '#111111']]),
      playerTokenId: 7,
      ambients: { 1: { filename: 'rain.mp3', volume: 0.5 } },
    });
  });
});

describe('map_changed', () => {
  const payload = {
    map: { id: 2, name: 'Cave', image_path: 'cave.png', width: '1200', height: 900 },
    tokens: [{ id: 5, map_id: 2 }, { id: 6, map_id: 2, is_hidden: true }],
    walls: [{ id: 8, type: 'line', points: [0, 0, 1, 1] }],
    terrain: [
      { id: 1, hide_until_revealed: true, is_revealed: false },
      { id: 2, hide_until_revealed: true, is_revealed: true },
      { id: 3 },
    ],
    spawnPoint: { col: 4, row: 4 },
    spawnPoints: [{ id: 9, grid_col: 1, grid_row: 1 }],
  };

  it.each([
    ['dm', [5, 6], [1, 2, 3]],
    ['player', [5], [2, 3]],
    ['spectator', [5], [2, 3]],
  ] as const)('for the %s keeps tokens %o and terrain %o', (viewer, tokenIds, terrainIds) => {
    const after = applyEvent(start(), 'map_changed', payload, viewer);
    expect(ids(after.tokens)).toEqual(tokenIds);
    expect(ids(after.terrain)).toEqual(terrainIds);
    expect(ids(after.walls)).toEqual([8]);
    expect([after.doors, after.lights, after.magicalDarkness, after.dmMarkers]).toEqual([[], [], [], []]);
    expect(after.session).toMatchObject({ map_id: 2, map_image: 'cave.png', map_name: 'Cave', map_width: 1200, map_height: 900, grid_size: 50 });
  });

  it('replaces the DM’s default spawn point and the new map’s named spawn points only', () => {
    const after = applyEvent(start(), 'map_changed', payload, 'dm');
    expect(after.spawnPoint).toEqual({ col: 4, row: 4 });
    expect(after.spawnPoints.map((x) => `${x.map_id}:${x.id}`)).toEqual(['1:1', '2:9']);
    const player = applyEvent(start(), 'map_changed', payload, 'player');
    expect([player.spawnPoint, player.spawnPoints]).toEqual([start().spawnPoint, start().spawnPoints]);
  });

  it('copies the grid size only when the map carries one', () => {
    const before = deepFreeze(joined({ session: normaliseSession({ id: 1, name: 'S', map_id: 1, grid_size: 70 }) }));
    expect(applyEvent(before, 'map_changed', payload, 'dm').session?.grid_size).toBe(70);
    const sized = { ...payload, map: { ...payload.map, grid_size: '35' } };
    expect(applyEvent(before, 'map_changed', sized, 'dm').session?.grid_size).toBe(35);
  });

  it.each(['dm', 'player', 'spectator'] as const)('with no map empties every element list for the %s', (viewer) => {
    const before = deepFreeze(joined({ terrain: [normaliseTerrainPiece({ id: 1 })!] }));
    const after = applyEvent(before, 'map_changed', { map: null }, viewer);
    expect([after.tokens, after.walls, after.doors, after.lights, after.magicalDarkness, after.terrain, after.dmMarkers]).toEqual([
      [], [], [], [], [], [], [],
    ]);
    expect(after.session).toMatchObject({ map_id: null, map_image: null, map_name: null, map_width: 1000, map_height: 800 });
  });
});
