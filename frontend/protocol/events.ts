// Names of the realtime events (session level and map state) and the
// socket.io typing maps.
// Every event carries at most one JSON object and never an acknowledgement.

import type {
  ActiveSrdEditionChangedPayload,
  CombatChangedPayload,
  CombatTurnChangedPayload,
  ConcentrationCheckPayload,
  CurrencyReceivedPayload,
  DiceRolledPayload,
  ErrorPayload,
  RequestFailedPayload,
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
import type {
  AmbientLightChangedPayload,
  DmMarkerPayload,
  DmMarkerRemovedPayload,
  DoorDeletedPayload,
  DoorDirFlippedPayload,
  DoorPayload,
  DoorToggledPayload,
  FowBlurChangedPayload,
  FowChangedPayload,
  FowColorChangedPayload,
  GridSizeChangedPayload,
  GridStyleChangedPayload,
  IdPayload,
  LightDeletedPayload,
  LightPayload,
  MagicalDarknessAddedPayload,
  MagicalDarknessDeletedPayload,
  MapChangedPayload,
  PlayerMapOverrideChangedPayload,
  PlayerTokenReadyPayload,
  SpawnMapChangedPayload,
  SpawnPointPayload,
  SpawnPointRemovedPayload,
  SpawnPointSetPayload,
  TemplatePayload,
  TerrainPayload,
  TokenConditionsChangedPayload,
  TokenFlyingChangedPayload,
  TokenHpChangedPayload,
  TokenIdPayload,
  TokenInitiativeChangedPayload,
  TokenLightChangedPayload,
  TokenMapChangedPayload,
  TokenMovedPayload,
  TokenNameFontSizeChangedPayload,
  TokenNicknameChangedPayload,
  TokenPayload,
  TokenRefreshedPayload,
  TokenSizeChangedPayload,
  TokenTempHpChangedPayload,
  TokenVisibilityChangedPayload,
  WallDeletedPayload,
  WallPayload,
  ZoneFeatherUpdatedPayload,
} from '../map/model/payloads';
import type { ClientEventInput, ClientEventName } from './schemas';
import type { TvCameraChangedPayload } from './tv-camera';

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
  SetTvCamera: 'set_tv_camera',
  // Map state
  ChangeMap: 'change_map',
  SetPlayerActiveMapId: 'set_player_active_map_id',
  ChangeGridSize: 'change_grid_size',
  ChangeGridStyle: 'change_grid_style',
  ChangeTokenNameFontSize: 'change_token_name_font_size',
  ChangeSpawnMap: 'change_spawn_map',
  ToggleFow: 'toggle_fow',
  SetFowBlur: 'set_fow_blur',
  SetFowColor: 'set_fow_color',
  SetAmbientLight: 'set_ambient_light',
  AddToken: 'add_token',
  MoveToken: 'move_token',
  RemoveToken: 'remove_token',
  UpdateTokenHp: 'update_token_hp',
  UpdateTokenTempHp: 'update_token_temp_hp',
  UpdateTokenConditions: 'update_token_conditions',
  UpdateTokenInitiative: 'update_token_initiative',
  UpdateTokenNickname: 'update_token_nickname',
  UpdateTokenSize: 'update_token_size',
  ToggleTokenVisibility: 'toggle_token_visibility',
  ToggleTokenFlying: 'toggle_token_flying',
  SetTokenLight: 'set_token_light',
  DmSendTokenToMap: 'dm_send_token_to_map',
  CreatePlayerToken: 'create_player_token',
  UpdatePlayerTokenFromCreature: 'update_player_token_from_creature',
  DmRespawnPlayerToken: 'dm_respawn_player_token',
  AddWall: 'add_wall',
  DeleteWall: 'delete_wall',
  ClearWalls: 'clear_walls',
  AddDoor: 'add_door',
  DeleteDoor: 'delete_door',
  ClearDoors: 'clear_doors',
  ToggleDoor: 'toggle_door',
  FlipDoorDir: 'flip_door_dir',
  AddLight: 'add_light',
  UpdateLight: 'update_light',
  DeleteLight: 'delete_light',
  ClearLights: 'clear_lights',
  AddMagicalDarkness: 'add_magical_darkness',
  DeleteMagicalDarkness: 'delete_magical_darkness',
  ClearMagicalDarkness: 'clear_magical_darkness',
  UpdateZoneFeather: 'update_zone_feather',
  PlaceTemplate: 'place_template',
  UpdateTemplate: 'update_template',
  DeleteTemplate: 'delete_template',
  PlaceTerrain: 'place_terrain',
  MoveTerrain: 'move_terrain',
  ResizeTerrain: 'resize_terrain',
  RevealTerrain: 'reveal_terrain',
  RemoveTerrain: 'remove_terrain',
  AddDmMarker: 'add_dm_marker',
  UpdateDmMarker: 'update_dm_marker',
  RemoveDmMarker: 'remove_dm_marker',
  SetSpawnPoint: 'set_spawn_point',
  AddSpawnPoint: 'add_spawn_point',
  UpdateSpawnPoint: 'update_spawn_point',
  RemoveSpawnPoint: 'remove_spawn_point',
  SetPlayerMapOverride: 'set_player_map_override',
  ClearPlayerMapOverrides: 'clear_player_map_overrides',
} as const satisfies Record<string, ClientEventName>;

