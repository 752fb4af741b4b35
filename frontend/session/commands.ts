// The one place that turns a view's intent into a socket request. A request
// the role may not send is refused and nothing goes out. The requests listed
// as changing the sender's copy at once do so here, written as the broadcast
// that will confirm them and applied through the reducers; when the server
// refuses one (`request_failed`), the change is undone the same way.

import type { SessionViewState } from '../map/model/reducers';
import type { TerrainPiece } from '../map/model/records';
import type { StageIntent } from '../map/tools/intents';
import type { ClientToServerEvents } from '../protocol/events';
import type { JsonObject } from '../shared/json';
import type { Role, SessionRecord } from '../protocol/records';
import type { ClientEventInput, ClientEventName } from '../protocol/schemas';
import type { Capabilities } from './capabilities';
import type { RequestFailedPayload } from './effects';
import type { SessionStore } from './store';

export type Send = <E extends ClientEventName>(event: E, ...payload: Parameters<ClientToServerEvents[E]>) => void;

type Args<E extends ClientEventName> = Parameters<ClientToServerEvents[E]>;

export interface CommandsOptions {
  store: SessionStore;
  capabilities: Capabilities;
  send: Send;
  /** The participant's name: the player's measurements take its colour. */
  name?: string;
}

export interface Commands {
  /**
   * Runs a stage intent. True when it became a request (or, for a live drag,
   * a change of the view's own copy); false when it is the view's own business
   * (selections, menus, editors) or was refused.
   */
  intent(intent: StageIntent): boolean;
  /** Sends a request the role may send; false when refused. */
  request<E extends ClientEventName>(event: E, ...payload: Args<E>): boolean;
  /** The server refused a request: undo its change of the view's copy, if it made one. */
  failed(refusal: RequestFailedPayload): void;
  /** A broadcast arrived: a full state ends every pending change; a matching one confirms the oldest. */
  received(event: string, payload: unknown): void;
}

/** A change the sender makes at once, as the broadcast that will confirm it, with its undo. */
interface LocalChange {
  apply: [event: string, payload: unknown];
  undo?: [event: string, payload: unknown];
  /** Whether a broadcast of `apply`'s event confirms this change. */
  confirms: (payload: unknown) => boolean;
}

type LocalFirst<E extends ClientEventName> = (state: SessionViewState, payload: ClientEventInput<E>, role: Role) => LocalChange | undefined;

const field = (payload: unknown, key: string): unknown => (typeof payload === 'object' && payload !== null ? (payload as Record<string, unknown>)[key] : undefined);
const any = () => true;
const withKey = (key: string, value: unknown) => (payload: unknown) => field(payload, key) === value;
const withRecord = (wrapper: string, id: number) => (payload: unknown) => field(field(payload, wrapper), 'id') === id;

/** A session setting the DM changes at once; undone with the value it had. */
function setting<E extends ClientEventName>(
  broadcast: string,
  read: (payload: ClientEventInput<E>) => Record<string, unknown>,
  before: (session: SessionRecord) => Record<string, unknown>,
): LocalFirst<E> {
  return (state, payload, role) => {
    if (role !== 'dm' || !state.session) return undefined;
    return { apply: [broadcast, read(payload)], undo: [broadcast, before(state.session)], confirms: any };
  };
}

/** A token field the DM changes at once. */
function tokenSetting<E extends ClientEventName>(
  broadcast: string,
  key: string,
  value: (payload: ClientEventInput<E>) => unknown,
  before: (token: SessionViewState['tokens'][number]) => unknown,
): LocalFirst<E> {
  return (state, payload, role) => {
    const tokenId = field(payload, 'tokenId');
    const token = state.tokens.find((t) => t.id === tokenId);
    if (role !== 'dm' || !token) return undefined;
    return {
      apply: [broadcast, { tokenId, [key]: value(payload) }],
      undo: [broadcast, { tokenId, [key]: before(token) }],
      confirms: withKey('tokenId', tokenId),
    };
  };
}

