import { describe, expect, it, vi } from 'vitest';
import type { SessionViewState } from '../../map/model/reducers';
import type { LightRecord, SpellTemplateRecord } from '../../map/model/records';
import type { StageIntent } from '../../map/tools/intents';
import { capabilitiesOf, createCommands, createSessionStore, type Send } from '../../session';
import { JOINED } from '../../session/fixtures';
import { createStore } from '../../shared/store';
import { createDmGlobal, installDmGlobal, type DmSnapshot } from './dm-global';
import { circlePointsForFeet, lightDraft, lightUpdate, radiusFeet } from './editor-logic';
import { NEW_LIGHT_COLOUR, viewIntent, withConsoleDefaults } from './intents';
import { createDmResources, type DmHttp } from './resources';
import { reconnectText } from './screens';
import { whisperToastTitle } from './WhisperForm';
import { dmUiReducer, INITIAL_UI, pruneSelections, type DmUiAction, type DmUiState } from './ui-state';

const joinedStore = () => {
  const store = createSessionStore('dm');
  store.apply('session_joined', JOINED);
  return store;
};

const run = (actions: DmUiAction[], from: DmUiState = INITIAL_UI) => actions.reduce(dmUiReducer, from);

describe('the console view state', () => {
  // actions from the start, the fields read, what they hold
  const cases: [string, DmUiAction[], (s: DmUiState) => unknown, unknown][] = [
    ['the panel starts open on Map, 320 px wide', [], (s) => [s.panelOpen, s.tab, s.panelWidth, s.tool], [true, 'map', 320, 'pan']],
    [
      'dice then sounds: only sounds is open',
      [
        { type: 'togglePopover', popover: 'dice' },
        { type: 'togglePopover', popover: 'sounds' },
      ],
      (s) => s.popover,
      'sounds',
    ],
    [
      'the same button closes its popover',
      [
        { type: 'togglePopover', popover: 'dice' },
        { type: 'togglePopover', popover: 'dice' },
      ],
      (s) => s.popover,
      null,
    ],
    [
      'whisper closes the other two',
      [
        { type: 'togglePopover', popover: 'sounds' },
        { type: 'togglePopover', popover: 'whisper' },
      ],
      (s) => s.popover,
      'whisper',
    ],
    ['the panel is never narrower than 260', [{ type: 'resizePanel', width: 100 }], (s) => s.panelWidth, 260],
    ['nor wider than 600', [{ type: 'resizePanel', width: 2000 }], (s) => s.panelWidth, 600],
    [
      'placing a creature closes the panel and turns it to Tokens',
      [{ type: 'place', placement: { kind: 'creature', creatureId: 4, name: 'Goblin' } }],
      (s) => [s.panelOpen, s.tab],
      [false, 'tokens'],
    ],
    [
      'the placed creature opens the panel again on Tokens',
      [{ type: 'place', placement: { kind: 'creature', creatureId: 4, name: 'Goblin' } }, { type: 'placed' }],
      (s) => [s.placement, s.panelOpen, s.tab],
      [null, true, 'tokens'],
    ],
    [
      'a marker placed leaves the panel closed and the tab as it was',
      [{ type: 'tab', tab: 'markers' }, { type: 'place', placement: { kind: 'marker', markerType: 'trap' } }, { type: 'placed' }],
      (s) => [s.placement, s.panelOpen, s.tab],
      [null, false, 'markers'],
    ],
    [
      'a marker type chosen after a creature takes its place',
      [
        { type: 'place', placement: { kind: 'creature', creatureId: 4, name: 'Goblin' } },
        { type: 'place', placement: { kind: 'marker', markerType: 'trap' } },
      ],
      (s) => s.placement,
      { kind: 'marker', markerType: 'trap' },
    ],
  ];
  it.each(cases)('%s', (_name, actions, read, want) => {
    expect(read(run(actions))).toEqual(want);
  });

  it('a light in the editor is a copy: the session record is not touched by edits', () => {
    const light = { id: 3, x: 0, y: 0, bright_radius: 10 } as LightRecord;
    const state = run([{ type: 'editLight', light }]);
    expect(state.editingLight).toEqual(light);
    expect(state.editingLight).not.toBe(light);
  });
});

