// The records that describe a map and what lies on it, as the game server
// sends them (snake_case), with the normalisers that turn wire data into them
// once, where it enters the client: numeric text becomes numbers, absent
// fields take their defaults, and a record without a usable id or shape is
// dropped.

import { isPlainObject, toBoolean, toFiniteNumber } from '../../shared/coerce';
import {
  bool,
  clamp,
  idOrNull,
  isHexColour,
  num,
  oneOf,
  readArray,
  readId,
  readNumbers,
  text,
  textOrNull,
  trueUnlessFalse,
  withId,
  type Raw,
} from './read';

// ---------------------------------------------------------------- map

export const DEFAULT_GRID_SIZE = 50;

export interface MapRecord {
  id: number;
  name: string;
  /** Relative to /uploads/. */
  image_path: string;
  width: number;
  height: number;
  /** Pixels per cell, always > 0. */
  grid_size: number;
  floor_label: string;
}

/** A positive grid size, else the 50 every view substitutes. */
export function gridSizeOr50(value: unknown): number {
  const n = toFiniteNumber(value);
  return n !== undefined && n > 0 ? n : DEFAULT_GRID_SIZE;
}

export function normaliseMap(raw: unknown): MapRecord | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  return {
    id: r.id,
    name: text(r.name),
    image_path: text(r.image_path),
    width: Math.max(0, num(r.width, 0)),
    height: Math.max(0, num(r.height, 0)),
    grid_size: gridSizeOr50(r.grid_size),
    floor_label: text(r.floor_label),
  };
}

// ---------------------------------------------------------------- tokens

export const TOKEN_SIZES = ['tiny', 'small', 'medium', 'large', 'huge', 'gargantuan'] as const;
export type TokenSize = (typeof TOKEN_SIZES)[number];

export interface TokenSizeEntry {
  /** Footprint in cells, square. */
  cells: number;
  /** Share of the cell box the picture fills. */
  imageScale: number;
  label: string;
}

export const TOKEN_SIZE_TABLE: Readonly<Record<TokenSize, TokenSizeEntry>> = Object.freeze({
  tiny: { cells: 1, imageScale: 0.45, label: 'Tiny' },
  small: { cells: 1, imageScale: 0.85, label: 'Small' },
  medium: { cells: 1, imageScale: 0.85, label: 'Medium' },
  large: { cells: 2, imageScale: 0.92, label: 'Large' },
  huge: { cells: 3, imageScale: 0.92, label: 'Huge' },
  gargantuan: { cells: 4, imageScale: 0.92, label: 'Gargantuan' },
});

/** Any other value counts as medium. */
export function tokenSize(value: unknown): TokenSize {
  return oneOf(TOKEN_SIZES, value, 'medium');
}

export const CONDITION_COLOURS: Readonly<Record<string, string>> = Object.freeze({
  blinded: '#9ca3af',
  charmed: '#f9a8d4',
  deafened: '#6b7280',
  exhaustion: '#dc2626',
  frightened: '#7c3aed',
  grappled: '#d97706',
  incapacitated: '#f97316',
  invisible: '#e5e7eb',
  paralyzed: '#60a5fa',
  petrified: '#a3a3a3',
  poisoned: '#4ade80',
  prone: '#92400e',
  restrained: '#ea580c',
  stunned: '#2dd4bf',
  unconscious: '#374151',
  submerged: '#06b6d4',
});

/** Ring colour of a condition; undefined for names that get no ring. */
export function conditionColour(condition: string): string | undefined {
  return Object.hasOwn(CONDITION_COLOURS, condition) ? CONDITION_COLOURS[condition] : undefined;
}

export interface TokenSense {
  /** "normal", "darkvision", "truesight", "blindsight", "tremorsense" (or "devilssight"). */
  type: string;
  /** Feet. */
  range: number;
}

export const DEFAULT_LIGHT_COLOUR = '#fbbf24';
/** Range of a special sense that arrives without one, as the creature record reads it. */
const DEFAULT_SPECIAL_SENSE_RANGE = 60;

