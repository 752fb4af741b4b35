// The sound board's state for one DM console: the one-shot and ambience
// lists (loaded once when the console opens and after uploads), the list
// tab, both volumes and the ambience the DM last started here. Kept beside
// the session so that closing the popover loses none of it.
import { deleteSound, listAmbience, listSounds, uploadSound } from '../../protocol/sounds-http';
import type { Session } from '../../session';
import { createStore, type ReadableStore } from '../../shared/store';
import { AMBIENCE_VOLUME, ONE_SHOT_VOLUME } from './logic';

export type SoundTab = 'oneshots' | 'ambience';

export interface SoundBoardState {
  oneShots: readonly string[];
  ambience: readonly string[];
  tab: SoundTab;
  oneShotVolume: number;
  ambienceVolume: number;
  localAmbience: string | null;
  uploading: boolean;
}

export interface SoundBoard extends ReadableStore<SoundBoardState> {
  setTab(tab: SoundTab): void;
  setVolume(which: 'oneShot' | 'ambience', volume: number): void;
  playOneShot(path: string): void;
  stopAll(): void;
  /** Plays `file` on the current map, or stops it there when it already plays. */
  clickAmbience(file: string, playsHere: boolean): void;
  stopAmbience(): void;
  stopAmbienceOn(mapId: number): void;
  /** Uploads one file; the error text when it failed. */
  upload(kind: 'oneshot' | 'ambient', category: string, file: File): Promise<string | null>;
  remove(kind: 'oneshot' | 'ambient', file: string): void;
}

const boards = new WeakMap<Session, SoundBoard>();

/** The board of a session's console, made (and its lists loaded) on first use. */
export function soundBoardFor(session: Session): SoundBoard {
  let board = boards.get(session);
  if (!board) boards.set(session, (board = createSoundBoard(session)));
  return board;
}

/** A board that sends through `session`'s commands and asks the server at `origin` (the page's own unless given). */
export function createSoundBoard(session: Pick<Session, 'commands'>, origin = ''): SoundBoard {
  const http = { origin };
  const store = createStore<SoundBoardState>({
    oneShots: [],
    ambience: [],
    tab: 'oneshots',
    oneShotVolume: ONE_SHOT_VOLUME,
    ambienceVolume: AMBIENCE_VOLUME,
    localAmbience: null,
    uploading: false,
  });
  const update = (change: Partial<SoundBoardState>) => store.set({ ...store.get(), ...change });
  // Failed loads leave the lists as they were (empty at first).
  const loadOneShots = async () => {
    const result = await listSounds(http);
    if (result.ok) update({ oneShots: result.data });
  };
  const loadAmbience = async () => {
    const result = await listAmbience(http);
    if (result.ok) update({ ambience: result.data });
  };
  void loadOneShots();
  void loadAmbience();

  const { commands } = session;
  const stopAmbience = () => {
    update({ localAmbience: null });
    commands.request('stop_ambient');
  };

  return {
    get: store.get,
    subscribe: store.subscribe,
    setTab: (tab) => update({ tab }),
    setVolume: (which, volume) => update(which === 'oneShot' ? { oneShotVolume: volume } : { ambienceVolume: volume }),
    playOneShot: (path) => void commands.request('play_sound', { filename: path, volume: store.get().oneShotVolume }),
    stopAll: () => void commands.request('stop_sounds'),
    clickAmbience(file, playsHere) {
      if (playsHere) return stopAmbience();
      update({ localAmbience: file });
      commands.request('play_ambient', { filename: file, volume: store.get().ambienceVolume });
    },
    stopAmbience,
    stopAmbienceOn: (mapId) => void commands.request('stop_ambient_on_map', { mapId }),
    async upload(kind, category, file) {
      update({ uploading: true });
      const result = await uploadSound(category, file, file.name, http);
      update({ uploading: false });
      if (!result.ok) return result.error || 'Upload failed';
      if (kind === 'ambient') await loadAmbience();
      else await loadOneShots();
      update({ tab: kind === 'ambient' ? 'ambience' : 'oneshots' });
      return null;
    },
    remove(kind, file) {
      // The list changes at once; the server's answer is not waited for.
      if (kind === 'ambient') {
        void deleteSound(`ambient/${file}`, http);
        update({ ambience: store.get().ambience.filter((f) => f !== file) });
        if (store.get().localAmbience === file) stopAmbience();
      } else {
        void deleteSound(file, http);
        update({ oneShots: store.get().oneShots.filter((p) => p !== file) });
      }
    },
  };
}