describe('selections end with their record', () => {
  const selected: DmUiState = {
    ...INITIAL_UI,
    selectedTokenId: 3,
    selectedTemplateId: 40,
    selectedTerrainId: 8,
    editingMarker: { id: 9, marker_type: 'trap', label: '', note: '', grid_col: 4, grid_row: 4 },
  };
  const template = { id: 40, type: 'circle', points: [100, 100, 50], color: '#a855f7', label: '' };
  // events after the join, the selection read, what it then holds
  const cases: [string, [string, unknown][], (s: DmUiState) => unknown, unknown][] = [
    ['the selected token removed', [['token_removed', { tokenId: 3 }]], (s) => s.selectedTokenId, null],
    ['another token removed', [['token_removed', { tokenId: 1 }]], (s) => s.selectedTokenId, 3],
    [
      'the selected token sent to another map',
      [['token_map_changed', { tokenId: 3, fromMapId: 1, toMapId: 2 }]],
      (s) => s.selectedTokenId,
      null,
    ],
    ['the selected template deleted', [['template_deleted', { id: 40 }]], (s) => s.selectedTemplateId, null],
    [
      'another map shown: the terrain selection ends',
      [['map_changed', { map: { id: 2, name: 'Cellar', image_path: 'c.png' } }]],
      (s) => s.selectedTerrainId,
      null,
    ],
    ['the edited marker removed elsewhere', [['dm_marker_removed', { markerId: 9 }]], (s) => s.editingMarker, null],
    ['a token moving ends nothing', [['token_moved', { tokenId: 3, gridCol: 1, gridRow: 1 }]], (s) => s, selected],
  ];
  it.each(cases)('%s', (_name, events, read, want) => {
    const store = joinedStore();
    store.apply('template_placed', template);
    for (const [event, payload] of events) store.apply(event, payload);
    const pruned = pruneSelections(selected, store.get());
    if (want === selected) expect(pruned).toBe(selected);
    else expect(read(pruned)).toEqual(want);
  });
});