export interface TokenRecord {
  id: number;
  map_id: number | null;
  /** Cells, fractional allowed: the top-left cell of the cell box. */
  grid_col: number;
  grid_row: number;
  size: TokenSize;
  name: string;
  /** Shown instead of `name`; null when empty. */
  nickname: string | null;
  image_path: string | null;
  creature_image: string | null;
  is_player: boolean;
  player_name: string;
  creature_id: number | null;
  current_hp: number;
  max_hp: number;
  temp_hp: number;
  is_dead: boolean;
  conditions: string[];
  is_hidden: boolean;
  is_flying: boolean;
  senses: TokenSense[];
  /** Used when `senses` is empty. */
  vision_type: string;
  /** Feet. */
  vision_range: number;
  /** Feet; both 0 means the token carries no light. */
  token_light_bright: number;
  token_light_dim: number;
  token_light_color: string;
  token_light_flicker: boolean;
  initiative: number | null;
  in_combat: boolean;
  creature_dex: number | null;
  initiative_bonus: number | null;
}

export function normaliseSenses(value: unknown): TokenSense[] {
  const out: TokenSense[] = [];
  for (const item of readArray(value) ?? []) {
    if (!isPlainObject(item) || typeof item.type !== 'string' || item.type.trim() === '') continue;
    const type = item.type.trim().toLowerCase();
    const range = toFiniteNumber(item.range);
    out.push({ type, range: Math.max(0, range ?? (type === 'normal' ? 0 : DEFAULT_SPECIAL_SENSE_RANGE)) });
  }
  return out;
}

export function normaliseConditions(value: unknown): string[] {
  return (readArray(value) ?? []).filter((c): c is string => typeof c === 'string' && c !== '');
}

// One reader per token field, so a whole token and a partial one (token_refreshed)
// read each field the same way.
const TOKEN_FIELDS: { [K in Exclude<keyof TokenRecord, 'id'>]: (value: unknown) => TokenRecord[K] | undefined } = {
  map_id: (v) => (v === null ? null : readId(v)),
  grid_col: toFiniteNumber,
  grid_row: toFiniteNumber,
  size: tokenSize,
  name: (v) => (typeof v === 'string' ? v : undefined),
  nickname: (v) => (v === null ? null : typeof v === 'string' ? textOrNull(v) : undefined),
  image_path: (v) => (v === null ? null : typeof v === 'string' ? textOrNull(v) : undefined),
  creature_image: (v) => (v === null ? null : typeof v === 'string' ? textOrNull(v) : undefined),
  is_player: toBoolean,
  player_name: (v) => (v === null ? '' : typeof v === 'string' ? v : undefined),
  creature_id: (v) => (v === null ? null : readId(v)),
  current_hp: toFiniteNumber,
  max_hp: toFiniteNumber,
  temp_hp: toFiniteNumber,
  is_dead: toBoolean,
  conditions: (v) => (readArray(v) ? normaliseConditions(v) : undefined),
  is_hidden: toBoolean,
  is_flying: toBoolean,
  senses: (v) => (readArray(v) ? normaliseSenses(v) : undefined),
  vision_type: (v) => (typeof v === 'string' && v.trim() !== '' ? v.trim().toLowerCase() : undefined),
  vision_range: (v) => {
    const n = toFiniteNumber(v);
    return n === undefined ? undefined : Math.max(0, n);
  },
  token_light_bright: (v) => {
    const n = toFiniteNumber(v);
    return n === undefined ? undefined : Math.max(0, n);
  },
  token_light_dim: (v) => {
    const n = toFiniteNumber(v);
    return n === undefined ? undefined : Math.max(0, n);
  },
  token_light_color: (v) => (isHexColour(v) ? v : undefined),
  token_light_flicker: trueUnlessFalse,
  initiative: (v) => (v === null ? null : toFiniteNumber(v)),
  in_combat: toBoolean,
  creature_dex: (v) => (v === null ? null : toFiniteNumber(v)),
  initiative_bonus: (v) => (v === null ? null : toFiniteNumber(v)),
};

