// One player console's live parts for one session code and setup: the
// session (store, commands, effects, connection), the console's own state,
// the override bundle and its fetches, the character record, the sounds and
// the page-global interface. Made when the console mounts, torn down when it
// unmounts.
import { effectiveMapSize, makeGrid, tokenCentre } from '../../map/geometry/grid';
import type { SessionViewState } from '../../map/model/reducers';
import type { MapStateBundle, TokenRecord } from '../../map/model/records';
import type { StageScene } from '../../map/stage/scene';
import { saveCreatureFields, getCreature } from '../../protocol/creatures-http';
import type { HttpResult } from '../../protocol/http';
import { getMapState } from '../../protocol/maps-http';
import type { GameSocket } from '../../protocol/socket';
import type { CreatureRecord } from '../../rules/creature';
import { connectSession, type Session } from '../../session';
import { combineStores, createStore, type ReadableStore } from '../../shared/store';
import { playerMapOverride, pluginRegistry, type PluginRegistry } from '../../plugins/registry';
import { applyToBundle, createBundle } from './bundle';
import { characterAfterGift } from './character';
import { bundleNeedsFade, chooseOverrideMap, clearNeedsFade, createEvaluations, displayedMapId } from './display-map';
import { createLocalStore, ownTokenMapAfter, type LocalStore } from './local-state';
import { installPlayerGlobal, type WyrmholdHost } from './player-global';
import { playerScene } from './scene';
import type { PlayerSetup } from './setup';
import { createSoundPlayer, type AudioContextLike, type SoundPlayer } from './sounds';

export const ROTATED_CODE_TEXT = 'The GM rotated the session code. Ask them for the new join link.';
export const FADE_MS = 350;
export const FADE_BACK_MS = 100;
const LEAVE_AFTER_MS = 2500;

export interface PlayerRuntimeOptions {
  code: string;
  /** The display name N. */
  name: string;
  setup: PlayerSetup;
  previewTokenId: number | null;
  /** The page's window, for the page-global interface. */
  host?: WyrmholdHost;
  registry?: PluginRegistry;
  /** Runs the plugin loader once the session id is known. */
  loadPlugins?: (sessionId: number) => void;
  /** Makes the audio context; none where the browser has no Web Audio. */
  createAudio?: () => AudioContextLike | null;
  /** Leaves the console for another route. */
  navigate?: (to: string) => void;
  /** The HTTP requests, replaceable in tests. */
  http?: {
    getMapState: (mapId: number, sessionId: number) => Promise<HttpResult<MapStateBundle>>;
    getCreature: (id: number) => Promise<HttpResult<CreatureRecord>>;
    saveCreatureFields: (id: number, fields: Readonly<Record<string, unknown>>, playerOwner: string) => Promise<HttpResult<CreatureRecord>>;
  };
  timers?: { set: (fn: () => void, ms: number) => unknown; clear: (handle: unknown) => void };
  warn?: (...args: unknown[]) => void;
}

export interface PlayerRuntime {
  session: Session;
  local: LocalStore;
  scene: ReadableStore<StageScene>;
  ownTokenId: ReadableStore<number | null>;
  character: ReadableStore<CreatureRecord | null>;
  setCharacter(record: CreatureRecord): void;
  saveCharacter(fields: Readonly<Record<string, unknown>>, failureLog: string): Promise<boolean>;
  /** Moves the own token in whichever copy shows it, then asks the server. */
  moveToken(tokenId: number, col: number, row: number): void;
  /** Resumes sound after a pointer or key press. */
  resumeAudio(): void;
  /** The page became visible again: reconnect a socket the phone's sleep dropped. */
  wake(): void;
  dispose(): void;
}

const DEFAULT_HTTP: NonNullable<PlayerRuntimeOptions['http']> = {
  getMapState: (mapId, sessionId) => getMapState(mapId, sessionId),
  getCreature: (id) => getCreature(id),
  saveCreatureFields: (id, fields, playerOwner) => saveCreatureFields(id, fields, { playerOwner }),
};

const DEFAULT_TIMERS = { set: (fn: () => void, ms: number) => setTimeout(fn, ms), clear: (h: unknown) => clearTimeout(h as ReturnType<typeof setTimeout>) };

/** The point to centre on: the own token's middle, on the map it is drawn on. */
function centreOf(token: TokenRecord, scene: StageScene): { x: number; y: number } {
  const grid = makeGrid(effectiveMapSize({ mapWidth: scene.mapWidth, mapHeight: scene.mapHeight }), scene.gridSize);
  const c = tokenCentre(grid, token);
  return { x: c.x, y: c.y };
}