describe('the stage intents the console answers itself', () => {
  const state = () => joinedStore().get();
  it('a click while placing a marker adds it with the type label and an empty note, and ends placing', () => {
    const ui = run([{ type: 'place', placement: { kind: 'marker', markerType: 'secret_door' } }]);
    const answer = viewIntent({ type: 'placeToken', col: 4, row: 7 }, ui, state());
    expect(answer?.request).toEqual({
      event: 'add_dm_marker',
      payload: { markerType: 'secret_door', label: 'Secret Door', note: '', gridCol: 4, gridRow: 7 },
    });
    expect(run(answer!.actions, ui).placement).toBeNull();
  });

  it('a click while placing a creature adds its token on the current map', () => {
    const ui = run([{ type: 'place', placement: { kind: 'creature', creatureId: 12, name: 'Goblin' } }]);
    const answer = viewIntent({ type: 'placeToken', col: 2, row: 3 }, ui, state());
    expect(answer?.request).toEqual({ event: 'add_token', payload: { sessionId: 7, mapId: 1, creatureId: 12, gridCol: 2, gridRow: 3 } });
  });

  it('a drawn named-spawn polygon waits for its name instead of being sent; cancelling drops it', () => {
    const points = [
      { col: 0, row: 0 },
      { col: 4, row: 0 },
      { col: 4, row: 2 },
    ];
    const answer = viewIntent({ type: 'addNamedSpawn', points }, INITIAL_UI, state());
    expect(answer).toEqual({ actions: [{ type: 'pendingSpawn', points }] });
    const waiting = run(answer!.actions);
    expect(waiting.pendingSpawn).toEqual(points);
    expect(run([{ type: 'pendingSpawn', points: null }], waiting).pendingSpawn).toBeNull();
  });

  it('a terrain piece placed from the library ends placing and still goes to the commands', () => {
    const piece = { id: 4, name: 'Rock', lib_image_path: 'terrain/rock.png', default_w: 2, default_h: 3, hide_until_revealed: false };
    const ui = run([{ type: 'place', placement: { kind: 'terrain', piece } }]);
    const answer = viewIntent({ type: 'placeTerrain', piece, col: 1, row: 2 }, ui, state());
    expect(answer?.forward).toBe(true);
    expect(run(answer!.actions, ui).placement).toBeNull();
  });

  it('a stray place click with nothing chosen sends nothing', () => {
    expect(viewIntent({ type: 'placeToken', col: 2, row: 3 }, INITIAL_UI, state())).toEqual({ actions: [] });
  });

  it.each<[StageIntent, DmUiAction]>([
    [
      { type: 'selectToken', tokenId: 3 },
      { type: 'selectToken', tokenId: 3 },
    ],
    [
      { type: 'selectTemplate', templateId: 5 },
      { type: 'selectTemplate', templateId: 5 },
    ],
    [
      { type: 'tokenMenu', tokenId: 3, clientX: 10, clientY: 20 },
      { type: 'tokenMenu', menu: { id: 3, x: 10, y: 20 } },
    ],
  ])('%o is the console’s own', (intent, action) => {
    expect(viewIntent(intent, INITIAL_UI, state())).toEqual({ actions: [action] });
  });

  it('requests go to the commands, a new light in warm torchlight unless a colour was chosen', () => {
    const sent: unknown[][] = [];
    const store = joinedStore();
    const commands = createCommands({ store, capabilities: capabilitiesOf('dm'), send: ((...args: unknown[]) => sent.push(args)) as Send });
    const light = { x: 10, y: 20, brightRadius: 60, dimRadius: 120, direction: 0, spreadAngle: 60 };
    expect(viewIntent({ type: 'addLight', light }, INITIAL_UI, store.get())).toBeUndefined();
    commands.intent(withConsoleDefaults({ type: 'addLight', light }));
    commands.intent(withConsoleDefaults({ type: 'addLight', light: { ...light, color: '#22d3ee' } }));
    expect(sent).toEqual([
      ['add_light', { mapId: 1, x: 10, y: 20, brightRadius: 60, dimRadius: 120, direction: 0, color: NEW_LIGHT_COLOUR, spreadAngle: 60 }],
      ['add_light', { mapId: 1, x: 10, y: 20, brightRadius: 60, dimRadius: 120, direction: 0, color: '#22d3ee', spreadAngle: 60 }],
    ]);
  });
});

describe('the editors’ arithmetic', () => {
  it('a light without its optional values shows the defaults and Save sends them', () => {
    const light = {
      id: 4,
      x: 0,
      y: 0,
      bright_radius: 30,
      dim_radius: null,
      color: '',
      direction: 0,
      spread_angle: 360,
      flicker: false,
      label: '',
    } as LightRecord;
    const draft = lightDraft(light);
    expect(draft).toEqual({
      label: '',
      brightRadius: 30,
      dimRadius: 120,
      direction: 0,
      spreadAngle: 360,
      color: '#fbbf24',
      flicker: false,
    });
    expect(lightUpdate(4, { ...draft, direction: -90 })).toEqual({
      lightId: 4,
      brightRadius: 30,
      dimRadius: 120,
      color: '#fbbf24',
      label: '',
      direction: -90,
      spreadAngle: 360,
      flicker: false,
    });
  });

  const circle = { id: 1, type: 'circle', points: [200, 300, 100], color: '', label: '' } as SpellTemplateRecord;
  it('a 100 px circle on a 50 px grid is 10 ft', () => {
    expect(radiusFeet(circle, 50)).toBe(10);
  });
  it.each([
    ['20', [200, 300, 200]],
    ['0.5', [200, 300, 10]],
    ['-3', [200, 300, 10]],
    ['wide', [200, 300, 10]],
    ['', [200, 300, 10]],
  ])('typing %j feet keeps the centre and gives %j', (typed, points) => {
    expect(circlePointsForFeet(circle, typed, 50)).toEqual(points);
  });
});

