export { TvCameraControl } from './TvCameraControl';
export { TvAreaOverlay } from './TvAreaOverlay';