/**
 * Events the game server sends, each with its payload type in
 * `ServerToClientEvents`. Some share their name with the request.
 */
export const ServerEvent = {
  SessionJoined: 'session_joined',
  Error: 'error',
  RequestFailed: 'request_failed',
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
  TvCameraChanged: 'tv_camera_changed',
  // Map state
  MapChanged: 'map_changed',
  GridSizeChanged: 'grid_size_changed',
  GridStyleChanged: 'grid_style_changed',
  TokenNameFontSizeChanged: 'token_name_font_size_changed',
  SpawnMapChanged: 'spawn_map_changed',
  FowChanged: 'fow_changed',
  FowBlurChanged: 'fow_blur_changed',
  FowColorChanged: 'fow_color_changed',
  AmbientLightChanged: 'ambient_light_changed',
  TokenAdded: 'token_added',
  TokenMoved: 'token_moved',
  TokenRemoved: 'token_removed',
  TokenHpChanged: 'token_hp_changed',
  TokenTempHpChanged: 'token_temp_hp_changed',
  TokenConditionsChanged: 'token_conditions_changed',
  TokenInitiativeChanged: 'token_initiative_changed',
  TokenNicknameChanged: 'token_nickname_changed',
  TokenSizeChanged: 'token_size_changed',
  TokenVisibilityChanged: 'token_visibility_changed',
  TokenFlyingChanged: 'token_flying_changed',
  TokenLightChanged: 'token_light_changed',
  TokenRefreshed: 'token_refreshed',
  TokenMapChanged: 'token_map_changed',
  PlayerTokenReady: 'player_token_ready',
  WallAdded: 'wall_added',
  WallDeleted: 'wall_deleted',
  WallsCleared: 'walls_cleared',
  DoorAdded: 'door_added',
  DoorDeleted: 'door_deleted',
  DoorsCleared: 'doors_cleared',
  DoorToggled: 'door_toggled',
  DoorDirFlipped: 'door_dir_flipped',
  LightAdded: 'light_added',
  LightUpdated: 'light_updated',
  LightDeleted: 'light_deleted',
  LightsCleared: 'lights_cleared',
  MagicalDarknessAdded: 'magical_darkness_added',
  MagicalDarknessDeleted: 'magical_darkness_deleted',
  MagicalDarknessCleared: 'magical_darkness_cleared',
  ZoneFeatherUpdated: 'zone_feather_updated',
  TemplatePlaced: 'template_placed',
  TemplateUpdated: 'template_updated',
  TemplateDeleted: 'template_deleted',
  TerrainAdded: 'terrain_added',
  TerrainUpdated: 'terrain_updated',
  TerrainRemoved: 'terrain_removed',
  DmMarkerAdded: 'dm_marker_added',
  DmMarkerUpdated: 'dm_marker_updated',
  DmMarkerRemoved: 'dm_marker_removed',
  SpawnPointSet: 'spawn_point_set',
  SpawnPointAdded: 'spawn_point_added',
  SpawnPointUpdated: 'spawn_point_updated',
  SpawnPointRemoved: 'spawn_point_removed',
  PlayerMapOverrideChanged: 'player_map_override_changed',
  PlayerMapOverridesCleared: 'player_map_overrides_cleared',
} as const;

/** Events of the socket.io connection itself (socket and manager). */
export const ConnectionEvent = {
  Connect: 'connect',
  Disconnect: 'disconnect',
  ReconnectAttempt: 'reconnect_attempt',
  ReconnectFailed: 'reconnect_failed',
} as const;