export const TOKEN_DEFAULTS: Readonly<Omit<TokenRecord, 'id'>> = Object.freeze({
  map_id: null,
  grid_col: 0,
  grid_row: 0,
  size: 'medium',
  name: '',
  nickname: null,
  image_path: null,
  creature_image: null,
  is_player: false,
  player_name: '',
  creature_id: null,
  current_hp: 0,
  max_hp: 0,
  temp_hp: 0,
  is_dead: false,
  conditions: [],
  is_hidden: false,
  is_flying: false,
  senses: [],
  vision_type: 'normal',
  vision_range: 0,
  token_light_bright: 0,
  token_light_dim: 0,
  token_light_color: DEFAULT_LIGHT_COLOUR,
  token_light_flicker: true,
  initiative: null,
  in_combat: false,
  creature_dex: null,
  initiative_bonus: null,
});

/**
 * The fields of a possibly partial token that are present and readable;
 * fields not in the token record are left out.
 */
export function normaliseTokenPatch(raw: unknown): Partial<TokenRecord> {
  if (!isPlainObject(raw)) return {};
  const patch: Partial<Record<keyof TokenRecord, unknown>> = {};
  const id = readId(raw.id);
  if (id !== undefined) patch.id = id;
  for (const key of Object.keys(TOKEN_FIELDS) as (keyof typeof TOKEN_FIELDS)[]) {
    if (!Object.hasOwn(raw, key)) continue;
    const value = TOKEN_FIELDS[key](raw[key]);
    if (value !== undefined) patch[key] = value;
  }
  return patch as Partial<TokenRecord>;
}

export function normaliseToken(raw: unknown): TokenRecord | undefined {
  const patch = normaliseTokenPatch(raw);
  if (patch.id === undefined) return undefined;
  return { ...TOKEN_DEFAULTS, conditions: [], senses: [], ...patch, id: patch.id };
}

// ---------------------------------------------------------------- walls, doors, lights

export const WALL_TYPES = ['line', 'rect', 'polygon', 'circle', 'ledge'] as const;
export type WallType = (typeof WALL_TYPES)[number];

export interface WallRecord {
  id: number;
  type: WallType;
  /** Map px: line/ledge x1,y1,x2,y2; rect two corners; polygon closed outline; circle cx,cy,r. */
  points: number[];
}

/** A wall of unknown type or with non-numeric points is dropped; short ones are kept (and not drawn). */
export function normaliseWall(raw: unknown): WallRecord | undefined {
  const r = withId(raw);
  if (!r || !(WALL_TYPES as readonly unknown[]).includes(r.type)) return undefined;
  const points = readNumbers(r.points);
  return points ? { id: r.id, type: r.type as WallType, points } : undefined;
}

export const DOOR_STYLES = ['standard', 'heavy', 'portcullis'] as const;
export type DoorStyle = (typeof DOOR_STYLES)[number];

export interface DoorRecord {
  id: number;
  /** Map px x1,y1,x2,y2 of the closed leaf; the first point is the hinge. */
  points: number[];
  is_open: boolean;
  open_dir: 1 | -1;
  style: DoorStyle;
}

/** Any value other than −1 counts as 1. */
export function openDir(value: unknown): 1 | -1 {
  return toFiniteNumber(value) === -1 ? -1 : 1;
}

export function normaliseDoor(raw: unknown): DoorRecord | undefined {
  const r = withId(raw);
  const points = r && readNumbers(r.points);
  if (!r || !points) return undefined;
  return {
    id: r.id,
    points,
    is_open: bool(r.is_open, false),
    open_dir: openDir(r.open_dir),
    style: oneOf(DOOR_STYLES, r.style, 'standard'),
  };
}

export const LIGHT_DEFAULTS = Object.freeze({
  bright_radius: 60,
  /** Dim radius for vision when the light has none. */
  dim_radius_vision: 120,
  color: DEFAULT_LIGHT_COLOUR,
  direction: 0,
  spread_angle: 360,
});