function terrainChange(state: SessionViewState, id: number, change: Partial<TerrainPiece>): LocalChange | undefined {
  const piece = state.terrain.find((t) => t.id === id);
  if (!piece) return undefined;
  return {
    apply: ['terrain_updated', { terrain: { ...piece, ...change } }],
    undo: ['terrain_updated', { terrain: piece }],
    confirms: withRecord('terrain', id),
  };
}

/** The requests that change the sender's copy at once. */
const LOCAL_FIRST: { [E in ClientEventName]?: LocalFirst<E> } = {
  move_token: (state, p) => {
    const token = state.tokens.find((t) => t.id === p.tokenId);
    if (!token) return undefined;
    return {
      apply: ['token_moved', { tokenId: p.tokenId, gridCol: p.gridCol, gridRow: p.gridRow }],
      undo: ['token_moved', { tokenId: token.id, gridCol: token.grid_col, gridRow: token.grid_row }],
      confirms: withKey('tokenId', token.id),
    };
  },
  set_user_color: (state, p, role) => {
    if (role !== 'dm') return undefined;
    const before = state.userColors.get(p.name);
    return {
      apply: ['user_color_changed', { name: p.name, color: p.color }],
      undo: before === undefined ? undefined : ['user_color_changed', { name: p.name, color: before }],
      confirms: withKey('name', p.name),
    };
  },
  set_active_srd_edition: setting<'set_active_srd_edition'>(
    'active_srd_edition_changed',
    (p) => ({ edition: String(p.edition) }),
    (s) => ({ edition: s.active_srd_edition }),
  ),
  change_grid_size: setting<'change_grid_size'>('grid_size_changed', (p) => ({ gridSize: p.gridSize }), (s) => ({ gridSize: s.grid_size })),
  change_grid_style: setting<'change_grid_style'>(
    'grid_style_changed',
    (p) => ({ gridColor: p.gridColor, gridThickness: p.gridThickness }),
    (s) => ({ gridColor: s.grid_color, gridThickness: s.grid_thickness }),
  ),
  change_token_name_font_size: setting<'change_token_name_font_size'>(
    'token_name_font_size_changed',
    (p) => ({ tokenNameFontSize: p.tokenNameFontSize }),
    (s) => ({ tokenNameFontSize: s.token_name_font_size }),
  ),
  change_spawn_map: setting<'change_spawn_map'>('spawn_map_changed', (p) => ({ spawnMapId: p.mapId }), (s) => ({ spawnMapId: s.spawn_map_id })),
  set_fow_blur: setting<'set_fow_blur'>('fow_blur_changed', (p) => ({ blur: p.blur }), (s) => ({ blur: s.fow_blur })),
  set_fow_color: setting<'set_fow_color'>('fow_color_changed', (p) => ({ color: p.color }), (s) => ({ color: s.fow_color })),
  set_ambient_light: setting<'set_ambient_light'>(
    'ambient_light_changed',
    (p) => ({ ambientLight: p.ambientLight }),
    (s) => ({ ambientLight: s.ambient_light }),
  ),
  update_token_temp_hp: tokenSetting<'update_token_temp_hp'>('token_temp_hp_changed', 'tempHp', (p) => p.tempHp, (t) => t.temp_hp),
  update_token_conditions: tokenSetting<'update_token_conditions'>('token_conditions_changed', 'conditions', (p) => p.conditions, (t) => t.conditions),
  update_token_initiative: tokenSetting<'update_token_initiative'>('token_initiative_changed', 'initiative', (p) => p.initiative, (t) => t.initiative),
  update_token_nickname: tokenSetting<'update_token_nickname'>('token_nickname_changed', 'nickname', (p) => p.nickname || null, (t) => t.nickname),
  update_zone_feather: (state, p, role) => {
    const zone = state.magicalDarkness.find((z) => z.id === p.darknessId);
    if (role !== 'dm' || !zone) return undefined;
    return {
      apply: ['zone_feather_updated', { darknessId: zone.id, featherAmount: p.featherAmount }],
      undo: ['zone_feather_updated', { darknessId: zone.id, featherAmount: zone.feather_amount }],
      confirms: withKey('darknessId', zone.id),
    };
  },
  move_terrain: (state, p, role) => (role === 'dm' ? terrainChange(state, Number(p.id), { grid_col: Number(p.gridCol), grid_row: Number(p.gridRow) }) : undefined),
  resize_terrain: (state, p, role) => {
    if (role !== 'dm') return undefined;
    return 'rotation' in p
      ? terrainChange(state, Number(p.id), { rotation: ((Number(p.rotation) % 360) + 360) % 360 })
      : terrainChange(state, Number(p.id), { width: Number(p.width), height: Number(p.height) });
  },
  set_spawn_point: (state, p, role) => {
    if (role !== 'dm' || !('radius' in p)) return undefined;
    return {
      apply: ['spawn_point_set', { radius: p.radius }],
      undo: ['spawn_point_set', { radius: state.spawnPoint.radius ?? 0 }],
      confirms: any,
    };
  },
  update_spawn_point: (state, p, role) => {
    if (role !== 'dm' || !('gridCol' in p)) return undefined;
    const spawn = state.spawnPoints.find((sp) => sp.id === p.id);
    if (!spawn) return undefined;
    const dCol = Number(p.gridCol) - spawn.grid_col;
    const dRow = Number(p.gridRow) - spawn.grid_row;
    const moved = {
      ...spawn,
      grid_col: Number(p.gridCol),
      grid_row: Number(p.gridRow),
      // The outline moves with its anchor.
      shape_points: spawn.shape_points.map((pt) => ({ col: pt.col + dCol, row: pt.row + dRow })),
    };
    return {
      apply: ['spawn_point_updated', { spawnPoint: moved }],
      undo: ['spawn_point_updated', { spawnPoint: spawn }],
      confirms: withRecord('spawnPoint', spawn.id),
    };
  },
};

