// A view's copy of the session and one pure reducer per broadcast that
// changes it. The DM console, the player console and the spectator view share
// them; what differs between them is the `viewer` parameter: which events a
// view listens to and duplicate appends. What a viewer may hold (hidden
// tokens, secret terrain, DM markers) is the visibility policy's to say, the
// same one the server sends by; the reducers apply it again to whatever
// arrives.
//
// Payloads are read through the record normalisers here, because this is
// where wire data enters a view. A reducer that has nothing to change
// returns the state it was given.

import { isPlainObject, toBoolean, toFiniteNumber } from '../../shared/coerce';
import type { ServerToClientEvents } from '../../protocol/events';
import {
  AMBIENT_LIGHTS,
  normaliseSnapshot,
  SESSION_DEFAULTS,
  SRD_EDITIONS,
  type SessionAmbientsChangedPayload,
  type Role,
  type SessionRecord,
  type UserEntry,
} from '../../protocol/records';
import { DEFAULT_TV_CAMERA, normaliseTvCamera, type TvCamera } from '../../protocol/tv-camera';
import { visibleList, type RecordKind } from '../../protocol/visibility';
import { readArray, readId, text, type Raw } from './read';
import {
  featherAmount,
  gridSizeOr50,
  normaliseConditions,
  normaliseDefaultSpawnPoint,
  normaliseDmMarker,
  normaliseDoor,
  normaliseLight,
  normaliseList,
  normaliseMap,
  normaliseMeasurement,
  normaliseNamedSpawnPoint,
  normaliseSpellTemplate,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseTokenPatch,
  normaliseWall,
  normaliseZone,
  openDir,
  spawnRadius,
  tokenSize,
  type DefaultSpawnPoint,
  type DmMarkerRecord,
  type DoorRecord,
  type LightRecord,
  type NamedSpawnPoint,
  type RemoteMeasurement,
  type SpellTemplateRecord,
  type TerrainPiece,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
} from './records';

export interface SessionViewState {
  /** Null until the first `session_joined`. */
  session: SessionRecord | null;
  /** The current map's tokens; players and spectators never hold hidden ones. */
  tokens: TokenRecord[];
  walls: WallRecord[];
  doors: DoorRecord[];
  lights: LightRecord[];
  /** Zones of all three kinds. */
  magicalDarkness: ZoneRecord[];
  spellTemplates: SpellTemplateRecord[];
  /** DM only; always empty for players and spectators. */
  dmMarkers: DmMarkerRecord[];
  terrain: TerrainPiece[];
  /** The current map's default spawn point. */
  spawnPoint: DefaultSpawnPoint;
  /** Named spawn points of any map, each keyed by its `map_id`. */
  spawnPoints: NamedSpawnPoint[];
  /** Player name → map id. Keyed by names users chose, so a Map. */
  playerMapOverrides: ReadonlyMap<string, number>;
  /** User name → colour "#rrggbb"; a Map for the same reason. */
  userColors: ReadonlyMap<string, string>;
  users: UserEntry[];
  /** At most one per name. */
  remoteMeasurements: RemoteMeasurement[];
  /** Map id → ambience playing there. */
  ambients: SessionAmbientsChangedPayload;
  /** The player console's own token, from `player_token_ready`. */
  playerTokenId: number | null;
  /** Where the television looks (the DM and spectators hear of it). */
  tvCamera: TvCamera;
}

export function initialViewState(): SessionViewState {
  return {
    session: null,
    tokens: [],
    walls: [],
    doors: [],
    lights: [],
    magicalDarkness: [],
    spellTemplates: [],
    dmMarkers: [],
    terrain: [],
    spawnPoint: { col: 0, row: 0 },
    spawnPoints: [],
    playerMapOverrides: new Map(),
    userColors: new Map(),
    users: [],
    remoteMeasurements: [],
    ambients: {},
    playerTokenId: null,
    tvCamera: DEFAULT_TV_CAMERA,
  };
}

// ---------------------------------------------------------------- list helpers

interface HasId {
  id: number;
}

function has<T extends HasId>(list: readonly T[], id: number): boolean {
  return list.some((item) => item.id === id);
}

/** Changes the element with that id; the same list when no element has it. */
function setById<T extends HasId>(list: T[], id: number | undefined, change: (item: T) => T): T[] {
  if (id === undefined || !has(list, id)) return list;
  return list.map((item) => (item.id === id ? change(item) : item));
}

function replaceById<T extends HasId>(list: T[], record: T | undefined): T[] {
  return record === undefined ? list : setById(list, record.id, () => record);
}

function dropById<T extends HasId>(list: T[], id: number | undefined): T[] {
  return id === undefined || !has(list, id) ? list : list.filter((item) => item.id !== id);
}

