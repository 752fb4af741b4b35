// The edits and selections the stage reports to the view that embeds it.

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

export interface LightAdd {
  x: number;
  y: number;
  brightRadius: number;
  dimRadius: number;
  direction: number;
}

export type ZoneAdd =
  | { x: number; y: number; radius: number; zoneType: ZoneType }
  | { zoneType: ZoneType; shape: 'polygon'; x: 0; y: 0; radius: 0; polyPoints: number[] };

export interface StageCallbacks {
  onTokenMove: (tokenId: number, col: number, row: number) => void;
  onTokenSelect: (tokenId: number | null) => void;
  onMapClick: (col: number, row: number) => void;
  onWallAdd: (wall: { type: WallType; points: number[] }) => void;
  onWallDelete: (wallId: number) => void;
  onDoorAdd: (door: { style: DoorStyle; points: number[] }) => void;
  onDoorDelete: (doorId: number) => void;
  onDoorToggle: (doorId: number) => void;
  onDoorFlip: (doorId: number) => void;
  onLightAdd: (light: LightAdd) => void;
  onLightDelete: (lightId: number) => void;
  onLightSelect: (light: LightRecord) => void;
  onMagicalDarknessAdd: (zone: ZoneAdd) => void;
  onMagicalDarknessDelete: (zoneId: number) => void;
  onZoneFeatherChange: (zoneId: number, value: number) => void;
  onSetSpawnPoint: (col: number, row: number) => void;
  onSpawnNamedAdd: (points: CellPoint[]) => void;
  onSpawnPointMove: (spawnId: number, col: number, row: number) => void;
  onDmMarkerClick: (marker: DmMarkerRecord) => void;
  onTemplatePlace: (template: { type: TemplateType; points: number[] }) => void;
  onTemplateUpdate: (template: { id: number; points: number[] }) => void;
  onTemplateDelete: (templateId: number) => void;
  onTemplateSelect: (templateId: number) => void;
  onMeasureChange: (measurement: Measurement | null) => void;
  onTokenContextMenu: (tokenId: number, clientX: number, clientY: number) => void;
  onTerrainSelect: (pieceId: number | null) => void;
  onTerrainPlace: (piece: TerrainLibraryPiece, col: number, row: number) => void;
  onTerrainMove: (pieceId: number, col: number, row: number, live: boolean) => void;
  onTerrainResize: (pieceId: number, change: { width: number; height: number } | { rotation: number }, live: boolean) => void;
  onTerrainContextMenu: (pieceId: number, clientX: number, clientY: number) => void;
}

export type CallbackName = keyof StageCallbacks;

/** One callback invocation, as the tool machine plans it. */
export type Call = { [K in CallbackName]: { name: K; args: Parameters<StageCallbacks[K]> } }[CallbackName];

/** Invokes planned calls on whatever callbacks are given; missing ones are skipped. */
export function runCalls(calls: readonly Call[], callbacks: Partial<StageCallbacks>): void {
  for (const call of calls) {
    const fn = callbacks[call.name] as ((...args: unknown[]) => void) | undefined;
    fn?.(...call.args);
  }
}
