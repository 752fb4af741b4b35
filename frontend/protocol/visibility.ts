// Who may see what, decided in one place for the server's deliveries and the
// views' defensive filtering alike. Both tables fail closed: a record kind or
// an event they do not name, a rule that throws and a record that is missing
// all mean "the DM only" (or nobody, for events).

import type { ServerEventName, ServerEventPayload } from './events';
import type { Role } from './records';

/** Someone who receives records: a role, and the name they joined under. */
export interface Participant {
  readonly role: Role;
  readonly name: string;
}

/** The kinds of record that travel to views. A kind absent from `SHOWN` is the DM's alone. */
export type RecordKind =
  | 'map'
  | 'token'
  | 'wall'
  | 'door'
  | 'light'
  | 'zone'
  | 'template'
  | 'terrain'
  | 'marker'
  | 'spawnPoint'
  | 'defaultSpawnPoint';

type RecordRule = (record: Readonly<Record<string, unknown>>, viewer: Participant) => boolean;

const always: RecordRule = () => true;

/**
 * What players and spectators may see, by kind. DM markers and spawn points
 * (named and default) are deliberately absent: they never leave the DM.
 */
const SHOWN: { readonly [K in RecordKind]?: RecordRule } = Object.freeze({
  map: always,
  wall: always,
  door: always,
  light: always,
  zone: always,
  template: always,
  token: (token) => token.is_hidden === false,
  // A secret piece is shown once revealed.
  terrain: (piece) => piece.hide_until_revealed === false || piece.is_revealed === true,
});

function isRecord(value: unknown): value is Readonly<Record<string, unknown>> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Whether `viewer` may hold `record` of `kind`; the DM holds everything. */
export function visibleTo(kind: string, record: unknown, viewer: Participant): boolean {
  if (!isRecord(record)) return false;
  if (viewer.role === 'dm') return true;
  const rule = Object.hasOwn(SHOWN, kind) ? SHOWN[kind as RecordKind] : undefined;
  if (!rule) return false;
  try {
    return rule(record, viewer) === true;
  } catch {
    return false;
  }
}

/** Fields of a kind that only the DM reads, with what everyone else gets instead. */
const DM_FIELDS: { readonly [K in RecordKind]?: Readonly<Record<string, unknown>> } = Object.freeze({
  // A light's caption is the DM's note.
  light: { label: '' },
});

/** `record` as `viewer` receives it: DM-only fields blanked. Call only for a record `visibleTo` allows. */
export function shownRecord<T>(kind: RecordKind, record: T, viewer: Participant): T {
  const blanks = viewer.role === 'dm' ? undefined : DM_FIELDS[kind];
  return blanks ? { ...record, ...blanks } : record;
}

/** The records of `list` that `viewer` may hold, in order, as they receive them. */
export function visibleList<T>(kind: RecordKind, list: readonly T[], viewer: Participant): T[] {
  return list.filter((record) => visibleTo(kind, record, viewer)).map((record) => shownRecord(kind, record, viewer));
}

// ---------------------------------------------------------------- events

const ALL: readonly Role[] = ['dm', 'player', 'spectator'];
const DM: readonly Role[] = ['dm'];
const DM_PLAYERS: readonly Role[] = ['dm', 'player'];
const PLAYERS: readonly Role[] = ['player'];
const DM_SPECTATORS: readonly Role[] = ['dm', 'spectator'];

interface EventRule<E extends ServerEventName> {
  /** The roles that may ever receive the event. */
  readonly roles: readonly Role[];
  /**
   * The record the event is about: read from the payload, or (without `record`)
   * given by the sender as the delivery's subject. The event goes only to
   * those who may hold that record.
   */
  readonly about?: { readonly kind: RecordKind; readonly record?: (payload: ServerEventPayload<E>) => unknown };
}

const aboutToken = { kind: 'token' } as const;
const aboutTerrain = { kind: 'terrain' } as const;

