// Records of the realtime protocol as they travel: snake_case fields from the
// game server. Normalisers here apply the defaults the views assume, once, at
// the edge.

import { isPlainObject, toBoolean, toFiniteNumber } from '../shared/coerce';
import type { JsonObject } from '../shared/json';
import type { ClientEventName } from './schemas';
import type { TvCamera } from './tv-camera';
import {
  normaliseDefaultSpawnPoint,
  normaliseDmMarker,
  normaliseDoor,
  normaliseLight,
  normaliseList,
  normaliseNamedSpawnPoint,
  normaliseSpellTemplate,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseWall,
  normaliseZone,
  type DefaultSpawnPoint,
  type DmMarkerRecord,
  type DoorRecord,
  type LightRecord,
  type NamedSpawnPoint,
  type SpellTemplateRecord,
  type TerrainPiece,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
} from '../map/model/records';

export const ROLES = ['dm', 'player', 'spectator'] as const;
export type Role = (typeof ROLES)[number];

export const SRD_EDITIONS = ['both', '2014', '2024'] as const;
export type SrdEdition = (typeof SRD_EDITIONS)[number];

export const AMBIENT_LIGHTS = ['bright', 'dim', 'dark'] as const;
export type AmbientLight = (typeof AMBIENT_LIGHTS)[number];

export interface SessionRecord {
  id: number;
  name: string;
  map_id: number | null;
  /** Relative to /uploads/. */
  map_image: string | null;
  map_name: string | null;
  /** Null when the server gave none; views substitute their own sizes. */
  map_width: number | null;
  map_height: number | null;
  grid_size: number;
  grid_color: string;
  grid_thickness: number;
  fow_enabled: boolean;
  fow_blur: number;
  fow_color: string;
  ambient_light: AmbientLight;
  active_srd_edition: SrdEdition;
  combat_active: boolean;
  combat_turn: number;
  token_name_font_size: number;
  /** Null means the current map. */
  spawn_map_id: number | null;
}

/** What a view assumes for a session field the server left out. */
export const SESSION_DEFAULTS = Object.freeze({
  map_id: null,
  map_image: null,
  map_name: null,
  map_width: null,
  map_height: null,
  grid_size: 50,
  grid_color: 'rgba(0,0,0,0.35)',
  grid_thickness: 0.7,
  fow_enabled: false,
  fow_blur: 16,
  fow_color: '#000000',
  ambient_light: 'bright',
  active_srd_edition: 'both',
  combat_active: false,
  combat_turn: 0,
  token_name_font_size: 45,
  spawn_map_id: null,
} as const satisfies Omit<SessionRecord, 'id' | 'name'>);

const FONT_SIZE_MIN = 10;
const FONT_SIZE_MAX = 100;

function isId(n: number | undefined): n is number {
  return n !== undefined && Number.isSafeInteger(n) && n > 0;
}