export function startPlayerRuntime(socket: GameSocket, options: PlayerRuntimeOptions): PlayerRuntime {
  const { code, name, setup, previewTokenId } = options;
  const http = options.http ?? DEFAULT_HTTP;
  const timers = options.timers ?? DEFAULT_TIMERS;
  const warn = options.warn ?? ((...args: unknown[]) => console.warn(...args));
  const registry = options.registry ?? pluginRegistry;
  const local = createLocalStore({ ownTokenId: previewTokenId });
  const character = createStore<CreatureRecord | null>(null);
  const characterId = setup.creatureId;
  const pending = new Set<unknown>();
  let disposed = false;
  const later = (fn: () => void, ms: number) => {
    const handle = timers.set(() => {
      pending.delete(handle);
      if (!disposed) fn();
    }, ms);
    pending.add(handle);
  };

  // Events reach the console's own state after the session copy has taken them.
  const forward: { to?: (event: string, payload: unknown) => void } = {};
  const session = connectSession(socket, { sessionCode: code, role: 'player', name }, { onEvent: (e, p) => forward.to?.(e, p) });

  let joinedOnce = false;
  let pluginsFor: number | null = null;
  let noFadeNext = false;

  forward.to = (event, payload) => {
    const state = local.get();
    if (event === 'session_joined') {
      const sessionId = session.store.get().session?.id;
      if (!joinedOnce) {
        joinedOnce = true;
        loadCharacter();
        // The token is asked for once per console: a rejoin after a dropped connection finds it again.
        if (previewTokenId === null && sessionId !== undefined) {
          session.commands.request('create_player_token', {
            sessionId,
            playerName: name,
            maxHp: setup.maxHp,
            size: setup.size,
            creatureId: setup.creatureId,
          });
        }
      } else {
        // The copy was replaced: what the bundle holds may have changed meanwhile too.
        local.update({ refresh: state.refresh + 1 });
        // A new connection knows nothing of the map this player looks at.
        reported = null;
      }
      if (sessionId !== undefined && sessionId !== pluginsFor) {
        pluginsFor = sessionId;
        options.loadPlugins?.(sessionId);
      }
      onChange();
      return;
    }
    const change: Partial<typeof state> = {};
    if (event === 'player_token_ready') {
      const id = session.store.get().playerTokenId;
      if (id !== null) change.ownTokenId = id;
    }
    const ownMap = ownTokenMapAfter({ ownTokenId: change.ownTokenId ?? state.ownTokenId, ownTokenMapId: state.ownTokenMapId }, event, payload);
    if (ownMap !== state.ownTokenMapId) change.ownTokenMapId = ownMap;
    if (state.bundle) {
      const { bundle, refetch } = applyToBundle(state.bundle, event, payload);
      if (bundle !== state.bundle) change.bundle = bundle;
      if (refetch) change.refresh = state.refresh + 1;
    } else if (event === 'map_changed') {
      // The session's map changed under a player who follows it: the token's own map goes in without a fade.
      noFadeNext = true;
    }
    if (Object.keys(change).length > 0) local.update(change);
  };

  // Which map is shown ------------------------------------------------------------

  const evaluations = createEvaluations();
  let registryVersion = registry.version();
  let lastKey = '';

  function fade(apply: () => void) {
    local.update({ faded: true });
    later(() => {
      apply();
      later(() => local.update({ faded: false }), FADE_BACK_MS);
    }, FADE_MS);
  }

  function evaluate() {
    const view = session.store.get();
    const s = view.session;
    if (!s) return;
    const state = local.get();
    const dmOverride = view.playerMapOverrides.get(name) ?? null;
    const key = JSON.stringify([s.id, s.map_id, state.ownTokenId, dmOverride, state.ownTokenMapId, registryVersion, state.refresh]);
    if (key === lastKey) return;
    lastKey = key;
    const pluginMapId = playerMapOverride(registry, { sessionId: s.id, playerTokenId: state.ownTokenId, defaultMapId: s.map_id });
    const chosen = chooseOverrideMap({ pluginMapId, dmOverrideMapId: dmOverride, ownTokenMapId: state.ownTokenMapId, sessionMapId: s.map_id });
    const ticket = evaluations.begin();
    const noFade = noFadeNext;
    noFadeNext = false;
    if (chosen === null) {
      const shown = state.bundle?.mapId ?? null;
      if (shown === null) return;
      if (clearNeedsFade(shown, s.map_id)) fade(() => evaluations.isCurrent(ticket) && local.update({ bundle: null }));
      else local.update({ bundle: null });
      return;
    }
    void http.getMapState(chosen, s.id).then(
      (result) => {
        if (disposed || !evaluations.isCurrent(ticket)) return;
        if (!result.ok) {
          warn('Map-override fetch failed:', result.error);
          local.update({ bundle: null });
          return;
        }
        const bundle = createBundle(chosen, result.data, session.store.get().session);
        const shown = local.get().bundle?.mapId ?? null;
        const sessionMap = session.store.get().session?.map_id ?? null;
        if (noFade || !bundleNeedsFade(chosen, shown, sessionMap)) local.update({ bundle });
        else fade(() => evaluations.isCurrent(ticket) && local.update({ bundle }));
      },
      (error: unknown) => {
        if (disposed || !evaluations.isCurrent(ticket)) return;
        warn('Map-override fetch failed:', error instanceof Error ? error.message : String(error));
        local.update({ bundle: null });
      },
    );
  }

  const scene = combineStores(session.store, local, (view, state) => playerScene(view, state));

  // Reporting the shown map and centring on the own token ------------------------------

  let reported: number | null = null;
  let seenMap: number | null | undefined;
  let centrePending = true;

  function follow() {
    const view: SessionViewState = session.store.get();
    const state = local.get();
    if (!view.session) return;
    const shown = displayedMapId(state.bundle?.mapId ?? null, view.session.map_id);
    if (shown !== null && shown !== reported) {
      reported = shown;
      session.commands.request('set_player_active_map_id', { mapId: shown });
    }
    if (seenMap !== undefined && shown !== seenMap) centrePending = true;
    seenMap = shown;
    if (centrePending && state.ownTokenId !== null) {
      const current = scene.get();
      const own = current.tokens.find((t) => t.id === state.ownTokenId);
      if (own) {
        centrePending = false;
        local.update({ centreOn: centreOf(own, current) });
      }
    }
  }

  const onChange = () => {
    if (disposed) return;
    evaluate();
    follow();
  };
  const unsubscribe = [
    session.store.subscribe(onChange),
    local.subscribe(onChange),
    registry.subscribeRegistry((version) => {
      registryVersion = version;
      onChange();
    }),
  ];

  // A rotated code ends the console ------------------------------------------------

  const offRotation = session.effects.on('session_code_changed', () => {
    local.update({ error: ROTATED_CODE_TEXT });
    later(() => options.navigate?.('/'), LEAVE_AFTER_MS);
  });

  // The character ------------------------------------------------------------------

  // Asked for once the session has let this player in.
  function loadCharacter() {
    if (characterId === null) return;
    void http.getCreature(characterId).then((result) => {
      if (!disposed && result.ok) character.set(result.data);
    });
  }
  const offGifts = session.effects.subscribe((effect) => {
    if (effect.type !== 'treasure_received' && effect.type !== 'currency_received') return;
    const next = characterAfterGift(character.get(), characterId, effect.type, effect.payload);
    character.set(next);
  });

  async function saveCharacter(fields: Readonly<Record<string, unknown>>, failureLog: string): Promise<boolean> {
    if (characterId === null) return false;
    const result = await http.saveCreatureFields(characterId, fields, name);
    if (disposed) return false;
    if (!result.ok) {
      warn(failureLog, result.error);
      return false;
    }
    character.set(result.data);
    return true;
  }

  // Sounds ---------------------------------------------------------------------

  const audio = options.createAudio?.() ?? null;
  let sounds: SoundPlayer | null = null;
  const offSounds: Array<() => void> = [];
  if (audio) {
    const player = createSoundPlayer({ context: audio, fetch: (url) => fetch(url) });
    sounds = player;
    const blocked = () => {
      if (audio.state === 'suspended') local.update({ soundBlocked: true });
    };
    offSounds.push(
      session.effects.on('play_sound', (p) => {
        void player.playSound(p);
        blocked();
      }),
      session.effects.on('stop_sounds', () => player.stopSounds()),
      session.effects.on('play_ambient', (p) => {
        void player.playAmbient(p);
        blocked();
      }),
      session.effects.on('stop_ambient', () => player.stopAmbient()),
    );
  }

  // The page-global interface ------------------------------------------------------------

  const uninstall = options.host
    ? installPlayerGlobal(options.host, {
        getName: () => name,
        getTokenId: () => local.get().ownTokenId,
        getOverrideMapId: () => local.get().bundle?.mapId ?? null,
        getEffectiveMapId: () => displayedMapId(local.get().bundle?.mapId ?? null, session.store.get().session?.map_id ?? null),
      })
    : () => {};

  return {
    session,
    local,
    scene,
    ownTokenId: { get: () => local.get().ownTokenId, subscribe: local.subscribe },
    character,
    setCharacter: (record) => character.set(record),
    saveCharacter,
    moveToken(tokenId, col, row) {
      if (!session.commands.intent({ type: 'moveToken', tokenId, col, row })) return;
      const { bundle } = local.get();
      if (bundle) {
        const moved = applyToBundle(bundle, 'token_moved', { tokenId, gridCol: col, gridRow: row }).bundle;
        local.update({ bundle: moved });
      }
    },
    resumeAudio() {
      if (!audio || !sounds) return;
      sounds.resume();
      void audio.resume().then(
        () => !disposed && local.update({ soundBlocked: audio.state === 'suspended' }),
        () => {},
      );
    },
    wake() {
      if (!disposed && !socket.connected) socket.connect();
    },
    dispose() {
      disposed = true;
      for (const h of pending) timers.clear(h);
      pending.clear();
      for (const off of unsubscribe) off();
      for (const off of offSounds) off();
      offGifts();
      offRotation();
      sounds?.close();
      uninstall();
      session.leave();
    },
  };
}
