// Runtime schemas of the map-state requests: current map and grid, fog and
// light, tokens, walls, doors, lights, zones, templates, terrain, markers,
// spawn points and player map overrides.
import { z } from 'zod';
import { id, integer, numberLike } from './fields';

export const MAP_LIMITS = Object.freeze({
  coordinate: 1_000_000,
  points: 4000,
  conditions: 40,
  conditionLength: 40,
  labelLength: 200,
  noteLength: 4000,
  nameLength: 64,
});

const finite = (min: number, max: number) => numberLike.pipe(z.number().min(min).max(max));
const coordinate = finite(-MAP_LIMITS.coordinate, MAP_LIMITS.coordinate);
const cell = coordinate;
const nonNegative = finite(0, MAP_LIMITS.coordinate);
const optionalId = z.union([id, z.null()]);
const idOrNull = optionalId.default(null);
const points = (min: number) => z.array(coordinate).min(min).max(MAP_LIMITS.points);
const text = (max: number) => z.string().trim().max(max);
const hex = z
  .string()
  .trim()
  .regex(/^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i, 'not a hex colour');
const hexWithAlpha = z
  .string()
  .trim()
  .regex(/^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i, 'not a hex colour');
const bool = z
  .union([z.boolean(), z.literal(1), z.literal(0), z.literal('true'), z.literal('false')])
  .transform((v) => v === true || v === 1 || v === 'true');
const playerName = z.string().trim().min(1).max(MAP_LIMITS.nameLength);
const sessionId = id;

export const TOKEN_SIZES = ['tiny', 'small', 'medium', 'large', 'huge', 'gargantuan'] as const;
export const WALL_TYPES = ['line', 'rect', 'polygon', 'circle', 'ledge'] as const;
export const DOOR_STYLES = ['standard', 'heavy', 'portcullis'] as const;
export const ZONE_TYPES = ['darkness', 'heavy-fog', 'water'] as const;
export const TEMPLATE_TYPES = ['cone', 'circle', 'line', 'square'] as const;

// "rgba(R,G,B,A)" as the grid style picker writes it.
const gridColor = z
  .string()
  .trim()
  .regex(/^rgba\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(0|1|0?\.\d+|1\.0+)\s*\)$/, 'not an rgba() colour')
  .refine((c) => (c.match(/\d{1,3}/g) ?? []).slice(0, 3).every((n) => Number(n) <= 255), 'channel above 255');

const wallPoints = { line: 4, ledge: 4, rect: 4, circle: 3, polygon: 6 } as const;

const addWall = z
  .object({ mapId: id, type: z.enum(WALL_TYPES), points: points(3) })
  .refine((w) => w.points.length >= wallPoints[w.type], 'too few points for the wall type')
  .refine((w) => w.type !== 'polygon' || w.points.length % 2 === 0, 'odd polygon');

const templateUpdate = z.union([
  z.object({ id, points: points(3) }),
  z.object({ id, color: hexWithAlpha }),
  z.object({ id, label: text(MAP_LIMITS.labelLength) }),
]);

const resizeTerrain = z.union([
  z.object({ id, width: finite(0.1, 1000), height: finite(0.1, 1000) }),
  z.object({ id, rotation: finite(-3600, 3600).transform((r) => ((r % 360) + 360) % 360) }),
]);

const setSpawnPoint = z.union([
  z.object({ mapId: id, col: cell, row: cell }),
  z.object({ mapId: id, radius: integer(0, 10) }),
]);

const updateSpawnPoint = z.union([
  z.object({ id, gridCol: cell, gridRow: cell }),
  z.object({ id, label: z.string().trim().min(1).max(MAP_LIMITS.labelLength) }),
  z.object({ id, radius: integer(0, 10) }),
]);

const addZone = z
  .object({
    sessionId,
    mapId: idOrNull,
    zoneType: z.enum(ZONE_TYPES).default('darkness'),
    shape: z.enum(['circle', 'polygon']).default('circle'),
    x: coordinate.default(0),
    y: coordinate.default(0),
    radius: nonNegative.default(0),
    polyPoints: points(0).default([]),
  })
  .refine((zone) => (zone.shape === 'polygon' ? zone.polyPoints.length >= 6 : zone.radius > 0), 'empty zone');

