// The map stage and what is exported with it.
export { MapStage, type MapStageProps, type OverlayContext, type StageCameraControl, type StageVision } from './MapStage';
export { ToolPalette, type ToolPaletteProps } from './ToolPalette';
export { TOKEN_SIZE_TABLE, MARKER_KINDS } from '../model/records';
export { wallSegments, doorSegments } from '../geometry/segments';
export { DEFAULT_VIEW, EMPTY_SCENE, type StageScene, type StageView } from './scene';
export { LOOK_ONLY, STAGE_INTENT_TYPES, type StageCapabilities, type StageIntent, type StageIntentType } from '../tools/intents';
export type { ToolId } from '../tools/tools';
export { useVision, type VisionOptions } from './useVision';