function append<T extends HasId>(list: T[], record: T | undefined, onlyWhenAbsent: boolean): T[] {
  if (record === undefined || (onlyWhenAbsent && has(list, record.id))) return list;
  return [...list, record];
}

function emptied<T>(list: T[]): T[] {
  return list.length === 0 ? list : [];
}

/** The records of `list` this view may hold, by the visibility policy. */
function visible<T>(kind: RecordKind, list: T[], viewer: Role): T[] {
  const kept = visibleList(kind, list, { role: viewer, name: '' });
  return kept.length === list.length && kept.every((item, i) => item === list[i]) ? list : kept;
}

function payloadObject(payload: unknown): Raw {
  return isPlainObject(payload) ? payload : {};
}

function withSession(state: SessionViewState, change: Partial<SessionRecord>): SessionViewState {
  return state.session === null ? state : { ...state, session: { ...state.session, ...change } };
}

// ---------------------------------------------------------------- reducers

export type Reducer<P> = (state: SessionViewState, payload: P, viewer: Role) => SessionViewState;

type PayloadOf<E extends keyof ServerToClientEvents> = Parameters<ServerToClientEvents[E]>[0];

/** A reducer that only the listed views apply; the others keep their state. */
function only<P>(viewers: readonly Role[], reducer: Reducer<P>): Reducer<P> {
  return (state, payload, viewer) => (viewers.includes(viewer) ? reducer(state, payload, viewer) : state);
}

const ALL: readonly Role[] = ['dm', 'player', 'spectator'];
const DM_P: readonly Role[] = ['dm', 'player'];
const DM: readonly Role[] = ['dm'];
const DM_S: readonly Role[] = ['dm', 'spectator'];
const SPECTATOR: readonly Role[] = ['spectator'];

function sessionJoined(state: SessionViewState, payload: unknown, viewer: Role): SessionViewState {
  const p = payloadObject(payload);
  const snapshot = normaliseSnapshot(p.state);
  const mapId = snapshot.session.map_id;
  return {
    ...initialViewState(),
    session: snapshot.session,
    tokens: visible('token', snapshot.tokens, viewer),
    walls: snapshot.walls,
    doors: snapshot.doors,
    lights: visible('light', snapshot.lights, viewer),
    magicalDarkness: snapshot.magicalDarkness,
    spellTemplates: snapshot.spellTemplates,
    dmMarkers: visible('marker', snapshot.dmMarkers, viewer),
    terrain: visible('terrain', snapshot.terrain, viewer),
    spawnPoint: snapshot.spawnPoint,
    // The snapshot's spawn points are the current map's.
    spawnPoints: snapshot.spawnPoints.map((sp) => (sp.map_id === null ? { ...sp, map_id: mapId } : sp)),
    playerMapOverrides: snapshot.playerMapOverrides,
    userColors: readUserColors(p.userColors) ?? state.userColors,
    users: readUsers(p.users) ?? state.users,
    // Not part of the session copy: the page's own token and the ambience list survive a rejoin.
    ambients: state.ambients,
    playerTokenId: state.playerTokenId,
    tvCamera: normaliseTvCamera(isPlainObject(p.state) ? p.state.tvCamera : undefined),
  };
}

function readUserColors(value: unknown): Map<string, string> | undefined {
  if (!isPlainObject(value)) return undefined;
  const colours = new Map<string, string>();
  for (const [name, colour] of Object.entries(value)) if (typeof colour === 'string') colours.set(name, colour);
  return colours;
}

function readUsers(value: unknown): UserEntry[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.flatMap((u): UserEntry[] =>
    isPlainObject(u) && typeof u.name === 'string' && (u.role === 'dm' || u.role === 'player' || u.role === 'spectator')
      ? [{ name: u.name, role: u.role }]
      : [],
  );
}

