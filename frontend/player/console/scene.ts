// The stage scene of the map the player is shown: the override bundle's map
// and records when there is one, else the session's; templates, terrain, fog
// settings and measurements are always the session's.
import type { SessionViewState } from '../../map/model/reducers';
import { EMPTY_SCENE, type StageScene } from '../../map/stage/scene';
import { stageScene, uploadUrl, visibleTokens } from '../../session';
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