/** Events that replace the whole copy (or the whole map), after which nothing is pending. */
const FULL_STATE = new Set(['session_joined', 'map_changed']);

const DM_MEASURE_COLOUR = '#ffd700';
const PLAYER_MEASURE_COLOUR = '#60a5fa';

export function createCommands({ store, capabilities, send, name }: CommandsOptions): Commands {
  const pending: Array<{ request: ClientEventName; change: LocalChange }> = [];

  function request<E extends ClientEventName>(event: E, ...payload: Args<E>): boolean {
    if (!capabilities.requests.has(event)) return false;
    const localFirst = LOCAL_FIRST[event] as LocalFirst<E> | undefined;
    const change = localFirst?.(store.get(), payload[0] as ClientEventInput<E>, store.role);
    if (change) {
      store.apply(...change.apply);
      pending.push({ request: event, change });
    }
    send(event, ...payload);
    return true;
  }

  /** A change of the view's own copy only, while a drag runs; the request follows at its end. */
  function live(change: LocalChange | undefined): boolean {
    if (!change) return false;
    store.apply(...change.apply);
    return true;
  }

  function intent(i: StageIntent): boolean {
    if (!capabilities.intents.has(i.type)) return false;
    const state = store.get();
    const session = state.session;
    const sessionId = session?.id;
    const mapId = session?.map_id ?? null;
    const role = store.role;
    switch (i.type) {
      case 'moveToken':
        // Players move only their own token.
        if (role === 'player' && i.tokenId !== state.playerTokenId) return false;
        return request('move_token', { tokenId: i.tokenId, gridCol: i.col, gridRow: i.row });
      case 'toggleDoor':
        return request('toggle_door', { doorId: i.doorId });
      case 'flipDoor':
        return request('flip_door_dir', { doorId: i.doorId });
      case 'addWall':
        return mapId !== null && request('add_wall', { mapId, type: i.wall.type, points: i.wall.points });
      case 'deleteWall':
        return request('delete_wall', { wallId: i.wallId });
      case 'addDoor':
        return mapId !== null && request('add_door', { mapId, style: i.door.style, points: i.door.points });
      case 'deleteDoor':
        return request('delete_door', { doorId: i.doorId });
      case 'addLight': {
        const { color, spreadAngle, ...light } = i.light;
        return mapId !== null && request('add_light', { mapId, ...light, ...(color !== undefined && { color }), ...(spreadAngle !== undefined && { spreadAngle }) });
      }
      case 'deleteLight':
        return request('delete_light', { lightId: i.lightId });
      case 'addZone':
        return sessionId !== undefined && request('add_magical_darkness', { sessionId, mapId, ...i.zone });
      case 'deleteZone':
        return request('delete_magical_darkness', { darknessId: i.zoneId });
      case 'setZoneFeather':
        return request('update_zone_feather', { darknessId: i.zoneId, featherAmount: Math.round(i.value) });
      case 'setSpawnPoint':
        return mapId !== null && request('set_spawn_point', { mapId, col: i.col, row: i.row });
      case 'addNamedSpawn': {
        if (mapId === null || i.points.length === 0) return false;
        const avg = (key: 'col' | 'row') => i.points.reduce((sum, p) => sum + p[key], 0) / i.points.length;
        return request('add_spawn_point', { mapId, label: '', gridCol: avg('col'), gridRow: avg('row'), shapePoints: i.points });
      }
      case 'moveNamedSpawn':
        return request('update_spawn_point', { id: i.spawnId, gridCol: i.col, gridRow: i.row });
      case 'placeTemplate':
        return request('place_template', { type: i.template.type, points: i.template.points });
      case 'updateTemplate':
        return request('update_template', { id: i.template.id, points: i.template.points });
      case 'deleteTemplate':
        return request('delete_template', { id: i.templateId });
      case 'measure': {
        const color = role === 'dm' ? DM_MEASURE_COLOUR : (name !== undefined && state.userColors.get(name)) || PLAYER_MEASURE_COLOUR;
        return request('measure_update', { meas: i.measurement as unknown as JsonObject | null, color });
      }
      case 'placeTerrain':
        return request('place_terrain', { libraryId: i.piece.id, gridCol: i.col, gridRow: i.row, width: i.piece.default_w, height: i.piece.default_h });
      case 'moveTerrain':
        if (i.live) return live(terrainChange(state, i.pieceId, { grid_col: i.col, grid_row: i.row }));
        return request('move_terrain', { id: i.pieceId, gridCol: i.col, gridRow: i.row });
      case 'resizeTerrain':
        if (i.live) return live(terrainChange(state, i.pieceId, i.change));
        return request('resize_terrain', { id: i.pieceId, ...i.change });
      // The view's own: selections, menus, editors, placing a token (it knows
      // which creature), and asking why a spot is dark (its copy answers).
      case 'selectToken':
      case 'tokenMenu':
      case 'placeToken':
      case 'editLight':
      case 'openMarker':
      case 'selectTemplate':
      case 'selectTerrain':
      case 'terrainMenu':
      case 'inspect':
        return false;
    }
  }

  return {
    intent,
    request,
    failed(refusal) {
      const at = pending.findIndex((p) => p.request === refusal.event);
      if (at === -1) return;
      const { change } = pending.splice(at, 1)[0]!;
      if (change.undo) store.apply(change.undo[0], change.undo[1]);
    },
    received(event, payload) {
      if (FULL_STATE.has(event)) {
        pending.length = 0;
        return;
      }
      const at = pending.findIndex((p) => p.change.apply[0] === event && p.change.confirms(payload));
      if (at !== -1) pending.splice(at, 1);
    },
  };
}