function mapChanged(state: SessionViewState, payload: PayloadOf<'map_changed'>, viewer: Role): SessionViewState {
  const p = payloadObject(payload);
  const map = normaliseMap(p.map);
  const rawMap = payloadObject(p.map);
  const next: SessionViewState = {
    ...state,
    tokens: visible('token', normaliseList(p.tokens, normaliseToken), viewer),
    walls: normaliseList(p.walls, normaliseWall),
    doors: normaliseList(p.doors, normaliseDoor),
    lights: visible('light', normaliseList(p.lights, normaliseLight), viewer),
    magicalDarkness: normaliseList(p.magicalDarkness, normaliseZone),
    terrain: visible('terrain', normaliseList(p.terrain, normaliseTerrainPiece), viewer),
    // The event carries no markers.
    dmMarkers: emptied(state.dmMarkers),
    // Templates are not part of the event; they are replaced only when it brings them.
    spellTemplates: Array.isArray(p.spellTemplates)
      ? normaliseList(p.spellTemplates, normaliseSpellTemplate)
      : state.spellTemplates,
  };
  if (viewer === 'dm') {
    next.spawnPoint = normaliseDefaultSpawnPoint(p.spawnPoint);
    if (map) {
      const own = normaliseList(p.spawnPoints, normaliseNamedSpawnPoint).map((sp) => ({ ...sp, map_id: map.id }));
      next.spawnPoints = [...state.spawnPoints.filter((sp) => sp.map_id !== map.id), ...own];
    }
  }
  return withSession(
    next,
    map
      ? {
          map_id: map.id,
          map_image: map.image_path,
          map_name: map.name,
          map_width: map.width,
          map_height: map.height,
          ...(rawMap.grid_size !== undefined && rawMap.grid_size !== null ? { grid_size: map.grid_size } : {}),
        }
      : { map_id: null, map_image: null, map_name: null },
  );
}

// Token events --------------------------------------------------------------

function tokenId(payload: unknown): number | undefined {
  return readId(payloadObject(payload).tokenId);
}

/** Sets fields of one token from a payload; fields that do not read leave the token as it was. */
function setToken<P>(read: (p: Raw) => Partial<TokenRecord> | undefined): Reducer<P> {
  return (state, payload) => {
    const change = read(payloadObject(payload));
    if (!change || Object.keys(change).length === 0) return state;
    const tokens = setById(state.tokens, tokenId(payload), (t) => ({ ...t, ...change }));
    return tokens === state.tokens ? state : { ...state, tokens };
  };
}

function field<T>(value: T | undefined, key: keyof TokenRecord): Partial<TokenRecord> | undefined {
  return value === undefined ? undefined : ({ [key]: value } as Partial<TokenRecord>);
}

const tokenAdded: Reducer<PayloadOf<'token_added'>> = (state, payload, viewer) => {
  const token = normaliseToken(payloadObject(payload).token);
  if (!token) return state;
  if (viewer === 'dm') {
    // A token revealed to players may come again; the DM keeps one copy.
    return { ...state, tokens: has(state.tokens, token.id) ? replaceById(state.tokens, token) : [...state.tokens, token] };
  }
  if (visible('token', [token], viewer).length === 0 || has(state.tokens, token.id)) return state;
  return { ...state, tokens: [...state.tokens, token] };
};

const tokenMoved = setToken<PayloadOf<'token_moved'>>((p) => {
  const col = toFiniteNumber(p.gridCol);
  const row = toFiniteNumber(p.gridRow);
  return col === undefined || row === undefined ? undefined : { grid_col: col, grid_row: row };
});

const tokenRemoved: Reducer<PayloadOf<'token_removed'>> = (state, payload) => {
  const tokens = dropById(state.tokens, tokenId(payload));
  return tokens === state.tokens ? state : { ...state, tokens };
};

const tokenVisibilityChanged: Reducer<PayloadOf<'token_visibility_changed'>> = (state, payload, viewer) => {
  const hidden = toBoolean(payloadObject(payload).isHidden);
  if (hidden === undefined) return state;
  if (viewer === 'dm') return setToken(() => ({ is_hidden: hidden }))(state, payload, viewer);
  // Players learn of a revealed token only through token_added.
  return hidden ? tokenRemoved(state, payload as PayloadOf<'token_removed'>, viewer) : state;
};

const tokenLightChanged = setToken<PayloadOf<'token_light_changed'>>((p) => {
  const bright = toFiniteNumber(p.brightFt);
  const dim = toFiniteNumber(p.dimFt);
  const change: Partial<TokenRecord> = {};
  if (bright !== undefined) change.token_light_bright = Math.max(0, bright);
  if (dim !== undefined) change.token_light_dim = Math.max(0, dim);
  const colour = normaliseTokenPatch({ token_light_color: p.color }).token_light_color;
  if (colour !== undefined) change.token_light_color = colour;
  if (p.flicker !== undefined && p.flicker !== null) change.token_light_flicker = toBoolean(p.flicker) !== false;
  return change;
});

const tokenRefreshed: Reducer<PayloadOf<'token_refreshed'>> = (state, payload, viewer) => {
  const patch = normaliseTokenPatch(payloadObject(payload).token);
  if (patch.id === undefined || !has(state.tokens, patch.id)) return state;
  const tokens = setById(state.tokens, patch.id, (t) => ({ ...t, ...patch }));
  return { ...state, tokens: visible('token', tokens, viewer) };
};