export interface LightRecord {
  id: number;
  x: number;
  y: number;
  bright_radius: number;
  /** Null when absent: vision then uses 120, DM drawing twice the bright radius. */
  dim_radius: number | null;
  color: string;
  /** Degrees clockwise from east. */
  direction: number;
  /** Degrees; below 360 the light is a wedge centred on `direction`. */
  spread_angle: number;
  flicker: boolean;
  /** DM-only caption. */
  label: string;
}

export function normaliseLight(raw: unknown): LightRecord | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  const dim = toFiniteNumber(r.dim_radius);
  return {
    id: r.id,
    x: num(r.x, 0),
    y: num(r.y, 0),
    bright_radius: Math.max(0, num(r.bright_radius, LIGHT_DEFAULTS.bright_radius)),
    dim_radius: dim === undefined ? null : Math.max(0, dim),
    color: isHexColour(r.color) ? r.color : LIGHT_DEFAULTS.color,
    direction: num(r.direction, LIGHT_DEFAULTS.direction),
    spread_angle: num(r.spread_angle, LIGHT_DEFAULTS.spread_angle),
    flicker: trueUnlessFalse(r.flicker),
    label: text(r.label),
  };
}

export function visionDimRadius(light: LightRecord): number {
  return light.dim_radius ?? LIGHT_DEFAULTS.dim_radius_vision;
}

export function drawnDimRadius(light: LightRecord): number {
  return light.dim_radius ?? light.bright_radius * 2;
}

// ---------------------------------------------------------------- zones

export const ZONE_TYPES = ['darkness', 'heavy-fog', 'water'] as const;
export type ZoneType = (typeof ZONE_TYPES)[number];

export interface ZoneRecord {
  id: number;
  zone_type: ZoneType;
  /** Effectively a polygon only with at least 6 numbers in `poly_points`. */
  shape: 'circle' | 'polygon';
  x: number;
  y: number;
  radius: number;
  poly_points: number[];
  /** 0–50 px; 0 = automatic. */
  feather_amount: number;
}

export function featherAmount(value: unknown): number | undefined {
  const n = toFiniteNumber(value);
  return n === undefined ? undefined : clamp(Math.round(n), 0, 50);
}

export function normaliseZone(raw: unknown): ZoneRecord | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  return {
    id: r.id,
    zone_type: oneOf(ZONE_TYPES, r.zone_type, 'darkness'),
    shape: r.shape === 'polygon' ? 'polygon' : 'circle',
    x: num(r.x, 0),
    y: num(r.y, 0),
    radius: Math.max(0, num(r.radius, 0)),
    // A junk outline falls back to the circle form.
    poly_points: readNumbers(r.poly_points) ?? [],
    feather_amount: featherAmount(r.feather_amount) ?? 0,
  };
}

// ---------------------------------------------------------------- spell templates

export const TEMPLATE_TYPES = ['cone', 'circle', 'line', 'square'] as const;
export type TemplateType = (typeof TEMPLATE_TYPES)[number];
export const DEFAULT_TEMPLATE_COLOUR = '#a855f7';

export interface SpellTemplateRecord {
  id: number;
  type: TemplateType;
  /** Map px: circle cx,cy,r; others x1,y1,x2,y2. */
  points: number[];
  /** # and 3, 6 or 8 hex digits (alpha ignored when drawn). */
  color: string;
  label: string;
}

export function normaliseSpellTemplate(raw: unknown): SpellTemplateRecord | undefined {
  const r = withId(raw);
  if (!r || !(TEMPLATE_TYPES as readonly unknown[]).includes(r.type)) return undefined;
  const points = readNumbers(r.points);
  if (!points) return undefined;
  return {
    id: r.id,
    type: r.type as TemplateType,
    points,
    color: isHexColour(r.color, true) ? r.color : DEFAULT_TEMPLATE_COLOUR,
    label: text(r.label),
  };
}

// ---------------------------------------------------------------- terrain

export interface TerrainPiece {
  id: number;
  lib_image_path: string;
  /** Cells, fractional: top-left of the unrotated piece. */
  grid_col: number;
  grid_row: number;
  /** Cells, fractional. */
  width: number;
  height: number;
  /** Degrees clockwise about the centre. */
  rotation: number;
  hide_until_revealed: boolean;
  is_revealed: boolean;
}

