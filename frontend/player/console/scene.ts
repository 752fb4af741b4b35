// The stage scene of the map the player is shown: the override bundle's map
// and records when there is one, else the session's; templates, terrain, fog
// settings and measurements are always the session's.
import type { SessionViewState } from '../../map/model/reducers';
import { EMPTY_SCENE, type StageScene } from '../../map/stage/scene';
import { stageScene, uploadUrl, visibleTokens } from '../../session';
import { shallowEqual, type ReadableStore } from '../../shared/store';
import type { OverrideBundle } from './bundle';

export interface SceneInputs {
  bundle: OverrideBundle | null;
  ownTokenId: number | null;
}

export function playerScene(state: SessionViewState, { bundle, ownTokenId }: SceneInputs): StageScene {
  const session = state.session;
  if (!session) return EMPTY_SCENE;
  // The current combatant is the session's own reading (the strip shows the same order).
  const scene: StageScene = { ...stageScene(state, 'player'), playerTokenId: ownTokenId };
  if (!bundle) return scene;
  const view = bundle.view;
  return {
    ...scene,
    mapUrl: uploadUrl(view.session?.map_image),
    mapWidth: view.session?.map_width ?? null,
    mapHeight: view.session?.map_height ?? null,
    gridSize: view.session?.grid_size ?? session.grid_size,
    tokens: visibleTokens(view, 'player'),
    walls: view.walls,
    doors: view.doors,
    lights: view.lights,
    zones: view.magicalDarkness,
  };
}

/** A store of one value read from two stores; it changes only when the value does. */
export function combine<A, B, S>(a: ReadableStore<A>, b: ReadableStore<B>, select: (a: A, b: B) => S, equal = shallowEqual<S>): ReadableStore<S> {
  let last: { a: A; b: B; value: S } | null = null;
  const get = () => {
    const va = a.get();
    const vb = b.get();
    if (last && Object.is(last.a, va) && Object.is(last.b, vb)) return last.value;
    const fresh = select(va, vb);
    const value = last && equal(last.value, fresh) ? last.value : fresh;
    last = { a: va, b: vb, value };
    return value;
  };
  return {
    get,
    subscribe(listener) {
      let seen = get();
      const check = () => {
        const now = get();
        if (now === seen) return;
        seen = now;
        listener();
      };
      const offA = a.subscribe(check);
      const offB = b.subscribe(check);
      return () => {
        offA();
        offB();
      };
    },
  };
}