const tokenMapChanged: Reducer<PayloadOf<'token_map_changed'>> = (state, payload, viewer) => {
  const p = payloadObject(payload);
  const id = tokenId(p);
  if (viewer === 'dm') {
    // Arrivals on the DM's map come with a reload of that map's tokens (the view's job).
    const from = readId(p.fromMapId);
    if (from === undefined || from !== state.session?.map_id) return state;
    const tokens = dropById(state.tokens, id);
    return tokens === state.tokens ? state : { ...state, tokens };
  }
  const col = toFiniteNumber(p.gridCol);
  const row = toFiniteNumber(p.gridRow);
  const to = readId(p.toMapId) ?? null;
  const tokens = setById(state.tokens, id, (t) => ({
    ...t,
    map_id: to,
    grid_col: col ?? t.grid_col,
    grid_row: row ?? t.grid_row,
  }));
  return tokens === state.tokens ? state : { ...state, tokens };
};

/**
 * Whether a `token_map_changed` brings a token onto the DM's current map, in
 * which case the DM console reloads that map's tokens through the map state
 * request (the reducer cannot fetch).
 */
export function tokenArrivesOnCurrentMap(state: SessionViewState, payload: unknown): boolean {
  const to = readId(payloadObject(payload).toMapId);
  return to !== undefined && state.session !== null && to === state.session.map_id;
}

const playerTokenReady: Reducer<PayloadOf<'player_token_ready'>> = (state, payload) => {
  const id = tokenId(payload);
  return id === undefined ? state : { ...state, playerTokenId: id };
};

// Element lists -------------------------------------------------------------

type ListKey = 'walls' | 'doors' | 'lights' | 'magicalDarkness' | 'spellTemplates' | 'terrain' | 'dmMarkers';
type ListItem<K extends ListKey> = SessionViewState[K][number];

/** The kind of record each list holds, for the visibility policy. */
const KIND_OF: { readonly [K in ListKey]: RecordKind } = {
  walls: 'wall',
  doors: 'door',
  lights: 'light',
  magicalDarkness: 'zone',
  spellTemplates: 'template',
  terrain: 'terrain',
  dmMarkers: 'marker',
};

/** The record as this view may hold it, or undefined when it may not. */
function shown<K extends ListKey>(key: K, record: ListItem<K> | undefined, viewer: Role): ListItem<K> | undefined {
  return record === undefined ? undefined : visible(KIND_OF[key], [record], viewer)[0];
}

/** Append; `dedupe` lists the viewers that skip a record already present. */
function appendTo<K extends ListKey, P>(
  key: K,
  read: (p: Raw) => ListItem<K> | undefined,
  dedupe: readonly Role[],
): Reducer<P> {
  return (state, payload, viewer) => {
    const record = shown(key, read(payloadObject(payload)), viewer);
    const list = append(state[key] as HasId[], record, dedupe.includes(viewer));
    return list === state[key] ? state : { ...state, [key]: list };
  };
}

/** Replace by id; a record this view may no longer hold (a piece hidden again) leaves the list. */
function replaceIn<K extends ListKey, P>(key: K, read: (p: Raw) => ListItem<K> | undefined): Reducer<P> {
  return (state, payload, viewer) => {
    const record = read(payloadObject(payload));
    if (record === undefined) return state;
    const held = shown(key, record, viewer);
    const list = held === undefined ? dropById(state[key] as HasId[], record.id) : replaceById(state[key] as HasId[], held);
    return list === state[key] ? state : { ...state, [key]: list };
  };
}

function dropFrom<K extends ListKey, P>(key: K, idField: string): Reducer<P> {
  return (state, payload) => {
    const list = dropById(state[key] as HasId[], readId(payloadObject(payload)[idField]));
    return list === state[key] ? state : { ...state, [key]: list };
  };
}

function clear<K extends ListKey>(key: K): Reducer<undefined> {
  return (state) => (state[key].length === 0 ? state : { ...state, [key]: [] });
}

function setIn<K extends ListKey, P>(
  key: K,
  idField: string,
  read: (p: Raw) => Partial<ListItem<K>> | undefined,
): Reducer<P> {
  return (state, payload) => {
    const p = payloadObject(payload);
    const change = read(p);
    if (!change) return state;
    const list = setById(state[key] as HasId[], readId(p[idField]), (item) => ({ ...item, ...change }));
    return list === state[key] ? state : { ...state, [key]: list };
  };
}

// Spawn points -------------------------------------------------------------

const spawnPointSet: Reducer<PayloadOf<'spawn_point_set'>> = (state, payload) => {
  const p = payloadObject(payload);
  const col = toFiniteNumber(p.col);
  const row = toFiniteNumber(p.row);
  const radius = spawnRadius(p.radius);
  if (col === undefined && row === undefined && radius === undefined) return state;
  const current = state.spawnPoint;
  return {
    ...state,
    spawnPoint: {
      col: col ?? current.col,
      row: row ?? current.row,
      ...(radius !== undefined ? { radius } : current.radius !== undefined ? { radius: current.radius } : {}),
    },
  };
};