/** Every event the server sends, with who may receive it. */
export const EVENT_AUDIENCE: { readonly [E in ServerEventName]: EventRule<E> } = Object.freeze({
  session_joined: { roles: ALL },
  error: { roles: ALL },
  // To the sender of a request that could not be stored, about that request only.
  request_failed: { roles: ALL },
  session_code_changed: { roles: ALL },
  users_updated: { roles: DM },
  user_color_changed: { roles: ALL },
  combat_changed: { roles: ALL },
  combat_turn_changed: { roles: ALL },
  tokens_added_to_combat: { roles: ALL },
  dice_rolled: { roles: ALL },
  measure_update: { roles: ALL },
  whisper_sent: { roles: DM },
  whisper_received: { roles: PLAYERS },
  handout_received: { roles: PLAYERS },
  treasure_received: { roles: PLAYERS },
  currency_received: { roles: PLAYERS },
  // The owner of the concentrating creature's token, and the DM.
  concentration_check: { roles: DM_PLAYERS },
  play_sound: { roles: ALL },
  stop_sounds: { roles: ALL },
  play_ambient: { roles: ALL },
  stop_ambient: { roles: ALL },
  session_ambients_changed: { roles: DM },
  plugin_event: { roles: ALL },
  active_srd_edition_changed: { roles: ALL },
  // Where the television looks: the screen itself and the DM who steers it.
  tv_camera_changed: { roles: DM_SPECTATORS },

  map_changed: { roles: ALL },
  grid_size_changed: { roles: ALL },
  grid_style_changed: { roles: ALL },
  token_name_font_size_changed: { roles: ALL },
  spawn_map_changed: { roles: DM },
  fow_changed: { roles: ALL },
  fow_blur_changed: { roles: ALL },
  fow_color_changed: { roles: ALL },
  ambient_light_changed: { roles: ALL },

  token_added: { roles: ALL, about: { kind: 'token', record: (p) => p.token } },
  token_moved: { roles: ALL, about: aboutToken },
  token_removed: { roles: ALL, about: aboutToken },
  token_hp_changed: { roles: ALL, about: aboutToken },
  token_temp_hp_changed: { roles: ALL, about: aboutToken },
  token_conditions_changed: { roles: ALL, about: aboutToken },
  token_initiative_changed: { roles: ALL, about: aboutToken },
  token_nickname_changed: { roles: ALL, about: aboutToken },
  token_size_changed: { roles: ALL, about: aboutToken },
  token_visibility_changed: { roles: ALL, about: aboutToken },
  token_flying_changed: { roles: ALL, about: aboutToken },
  token_light_changed: { roles: ALL, about: aboutToken },
  token_refreshed: { roles: ALL, about: { kind: 'token', record: (p) => p.token } },
  token_map_changed: { roles: ALL, about: aboutToken },
  // The owner's own token, hidden or not.
  player_token_ready: { roles: PLAYERS },

  wall_added: { roles: ALL, about: { kind: 'wall', record: (p) => p.wall } },
  wall_deleted: { roles: ALL },
  walls_cleared: { roles: ALL },
  door_added: { roles: ALL, about: { kind: 'door', record: (p) => p.door } },
  door_deleted: { roles: ALL },
  doors_cleared: { roles: ALL },
  door_toggled: { roles: ALL },
  door_dir_flipped: { roles: ALL },
  light_added: { roles: ALL, about: { kind: 'light', record: (p) => p.light } },
  light_updated: { roles: ALL, about: { kind: 'light', record: (p) => p.light } },
  light_deleted: { roles: ALL },
  lights_cleared: { roles: ALL },
  magical_darkness_added: { roles: ALL, about: { kind: 'zone', record: (p) => p.darkness } },
  magical_darkness_deleted: { roles: ALL },
  magical_darkness_cleared: { roles: ALL },
  // Spectators draw no feathering.
  zone_feather_updated: { roles: DM_PLAYERS },
  template_placed: { roles: ALL, about: { kind: 'template', record: (p) => p } },
  template_updated: { roles: ALL, about: { kind: 'template', record: (p) => p } },
  template_deleted: { roles: ALL },
  terrain_added: { roles: ALL, about: { kind: 'terrain', record: (p) => p.terrain } },
  terrain_updated: { roles: ALL, about: { kind: 'terrain', record: (p) => p.terrain } },
  terrain_removed: { roles: ALL, about: aboutTerrain },
  dm_marker_added: { roles: DM, about: { kind: 'marker', record: (p) => p.marker } },
  dm_marker_updated: { roles: DM, about: { kind: 'marker', record: (p) => p.marker } },
  dm_marker_removed: { roles: DM },
  spawn_point_set: { roles: DM },
  spawn_point_added: { roles: DM, about: { kind: 'spawnPoint', record: (p) => p.spawnPoint } },
  spawn_point_updated: { roles: DM, about: { kind: 'spawnPoint', record: (p) => p.spawnPoint } },
  spawn_point_removed: { roles: DM },
  player_map_override_changed: { roles: DM_PLAYERS },
  player_map_overrides_cleared: { roles: DM_PLAYERS },
} satisfies { readonly [E in ServerEventName]: EventRule<E> });

/**
 * Whether `event` with `payload` may go to `viewer`. `subject` is the record
 * the event is about when its payload carries only an id.
 */
export function mayReceive<E extends ServerEventName>(
  event: E,
  payload: ServerEventPayload<E>,
  viewer: Participant,
  subject?: unknown,
): boolean {
  try {
    if (!Object.hasOwn(EVENT_AUDIENCE, event)) return false;
    const rule = EVENT_AUDIENCE[event] as EventRule<E>;
    if (!rule.roles.includes(viewer.role)) return false;
    if (!rule.about) return true;
    const record = rule.about.record ? rule.about.record(payload) : subject;
    return visibleTo(rule.about.kind, record, viewer);
  } catch {
    return false;
  }
}
