// Runtime schemas of every session-level request. The server runs each
// incoming payload through `parseClientEvent` before any handler; the request
// types the client emits are derived from the same table.

import { z } from 'zod';
import { isPlainObject } from '../shared/coerce';
import { id, idList, integer, numberLike } from './fields';
import { mapEventSchemas } from './map-schemas';
import { jsonProblem, type JsonLimits, type JsonObject, type JsonValue } from '../shared/json';
import { SRD_EDITIONS, type SrdEdition } from './records';
import { setTvCameraSchema } from './tv-camera';

export const LIMITS = Object.freeze({
  nameLength: 64,
  passwordLength: 256,
  sessionCodeLength: 16,
  messageLength: 4000,
  handoutTitleLength: 200,
  imageUrlLength: 2048,
  soundPathLength: 200,
  diceLabelLength: 200,
  diceCount: { min: 1, max: 100 },
  // d1 gives a fixed 1: used to announce a granted inspiration.
  diceFaces: { min: 1, max: 1000 },
  diceModifier: 1000,
  combatTokenIds: 500,
  currency: 1_000_000,
  treasureItems: 100,
  itemNameLength: 200,
  item: { maxBytes: 16 * 1024, maxDepth: 8 },
  measurement: { maxBytes: 4 * 1024, maxDepth: 4 },
  pluginIdLength: 64,
  pluginTypeLength: 64,
  pluginPayload: { maxBytes: 64 * 1024, maxDepth: 20 },
});

const userName = z.string().trim().min(1).max(LIMITS.nameLength);

const sessionCode = z
  .string()
  .trim()
  .toUpperCase()
  .regex(new RegExp(`^[A-Z0-9]{1,${LIMITS.sessionCodeLength}}$`), 'not a session code');