const spawnPointAdded: Reducer<PayloadOf<'spawn_point_added'>> = (state, payload) => {
  const sp = normaliseNamedSpawnPoint(payloadObject(payload).spawnPoint);
  if (!sp || state.spawnPoints.some((x) => x.id === sp.id && x.map_id === sp.map_id)) return state;
  return { ...state, spawnPoints: [...state.spawnPoints, sp] };
};

const spawnPointUpdated: Reducer<PayloadOf<'spawn_point_updated'>> = (state, payload) => {
  const sp = normaliseNamedSpawnPoint(payloadObject(payload).spawnPoint);
  if (!sp) return state;
  // Replace in its own map's list; a record without a map id replaces wherever the id is held.
  const matches = (x: NamedSpawnPoint) => x.id === sp.id && (sp.map_id === null || x.map_id === sp.map_id);
  if (!state.spawnPoints.some(matches)) return state;
  return {
    ...state,
    spawnPoints: state.spawnPoints.map((x) => (matches(x) ? { ...sp, map_id: sp.map_id ?? x.map_id } : x)),
  };
};

const spawnPointRemoved: Reducer<PayloadOf<'spawn_point_removed'>> = (state, payload) => {
  const p = payloadObject(payload);
  const id = readId(p.id);
  const mapId = readId(p.mapId) ?? null;
  const matches = (x: NamedSpawnPoint) => x.id === id && (mapId === null || x.map_id === mapId);
  if (id === undefined || !state.spawnPoints.some(matches)) return state;
  return { ...state, spawnPoints: state.spawnPoints.filter((x) => !matches(x)) };
};

// Session record, overrides, users, combat, measurements -------------------------

const playerMapOverrideChanged: Reducer<PayloadOf<'player_map_override_changed'>> = (state, payload) => {
  const p = payloadObject(payload);
  if (typeof p.playerName !== 'string' || p.playerName === '') return state;
  const mapId = readId(p.mapId);
  const overrides = new Map(state.playerMapOverrides);
  if (mapId === undefined) {
    if (!overrides.delete(p.playerName)) return state;
  } else {
    overrides.set(p.playerName, mapId);
  }
  return { ...state, playerMapOverrides: overrides };
};

const combatChanged: Reducer<PayloadOf<'combat_changed'>> = (state, payload) => {
  const p = payloadObject(payload);
  const active = toBoolean(p.active) ?? false;
  const turn = toFiniteNumber(p.currentTurn);
  const ids = new Set((readArray(p.tokenIds) ?? []).map(readId));
  const tokens = state.tokens.map((t) => {
    const inCombat = active && ids.has(t.id);
    return t.in_combat === inCombat ? t : { ...t, in_combat: inCombat };
  });
  return withSession(
    { ...state, tokens },
    {
      combat_active: active,
      combat_turn: turn !== undefined && Number.isSafeInteger(turn) && turn >= 0 ? turn : 0,
    },
  );
};

const tokensAddedToCombat: Reducer<PayloadOf<'tokens_added_to_combat'>> = (state, payload) => {
  const ids = new Set((readArray(payloadObject(payload).tokenIds) ?? []).map(readId));
  if (!state.tokens.some((t) => ids.has(t.id) && !t.in_combat)) return state;
  return { ...state, tokens: state.tokens.map((t) => (ids.has(t.id) ? { ...t, in_combat: true } : t)) };
};

const measureUpdate: Reducer<PayloadOf<'measure_update'>> = (state, payload) => {
  const p = payloadObject(payload);
  if (typeof p.name !== 'string') return state;
  const name = p.name;
  const others = state.remoteMeasurements.filter((m) => m.name !== name);
  const meas = p.meas === null ? undefined : normaliseMeasurement(p.meas);
  if (!meas) {
    // A null (or unreadable) measurement ends that participant's ruler.
    return others.length === state.remoteMeasurements.length ? state : { ...state, remoteMeasurements: others };
  }
  const entry: RemoteMeasurement = { name, meas, color: text(p.color) };
  const at = state.remoteMeasurements.findIndex((m) => m.name === name);
  const list =
    at === -1 ? [...state.remoteMeasurements, entry] : state.remoteMeasurements.map((m, i) => (i === at ? entry : m));
  return { ...state, remoteMeasurements: list };
};

