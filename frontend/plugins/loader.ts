// Loads each enabled plugin's client module from the game server and lets it
// register into the plugin registry, with a small API: its data store, an
// event channel to the same plugin in other consoles, the change notifier and
// the DM's AI settings. One broken plugin never stops the others.
import type { JsonValue } from '../shared/json';
import type { PluginEventPayload } from '../protocol/records';
import type { PluginListEntry, PluginManifest } from '../protocol/plugins';
import type { GameSocket } from '../protocol/socket';
import { listPlugins, pluginDataStore, pluginModuleUrl, type PluginDataStore } from '../protocol/plugins-http';
import { messageOf, removePluginEntries, type PluginRegistry, type Registries } from './registry';


/** What the DM console or a player console passes in. */
export interface CallerContext {
  sessionId: number;
  role: 'dm' | 'player';
  /** The page's shared realtime socket. */
  socket?: GameSocket | null;
  setPanelTab?: (id: string) => void;
}

export interface PluginEvent {
  type: string;
  payload: unknown;
}

export interface PluginContext extends CallerContext {
  manifest: PluginManifest;
  pluginId: string;
  data: PluginDataStore;
  notifyChange(): void;
  subscribe(handler: (event: PluginEvent) => void): () => void;
  emitEvent(type: string, payload: unknown): void;
  subscribeRegistry(handler: (version: number) => void): () => void;
  getAiSettings(): unknown;
}

/** The host's UI toolkit and canvas binding, so plugin views use the same instances. */
export type HostLibraries = Record<string, unknown>;

export type PluginApi = HostLibraries & { registries: Registries; context: PluginContext };

interface PluginModule {
  register(api: PluginApi): unknown;
  unregister?(args: { registries: Registries }): unknown;
}

export interface LoadResult {
  loaded: string[];
  errors: { id: string; error: string }[];
}

export type ReloadResult = { ok: true } | { ok: false; reason: string };

export interface LoaderOptions {
  registry: PluginRegistry;
  libraries: HostLibraries;
  /** Fetches and evaluates a module; the page's dynamic import unless a test supplies one. */
  importModule?: (url: string) => Promise<unknown>;
  /** Where the DM console keeps its AI settings (browser storage). */
  storage?: { getItem(key: string): string | null } | null;
  now?: () => number;
  log?: (...args: unknown[]) => void;
  origin?: string;
}

export const AI_SETTINGS_KEY = 'corvane_ai_settings';
export const NO_REGISTER = 'client.js has no default export with a register() function';

/** A module's default export, or the module itself, when it has `register`. */
export function pluginModuleOf(namespace: unknown): PluginModule | null {
  const candidates = [(namespace as { default?: unknown } | null)?.default, namespace];
  for (const candidate of candidates) {
    if (candidate && typeof (candidate as PluginModule).register === 'function') return candidate as PluginModule;
  }
  return null;
}

export interface PluginLoader {
  loadPlugins(context: CallerContext): Promise<LoadResult>;
  reloadPlugin(id: string, context: CallerContext): Promise<ReloadResult>;
  unloadPlugin(id: string): void;
  isLoaded(id: string): boolean;
}