describe('the connection texts', () => {
  it.each([
    [0, null],
    [3, 'Reconnecting (attempt 3)…'],
    [-1, 'Reconnect failed — pull-to-refresh to retry'],
  ])('attempt %d reads %j', (attempt, text) => {
    expect(reconnectText(attempt)).toBe(text);
  });
});

describe('the whisper toast', () => {
  it.each([
    [1, 'Whisper → Bo'],
    [true, 'Whisper → Bo'],
    [0, 'Whisper queued — Bo offline'],
    [false, 'Whisper queued — Bo offline'],
  ])('delivered %j reads %j', (delivered, title) => {
    expect(whisperToastTitle('Bo', delivered)).toBe(title);
  });
});

describe('window.__wyrmhold.dm', () => {
  const setup = () => {
    const store = joinedStore();
    const maps = createStore<
      readonly { id: number; name: string; image_path: string; width: number; height: number; grid_size: number; floor_label: string }[]
    >([{ id: 1, name: 'Keep', image_path: 'k.png', width: 10, height: 10, grid_size: 50, floor_label: '' }]);
    const setPanelTab = vi.fn();
    const dm = createDmGlobal({ maps, session: store, setPanelTab });
    return { store, maps, dm, setPanelTab };
  };

  it('get() hands out copies: changing them changes nothing in the console', () => {
    const { dm, store } = setup();
    const snapshot = dm.get();
    snapshot.maps[0]!.name = 'Changed';
    snapshot.session!.name = 'Changed';
    snapshot.users[0]!.name = 'Changed';
    expect(dm.get().maps[0]!.name).toBe('Keep');
    expect(store.get().session?.name).toBe('Keep');
    expect(store.get().users[0]?.name).toBe('Aria');
  });

  it('listeners hear changes of maps, users, session and spawn map, not token moves; a throwing one is ignored', () => {
    const { dm, store, maps } = setup();
    const heard: DmSnapshot[] = [];
    dm.subscribe(() => {
      throw new Error('broken script');
    });
    const stop = dm.subscribe((s) => heard.push(s));
    store.apply('token_moved', { tokenId: 1, gridCol: 9, gridRow: 9 });
    expect(heard).toHaveLength(0);
    store.apply('users_updated', {
      users: [
        { name: 'Aria', role: 'player' },
        { name: 'Bo', role: 'player' },
      ],
    });
    store.apply('spawn_map_changed', { spawnMapId: 2 });
    maps.set([]);
    expect(heard.map((s) => [s.users.length, s.spawnMapId, s.maps.length])).toEqual([
      [2, null, 1],
      [2, 2, 1],
      [2, 2, 0],
    ]);
    stop();
    store.apply('spawn_map_changed', { spawnMapId: null });
    expect(heard).toHaveLength(3);
  });

  it('is put on the window object, created if absent, and taken off again', () => {
    const { dm, setPanelTab } = setup();
    const host: { __wyrmhold?: Record<string, unknown> } = {};
    const remove = installDmGlobal(host, dm);
    (host.__wyrmhold?.dm as typeof dm).setPanelTab('session');
    expect(setPanelTab).toHaveBeenCalledWith('session');
    remove();
    expect(host.__wyrmhold).toEqual({});
  });
});