function sessionField<P>(read: (p: Raw, session: SessionRecord, viewer: Role) => Partial<SessionRecord> | undefined): Reducer<P> {
  return (state, payload, viewer) => {
    if (state.session === null) return state;
    const change = read(payloadObject(payload), state.session, viewer);
    return change ? withSession(state, change) : state;
  };
}

const HEX_COLOUR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

/**
 * Reducers by event name. Events a view does not listen to leave its state
 * unchanged; events with only side effects (dice, whispers, sounds, errors,
 * plugin messages) have no reducer.
 */
export const VIEW_REDUCERS = {
  // Session level
  session_joined: only(ALL, sessionJoined) as Reducer<PayloadOf<'session_joined'>>,
  users_updated: only(DM, (state, payload: PayloadOf<'users_updated'>) => {
    const users = readUsers(payloadObject(payload).users);
    return users ? { ...state, users } : state;
  }),
  user_color_changed: only(DM_P, (state, payload: PayloadOf<'user_color_changed'>) => {
    const p = payloadObject(payload);
    if (typeof p.name !== 'string' || typeof p.color !== 'string') return state;
    return { ...state, userColors: new Map(state.userColors).set(p.name, p.color) };
  }),
  combat_changed: only(DM_P, combatChanged),
  combat_turn_changed: only(
    DM_P,
    sessionField<PayloadOf<'combat_turn_changed'>>((p) => {
      const turn = toFiniteNumber(p.currentTurn);
      return turn !== undefined && Number.isSafeInteger(turn) && turn >= 0 ? { combat_turn: turn } : undefined;
    }),
  ),
  tokens_added_to_combat: only(DM_P, tokensAddedToCombat),
  measure_update: only(DM_P, measureUpdate),
  tv_camera_changed: only(DM_S, (state, payload: PayloadOf<'tv_camera_changed'>) => ({
    ...state,
    tvCamera: normaliseTvCamera(payloadObject(payload).camera),
  })),
  session_ambients_changed: only(DM, (state, payload: PayloadOf<'session_ambients_changed'>) =>
    isPlainObject(payload) ? { ...state, ambients: payload } : state,
  ),
  active_srd_edition_changed: only(
    DM,
    sessionField<PayloadOf<'active_srd_edition_changed'>>((p) => ({
      active_srd_edition: (SRD_EDITIONS as readonly unknown[]).includes(p.edition)
        ? (p.edition as SessionRecord['active_srd_edition'])
        : 'both',
    })),
  ),

  // Current map, grid and display settings
  map_changed: only(ALL, mapChanged),
  grid_size_changed: only(
    ALL,
    sessionField<PayloadOf<'grid_size_changed'>>((p) => {
      const size = toFiniteNumber(p.gridSize);
      return size !== undefined && size > 0 ? { grid_size: gridSizeOr50(size) } : undefined;
    }),
  ),
  grid_style_changed: only(
    ALL,
    sessionField<PayloadOf<'grid_style_changed'>>((p) => {
      const change: Partial<SessionRecord> = {};
      if (typeof p.gridColor === 'string' && p.gridColor.trim() !== '') change.grid_color = p.gridColor;
      const thickness = toFiniteNumber(p.gridThickness);
      if (thickness !== undefined && thickness >= 0) change.grid_thickness = thickness;
      return change;
    }),
  ),
  token_name_font_size_changed: only(
    DM_P,
    sessionField<PayloadOf<'token_name_font_size_changed'>>((p) => {
      const size = toFiniteNumber(p.tokenNameFontSize);
      return size === undefined ? undefined : { token_name_font_size: Math.min(100, Math.max(10, Math.round(size))) };
    }),
  ),
  spawn_map_changed: only(
    DM,
    sessionField<PayloadOf<'spawn_map_changed'>>((p) => ({ spawn_map_id: readId(p.spawnMapId) ?? null })),
  ),
  fow_changed: only(
    ALL,
    sessionField<PayloadOf<'fow_changed'>>((p) => ({ fow_enabled: toBoolean(p.enabled) ?? false })),
  ),
  fow_blur_changed: only(
    ALL,
    sessionField<PayloadOf<'fow_blur_changed'>>((p, _s, viewer) => {
      const blur = toFiniteNumber(p.blur);
      if (blur !== undefined && blur >= 0) return { fow_blur: blur };
      // The spectator view reads a bad blur as 0; the consoles keep theirs.
      return viewer === 'spectator' ? { fow_blur: 0 } : undefined;
    }),
  ),
  fow_color_changed: only(
    ALL,
    sessionField<PayloadOf<'fow_color_changed'>>((p) => {
      const colour = typeof p.color === 'string' ? p.color.trim() : '';
      if (colour === '') return { fow_color: SESSION_DEFAULTS.fow_color };
      return HEX_COLOUR.test(colour) ? { fow_color: colour } : undefined;
    }),
  ),
  ambient_light_changed: only(
    ALL,
    sessionField<PayloadOf<'ambient_light_changed'>>((p) => {
      if (p.ambientLight === undefined || p.ambientLight === null || p.ambientLight === '') {
        return { ambient_light: SESSION_DEFAULTS.ambient_light };
      }
      return (AMBIENT_LIGHTS as readonly unknown[]).includes(p.ambientLight)
        ? { ambient_light: p.ambientLight as SessionRecord['ambient_light'] }
        : undefined;
    }),
  ),

  // Tokens
  token_added: only(ALL, tokenAdded),
  token_moved: only(ALL, tokenMoved),
  token_removed: only(ALL, tokenRemoved),
  token_hp_changed: only(ALL, setToken<PayloadOf<'token_hp_changed'>>((p) => field(toFiniteNumber(p.currentHp), 'current_hp'))),
  token_temp_hp_changed: only(ALL, setToken<PayloadOf<'token_temp_hp_changed'>>((p) => field(toFiniteNumber(p.tempHp), 'temp_hp'))),
  token_conditions_changed: only(
    ALL,
    setToken<PayloadOf<'token_conditions_changed'>>((p) =>
      readArray(p.conditions) ? { conditions: normaliseConditions(p.conditions) } : undefined,
    ),
  ),
  token_initiative_changed: only(
    ALL,
    setToken<PayloadOf<'token_initiative_changed'>>((p) => ({ initiative: toFiniteNumber(p.initiative) ?? null })),
  ),
  token_nickname_changed: only(
    ALL,
    setToken<PayloadOf<'token_nickname_changed'>>((p) => ({
      nickname: typeof p.nickname === 'string' && p.nickname !== '' ? p.nickname : null,
    })),
  ),
  token_size_changed: only(ALL, setToken<PayloadOf<'token_size_changed'>>((p) => ({ size: tokenSize(p.size) }))),
  token_visibility_changed: only(ALL, tokenVisibilityChanged),
  token_flying_changed: only(
    ALL,
    setToken<PayloadOf<'token_flying_changed'>>((p) => field(toBoolean(p.isFlying), 'is_flying')),
  ),
  token_light_changed: only(ALL, tokenLightChanged),
  token_refreshed: only(ALL, tokenRefreshed),
  token_map_changed: only(ALL, tokenMapChanged),
  player_token_ready: only(['player'], playerTokenReady),

  // Walls, doors, lights
  wall_added: only(ALL, appendTo<'walls', PayloadOf<'wall_added'>>('walls', (p) => normaliseWall(p.wall), SPECTATOR)),
  wall_deleted: only(ALL, dropFrom<'walls', PayloadOf<'wall_deleted'>>('walls', 'wallId')),
  walls_cleared: only(ALL, clear('walls')),
  door_added: only(ALL, appendTo<'doors', PayloadOf<'door_added'>>('doors', (p) => normaliseDoor(p.door), SPECTATOR)),
  door_deleted: only(ALL, dropFrom<'doors', PayloadOf<'door_deleted'>>('doors', 'doorId')),
  doors_cleared: only(ALL, clear('doors')),
  door_toggled: only(
    ALL,
    setIn<'doors', PayloadOf<'door_toggled'>>('doors', 'doorId', (p) => {
      const open = toBoolean(p.isOpen);
      return open === undefined ? undefined : { is_open: open };
    }),
  ),
  door_dir_flipped: only(
    ALL,
    setIn<'doors', PayloadOf<'door_dir_flipped'>>('doors', 'doorId', (p) => ({ open_dir: openDir(p.openDir) })),
  ),
  light_added: only(ALL, appendTo<'lights', PayloadOf<'light_added'>>('lights', (p) => normaliseLight(p.light), SPECTATOR)),
  light_updated: only(ALL, replaceIn<'lights', PayloadOf<'light_updated'>>('lights', (p) => normaliseLight(p.light))),
  light_deleted: only(ALL, dropFrom<'lights', PayloadOf<'light_deleted'>>('lights', 'lightId')),
  lights_cleared: only(ALL, clear('lights')),

  // Zones
  magical_darkness_added: only(
    ALL,
    appendTo<'magicalDarkness', PayloadOf<'magical_darkness_added'>>('magicalDarkness', (p) => normaliseZone(p.darkness), SPECTATOR),
  ),
  magical_darkness_deleted: only(
    ALL,
    dropFrom<'magicalDarkness', PayloadOf<'magical_darkness_deleted'>>('magicalDarkness', 'darknessId'),
  ),
  magical_darkness_cleared: only(ALL, clear('magicalDarkness')),
  zone_feather_updated: only(
    DM_P,
    setIn<'magicalDarkness', PayloadOf<'zone_feather_updated'>>('magicalDarkness', 'darknessId', (p) => {
      const amount = featherAmount(p.featherAmount);
      return amount === undefined ? undefined : { feather_amount: amount };
    }),
  ),

  // Spell templates (the record itself travels, not wrapped)
  template_placed: only(
    ALL,
    appendTo<'spellTemplates', PayloadOf<'template_placed'>>('spellTemplates', (p) => normaliseSpellTemplate(p), SPECTATOR),
  ),
  template_updated: only(
    ALL,
    replaceIn<'spellTemplates', PayloadOf<'template_updated'>>('spellTemplates', (p) => normaliseSpellTemplate(p)),
  ),
  template_deleted: only(ALL, dropFrom<'spellTemplates', PayloadOf<'template_deleted'>>('spellTemplates', 'id')),

  // Terrain
  terrain_added: only(ALL, appendTo<'terrain', PayloadOf<'terrain_added'>>('terrain', (p) => normaliseTerrainPiece(p.terrain), ALL)),
  terrain_updated: only(ALL, replaceIn<'terrain', PayloadOf<'terrain_updated'>>('terrain', (p) => normaliseTerrainPiece(p.terrain))),
  terrain_removed: only(ALL, dropFrom<'terrain', PayloadOf<'terrain_removed'>>('terrain', 'id')),

  // DM markers: the DM's private notes
  dm_marker_added: only(DM, appendTo<'dmMarkers', PayloadOf<'dm_marker_added'>>('dmMarkers', (p) => normaliseDmMarker(p.marker), [])),
  dm_marker_updated: only(DM, replaceIn<'dmMarkers', PayloadOf<'dm_marker_updated'>>('dmMarkers', (p) => normaliseDmMarker(p.marker))),
  dm_marker_removed: only(DM, dropFrom<'dmMarkers', PayloadOf<'dm_marker_removed'>>('dmMarkers', 'markerId')),

  // Spawn points
  spawn_point_set: only(DM, spawnPointSet),
  spawn_point_added: only(DM, spawnPointAdded),
  spawn_point_updated: only(DM, spawnPointUpdated),
  spawn_point_removed: only(DM, spawnPointRemoved),

  // Player map overrides
  player_map_override_changed: only(DM_P, playerMapOverrideChanged),
  player_map_overrides_cleared: only(DM_P, ((state) =>
    state.playerMapOverrides.size === 0 ? state : { ...state, playerMapOverrides: new Map() }) as Reducer<undefined>),
} satisfies { [E in keyof ServerToClientEvents]?: Reducer<PayloadOf<E>> };