function positiveOr1(value: unknown): number {
  const n = toFiniteNumber(value);
  return n !== undefined && n > 0 ? n : 1;
}

export function normaliseTerrainPiece(raw: unknown): TerrainPiece | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  return {
    id: r.id,
    lib_image_path: text(r.lib_image_path),
    grid_col: num(r.grid_col, 0),
    grid_row: num(r.grid_row, 0),
    width: positiveOr1(r.width),
    height: positiveOr1(r.height),
    rotation: num(r.rotation, 0),
    hide_until_revealed: bool(r.hide_until_revealed, false),
    is_revealed: bool(r.is_revealed, false),
  };
}

/** A secret piece that has not been revealed yet. */
export function isSecretTerrain(piece: TerrainPiece): boolean {
  return piece.hide_until_revealed && !piece.is_revealed;
}

export interface TerrainLibraryPiece {
  id: number;
  name: string;
  lib_image_path: string;
  /** Cells, 1 when absent. */
  default_w: number;
  default_h: number;
  hide_until_revealed: boolean;
}

export function normaliseTerrainLibraryPiece(raw: unknown): TerrainLibraryPiece | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  return {
    id: r.id,
    name: text(r.name),
    lib_image_path: text(r.lib_image_path),
    default_w: positiveOr1(r.default_w),
    default_h: positiveOr1(r.default_h),
    hide_until_revealed: bool(r.hide_until_revealed, false),
  };
}

// ---------------------------------------------------------------- DM markers

export interface MarkerKind {
  emoji: string;
  colour: string;
}

export const MARKER_KINDS = Object.freeze({
  trap: { emoji: '🪤', colour: '#ef4444' },
  hazard: { emoji: '⚠️', colour: '#f97316' },
  patrol: { emoji: '👁️', colour: '#3b82f6' },
  secret_door: { emoji: '🔒', colour: '#8b5cf6' },
  encounter: { emoji: '💀', colour: '#dc2626' },
  treasure: { emoji: '💰', colour: '#eab308' },
  text_label: { emoji: '✏️', colour: '#facc15' },
  magic: { emoji: '🔮', colour: '#a855f7' },
  note: { emoji: '📝', colour: '#6b7280' },
  reminder: { emoji: '🔔', colour: '#22d3ee' },
  poison: { emoji: '🧪', colour: '#84cc16' },
  ambush: { emoji: '🏹', colour: '#f59e0b' },
  npc: { emoji: '🧙', colour: '#10b981' },
} as const satisfies Record<string, MarkerKind>);

export type MarkerKindName = keyof typeof MARKER_KINDS;

/** Unknown kinds are drawn as notes. */
export function markerKind(type: string): MarkerKind {
  return Object.hasOwn(MARKER_KINDS, type) ? MARKER_KINDS[type as MarkerKindName] : MARKER_KINDS.note;
}

export interface DmMarkerRecord {
  id: number;
  /** A kind of the marker kind table; unknown kinds are kept and drawn as notes. */
  marker_type: string;
  label: string;
  note: string;
  grid_col: number;
  grid_row: number;
}

export function normaliseDmMarker(raw: unknown): DmMarkerRecord | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  return {
    id: r.id,
    marker_type: text(r.marker_type, 'note') || 'note',
    label: text(r.label),
    note: text(r.note),
    grid_col: num(r.grid_col, 0),
    grid_row: num(r.grid_row, 0),
  };
}

// ---------------------------------------------------------------- spawn points

export interface DefaultSpawnPoint {
  /** Cells, fractional. */
  col: number;
  row: number;
  /** Cells; 0 or absent = a point. */
  radius?: number;
}

export function normaliseDefaultSpawnPoint(raw: unknown): DefaultSpawnPoint {
  const r: Raw = isPlainObject(raw) ? raw : {};
  const radius = toFiniteNumber(r.radius);
  return {
    col: num(r.col, 0),
    row: num(r.row, 0),
    ...(radius !== undefined ? { radius: Math.max(0, radius) } : {}),
  };
}