describe('what the console loads beside its copy', () => {
  const ok = <T>(data: T) => Promise.resolve({ ok: true as const, status: 200, data });
  function http(overrides: Partial<DmHttp> = {}) {
    const calls: string[] = [];
    const base: DmHttp = {
      listMaps: (id) => (
        calls.push(`maps ${id}`),
        ok([{ id: 1, name: 'Keep', image_path: 'k.png', width: 1, height: 1, grid_size: 50, floor_label: '' }])
      ),
      listTerrainLibrary: () => (calls.push('terrain'), ok([])),
      getSpawnPoints: (id) => (
        calls.push(`spawns ${id}`),
        ok([
          { id: 10, map_id: 1, label: 'Loaded twin' },
          { id: 12, map_id: 3, label: 'Tower' },
        ])
      ),
      getMapState: (mapId, id) => (calls.push(`state ${mapId} ${id}`), ok({ tokens: [{ id: 4, name: 'Bat', map_id: 1 }] } as never)),
      getServerVersion: () => ok({ version: '1.2.3', mdnsName: 'table', mdnsHost: 'table.local' }),
    };
    return { calls, http: { ...base, ...overrides } };
  }

  function console_(overrides?: Partial<DmHttp>) {
    const store = createSessionStore('dm');
    const sent: unknown[][] = [];
    const commands = createCommands({ store, capabilities: capabilitiesOf('dm'), send: ((...args: unknown[]) => sent.push(args)) as Send });
    const { calls, http: h } = http(overrides);
    const resources = createDmResources({ store, commands }, h);
    const receive = (event: string, payload: unknown) => {
      store.apply(event, payload);
      commands.received(event, payload);
      resources.onEvent(event, payload);
    };
    return { store, sent, calls, resources, receive };
  }
  const settle = () => new Promise((r) => setTimeout(r, 0));

  it('a join lists the maps, the terrain library and every map’s spawn points, and shows players the DM’s map', async () => {
    const c = console_();
    c.receive('session_joined', JOINED);
    await settle();
    expect(c.calls).toEqual(['maps 7', 'terrain', 'spawns 7']);
    expect(c.resources.maps.get().map((m) => m.name)).toEqual(['Keep']);
    expect(c.resources.version.get()?.version).toBe('1.2.3');
    // The maps the copy already holds keep their points; a map it had none for gets the loaded ones.
    expect(c.store.get().spawnPoints.map((sp: SessionViewState['spawnPoints'][number]) => [sp.id, sp.label])).toEqual([
      [10, 'Gate'],
      [11, 'Cellar'],
      [12, 'Tower'],
    ]);
    expect(c.sent).toEqual([['set_player_active_map_id', { mapId: 1 }]]);
  });

  it('a token arriving on the current map reloads its tokens; one leaving is removed without a request', async () => {
    const c = console_();
    c.receive('session_joined', JOINED);
    await settle();
    c.calls.length = 0;
    c.receive('token_map_changed', { tokenId: 3, fromMapId: 1, toMapId: 2 });
    expect(c.store.get().tokens.some((t) => t.id === 3)).toBe(false);
    c.receive('token_map_changed', { tokenId: 4, fromMapId: 2, toMapId: 1 });
    await settle();
    expect(c.calls).toEqual(['state 1 7']);
    expect(c.store.get().tokens.map((t) => t.id)).toEqual([4]);
  });

  it('failed loads keep what the console had', async () => {
    const failed = () => Promise.resolve({ ok: false as const, kind: 'network' as const, status: 0, error: 'offline' });
    const c = console_({ listMaps: failed, getSpawnPoints: failed, getServerVersion: failed });
    c.receive('session_joined', JOINED);
    await settle();
    expect(c.resources.maps.get()).toEqual([]);
    expect(c.resources.version.get()).toBeNull();
    expect(c.store.get().spawnPoints.map((sp) => sp.id)).toEqual([10, 11]);
  });

  it('a session without a map announces none', async () => {
    const c = console_();
    c.receive('session_joined', { ...JOINED, state: { ...JOINED.state, session: { ...JOINED.state.session, map_id: null } } });
    c.receive('map_changed', {});
    expect(c.sent).toEqual([]);
  });
});
