// What the stage reports to the view that embeds it: one typed union of
// intents, and which of them (and which tools) a viewer may use. The view's
// commands turn the intents that are requests into socket requests; the
// others (selections, menus, editors) are the view's own state.

import type {
  CellPoint,
  DmMarkerRecord,
  DoorStyle,
  LightRecord,
  Measurement,
  TemplateType,
  TerrainLibraryPiece,
  WallType,
  ZoneType,
} from '../model/records';
import type { MapPoint } from '../geometry/units';
import type { ToolId } from './tools';

export interface LightAdd {
  x: number;
  y: number;
  brightRadius: number;
  dimRadius: number;
  direction: number;
  /** Degrees; the stage adds the view's light spread. */
  spreadAngle?: number;
  /** The colour the view chose; the server's default when absent. */
  color?: string;
}

export type ZoneAdd =
  | { x: number; y: number; radius: number; zoneType: ZoneType }
  | { zoneType: ZoneType; shape: 'polygon'; x: 0; y: 0; radius: 0; polyPoints: number[] };

export type TerrainResize = { width: number; height: number } | { rotation: number };

export type StageIntent =
  // tokens
  | { type: 'moveToken'; tokenId: number; col: number; row: number }
  | { type: 'selectToken'; tokenId: number | null }
  | { type: 'tokenMenu'; tokenId: number; clientX: number; clientY: number }
  /** A click on a cell while the view is placing a token. */
  | { type: 'placeToken'; col: number; row: number }
  // walls and doors
  | { type: 'addWall'; wall: { type: WallType; points: number[] } }
  | { type: 'deleteWall'; wallId: number }
  | { type: 'addDoor'; door: { style: DoorStyle; points: number[] } }
  | { type: 'deleteDoor'; doorId: number }
  | { type: 'toggleDoor'; doorId: number }
  | { type: 'flipDoor'; doorId: number }
  // lights and zones
  | { type: 'addLight'; light: LightAdd }
  | { type: 'deleteLight'; lightId: number }
  | { type: 'editLight'; light: LightRecord }
  | { type: 'addZone'; zone: ZoneAdd }
  | { type: 'deleteZone'; zoneId: number }
  | { type: 'setZoneFeather'; zoneId: number; value: number }
  // spawn points and markers
  | { type: 'setSpawnPoint'; col: number; row: number }
  | { type: 'addNamedSpawn'; points: CellPoint[] }
  | { type: 'moveNamedSpawn'; spawnId: number; col: number; row: number }
  | { type: 'openMarker'; marker: DmMarkerRecord }
  // templates
  | { type: 'placeTemplate'; template: { type: TemplateType; points: number[] } }
  | { type: 'updateTemplate'; template: { id: number; points: number[] } }
  | { type: 'deleteTemplate'; templateId: number }
  | { type: 'selectTemplate'; templateId: number }
  // measuring
  | { type: 'measure'; measurement: Measurement | null }
  // terrain; `live` marks the changes sent while a drag is still running
  | { type: 'selectTerrain'; pieceId: number | null }
  | { type: 'placeTerrain'; piece: TerrainLibraryPiece; col: number; row: number }
  | { type: 'moveTerrain'; pieceId: number; col: number; row: number; live: boolean }
  | { type: 'resizeTerrain'; pieceId: number; change: TerrainResize; live: boolean }
  | { type: 'terrainMenu'; pieceId: number; clientX: number; clientY: number }
  // looking: a long press (or a right-click) on a spot, to be told what is there
  | { type: 'inspect'; point: MapPoint; clientX: number; clientY: number };

export type StageIntentType = StageIntent['type'];

export const STAGE_INTENT_TYPES = [
  'moveToken',
  'selectToken',
  'tokenMenu',
  'placeToken',
  'addWall',
  'deleteWall',
  'addDoor',
  'deleteDoor',
  'toggleDoor',
  'flipDoor',
  'addLight',
  'deleteLight',
  'editLight',
  'addZone',
  'deleteZone',
  'setZoneFeather',
  'setSpawnPoint',
  'addNamedSpawn',
  'moveNamedSpawn',
  'openMarker',
  'placeTemplate',
  'updateTemplate',
  'deleteTemplate',
  'selectTemplate',
  'measure',
  'selectTerrain',
  'placeTerrain',
  'moveTerrain',
  'resizeTerrain',
  'terrainMenu',
  'inspect',
] as const satisfies readonly StageIntentType[];

/** What one viewer may do on the stage: the tools it may pick and the intents it may report. */
export interface StageCapabilities {
  tools: ReadonlySet<ToolId>;
  intents: ReadonlySet<StageIntentType>;
}

/** Nothing but looking: the stage reports no intent and keeps to panning and zooming. */
export const LOOK_ONLY: StageCapabilities = Object.freeze({ tools: new Set<ToolId>(['pan']), intents: new Set<StageIntentType>() });

// Every intent type is listed above; a new one fails to compile until it is.
type Unlisted = Exclude<StageIntentType, (typeof STAGE_INTENT_TYPES)[number]>;
const everyIntentListed: [Unlisted] extends [never] ? true : Unlisted = true;
void everyIntentListed;