export interface CellPoint {
  col: number;
  row: number;
}

export interface NamedSpawnPoint {
  id: number;
  map_id: number | null;
  /** Shown as "Spawn" when empty. */
  label: string;
  /** Cells; for a polygon the vertex average. */
  grid_col: number;
  grid_row: number;
  /** Whole cells 0–10; 0 = drawn small. */
  radius: number;
  /** Three or more make the spawn area a polygon. */
  shape_points: CellPoint[];
}

export function spawnRadius(value: unknown): number | undefined {
  const n = toFiniteNumber(value);
  return n === undefined ? undefined : clamp(Math.round(n), 0, 10);
}

export function normaliseNamedSpawnPoint(raw: unknown): NamedSpawnPoint | undefined {
  const r = withId(raw);
  if (!r) return undefined;
  const shape: CellPoint[] = [];
  for (const p of readArray(r.shape_points) ?? []) {
    if (!isPlainObject(p)) continue;
    const col = toFiniteNumber(p.col);
    const row = toFiniteNumber(p.row);
    if (col !== undefined && row !== undefined) shape.push({ col, row });
  }
  return {
    id: r.id,
    map_id: idOrNull(r.map_id),
    label: text(r.label),
    grid_col: num(r.grid_col, 0),
    grid_row: num(r.grid_row, 0),
    radius: spawnRadius(r.radius) ?? 0,
    shape_points: shape,
  };
}

// ---------------------------------------------------------------- measurements

export const MEASUREMENT_TYPES = ['ruler', 'cone', 'circle'] as const;
export type MeasurementType = (typeof MEASUREMENT_TYPES)[number];

export interface MapPoint {
  x: number;
  y: number;
}

export interface Measurement {
  type: MeasurementType;
  /** Map px. */
  start: MapPoint;
  end: MapPoint;
}

export interface RemoteMeasurement {
  /** Who measures. */
  name: string;
  meas: Measurement;
  /** The measurer's colour. */
  color: string;
}

function readPoint(value: unknown): MapPoint | undefined {
  if (!isPlainObject(value)) return undefined;
  const x = toFiniteNumber(value.x);
  const y = toFiniteNumber(value.y);
  return x === undefined || y === undefined ? undefined : { x, y };
}

export function normaliseMeasurement(raw: unknown): Measurement | undefined {
  if (!isPlainObject(raw)) return undefined;
  const start = readPoint(raw.start);
  const end = readPoint(raw.end);
  if (!start || !end || !(MEASUREMENT_TYPES as readonly unknown[]).includes(raw.type)) return undefined;
  return { type: raw.type as MeasurementType, start, end };
}

// ---------------------------------------------------------------- lists and the bundle

/** The records of a list that normalise; junk items are dropped, a non-list is empty. */
export function normaliseList<T>(value: unknown, normalise: (raw: unknown) => T | undefined): T[] {
  const out: T[] = [];
  if (!Array.isArray(value)) return out;
  for (const item of value) {
    const record = normalise(item);
    if (record !== undefined) out.push(record);
  }
  return out;
}

export interface MapStateBundle {
  map: MapRecord | null;
  walls: WallRecord[];
  doors: DoorRecord[];
  lights: LightRecord[];
  magicalDarkness: ZoneRecord[];
  dmMarkers: DmMarkerRecord[];
  tokens: TokenRecord[];
  spawnPoint: DefaultSpawnPoint;
}

export function normaliseMapStateBundle(raw: unknown): MapStateBundle {
  const r: Raw = isPlainObject(raw) ? raw : {};
  return {
    map: normaliseMap(r.map) ?? null,
    walls: normaliseList(r.walls, normaliseWall),
    doors: normaliseList(r.doors, normaliseDoor),
    lights: normaliseList(r.lights, normaliseLight),
    magicalDarkness: normaliseList(r.magicalDarkness, normaliseZone),
    dmMarkers: normaliseList(r.dmMarkers, normaliseDmMarker),
    tokens: normaliseList(r.tokens, normaliseToken),
    spawnPoint: normaliseDefaultSpawnPoint(r.spawnPoint),
  };
}
