// The console's own state beside its session copy: the own token and the map
// it stands on, the override bundle, the fade, the tool and selection, and the
// notices that replace or cover the map.
import type { ToolId } from '../../map/tools/tools';
import { createStore, type Store } from '../../shared/store';
import type { OverrideBundle } from './bundle';

export interface PlayerLocalState {
  ownTokenId: number | null;
  ownTokenMapId: number | null;
  bundle: OverrideBundle | null;
  /** Moves when the bundle should be asked for again. */
  refresh: number;
  /** The black layer over the map is up. */
  faded: boolean;
  /** A new object each time the map should be centred there. */
  centreOn: { x: number; y: number } | null;
  /** An error that ends the console (the session code was rotated). */
  error: string | null;
  tool: ToolId;
  selectedTokenId: number | null;
  /** The browser keeps sound off until the player touches the page. */
  soundBlocked: boolean;
}

export const INITIAL_LOCAL: PlayerLocalState = Object.freeze({
  ownTokenId: null,
  ownTokenMapId: null,
  bundle: null,
  refresh: 0,
  faded: false,
  centreOn: null,
  error: null,
  tool: 'move',
  selectedTokenId: null,
  soundBlocked: false,
});

export interface LocalStore extends Store<PlayerLocalState> {
  update(change: Partial<PlayerLocalState>): void;
}

export function createLocalStore(initial: Partial<PlayerLocalState> = {}): LocalStore {
  const inner = createStore<PlayerLocalState>({ ...INITIAL_LOCAL, ...initial });
  return {
    ...inner,
    update(change) {
      const current = inner.get();
      if ((Object.keys(change) as (keyof PlayerLocalState)[]).every((k) => Object.is(current[k], change[k]))) return;
      inner.set({ ...current, ...change });
    },
  };
}

/** What a server event says about the own token's map. */
export function ownTokenMapAfter(state: Pick<PlayerLocalState, 'ownTokenId' | 'ownTokenMapId'>, event: string, payload: unknown): number | null {
  const p = typeof payload === 'object' && payload !== null ? (payload as Record<string, unknown>) : {};
  const id = (v: unknown) => {
    const n = typeof v === 'string' && v.trim() !== '' ? Number(v) : v;
    return typeof n === 'number' && Number.isInteger(n) && n > 0 ? n : null;
  };
  if (event === 'player_token_ready' && 'mapId' in p) return id(p.mapId);
  if (event === 'token_map_changed' && state.ownTokenId !== null && id(p.tokenId) === state.ownTokenId) return id(p.toMapId);
  return state.ownTokenMapId;
}
