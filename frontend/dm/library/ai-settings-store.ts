// The DM's AI settings for this page: read from browser storage (without the
// keys), then once from the game server; every change is written back to both.
// The server never answers a key, only whether one is set.
import { localStore, type KeyValueStore } from '../../app/storage';
import { getAiSettings, saveAiSettings } from '../../protocol/ai-http';
import { readAiKeyHints, type AiKeyHints, type AiSettings } from '../../protocol/ai-settings';
import { createStore, type ReadableStore } from '../../shared/store';
import { AI_STORAGE_KEY, mergeServerSettings, readStoredSettings, storableSettings } from './ai-logic';

export interface AiSettingsState {
  settings: AiSettings;
  keys: AiKeyHints;
  /** The server's answer has come (or failed); changes are sent from then on. */
  loaded: boolean;
}

export interface AiSettingsStore extends ReadableStore<AiSettingsState> {
  change(fields: Partial<AiSettings>): void;
  /** Settles once the server's stored record has been read (or failed). */
  ready: Promise<void>;
}

type KeyValueStorage = Pick<KeyValueStore, 'getItem' | 'setItem'>;

export interface AiSettingsStoreOptions {
  /** The page's own origin unless given. */
  origin?: string;
  /** The browser's persistent storage unless given. */
  storage?: KeyValueStorage;
}

export function createAiSettingsStore({ origin, storage }: AiSettingsStoreOptions = {}): AiSettingsStore {
  const readLocal = (): AiSettings => {
    try {
      return readStoredSettings((storage ?? localStore())?.getItem(AI_STORAGE_KEY) ?? null);
    } catch {
      return readStoredSettings(null);
    }
  };
  const writeLocal = (settings: AiSettings): void => {
    try {
      (storage ?? localStore())?.setItem(AI_STORAGE_KEY, storableSettings(settings));
    } catch {
      // storage full or refused: the server keeps the record
    }
  };
  const store = createStore<AiSettingsState>({ settings: readLocal(), keys: readAiKeyHints(undefined), loaded: false });
  const ready = getAiSettings({ origin }).then((result) => {
    const state = store.get();
    if (result.ok && result.data) {
      const settings = mergeServerSettings(state.settings, result.data.settings);
      writeLocal(settings);
      store.set({ settings, keys: result.data.keys, loaded: true });
    } else {
      store.set({ ...state, loaded: true });
    }
  });
  return {
    ready,
    get: store.get,
    subscribe: store.subscribe,
    change(fields) {
      const state = store.get();
      const settings = { ...state.settings, ...fields };
      writeLocal(settings);
      const keys = { ...state.keys };
      if (fields.apiKey) keys.apiKey = { set: true };
      if (fields.imageApiKey) keys.imageApiKey = { set: true };
      store.set({ ...state, settings, keys });
      if (state.loaded) void saveAiSettings(settings, { origin });
    },
  };
}

let shared: AiSettingsStore | null = null;

/** One settings store per page, made when a panel first needs it. */
export function aiSettingsStore(): AiSettingsStore {
  shared ??= createAiSettingsStore();
  return shared;
}
