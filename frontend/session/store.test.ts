import { describe, expect, it } from 'vitest';
import type { SessionViewState } from '../map/model/reducers';
import type { Role } from '../protocol/records';
import { capabilitiesOf } from './capabilities';
import { createCommands } from './commands';
import { JOINED } from './fixtures';
import { createSessionStore } from './store';

const token = (s: SessionViewState, id: number) => s.tokens.find((t) => t.id === id);
const at = (s: SessionViewState, id: number) => {
  const t = token(s, id);
  return t && [t.grid_col, t.grid_row];
};

type Step = [event: string, payload: unknown];
// role, events after the join, what the state then shows
const cases: [string, Role, Step[], (s: SessionViewState) => unknown, unknown][] = [
  ['the join replaces the copy', 'dm', [], (s) => [s.session?.id, s.tokens.length], [7, 4]],
  ['players never hold hidden tokens', 'player', [], (s) => s.tokens.map((t) => t.id), [1, 3, 4]],
  ['a move sets the cell', 'spectator', [['token_moved', { tokenId: 3, gridCol: 9, gridRow: 2 }]], (s) => at(s, 3), [9, 2]],
  ['a move of an unknown token changes nothing', 'dm', [['token_moved', { tokenId: 99, gridCol: 1, gridRow: 1 }]], (s) => at(s, 3), [8, 1]],
  ['a revealed token arrives for players', 'player', [['token_added', { token: { id: 2, name: 'Ogre', map_id: 1 } }]], (s) => s.tokens.map((t) => t.id), [1, 3, 4, 2]],
  ['hiding drops the token for players', 'player', [['token_visibility_changed', { tokenId: 3, isHidden: true }]], (s) => token(s, 3), undefined],
  ['hiding keeps it for the DM', 'dm', [['token_visibility_changed', { tokenId: 3, isHidden: true }]], (s) => token(s, 3)?.is_hidden, true],
  ['markers never reach players', 'player', [['dm_marker_added', { marker: { id: 20, marker_type: 'note', grid_col: 0, grid_row: 0 } }]], (s) => s.dmMarkers, []],
  ['fog switched off', 'player', [['fow_changed', { enabled: false }]], (s) => s.session?.fow_enabled, false],
  ['a rejoin after a reconnect shows what was missed', 'player', [['token_moved', { tokenId: 1, gridCol: 0, gridRow: 0 }], ['session_joined', JOINED]], (s) => at(s, 1), [2, 3]],
  ['the own token survives a rejoin', 'player', [['player_token_ready', { tokenId: 1 }], ['session_joined', JOINED]], (s) => s.playerTokenId, 1],
  ['a one-shot event leaves the state', 'dm', [['dice_rolled', { userName: 'Aria', dice: 'd20', count: 1, modifier: 0, total: 4, rolls: [4] }]], (s) => s, 'same'],
];

describe('the session store', () => {
  it.each(cases)('%s (%s)', (_name, role, steps, read, want) => {
    const store = createSessionStore(role);
    store.apply('session_joined', JOINED);
    const joined = store.get();
    for (const [event, payload] of steps) store.apply(event, payload);
    if (want === 'same') expect(store.get()).toBe(joined);
    else expect(read(store.get())).toEqual(want);
  });

  it('tells subscribers only about changes', () => {
    const store = createSessionStore('dm');
    let calls = 0;
    store.subscribe(() => calls++);
    store.apply('session_joined', JOINED);
    store.apply('token_moved', { tokenId: 99, gridCol: 1, gridRow: 1 });
    store.apply('play_sound', { filename: 'a.ogg' });
    expect(calls).toBe(1);
  });
});

