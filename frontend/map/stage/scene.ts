// What the map stage draws and what it knows of the view that embeds it.
// The scene is a slice of the view's session copy (the session's selectors
// make it); the view state is the embedding view's own choices.

import type { AmbientLight } from '../../protocol/records';
import type {
  DefaultSpawnPoint,
  DmMarkerRecord,
  DoorRecord,
  LightRecord,
  NamedSpawnPoint,
  RemoteMeasurement,
  SpellTemplateRecord,
  TerrainLibraryPiece,
  TerrainPiece,
  TokenRecord,
  WallRecord,
  ZoneRecord,
} from '../model/records';
import type { ToolId } from '../tools/tools';

/** The current map and what lies on it, as this viewer may see it. */
export interface StageScene {
  mapUrl: string | null;
  /** The map's size from its record; the image's own size when absent. */
  mapWidth: number | null;
  mapHeight: number | null;
  gridSize: number;
  gridColor: string;
  gridThickness: number;
  tokenNameFontSize: number;
  /** Fog of war as this viewer sees it: never for the DM, who sees the whole map. */
  fogOfWar: boolean;
  fowBlur: number;
  fowColor: string;
  ambientLight: AmbientLight;
  tokens: readonly TokenRecord[];
  walls: readonly WallRecord[];
  doors: readonly DoorRecord[];
  lights: readonly LightRecord[];
  zones: readonly ZoneRecord[];
  templates: readonly SpellTemplateRecord[];
  terrain: readonly TerrainPiece[];
  /** The current map's named spawn points (DM only). */
  spawnPoints: readonly NamedSpawnPoint[];
  /** The current map's default spawn point (DM only). */
  spawnPoint: DefaultSpawnPoint | null;
  dmMarkers: readonly DmMarkerRecord[];
  remoteMeasurements: readonly RemoteMeasurement[];
  /** The player's own token. */
  playerTokenId: number | null;
  /** Whose turn it is in combat. */
  currentCombatTokenId: number | null;
}

/** The embedding view's choices the stage follows: its tool, selections and placements. */
export interface StageView {
  tool: ToolId;
  selectedTokenId: number | null;
  selectedTemplateId: number | null;
  selectedTerrainId: number | null;
  /** A token waits to be placed with the next click on a cell. */
  placingToken: boolean;
  /** A terrain piece from the library waits to be placed. */
  pendingTerrain: TerrainLibraryPiece | null;
  /** Spread of the light the light tool places, in degrees. */
  lightSpread: number;
}

export const DEFAULT_VIEW: StageView = Object.freeze({
  tool: 'pan',
  selectedTokenId: null,
  selectedTemplateId: null,
  selectedTerrainId: null,
  placingToken: false,
  pendingTerrain: null,
  lightSpread: 360,
});

const EMPTY: readonly never[] = Object.freeze([]);

/** A scene with nothing on it, for a view that has not joined yet. */
export const EMPTY_SCENE: StageScene = Object.freeze({
  mapUrl: null,
  mapWidth: null,
  mapHeight: null,
  gridSize: 50,
  gridColor: 'rgba(0,0,0,0.35)',
  gridThickness: 0.7,
  tokenNameFontSize: 45,
  fogOfWar: false,
  fowBlur: 16,
  fowColor: '#000000',
  ambientLight: 'bright',
  tokens: EMPTY,
  walls: EMPTY,
  doors: EMPTY,
  lights: EMPTY,
  zones: EMPTY,
  templates: EMPTY,
  terrain: EMPTY,
  spawnPoints: EMPTY,
  spawnPoint: null,
  dmMarkers: EMPTY,
  remoteMeasurements: EMPTY,
  playerTokenId: null,
  currentCombatTokenId: null,
});
