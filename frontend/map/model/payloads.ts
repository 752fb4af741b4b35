// Payloads of the map-state events the game server sends. Records inside
// them are the map records; numbers may still arrive as text, so the
// reducers read every payload through the normalisers.

import type {
  DefaultSpawnPoint,
  DmMarkerRecord,
  DoorRecord,
  LightRecord,
  MapRecord,
  NamedSpawnPoint,
  SpellTemplateRecord,
  TerrainPiece,
  TokenRecord,
  TokenSize,
  WallRecord,
  ZoneRecord,
} from './records';

export interface MapChangedPayload {
  /** Null when the session has no current map. */
  map: MapRecord | null;
  walls?: WallRecord[];
  doors?: DoorRecord[];
  lights?: LightRecord[];
  tokens?: TokenRecord[];
  magicalDarkness?: ZoneRecord[];
  terrain?: TerrainPiece[];
  /** Read by the DM console only. */
  spawnPoint?: DefaultSpawnPoint;
  spawnPoints?: NamedSpawnPoint[];
}

export interface GridSizeChangedPayload {
  gridSize: number;
}

export interface GridStyleChangedPayload {
  gridColor?: string;
  gridThickness?: number;
}

export interface TokenNameFontSizeChangedPayload {
  tokenNameFontSize: number;
}

export interface SpawnMapChangedPayload {
  spawnMapId: number | null;
}

export interface FowChangedPayload {
  enabled: boolean;
}

export interface FowBlurChangedPayload {
  blur: number;
}

export interface FowColorChangedPayload {
  color: string;
}

export interface AmbientLightChangedPayload {
  ambientLight: 'bright' | 'dim' | 'dark';
}

export interface TokenPayload {
  token: TokenRecord;
}

export interface TokenRefreshedPayload {
  /** Possibly partial; merged into the token with the same id. */
  token: Partial<TokenRecord> & { id: number };
}

export interface TokenIdPayload {
  tokenId: number;
}

export interface TokenMovedPayload extends TokenIdPayload {
  gridCol: number;
  gridRow: number;
}

export interface TokenHpChangedPayload extends TokenIdPayload {
  currentHp: number;
}

export interface TokenTempHpChangedPayload extends TokenIdPayload {
  tempHp: number;
}

export interface TokenConditionsChangedPayload extends TokenIdPayload {
  conditions: string[];
}

export interface TokenInitiativeChangedPayload extends TokenIdPayload {
  initiative: number | null;
}

export interface TokenNicknameChangedPayload extends TokenIdPayload {
  nickname: string | null;
}

export interface TokenSizeChangedPayload extends TokenIdPayload {
  size: TokenSize;
}

export interface TokenVisibilityChangedPayload extends TokenIdPayload {
  isHidden: boolean;
}

export interface TokenFlyingChangedPayload extends TokenIdPayload {
  isFlying: boolean;
}

export interface TokenLightChangedPayload extends TokenIdPayload {
  /** Feet. */
  brightFt: number;
  dimFt: number;
  color?: string;
  flicker?: boolean;
}

export interface TokenMapChangedPayload extends TokenIdPayload {
  fromMapId: number | null;
  toMapId: number | null;
  gridCol: number;
  gridRow: number;
}

export interface PlayerTokenReadyPayload extends TokenIdPayload {
  /** Present: show that map (null = the session's current map). */
  mapId?: number | null;
}

export interface WallPayload {
  wall: WallRecord;
}

export interface WallDeletedPayload {
  wallId: number;
}

export interface DoorPayload {
  door: DoorRecord;
}

export interface DoorDeletedPayload {
  doorId: number;
}

export interface DoorToggledPayload {
  doorId: number;
  isOpen: boolean;
}

export interface DoorDirFlippedPayload {
  doorId: number;
  openDir: 1 | -1;
}

export interface LightPayload {
  light: LightRecord;
}

export interface LightDeletedPayload {
  lightId: number;
}

export interface MagicalDarknessAddedPayload {
  darkness: ZoneRecord;
}

export interface MagicalDarknessDeletedPayload {
  darknessId: number;
}

export interface ZoneFeatherUpdatedPayload {
  darknessId: number;
  featherAmount: number;
}

/** `template_placed` and `template_updated` carry the record itself. */
export type TemplatePayload = SpellTemplateRecord;

export interface IdPayload {
  id: number;
}

export interface TerrainPayload {
  terrain: TerrainPiece;
}

export interface DmMarkerPayload {
  marker: DmMarkerRecord;
}

export interface DmMarkerRemovedPayload {
  markerId: number;
}

/** Each present member replaces the default spawn point's value. */
export interface SpawnPointSetPayload {
  col?: number;
  row?: number;
  radius?: number;
}

export interface SpawnPointPayload {
  spawnPoint: NamedSpawnPoint;
}

export interface SpawnPointRemovedPayload {
  id: number;
  /** Null: remove from every map's list. */
  mapId: number | null;
}

export interface PlayerMapOverrideChangedPayload {
  playerName: string;
  /** Null: follow the session's current map. */
  mapId: number | null;
}