export function createPluginLoader(options: LoaderOptions): PluginLoader {
  const { registry, libraries } = options;
  const importModule = options.importModule ?? ((url: string) => import(/* @vite-ignore */ url));
  const log = options.log ?? ((...args: unknown[]) => console.warn(...args));
  const now = options.now ?? Date.now;
  const origin = options.origin ?? '';

  // An id is taken from the moment its fetch starts, so overlapping loads never register twice.
  const taken = new Set<string>();
  const modules = new Map<string, { module: PluginModule; manifest: PluginManifest }>();
  const handlers = new Map<string, Set<(event: PluginEvent) => void>>();
  let relaySocket: GameSocket | null = null;

  const onPluginEvent = (event: PluginEventPayload) => {
    if (!event || typeof event.pluginId !== 'string') return;
    const set = handlers.get(event.pluginId);
    if (!set) return;
    const delivered = { type: event.type || 'data', payload: event.payload };
    for (const handler of [...set]) {
      try {
        handler(delivered);
      } catch (error) {
        log(`Plugin "${event.pluginId}" event handler threw:`, error);
      }
    }
  };

  function attachRelay(socket: GameSocket | null | undefined): void {
    if (!socket || socket === relaySocket) return;
    relaySocket?.off('plugin_event', onPluginEvent);
    relaySocket = socket;
    socket.on('plugin_event', onPluginEvent);
  }

  function getAiSettings(): unknown {
    try {
      const storage = options.storage === undefined ? (globalThis as { localStorage?: { getItem(key: string): string | null } }).localStorage : options.storage;
      const text = storage?.getItem(AI_SETTINGS_KEY);
      return text ? (JSON.parse(text) as unknown) : null;
    } catch {
      return null;
    }
  }

  function apiFor(id: string, manifest: PluginManifest, caller: CallerContext): PluginApi {
    const store = pluginDataStore(id, origin);
    const emitEvent = (type: string, payload: unknown) => {
      try {
        // The socket sends JSON; whatever is not JSON is lost on the wire anyway.
        caller.socket?.emit('plugin_event', { pluginId: id, type, payload: payload as JsonValue });
      } catch {
        // A send that fails is dropped; plugins do not retry.
      }
    };
    const data: PluginDataStore = {
      read: store.read,
      readPrefix: store.readPrefix,
      async write(key, value) {
        const ok = await store.write(key, value);
        if (ok) emitEvent('data', { op: 'write', key, value });
        return ok;
      },
      async delete(key) {
        const ok = await store.delete(key);
        if (ok) emitEvent('data', { op: 'delete', key });
        return ok;
      },
    };
    const context: PluginContext = {
      ...caller,
      manifest,
      pluginId: id,
      data,
      notifyChange: registry.notifyChange,
      subscribe(handler) {
        let set = handlers.get(id);
        if (!set) handlers.set(id, (set = new Set()));
        set.add(handler);
        return () => {
          set.delete(handler);
        };
      },
      emitEvent,
      subscribeRegistry: registry.subscribeRegistry,
      getAiSettings,
    };
    return { ...libraries, registries: registry.registries, context };
  }

  async function fetchList(): Promise<PluginListEntry[]> {
    const result = await listPlugins({ origin });
    if (!result.ok) throw new Error(result.error);
    return result.data;
  }

  /** Imports and registers one plugin; throws what went wrong. */
  async function start(entry: PluginListEntry, version: string, caller: CallerContext): Promise<void> {
    const namespace = await importModule(pluginModuleUrl(entry, version, origin));
    const module = pluginModuleOf(namespace);
    if (!module) throw new Error(NO_REGISTER);
    const manifest = entry.manifest;
    // Not awaited: a plugin's own start-up work must not hold up the next one.
    const started = module.register(apiFor(entry.id, manifest, caller));
    if (started instanceof Promise) started.catch((error: unknown) => log(`Plugin "${entry.id}" failed to load:`, error));
    modules.set(entry.id, { module, manifest });
  }

  function unloadPlugin(id: string): void {
    const loaded = modules.get(id);
    if (loaded?.module.unregister) {
      try {
        loaded.module.unregister({ registries: registry.registries });
      } catch (error) {
        log(`Plugin "${id}" unregister threw:`, error);
      }
    }
    removePluginEntries(registry, id);
    handlers.delete(id);
    modules.delete(id);
    taken.delete(id);
    registry.notifyChange();
  }

  return {
    isLoaded: (id) => modules.has(id),

    async loadPlugins(caller) {
      if (caller.socket) attachRelay(caller.socket);
      let list: PluginListEntry[];
      try {
        list = await fetchList();
      } catch (error) {
        log('Plugin loader: failed to fetch plugin list:', messageOf(error));
        return { loaded: [], errors: [{ id: '-', error: messageOf(error) }] };
      }
      const result: LoadResult = { loaded: [], errors: [] };
      for (const entry of list) {
        if (entry.enabled !== true || taken.has(entry.id)) continue;
        taken.add(entry.id);
        try {
          await start(entry, entry.installed_at ?? '', caller);
          result.loaded.push(entry.id);
        } catch (error) {
          taken.delete(entry.id);
          log(`Plugin "${entry.id}" failed to load:`, error);
          result.errors.push({ id: entry.id, error: messageOf(error) });
        }
      }
      if (result.loaded.length > 0 || result.errors.length > 0) registry.notifyChange();
      return result;
    },

    async reloadPlugin(id, caller) {
      unloadPlugin(id);
      try {
        const entry = (await fetchList()).find((candidate) => candidate.id === id && candidate.enabled === true);
        if (!entry) return { ok: false, reason: 'Not enabled' };
        taken.add(id);
        attachRelay(caller.socket);
        // A fresh version, so the browser fetches the module again.
        await start(entry, String(now()), caller);
        registry.notifyChange();
        return { ok: true };
      } catch (error) {
        taken.delete(id);
        const reason = messageOf(error);
        return { ok: false, reason: reason === NO_REGISTER ? 'No register()' : reason };
      }
    },

    unloadPlugin,
  };
}