export type ServerEventName = (typeof ServerEvent)[keyof typeof ServerEvent];

/** The payload of a server event; undefined for the events that carry none. */
export type ServerEventPayload<E extends ServerEventName> = Parameters<ServerToClientEvents[E]>[0];

type Assert<T extends true> = T;
type SameKeys<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
/** The names above and the payload table below list the same events. */
export type ServerEventsListed = Assert<SameKeys<ServerEventName, keyof ServerToClientEvents>>;

export interface ServerToClientEvents {
  session_joined: (payload: SessionJoinedPayload) => void;
  error: (payload: ErrorPayload) => void;
  request_failed: (payload: RequestFailedPayload) => void;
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
  tv_camera_changed: (payload: TvCameraChangedPayload) => void;
  // Map state
  map_changed: (payload: MapChangedPayload) => void;
  grid_size_changed: (payload: GridSizeChangedPayload) => void;
  grid_style_changed: (payload: GridStyleChangedPayload) => void;
  token_name_font_size_changed: (payload: TokenNameFontSizeChangedPayload) => void;
  spawn_map_changed: (payload: SpawnMapChangedPayload) => void;
  fow_changed: (payload: FowChangedPayload) => void;
  fow_blur_changed: (payload: FowBlurChangedPayload) => void;
  fow_color_changed: (payload: FowColorChangedPayload) => void;
  ambient_light_changed: (payload: AmbientLightChangedPayload) => void;
  token_added: (payload: TokenPayload) => void;
  token_moved: (payload: TokenMovedPayload) => void;
  token_removed: (payload: TokenIdPayload) => void;
  token_hp_changed: (payload: TokenHpChangedPayload) => void;
  token_temp_hp_changed: (payload: TokenTempHpChangedPayload) => void;
  token_conditions_changed: (payload: TokenConditionsChangedPayload) => void;
  token_initiative_changed: (payload: TokenInitiativeChangedPayload) => void;
  token_nickname_changed: (payload: TokenNicknameChangedPayload) => void;
  token_size_changed: (payload: TokenSizeChangedPayload) => void;
  token_visibility_changed: (payload: TokenVisibilityChangedPayload) => void;
  token_flying_changed: (payload: TokenFlyingChangedPayload) => void;
  token_light_changed: (payload: TokenLightChangedPayload) => void;
  token_refreshed: (payload: TokenRefreshedPayload) => void;
  token_map_changed: (payload: TokenMapChangedPayload) => void;
  player_token_ready: (payload: PlayerTokenReadyPayload) => void;
  wall_added: (payload: WallPayload) => void;
  wall_deleted: (payload: WallDeletedPayload) => void;
  walls_cleared: () => void;
  door_added: (payload: DoorPayload) => void;
  door_deleted: (payload: DoorDeletedPayload) => void;
  doors_cleared: () => void;
  door_toggled: (payload: DoorToggledPayload) => void;
  door_dir_flipped: (payload: DoorDirFlippedPayload) => void;
  light_added: (payload: LightPayload) => void;
  light_updated: (payload: LightPayload) => void;
  light_deleted: (payload: LightDeletedPayload) => void;
  lights_cleared: () => void;
  magical_darkness_added: (payload: MagicalDarknessAddedPayload) => void;
  magical_darkness_deleted: (payload: MagicalDarknessDeletedPayload) => void;
  magical_darkness_cleared: () => void;
  zone_feather_updated: (payload: ZoneFeatherUpdatedPayload) => void;
  template_placed: (payload: TemplatePayload) => void;
  template_updated: (payload: TemplatePayload) => void;
  template_deleted: (payload: IdPayload) => void;
  terrain_added: (payload: TerrainPayload) => void;
  terrain_updated: (payload: TerrainPayload) => void;
  terrain_removed: (payload: IdPayload) => void;
  dm_marker_added: (payload: DmMarkerPayload) => void;
  dm_marker_updated: (payload: DmMarkerPayload) => void;
  dm_marker_removed: (payload: DmMarkerRemovedPayload) => void;
  spawn_point_set: (payload: SpawnPointSetPayload) => void;
  spawn_point_added: (payload: SpawnPointPayload) => void;
  spawn_point_updated: (payload: SpawnPointPayload) => void;
  spawn_point_removed: (payload: SpawnPointRemovedPayload) => void;
  player_map_override_changed: (payload: PlayerMapOverrideChangedPayload) => void;
  player_map_overrides_cleared: () => void;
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