describe('local-first changes', () => {
  function session(role: Role) {
    const store = createSessionStore(role);
    store.apply('session_joined', JOINED);
    if (role === 'player') store.apply('player_token_ready', { tokenId: 1 });
    const sent: unknown[] = [];
    const commands = createCommands({ store, capabilities: capabilitiesOf(role), send: (event, ...p) => sent.push([event, ...p]), name: 'Aria' });
    return { store, commands, sent };
  }

  // request, payload, reading; the value before, at once, and after the server refused it
  const table: [Role, string, Record<string, unknown>, (s: SessionViewState) => unknown, unknown, unknown][] = [
    ['player', 'move_token', { tokenId: 1, gridCol: 6, gridRow: 7 }, (s) => at(s, 1), [2, 3], [6, 7]],
    ['dm', 'change_grid_size', { sessionId: 7, gridSize: 70 }, (s) => s.session?.grid_size, 50, 70],
    ['dm', 'set_ambient_light', { sessionId: 7, ambientLight: 'dark' }, (s) => s.session?.ambient_light, 'bright', 'dark'],
    ['dm', 'set_user_color', { name: 'Aria', color: '#00ff00' }, (s) => s.userColors.get('Aria'), '#ff8800', '#00ff00'],
    ['dm', 'update_token_nickname', { tokenId: 3, nickname: 'Snik' }, (s) => token(s, 3)?.nickname, null, 'Snik'],
    ['dm', 'update_token_conditions', { tokenId: 3, conditions: ['prone'] }, (s) => token(s, 3)?.conditions, [], ['prone']],
    ['dm', 'update_token_temp_hp', { tokenId: 3, tempHp: 5 }, (s) => token(s, 3)?.temp_hp, 0, 5],
    ['dm', 'update_zone_feather', { darknessId: 6, featherAmount: 30 }, (s) => s.magicalDarkness[0]?.feather_amount, 4, 30],
    ['dm', 'move_terrain', { id: 8, gridCol: 5, gridRow: 6 }, (s) => [s.terrain[0]?.grid_col, s.terrain[0]?.grid_row], [1, 1], [5, 6]],
    ['dm', 'resize_terrain', { id: 8, rotation: 450 }, (s) => s.terrain[0]?.rotation, 0, 90],
    ['dm', 'set_spawn_point', { mapId: 1, radius: 4 }, (s) => s.spawnPoint.radius, 1, 4],
    [
      'dm',
      'update_spawn_point',
      { id: 10, gridCol: 4, gridRow: 3 },
      (s) => s.spawnPoints.find((sp) => sp.id === 10)?.shape_points.map((p) => p.col),
      [2, 4, 3],
      [3, 5, 4],
    ],
  ];

  it.each(table)('%s %s: at once, and undone when refused', (role, event, payload, read, before, now) => {
    const { store, commands, sent } = session(role);
    expect(read(store.get())).toEqual(before);
    expect(commands.request(event as 'move_token', payload as never)).toBe(true);
    expect(sent).toEqual([[event, payload]]);
    expect(read(store.get())).toEqual(now);
    commands.failed({ event, message: 'Not allowed' });
    expect(read(store.get())).toEqual(before);
  });

  it('a confirmed change is not undone by a later refusal of another', () => {
    const { store, commands } = session('player');
    commands.request('move_token', { tokenId: 1, gridCol: 6, gridRow: 7 });
    commands.received('token_moved', { tokenId: 1, gridCol: 6, gridRow: 7 });
    store.apply('token_moved', { tokenId: 1, gridCol: 6, gridRow: 7 });
    commands.failed({ event: 'move_token', message: 'Not allowed' });
    expect(at(store.get(), 1)).toEqual([6, 7]);
  });

  it('of two moves the refused one is the older; the newer stays', () => {
    const { store, commands } = session('dm');
    commands.request('move_token', { tokenId: 3, gridCol: 1, gridRow: 1 });
    commands.request('move_token', { tokenId: 1, gridCol: 9, gridRow: 9 });
    commands.failed({ event: 'move_token', message: 'Not allowed' });
    expect(at(store.get(), 3)).toEqual([8, 1]);
    expect(at(store.get(), 1)).toEqual([9, 9]);
  });

  it("a player's request the DM applies at once waits for the broadcast in the player console", () => {
    const { store, commands, sent } = session('player');
    const before = store.get();
    commands.request('update_token_temp_hp', { tokenId: 1, tempHp: 5 });
    expect(sent).toHaveLength(1);
    expect(store.get()).toBe(before);
  });

  it('a full state ends what is pending: a later refusal undoes nothing', () => {
    const { store, commands } = session('dm');
    commands.request('change_grid_size', { sessionId: 7, gridSize: 70 });
    const rejoined = { ...JOINED, state: { ...JOINED.state, session: { ...JOINED.state.session, grid_size: 60 } } };
    store.apply('session_joined', rejoined);
    commands.received('session_joined', rejoined);
    commands.failed({ event: 'change_grid_size', message: 'Not allowed' });
    expect(store.get().session?.grid_size).toBe(60);
  });
});
