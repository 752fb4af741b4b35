import { describe, expect, it } from 'vitest';
import type { StageIntent } from '../map/tools/intents';
import { normaliseTerrainLibraryPiece } from '../map/model/records';
import { mapPx } from '../map/geometry/units';
import type { Role } from '../protocol/records';
import { parseClientEvent } from '../protocol/schemas';
import { capabilitiesOf } from './capabilities';
import { createCommands } from './commands';
import { JOINED } from './fixtures';
import { createSessionStore } from './store';

function session(role: Role) {
  const store = createSessionStore(role);
  store.apply('session_joined', JOINED);
  if (role === 'player') store.apply('player_token_ready', { tokenId: 1 });
  const sent: [string, unknown][] = [];
  const commands = createCommands({ store, capabilities: capabilitiesOf(role), send: (event, ...p) => sent.push([event, p[0]]), name: 'Aria' });
  return { store, commands, sent };
}

const rock = normaliseTerrainLibraryPiece({ id: 4, name: 'Rock', lib_image_path: 'terrain/rock.png', default_w: 2, default_h: 3 })!;
const ruler = { type: 'ruler', start: { x: 0, y: 0 }, end: { x: 150, y: 0 } } as const;

describe('commands', () => {
  // role, intent, the exact request
  const table: [Role, StageIntent, string, unknown][] = [
    ['player', { type: 'moveToken', tokenId: 1, col: 4.5, row: 6 }, 'move_token', { tokenId: 1, gridCol: 4.5, gridRow: 6 }],
    ['dm', { type: 'moveToken', tokenId: 2, col: 1, row: 1 }, 'move_token', { tokenId: 2, gridCol: 1, gridRow: 1 }],
    ['player', { type: 'toggleDoor', doorId: 5 }, 'toggle_door', { doorId: 5 }],
    ['dm', { type: 'flipDoor', doorId: 5 }, 'flip_door_dir', { doorId: 5 }],
    ['dm', { type: 'addWall', wall: { type: 'line', points: [0, 0, 50, 0] } }, 'add_wall', { mapId: 1, type: 'line', points: [0, 0, 50, 0] }],
    ['dm', { type: 'deleteWall', wallId: 1 }, 'delete_wall', { wallId: 1 }],
    ['dm', { type: 'addDoor', door: { style: 'heavy', points: [0, 0, 50, 0] } }, 'add_door', { mapId: 1, style: 'heavy', points: [0, 0, 50, 0] }],
    ['dm', { type: 'deleteDoor', doorId: 5 }, 'delete_door', { doorId: 5 }],
    [
      'dm',
      { type: 'addLight', light: { x: 10, y: 20, brightRadius: 30, dimRadius: 60, direction: 90, spreadAngle: 60 } },
      'add_light',
      { mapId: 1, x: 10, y: 20, brightRadius: 30, dimRadius: 60, direction: 90, spreadAngle: 60 },
    ],
    ['dm', { type: 'deleteLight', lightId: 3 }, 'delete_light', { lightId: 3 }],
    [
      'dm',
      { type: 'addZone', zone: { x: 5, y: 6, radius: 40, zoneType: 'heavy-fog' } },
      'add_magical_darkness',
      { sessionId: 7, mapId: 1, x: 5, y: 6, radius: 40, zoneType: 'heavy-fog' },
    ],
    ['dm', { type: 'deleteZone', zoneId: 6 }, 'delete_magical_darkness', { darknessId: 6 }],
    ['dm', { type: 'setZoneFeather', zoneId: 6, value: 12.4 }, 'update_zone_feather', { darknessId: 6, featherAmount: 12 }],
    ['dm', { type: 'setSpawnPoint', col: 3, row: 4 }, 'set_spawn_point', { mapId: 1, col: 3, row: 4 }],
    [
      'dm',
      { type: 'addNamedSpawn', points: [{ col: 0, row: 0 }, { col: 2, row: 0 }, { col: 1, row: 3 }] },
      'add_spawn_point',
      { mapId: 1, label: '', gridCol: 1, gridRow: 1, shapePoints: [{ col: 0, row: 0 }, { col: 2, row: 0 }, { col: 1, row: 3 }] },
    ],
    ['dm', { type: 'moveNamedSpawn', spawnId: 10, col: 5, row: 5 }, 'update_spawn_point', { id: 10, gridCol: 5, gridRow: 5 }],
    ['dm', { type: 'placeTemplate', template: { type: 'circle', points: [1, 2, 30] } }, 'place_template', { type: 'circle', points: [1, 2, 30] }],
    ['dm', { type: 'updateTemplate', template: { id: 2, points: [1, 2, 40] } }, 'update_template', { id: 2, points: [1, 2, 40] }],
    ['dm', { type: 'deleteTemplate', templateId: 2 }, 'delete_template', { id: 2 }],
    ['dm', { type: 'measure', measurement: ruler }, 'measure_update', { meas: ruler, color: '#ffd700' }],
    ['player', { type: 'measure', measurement: ruler }, 'measure_update', { meas: ruler, color: '#ff8800' }],
    ['player', { type: 'measure', measurement: null }, 'measure_update', { meas: null, color: '#ff8800' }],
    ['dm', { type: 'placeTerrain', piece: rock, col: 3, row: 2 }, 'place_terrain', { libraryId: 4, gridCol: 3, gridRow: 2, width: 2, height: 3 }],
    ['dm', { type: 'moveTerrain', pieceId: 8, col: 3, row: 2, live: false }, 'move_terrain', { id: 8, gridCol: 3, gridRow: 2 }],
    ['dm', { type: 'resizeTerrain', pieceId: 8, change: { rotation: 45 }, live: false }, 'resize_terrain', { id: 8, rotation: 45 }],
    ['dm', { type: 'resizeTerrain', pieceId: 8, change: { width: 1, height: 0.5 }, live: false }, 'resize_terrain', { id: 8, width: 1, height: 0.5 }],
  ];

  it.each(table)('%s %o → %s', (role, intent, event, payload) => {
    const { commands, sent } = session(role);
    expect(commands.intent(intent)).toBe(true);
    expect(sent).toEqual([[event, payload]]);
    // What goes out is what the server accepts.
    expect(parseClientEvent(event, payload)).toMatchObject({ ok: true });
  });

  // role, intent: refused, nothing sent
  const refused: [string, Role, StageIntent][] = [
    ['a spectator moves nothing', 'spectator', { type: 'moveToken', tokenId: 1, col: 1, row: 1 }],
    ['a spectator measures nothing', 'spectator', { type: 'measure', measurement: null }],
    ["a player moves only the own token", 'player', { type: 'moveToken', tokenId: 3, col: 1, row: 1 }],
    ['a player draws no walls', 'player', { type: 'addWall', wall: { type: 'line', points: [0, 0, 50, 0] } }],
    ['a player flips no doors', 'player', { type: 'flipDoor', doorId: 5 }],
    ['a player places no templates', 'player', { type: 'placeTemplate', template: { type: 'cone', points: [0, 0, 50, 0] } }],
    ['a selection is the view’s own', 'dm', { type: 'selectToken', tokenId: 3 }],
    ['a menu is the view’s own', 'dm', { type: 'tokenMenu', tokenId: 3, clientX: 1, clientY: 2 }],
    ['placing a token needs the view’s creature', 'dm', { type: 'placeToken', col: 1, row: 1 }],
    ['asking why a spot is dark is the view’s own', 'player', { type: 'inspect', point: { x: mapPx(300), y: mapPx(200) }, clientX: 40, clientY: 50 }],
    ['the DM asks nothing of the dark', 'dm', { type: 'inspect', point: { x: mapPx(300), y: mapPx(200) }, clientX: 40, clientY: 50 }],
  ];
  it.each(refused)('%s', (_name, role, intent) => {
    const { store, commands, sent } = session(role);
    const before = store.get();
    expect(commands.intent(intent)).toBe(false);
    expect(sent).toEqual([]);
    expect(store.get()).toBe(before);
  });

  it('refuses requests the role may not send, and changes nothing', () => {
    const { store, commands, sent } = session('player');
    const before = store.get();
    expect(commands.request('change_grid_size', { sessionId: 7, gridSize: 70 })).toBe(false);
    expect(commands.request('toggle_token_visibility', { tokenId: 1 })).toBe(false);
    expect(sent).toEqual([]);
    expect(store.get()).toBe(before);
  });

  it('a map edit without a current map sends nothing', () => {
    const { store, commands, sent } = session('dm');
    store.apply('map_changed', { map: null });
    expect(commands.intent({ type: 'addWall', wall: { type: 'line', points: [0, 0, 50, 0] } })).toBe(false);
    expect(sent).toEqual([]);
  });

  it('a terrain drag moves the piece while it runs and sends once at its end', () => {
    const { store, commands, sent } = session('dm');
    const piece = () => store.get().terrain.find((t) => t.id === 8);
    commands.intent({ type: 'moveTerrain', pieceId: 8, col: 2, row: 1, live: true });
    commands.intent({ type: 'moveTerrain', pieceId: 8, col: 3, row: 2, live: true });
    expect(sent).toEqual([]);
    expect([piece()?.grid_col, piece()?.grid_row]).toEqual([3, 2]);
    commands.intent({ type: 'moveTerrain', pieceId: 8, col: 3, row: 2, live: false });
    expect(sent).toEqual([['move_terrain', { id: 8, gridCol: 3, gridRow: 2 }]]);
  });
});
