// Names of the session-level realtime events and the socket.io typing maps.
// Every event carries at most one JSON object and never an acknowledgement.

import type {
  ActiveSrdEditionChangedPayload,
  CombatChangedPayload,
  CombatTurnChangedPayload,
  ConcentrationCheckPayload,
  CurrencyReceivedPayload,
  DiceRolledPayload,
  ErrorPayload,
  HandoutReceivedPayload,
  MeasureBroadcastPayload,
  PluginEventPayload,
  SessionAmbientsChangedPayload,
  SessionCodeChangedPayload,
  SessionJoinedPayload,
  SoundPayload,
  TokensAddedToCombatPayload,
  TreasureReceivedPayload,
  UserColorChangedPayload,
  UsersUpdatedPayload,
  WhisperReceivedPayload,
  WhisperSentPayload,
} from './records';
import type { ClientEventInput, ClientEventName } from './schemas';

/** Requests a client sends. */
export const ClientEvent = {
  JoinSession: 'join_session',
  RotateSessionCode: 'rotate_session_code',
  SetUserColor: 'set_user_color',
  SetCombat: 'set_combat',
  AddTokensToCombat: 'add_tokens_to_combat',
  NextCombatTurn: 'next_combat_turn',
  RollDice: 'roll_dice',
  MeasureUpdate: 'measure_update',
  DmWhisper: 'dm_whisper',
  SendHandout: 'send_handout',
  SendTreasure: 'send_treasure',
  SendCurrency: 'send_currency',
  PlaySound: 'play_sound',
  StopSounds: 'stop_sounds',
  PlayAmbient: 'play_ambient',
  StopAmbient: 'stop_ambient',
  StopAmbientOnMap: 'stop_ambient_on_map',
  PluginEvent: 'plugin_event',
  SetActiveSrdEdition: 'set_active_srd_edition',
} as const satisfies Record<string, ClientEventName>;

/** Events the game server sends. Some share their name with the request. */
export const ServerEvent = {
  SessionJoined: 'session_joined',
  Error: 'error',
  SessionCodeChanged: 'session_code_changed',
  UsersUpdated: 'users_updated',
  UserColorChanged: 'user_color_changed',
  CombatChanged: 'combat_changed',
  CombatTurnChanged: 'combat_turn_changed',
  TokensAddedToCombat: 'tokens_added_to_combat',
  DiceRolled: 'dice_rolled',
  MeasureUpdate: 'measure_update',
  WhisperSent: 'whisper_sent',
  WhisperReceived: 'whisper_received',
  HandoutReceived: 'handout_received',
  TreasureReceived: 'treasure_received',
  CurrencyReceived: 'currency_received',
  ConcentrationCheck: 'concentration_check',
  PlaySound: 'play_sound',
  StopSounds: 'stop_sounds',
  PlayAmbient: 'play_ambient',
  StopAmbient: 'stop_ambient',
  SessionAmbientsChanged: 'session_ambients_changed',
  PluginEvent: 'plugin_event',
  ActiveSrdEditionChanged: 'active_srd_edition_changed',
} as const;

/** Events of the socket.io connection itself (socket and manager). */
export const ConnectionEvent = {
  Connect: 'connect',
  Disconnect: 'disconnect',
  ReconnectAttempt: 'reconnect_attempt',
  ReconnectFailed: 'reconnect_failed',
} as const;

export type ServerEventName = (typeof ServerEvent)[keyof typeof ServerEvent];

export interface ServerToClientEvents {
  session_joined: (payload: SessionJoinedPayload) => void;
  error: (payload: ErrorPayload) => void;
  session_code_changed: (payload: SessionCodeChangedPayload) => void;
  users_updated: (payload: UsersUpdatedPayload) => void;
  user_color_changed: (payload: UserColorChangedPayload) => void;
  combat_changed: (payload: CombatChangedPayload) => void;
  combat_turn_changed: (payload: CombatTurnChangedPayload) => void;
  tokens_added_to_combat: (payload: TokensAddedToCombatPayload) => void;
  dice_rolled: (payload: DiceRolledPayload) => void;
  measure_update: (payload: MeasureBroadcastPayload) => void;
  whisper_sent: (payload: WhisperSentPayload) => void;
  whisper_received: (payload: WhisperReceivedPayload) => void;
  handout_received: (payload: HandoutReceivedPayload) => void;
  treasure_received: (payload: TreasureReceivedPayload) => void;
  currency_received: (payload: CurrencyReceivedPayload) => void;
  concentration_check: (payload: ConcentrationCheckPayload) => void;
  play_sound: (payload: SoundPayload) => void;
  stop_sounds: () => void;
  play_ambient: (payload: SoundPayload) => void;
  stop_ambient: () => void;
  session_ambients_changed: (payload: SessionAmbientsChangedPayload) => void;
  plugin_event: (payload: PluginEventPayload) => void;
  active_srd_edition_changed: (payload: ActiveSrdEditionChangedPayload) => void;
}

/** What a client may emit: the wire form each schema accepts. */
export type ClientToServerEvents = {
  [E in ClientEventName]: undefined extends ClientEventInput<E>
    ? () => void
    : (payload: ClientEventInput<E>) => void;
};

/**
 * The server's honest view of the same events: payloads are unchecked until
 * `parseClientEvent` has accepted them.
 */
export type IncomingClientEvents = {
  [E in ClientEventName]: (payload?: unknown) => void;
};