const colour = z
  .string()
  .trim()
  .regex(/^#[0-9a-f]{6}$/i, 'not a #rrggbb colour')
  .toLowerCase();

/** A path below the sounds folder that cannot climb out of it. */
export function isSafeRelativePath(path: string): boolean {
  // eslint-disable-next-line no-control-regex
  if (path.includes('\\') || /[\u0000-\u001f\u007f]/.test(path)) return false;
  return path.split('/').every((segment) => segment !== '' && segment !== '.' && segment !== '..');
}

const soundPath = z
  .string()
  .max(LIMITS.soundPathLength)
  .refine(isSafeRelativePath, 'not a relative sound path');

// Receivers clamp anyway; an out-of-range number is clamped rather than refused.
const volume = (absent: number) =>
  numberLike.transform((v) => Math.min(1, Math.max(0, v))).default(absent);

const jsonValue = (limits: JsonLimits) =>
  z.custom<JsonValue>().superRefine((value, ctx) => {
    const problem = jsonProblem(value, limits);
    if (problem) ctx.addIssue({ code: 'custom', message: problem });
  });

const jsonObject = <T extends object = JsonObject>(limits: JsonLimits) =>
  z.custom<T>().superRefine((value, ctx) => {
    const problem = isPlainObject(value) ? jsonProblem(value, limits) : 'not an object';
    if (problem) ctx.addIssue({ code: 'custom', message: problem });
  });

// Events without a payload; an empty object is tolerated, anything else is junk.
const noPayload = z.union([z.undefined(), z.object({})]).transform(() => undefined);

const joinFields = { sessionCode, name: userName };

const joinSession = z.discriminatedUnion('role', [
  // The DM's login cookie, sent with the socket's handshake, may stand in for the password.
  z.object({ ...joinFields, role: z.literal('dm'), dmPassword: z.string().max(LIMITS.passwordLength).optional() }),
  // Other roles never carry a password; a stray one is stripped.
  z.object({ ...joinFields, role: z.enum(['player', 'spectator']) }),
]);

const setCombat = z.discriminatedUnion('active', [
  z.object({ sessionId: id, active: z.literal(true), tokenIds: idList(0, LIMITS.combatTokenIds) }),
  z.object({ sessionId: id, active: z.literal(false) }),
]);

const dice = z
  .string()
  .trim()
  .toLowerCase()
  .regex(/^d\d{1,4}$/, 'not a die such as d20')
  .transform((text) => Number(text.slice(1)))
  .pipe(z.number().int().min(LIMITS.diceFaces.min).max(LIMITS.diceFaces.max))
  .transform((faces) => `d${faces}`);

const rollDice = z.object({
  dice,
  count: integer(LIMITS.diceCount.min, LIMITS.diceCount.max),
  modifier: integer(-LIMITS.diceModifier, LIMITS.diceModifier).default(0),
  label: z
    .string()
    .trim()
    .max(LIMITS.diceLabelLength)
    .optional()
    .transform((label) => label || undefined),
});

const imageUrl = z
  .string()
  .trim()
  .max(LIMITS.imageUrlLength)
  .refine((url) => url === '' || /^(?:https?:\/\/|\/(?!\/))/i.test(url), 'not an http(s) or site path')
  .default('');

const sendHandout = z
  .object({
    target: z.union([z.literal('all'), userName]),
    title: z.string().trim().max(LIMITS.handoutTitleLength).default(''),
    body: z.string().max(LIMITS.messageLength).default(''),
    imageUrl,
  })
  .refine((h) => h.title !== '' || h.body.trim() !== '' || h.imageUrl !== '', 'empty handout');

const treasureItem = jsonObject<{ name: string; [field: string]: unknown }>(LIMITS.item)
  .pipe(
    z.looseObject({
      name: z
        .string()
        .trim()
        .max(LIMITS.itemNameLength)
        .transform((name) => name || 'Unnamed item'),
    }),
  )
  // The list id belongs to the receiving inventory, so the server assigns it.
  .transform((item) => {
    const copy: { name: string; [field: string]: unknown } = { ...item };
    delete copy.id;
    return copy;
  });

const coins = integer(-LIMITS.currency, LIMITS.currency).default(0);

const sendCurrency = z
  .object({ creatureId: id, gp: coins, sp: coins, cp: coins })
  .refine((c) => c.gp !== 0 || c.sp !== 0 || c.cp !== 0, 'no coins to send');

const edition = z
  .union([z.enum(SRD_EDITIONS), z.literal(2014), z.literal(2024)])
  .transform((e) => String(e) as SrdEdition);

/** One schema per request, by event name. */
export const clientEventSchemas = Object.freeze({
  join_session: joinSession,
  rotate_session_code: z.object({ sessionId: id }),
  set_user_color: z.object({ name: userName, color: colour }),
  set_combat: setCombat,
  add_tokens_to_combat: z.object({ sessionId: id, tokenIds: idList(1, LIMITS.combatTokenIds) }),
  next_combat_turn: z.object({ sessionId: id, currentTurn: integer(0, Number.MAX_SAFE_INTEGER) }),
  roll_dice: rollDice,
  measure_update: z.object({ meas: jsonObject(LIMITS.measurement).nullable(), color: colour }),
  dm_whisper: z.object({ targetName: userName, message: z.string().trim().min(1).max(LIMITS.messageLength) }),
  send_handout: sendHandout,
  send_treasure: z.object({ creatureId: id, items: z.array(treasureItem).min(1).max(LIMITS.treasureItems) }),
  send_currency: sendCurrency,
  play_sound: z.object({ filename: soundPath, volume: volume(1) }),
  stop_sounds: noPayload,
  play_ambient: z.object({ filename: soundPath, volume: volume(0.5) }),
  stop_ambient: noPayload,
  stop_ambient_on_map: z.object({ mapId: id }),
  plugin_event: z.object({
    pluginId: z.string().trim().min(1).max(LIMITS.pluginIdLength),
    type: z.string().trim().max(LIMITS.pluginTypeLength).default(''),
    payload: jsonValue(LIMITS.pluginPayload).default(null),
  }),
  set_active_srd_edition: z.object({ sessionId: id, edition }),
  set_tv_camera: setTvCameraSchema,
  ...mapEventSchemas,
} satisfies Record<string, z.ZodType>);

type Schemas = typeof clientEventSchemas;
export type ClientEventName = keyof Schemas;
/** What may be sent on the wire (numbers possibly as text). */
export type ClientEventInput<E extends ClientEventName> = z.input<Schemas[E]>;
/** What a handler receives after validation. */
export type ClientEventPayload<E extends ClientEventName> = z.output<Schemas[E]>;

export type JoinSessionRequest = ClientEventInput<'join_session'>;

export type ParseResult<T> = { ok: true; value: T } | { ok: false; error: string };

const MAX_REPORTED_ISSUES = 3;

function describe(error: z.ZodError): string {
  return error.issues
    .slice(0, MAX_REPORTED_ISSUES)
    .map((issue) => `${issue.path.length ? issue.path.join('.') : 'payload'}: ${issue.message}`)
    .join('; ');
}

export function isClientEventName(name: unknown): name is ClientEventName {
  return typeof name === 'string' && Object.hasOwn(clientEventSchemas, name);
}

/**
 * Validates and normalises one incoming request. Never throws: unknown names,
 * junk payloads and payloads whose reading throws all come back as not ok.
 */
export function parseClientEvent<E extends ClientEventName>(name: E, payload: unknown): ParseResult<ClientEventPayload<E>>;
export function parseClientEvent(name: string, payload: unknown): ParseResult<ClientEventPayload<ClientEventName>>;
export function parseClientEvent(name: string, payload: unknown): ParseResult<unknown> {
  if (!isClientEventName(name)) {
    return { ok: false, error: `unknown event ${String(name).slice(0, LIMITS.nameLength)}` };
  }
  try {
    const result = clientEventSchemas[name].safeParse(payload);
    return result.success ? { ok: true, value: result.data } : { ok: false, error: describe(result.error) };
  } catch {
    return { ok: false, error: 'payload: unreadable' };
  }
}