// Changes a view makes from its own HTTP answers, written as events so that
// they reach the copy the same way broadcasts do.
const LOCAL_REDUCERS = {
  /** The current map's tokens, reloaded after a token arrived from another map. */
  map_tokens_loaded: only(DM, (state, payload: unknown) => {
    const p = payloadObject(payload);
    if (readId(p.mapId) === undefined || readId(p.mapId) !== state.session?.map_id) return state;
    return { ...state, tokens: normaliseList(p.tokens, normaliseToken) };
  }),
  /** Every map's named spawn points; a map the copy already holds points for keeps them. */
  spawn_points_loaded: only(DM, (state, payload: unknown) => {
    const known = new Set<number | null>(state.spawnPoints.map((sp) => sp.map_id));
    if (state.session?.map_id != null) known.add(state.session.map_id);
    const added = normaliseList(payloadObject(payload).spawnPoints, normaliseNamedSpawnPoint).filter(
      (sp) => sp.map_id !== null && !known.has(sp.map_id),
    );
    return added.length === 0 ? state : { ...state, spawnPoints: [...state.spawnPoints, ...added] };
  }),
} satisfies Record<string, Reducer<unknown>>;

export type LocalEvent = keyof typeof LOCAL_REDUCERS;

export type ReducedEvent = keyof typeof VIEW_REDUCERS | LocalEvent;

const REDUCERS: Record<ReducedEvent, Reducer<never>> = { ...VIEW_REDUCERS, ...LOCAL_REDUCERS };

export function isReducedEvent(name: string): name is ReducedEvent {
  return Object.hasOwn(REDUCERS, name);
}

/**
 * Applies one broadcast by name; events without a reducer leave the state as
 * it was. The payload is whatever arrived on the socket.
 */
export function applyEvent(state: SessionViewState, name: string, payload: unknown, viewer: Role): SessionViewState {
  if (!isReducedEvent(name)) return state;
  return (REDUCERS[name] as Reducer<unknown>)(state, payload, viewer);
}
