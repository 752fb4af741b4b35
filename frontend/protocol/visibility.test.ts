import { describe, expect, it } from 'vitest';
import { ServerEvent } from './events';
import { EVENT_AUDIENCE, mayReceive, shownRecord, visibleList, visibleTo, type Participant } from './visibility';

const dm: Participant = { role: 'dm', name: 'Game Master' };
const player: Participant = { role: 'player', name: 'Ana' };
const spectator: Participant = { role: 'spectator', name: 'TV' };
const OTHERS = [player, spectator];

const throwing = {
  get is_hidden(): boolean {
    throw new Error('unreadable');
  },
};

// kind, record, whether players and spectators may hold it (the DM always may)
const records: [string, string, unknown, boolean][] = [
  ['a visible token', 'token', { id: 1, is_hidden: false }, true],
  ['a hidden token', 'token', { id: 1, is_hidden: true }, false],
  ['a token without the flag', 'token', { id: 1 }, false],
  ['a token whose flag throws', 'token', throwing, false],
  ['an ordinary piece', 'terrain', { id: 1, hide_until_revealed: false, is_revealed: false }, true],
  ['a secret piece', 'terrain', { id: 1, hide_until_revealed: true, is_revealed: false }, false],
  ['a revealed secret piece', 'terrain', { id: 1, hide_until_revealed: true, is_revealed: true }, true],
  ['a DM marker', 'marker', { id: 1, label: 'Trap' }, false],
  ['a named spawn point', 'spawnPoint', { id: 1, label: 'Gate' }, false],
  ['the default spawn point', 'defaultSpawnPoint', { col: 1, row: 2 }, false],
  ['a wall', 'wall', { id: 1 }, true],
  ['a light', 'light', { id: 1 }, true],
  ['a kind the policy does not name', 'trapdoor', { id: 1 }, false],
  ['a kind named like a member of every object', 'constructor', { id: 1 }, false],
];

describe('visibleTo', () => {
  it.each(records)('%s (%s)', (_what, kind, record, shown) => {
    for (const viewer of OTHERS) expect(visibleTo(kind, record, viewer)).toBe(shown);
    if (record !== throwing) expect(visibleTo(kind, record, dm)).toBe(true);
  });

  it.each([null, undefined, 7, 'token', [{ is_hidden: false }]])('a record that is not one (%o) is no one’s', (record) => {
    for (const viewer of [dm, player, spectator]) expect(visibleTo('token', record, viewer)).toBe(false);
  });

  it('filters a list and blanks a light’s caption for everyone but the DM', () => {
    const lights = [{ id: 1, label: 'Phylactery' }];
    expect(visibleList('light', lights, player)).toEqual([{ id: 1, label: '' }]);
    expect(visibleList('light', lights, dm)[0]).toBe(lights[0]);
    expect(shownRecord('light', lights[0], spectator)).toEqual({ id: 1, label: '' });
    const tokens = [{ id: 1, is_hidden: false }, { id: 2, is_hidden: true }];
    expect(visibleList('token', tokens, spectator).map((t) => t.id)).toEqual([1]);
  });
});

describe('mayReceive', () => {
  it('names every server event', () => {
    expect(Object.keys(EVENT_AUDIENCE).sort()).toEqual(Object.values(ServerEvent).sort());
  });

  // event, payload, subject, roles that receive it
  const cases: [string, unknown, unknown, string[]][] = [
    ['users_updated', { users: [] }, undefined, ['dm']],
    ['dm_marker_added', { marker: { id: 1 } }, undefined, ['dm']],
    ['spawn_point_set', { col: 1 }, undefined, ['dm']],
    ['whisper_received', { message: 'hi', ts: 1 }, undefined, ['player']],
    ['zone_feather_updated', { darknessId: 1, featherAmount: 3 }, undefined, ['dm', 'player']],
    ['token_added', { token: { id: 1, is_hidden: true } }, undefined, ['dm']],
    ['token_added', { token: { id: 1, is_hidden: false } }, undefined, ['dm', 'player', 'spectator']],
    ['token_moved', { tokenId: 1, gridCol: 1, gridRow: 1 }, { id: 1, is_hidden: true }, ['dm']],
    ['token_moved', { tokenId: 1, gridCol: 1, gridRow: 1 }, { id: 1, is_hidden: false }, ['dm', 'player', 'spectator']],
    // An event about a record that names none is refused, to the DM too: the sender forgot it.
    ['token_moved', { tokenId: 1, gridCol: 1, gridRow: 1 }, undefined, []],
    ['terrain_updated', { terrain: { id: 1, hide_until_revealed: true, is_revealed: false } }, undefined, ['dm']],
    ['terrain_removed', { id: 1 }, { id: 1, hide_until_revealed: true, is_revealed: false }, ['dm']],
    ['grid_size_changed', { gridSize: 50 }, undefined, ['dm', 'player', 'spectator']],
    ['no_such_event', {}, undefined, []],
    ['toString', {}, undefined, []],
  ];

  it.each(cases)('%s %o about %o goes to %o', (event, payload, subject, roles) => {
    const got = [dm, player, spectator].filter((viewer) => mayReceive(event as never, payload as never, viewer, subject));
    expect(got.map((v) => v.role)).toEqual(roles);
  });

  it('refuses when reading the payload throws', () => {
    expect(mayReceive('token_added', { get token(): unknown { throw new Error('bad'); } } as never, dm)).toBe(false);
  });
});
