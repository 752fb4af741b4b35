export { SoundBoard } from './SoundBoard';
export { SoundPlayback } from './SoundPlayback';