export const mapEventSchemas = Object.freeze({
  change_map: z.object({ sessionId, mapId: optionalId }),
  set_player_active_map_id: z.object({ mapId: optionalId }),
  change_grid_size: z.object({ sessionId, gridSize: finite(4, 2000) }),
  change_grid_style: z.object({ sessionId, gridColor, gridThickness: finite(0, 50) }),
  change_token_name_font_size: z.object({
    sessionId,
    tokenNameFontSize: finite(-1e6, 1e6).transform((n) => Math.min(100, Math.max(10, Math.round(n)))),
  }),
  change_spawn_map: z.object({ sessionId, mapId: optionalId }),
  toggle_fow: z.object({ sessionId }),
  set_fow_blur: z.object({ sessionId, blur: finite(0, 40) }),
  set_fow_color: z.object({ sessionId, color: hex }),
  set_ambient_light: z.object({ sessionId, ambientLight: z.enum(['bright', 'dim', 'dark']) }),

  add_token: z.object({ sessionId, mapId: idOrNull, creatureId: id, gridCol: cell, gridRow: cell }),
  move_token: z.object({ tokenId: id, gridCol: cell, gridRow: cell }),
  remove_token: z.object({ tokenId: id }),
  update_token_hp: z.object({ tokenId: id, currentHp: integer(-100_000, 100_000) }),
  update_token_temp_hp: z.object({ tokenId: id, tempHp: integer(0, 100_000) }),
  update_token_conditions: z.object({
    tokenId: id,
    conditions: z
      .array(z.string().trim().min(1).max(MAP_LIMITS.conditionLength))
      .max(MAP_LIMITS.conditions)
      .transform((list) => [...new Set(list)]),
  }),
  update_token_initiative: z.object({ tokenId: id, initiative: z.union([finite(-1000, 1000), z.null()]) }),
  update_token_nickname: z.object({
    tokenId: id,
    nickname: z
      .union([text(MAP_LIMITS.nameLength), z.null()])
      .transform((n) => (n ? n : null)),
  }),
  update_token_size: z.object({ tokenId: id, size: z.enum(TOKEN_SIZES) }),
  toggle_token_visibility: z.object({ tokenId: id }),
  toggle_token_flying: z.object({ tokenId: id }),
  set_token_light: z.object({
    tokenId: id,
    brightFt: finite(0, 10_000),
    dimFt: finite(0, 10_000),
    flicker: bool.default(true),
    color: hex.optional(),
  }),
  dm_send_token_to_map: z.object({ tokenId: id, mapId: id, spawnPointId: idOrNull }),
  create_player_token: z.object({
    sessionId,
    playerName,
    maxHp: integer(0, 100_000).default(20),
    size: z.enum(TOKEN_SIZES).default('medium'),
    creatureId: idOrNull,
  }),
  update_player_token_from_creature: z.object({ tokenId: id, creatureId: id }),
  dm_respawn_player_token: z.object({ playerName }),

  add_wall: addWall,
  delete_wall: z.object({ wallId: id }),
  clear_walls: z.object({ mapId: id }),
  add_door: z.object({ mapId: id, style: z.enum(DOOR_STYLES).catch('standard'), points: points(4) }),
  delete_door: z.object({ doorId: id }),
  clear_doors: z.object({ mapId: id }),
  toggle_door: z.object({ doorId: id }),
  flip_door_dir: z.object({ doorId: id }),
  add_light: z.object({
    mapId: id,
    color: hex.default('#fbbf24'),
    spreadAngle: finite(1, 360).default(360),
    x: coordinate,
    y: coordinate,
    brightRadius: nonNegative.default(60),
    dimRadius: nonNegative.default(120),
    direction: finite(-3600, 3600).default(0),
  }),
  update_light: z.object({
    lightId: id,
    brightRadius: nonNegative,
    dimRadius: nonNegative,
    color: hex,
    label: text(MAP_LIMITS.labelLength).default(''),
    direction: finite(-3600, 3600).default(0),
    spreadAngle: finite(1, 360).default(360),
    flicker: bool.default(true),
  }),
  delete_light: z.object({ lightId: id }),
  clear_lights: z.object({ mapId: id }),

  add_magical_darkness: addZone,
  delete_magical_darkness: z.object({ darknessId: id }),
  clear_magical_darkness: z.object({ sessionId, mapId: idOrNull }),
  update_zone_feather: z.object({ darknessId: id, featherAmount: integer(0, 50) }),

  place_template: z.object({ type: z.enum(TEMPLATE_TYPES), points: points(3) }),
  update_template: templateUpdate,
  delete_template: z.object({ id }),

  place_terrain: z.object({ libraryId: id, gridCol: cell, gridRow: cell, width: finite(0.1, 1000), height: finite(0.1, 1000) }),
  move_terrain: z.object({ id, gridCol: cell, gridRow: cell }),
  resize_terrain: resizeTerrain,
  reveal_terrain: z.object({ id, isRevealed: bool }),
  remove_terrain: z.object({ id }),

  add_dm_marker: z.object({
    markerType: z.string().trim().min(1).max(32),
    label: text(MAP_LIMITS.labelLength).default(''),
    note: z.string().max(MAP_LIMITS.noteLength).default(''),
    gridCol: cell,
    gridRow: cell,
  }),
  update_dm_marker: z.object({
    markerId: id,
    note: z.string().max(MAP_LIMITS.noteLength).default(''),
    label: text(MAP_LIMITS.labelLength).default(''),
  }),
  remove_dm_marker: z.object({ markerId: id }),

  set_spawn_point: setSpawnPoint,
  add_spawn_point: z.object({
    mapId: id,
    label: text(MAP_LIMITS.labelLength).default(''),
    gridCol: cell,
    gridRow: cell,
    shapePoints: z.array(z.object({ col: cell, row: cell })).max(MAP_LIMITS.points).default([]),
  }),
  update_spawn_point: updateSpawnPoint,
  remove_spawn_point: z.object({ id }),

  set_player_map_override: z.object({ sessionId, playerName, mapId: optionalId }),
  clear_player_map_overrides: z.object({ sessionId }),
} satisfies Record<string, z.ZodType>);
