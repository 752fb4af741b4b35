// The map stage and what is exported with it.
export { MapStage, type MapStageProps, type OverlayContext } from './MapStage';
export { ToolPalette, type ToolPaletteProps } from './ToolPalette';
export { TOKEN_SIZE_TABLE, MARKER_KINDS } from '../model/records';
export { wallSegments, doorSegments } from '../geometry/segments';
export type { StageCallbacks } from '../tools/callbacks';
export type { ToolId } from '../tools/tools';
export { useVision, type VisionInputs, type VisionStageProps } from './useVision';