function idOrNull(value: unknown): number | null {
  const n = toFiniteNumber(value);
  return isId(n) ? n : null;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function oneOf<T extends string>(allowed: readonly T[], value: unknown, fallback: T): T {
  const text = typeof value === 'number' ? String(value) : value;
  return (allowed as readonly unknown[]).includes(text) ? (text as T) : fallback;
}

/**
 * The session record with defaults applied and numeric text converted. `id` is
 * 0 and `name` empty when the server sent none (real ids are positive).
 */
export function normaliseSession(raw: unknown): SessionRecord {
  const r = isPlainObject(raw) ? raw : {};
  const d = SESSION_DEFAULTS;
  const num = (key: string) => toFiniteNumber(r[key]);
  const positive = (key: string, fallback: number) => {
    const n = num(key);
    return n !== undefined && n > 0 ? n : fallback;
  };
  const nonNegative = (key: string, fallback: number) => {
    const n = num(key);
    return n !== undefined && n >= 0 ? n : fallback;
  };
  const fontSize = num('token_name_font_size');
  const turn = num('combat_turn');
  const width = num('map_width');
  const height = num('map_height');
  return {
    id: idOrNull(r.id) ?? 0,
    name: typeof r.name === 'string' ? r.name : '',
    map_id: idOrNull(r.map_id),
    map_image: textOrNull(r.map_image),
    map_name: textOrNull(r.map_name),
    map_width: width !== undefined && width > 0 ? width : d.map_width,
    map_height: height !== undefined && height > 0 ? height : d.map_height,
    // A zero grid size would divide by zero in every view.
    grid_size: positive('grid_size', d.grid_size),
    grid_color: typeof r.grid_color === 'string' && r.grid_color.trim() !== '' ? r.grid_color : d.grid_color,
    grid_thickness: nonNegative('grid_thickness', d.grid_thickness),
    fow_enabled: toBoolean(r.fow_enabled) ?? d.fow_enabled,
    fow_blur: nonNegative('fow_blur', d.fow_blur),
    fow_color:
      typeof r.fow_color === 'string' && /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(r.fow_color.trim())
        ? r.fow_color.trim()
        : d.fow_color,
    ambient_light: oneOf(AMBIENT_LIGHTS, r.ambient_light, d.ambient_light),
    active_srd_edition: oneOf(SRD_EDITIONS, r.active_srd_edition, d.active_srd_edition),
    combat_active: toBoolean(r.combat_active) ?? d.combat_active,
    combat_turn: turn !== undefined && Number.isSafeInteger(turn) && turn >= 0 ? turn : d.combat_turn,
    token_name_font_size:
      fontSize === undefined
        ? d.token_name_font_size
        : Math.min(FONT_SIZE_MAX, Math.max(FONT_SIZE_MIN, Math.round(fontSize))),
    spawn_map_id: idOrNull(r.spawn_map_id),
  };
}

export interface UserEntry {
  name: string;
  role: Role;
}

/** User name → colour "#rrggbb", as it travels (views keep it in a Map). */
export type UserColors = Record<string, string>;

export type { DefaultSpawnPoint, TokenRecord } from '../map/model/records';

/** Loosely typed map element, for replies not yet read through a map record normaliser. */
export type MapElementRecord = Record<string, unknown>;

/**
 * The state of `session_joined` as it travels. Each list holds only what the
 * receiver may see (the DM everything).
 */
export interface StateSnapshot {
  session: SessionRecord;
  tokens: TokenRecord[];
  walls: WallRecord[];
  doors: DoorRecord[];
  lights: LightRecord[];
  magicalDarkness: ZoneRecord[];
  spellTemplates: SpellTemplateRecord[];
  dmMarkers: DmMarkerRecord[];
  terrain: TerrainPiece[];
  /** Player name → map id. */
  playerMapOverrides: Record<string, number>;
  spawnPoints: NamedSpawnPoint[];
  /** The DM's only. */
  spawnPoint?: DefaultSpawnPoint;
  /** Where the television looks; for the DM and spectators only. */
  tvCamera?: TvCamera;
}

/** A snapshot as a view holds it: normalised, the overrides in a Map, a default spawn point always. */
export interface ViewSnapshot extends Omit<StateSnapshot, 'playerMapOverrides' | 'spawnPoint'> {
  /** Player name → map id; keyed by names users chose, so a Map. */
  playerMapOverrides: ReadonlyMap<string, number>;
  spawnPoint: DefaultSpawnPoint;
}

/**
 * The snapshot of `session_joined` with missing lists as empty, the session
 * and every element normalised (junk elements dropped), and the default spawn
 * point at (0, 0) when absent.
 */
export function normaliseSnapshot(raw: unknown): ViewSnapshot {
  const r = isPlainObject(raw) ? raw : {};
  const overrides = new Map<string, number>();
  if (isPlainObject(r.playerMapOverrides)) {
    for (const [name, mapId] of Object.entries(r.playerMapOverrides)) {
      const id = idOrNull(mapId);
      if (id !== null) overrides.set(name, id);
    }
  }
  return {
    session: normaliseSession(r.session),
    tokens: normaliseList(r.tokens, normaliseToken),
    walls: normaliseList(r.walls, normaliseWall),
    doors: normaliseList(r.doors, normaliseDoor),
    lights: normaliseList(r.lights, normaliseLight),
    magicalDarkness: normaliseList(r.magicalDarkness, normaliseZone),
    spellTemplates: normaliseList(r.spellTemplates, normaliseSpellTemplate),
    dmMarkers: normaliseList(r.dmMarkers, normaliseDmMarker),
    terrain: normaliseList(r.terrain, normaliseTerrainPiece),
    playerMapOverrides: overrides,
    spawnPoints: normaliseList(r.spawnPoints, normaliseNamedSpawnPoint),
    spawnPoint: normaliseDefaultSpawnPoint(r.spawnPoint),
  };
}

/** Payload of `dice_rolled`. */
export interface DiceRollResult {
  userName: string;
  role: Role;
  dice: string;
  count: number;
  modifier: number;
  label?: string;
  /** Sum of the rolls plus the modifier. */
  total: number;
  rolls: number[];
}

export interface AmbienceEntry {
  /** File name below /sounds/ambient/. */
  filename: string;
  volume: number;
}

/**
 * A live ruler, cone or circle ({type, start {x, y}, end {x, y}} in map
 * pixels). Kept as bounded JSON here; the map tools own its exact shape.
 */
export type MeasurementRecord = JsonObject;

/** An inventory item as gifted: `name` plus whatever fields the item carries. */
export interface TreasureItem {
  name: string;
  [field: string]: unknown;
}

// Payloads of the server → client events.

export interface SessionJoinedPayload {
  state: StateSnapshot;
  userColors: UserColors;
  /** Only the DM console reads it. */
  users: UserEntry[];
}

export interface ErrorPayload {
  message: string;
}

/**
 * To the sender only: its request was accepted but could not be stored, so
 * nothing changed and nothing was broadcast. `event` names the request.
 */
export interface RequestFailedPayload {
  event: ClientEventName;
  message: string;
}

export interface SessionCodeChangedPayload {
  /** The DM's only: the others are being sent away, not told the way back in. */
  newCode?: string;
}

export interface UsersUpdatedPayload {
  users: UserEntry[];
}

export interface UserColorChangedPayload {
  name: string;
  color: string;
}

export interface CombatChangedPayload {
  active: boolean;
  currentTurn: number;
  /** With `active` false every token leaves combat. */
  tokenIds: number[];
}

export interface CombatTurnChangedPayload {
  currentTurn: number;
}

export interface TokensAddedToCombatPayload {
  tokenIds: number[];
}

export type DiceRolledPayload = DiceRollResult;

export interface MeasureBroadcastPayload {
  /** Null when the sender's measurement ended. */
  meas: MeasurementRecord | null;
  color: string;
  /** The sender's user name, added by the server. */
  name: string;
}

export interface WhisperSentPayload {
  targetName: string;
  message: string;
  /** 0 when the target is offline and the whisper waits for them. */
  delivered: number;
}

export interface WhisperReceivedPayload {
  message: string;
  ts: number;
}

export interface HandoutReceivedPayload {
  title: string;
  body: string;
  imageUrl: string;
}

export interface TreasureReceivedPayload {
  creatureId: number;
  items: TreasureItem[];
  /** The character's whole inventory after the gift. */
  newInventory: TreasureItem[];
}

export interface CurrencyReceivedPayload {
  creatureId: number;
  gp: number;
  sp: number;
  cp: number;
  newGp: number;
  newSp: number;
  newCp: number;
}

export interface ConcentrationCheckPayload {
  tokenId: number;
  damage: number;
  spellName: string;
  dc: number;
  conSaveBonus: number;
}

export interface SoundPayload {
  filename: string;
  /** 0..1; receivers assume 1 for one-shots and 0.5 for ambience when absent. */
  volume?: number;
}

/** Map id → the ambience playing there (null entries mean none). */
export type SessionAmbientsChangedPayload = Record<string, AmbienceEntry | null>;

export interface PluginEventPayload {
  pluginId: string;
  /** Receivers treat an empty type as "data". */
  type: string;
  payload: unknown;
}

export interface ActiveSrdEditionChangedPayload {
  /** Absent means "both". */
  edition?: SrdEdition;
}
