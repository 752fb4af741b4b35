import { describe, expect, it } from 'vitest';
import type { Role } from '../protocol/records';
import { JOINED } from './fixtures';
import {
  currentSpawnPoints,
  currentTurnToken,
  nextTurnIndex,
  ownToken,
  stageScene,
  stageSceneSelector,
  turnOrder,
  userColour,
  visibleTokens,
} from './selectors';
import { createSessionStore } from './store';

function joined(role: Role, ...events: [string, unknown][]) {
  const store = createSessionStore(role);
  store.apply('session_joined', JOINED);
  for (const [event, payload] of events) store.apply(event, payload);
  return store.get();
}

const ids = (list: readonly { id: number }[] | undefined) => list?.map((x) => x.id);

describe('selectors', () => {
  // name, role, events after the join, reading, expected
  const cases: [string, Role, [string, unknown][], (s: ReturnType<typeof joined>) => unknown, unknown][] = [
    ['the DM sees hidden tokens of the current map', 'dm', [], (s) => ids(visibleTokens(s, 'dm')), [1, 2, 3]],
    ['players see neither hidden tokens nor other maps', 'player', [], (s) => ids(visibleTokens(s, 'player')), [1, 3]],
    ['no own token before the server names it', 'player', [], (s) => ownToken(s), undefined],
    ['the own token once named', 'player', [['player_token_ready', { tokenId: 1 }]], (s) => ownToken(s)?.name, 'Aria'],
    ['turn order: initiative high to low, hidden ones skipped', 'dm', [], (s) => ids(turnOrder(s)), [3, 1]],
    ['turn 0 is the goblin', 'dm', [], (s) => currentTurnToken(s)?.id, 3],
    ['turn 7 of two combatants is the second', 'dm', [['combat_turn_changed', { currentTurn: 7 }]], (s) => currentTurnToken(s)?.id, 1],
    ['nobody has the turn out of combat', 'dm', [['combat_changed', { active: false, currentTurn: 0, tokenIds: [] }]], (s) => currentTurnToken(s), undefined],
    ['advancing from the last turn wraps', 'dm', [['combat_turn_changed', { currentTurn: 1 }]], (s) => nextTurnIndex(s), 0],
    ['advancing with nobody in combat sends 0', 'dm', [['combat_changed', { active: false, currentTurn: 4, tokenIds: [] }]], (s) => nextTurnIndex(s), 0],
    ["the current map's spawn points only", 'dm', [], (s) => ids(currentSpawnPoints(s)), [10]],
    ['a colour the DM gave', 'player', [], (s) => userColour(s, 'Aria', '#60a5fa'), '#ff8800'],
    ['the fallback colour', 'player', [], (s) => userColour(s, 'Bram', '#60a5fa'), '#60a5fa'],
  ];
  it.each(cases)('%s', (_name, role, events, read, want) => {
    expect(read(joined(role, ...events))).toEqual(want);
  });

  it('keep their answer while the records are the same objects', () => {
    const state = joined('dm');
    expect(visibleTokens(state, 'dm')).toBe(visibleTokens({ ...state }, 'dm'));
    expect(turnOrder(state)).toBe(turnOrder({ ...state, users: [] }));
    expect(currentSpawnPoints(state)).toBe(currentSpawnPoints({ ...state }));
  });
});

describe('the stage scene', () => {
  // role, reading, expected
  const cases: [Role, (s: ReturnType<typeof stageScene>) => unknown, unknown][] = [
    ['dm', (s) => s.fogOfWar, false],
    ['player', (s) => s.fogOfWar, true],
    ['spectator', (s) => s.fogOfWar, true],
    ['dm', (s) => [ids(s.dmMarkers), ids(s.spawnPoints), s.spawnPoint], [[9], [10], { col: 1, row: 2, radius: 1 }]],
    ['player', (s) => [s.dmMarkers, s.spawnPoints, s.spawnPoint], [[], [], null]],
    ['spectator', (s) => ids(s.tokens), [1, 3]],
    ['dm', (s) => [s.mapUrl, s.mapWidth, s.gridSize, s.currentCombatTokenId], ['/uploads/maps/keep.png', 1000, 50, 3]],
  ];
  it.each(cases)('for the %s', (role, read, want) => {
    expect(read(stageScene(joined(role), role))).toEqual(want);
  });

  it('is the same object after events that change nothing it shows', () => {
    const store = createSessionStore('player');
    store.apply('session_joined', JOINED);
    const select = stageSceneSelector('player');
    const first = select(store.get());
    store.apply('users_updated', { users: [] });
    store.apply('session_ambients_changed', { 1: { filename: 'rain.ogg', volume: 0.5 } });
    expect(select(store.get())).toBe(first);
    store.apply('token_moved', { tokenId: 3, gridCol: 1, gridRow: 1 });
    expect(select(store.get())).not.toBe(first);
  });
});
