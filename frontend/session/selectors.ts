// Pure readings of a view's session copy. Selectors that build a list or an
// object keep their last answer while their inputs are the same objects, so
// components reading them through `useSlice` re-render only on real changes.

import type { SessionViewState } from '../map/model/reducers';
import type { NamedSpawnPoint, TokenRecord } from '../map/model/records';
import { EMPTY_SCENE, type StageScene } from '../map/stage/scene';
import type { Role } from '../protocol/records';
import { combatants, currentCombatant, nextTurn } from '../rules/turn-order';
import { sliceMemo, shallowEqual } from '../shared/store';

/** Keeps the last result while every input is the same object (or value). */
function memoOn<A extends readonly unknown[], R>(compute: (...args: A) => R): (...args: A) => R {
  let last: { args: A; result: R } | null = null;
  return (...args) => {
    if (last && last.args.length === args.length && last.args.every((a, i) => Object.is(a, args[i]))) return last.result;
    const result = compute(...args);
    last = { args, result };
    return result;
  };
}

export const currentMapId = (state: SessionViewState): number | null => state.session?.map_id ?? null;

const onMap = (token: TokenRecord, mapId: number | null) => token.map_id === null || mapId === null || token.map_id === mapId;

const visibleTokensOf = memoOn((tokens: readonly TokenRecord[], mapId: number | null, role: Role): readonly TokenRecord[] => {
  const shown = tokens.filter((t) => onMap(t, mapId) && (role === 'dm' || !t.is_hidden));
  return shown.length === tokens.length ? tokens : shown;
});

/** The tokens this viewer sees on the current map: hidden ones only for the DM. */
export function visibleTokens(state: SessionViewState, role: Role): readonly TokenRecord[] {
  return visibleTokensOf(state.tokens, currentMapId(state), role);
}

/** The player's own token, once the server named it. */
export function ownToken(state: SessionViewState): TokenRecord | undefined {
  return state.playerTokenId === null ? undefined : state.tokens.find((t) => t.id === state.playerTokenId);
}

const turnOrderOf = memoOn((tokens: readonly TokenRecord[]) => combatants(tokens));

/** Combatants in initiative order (hidden tokens never take a visible turn). */
export function turnOrder(state: SessionViewState): readonly TokenRecord[] {
  return turnOrderOf(state.tokens);
}

/** Whose turn it is; none outside combat or with nobody in it. */
export function currentTurnToken(state: SessionViewState): TokenRecord | undefined {
  if (!state.session?.combat_active) return undefined;
  return currentCombatant(state.tokens, state.session.combat_turn);
}

/** The turn index the DM sends to advance the turn. */
export function nextTurnIndex(state: SessionViewState): number {
  return nextTurn(state.session?.combat_turn ?? 0, turnOrder(state).length);
}

const spawnPointsOf = memoOn((all: readonly NamedSpawnPoint[], mapId: number | null): readonly NamedSpawnPoint[] =>
  mapId === null ? [] : all.filter((sp) => sp.map_id === mapId),
);

/** The named spawn points of the current map. */
export function currentSpawnPoints(state: SessionViewState): readonly NamedSpawnPoint[] {
  return spawnPointsOf(state.spawnPoints, currentMapId(state));
}

/** A participant's colour, or the fallback when the DM gave none. */
export function userColour(state: SessionViewState, name: string, fallback: string): string {
  return state.userColors.get(name) ?? fallback;
}

/** The address of an uploaded picture. */
export const uploadUrl = (path: string | null | undefined): string | null => (path ? `/uploads/${path}` : null);

/** Everything the map stage draws, as this role may see it. */
export function stageScene(state: SessionViewState, role: Role): StageScene {
  const session = state.session;
  if (!session) return EMPTY_SCENE;
  const dm = role === 'dm';
  return {
    mapUrl: uploadUrl(session.map_image),
    mapWidth: session.map_width,
    mapHeight: session.map_height,
    gridSize: session.grid_size,
    gridColor: session.grid_color,
    gridThickness: session.grid_thickness,
    tokenNameFontSize: session.token_name_font_size,
    // The DM always sees the whole map.
    fogOfWar: !dm && session.fow_enabled,
    fowBlur: session.fow_blur,
    fowColor: session.fow_color,
    ambientLight: session.ambient_light,
    tokens: visibleTokens(state, role),
    walls: state.walls,
    doors: state.doors,
    lights: state.lights,
    zones: state.magicalDarkness,
    templates: state.spellTemplates,
    terrain: state.terrain,
    spawnPoints: dm ? currentSpawnPoints(state) : EMPTY_SCENE.spawnPoints,
    // Without a map there is nowhere for a spawn point to be.
    spawnPoint: dm && session.map_id !== null ? state.spawnPoint : null,
    dmMarkers: dm ? state.dmMarkers : EMPTY_SCENE.dmMarkers,
    remoteMeasurements: state.remoteMeasurements,
    playerTokenId: role === 'player' ? state.playerTokenId : null,
    currentCombatTokenId: currentTurnToken(state)?.id ?? null,
  };
}

/** A stage scene selector for one role that answers with the same object while nothing in it changed. */
export function stageSceneSelector(role: Role): (state: SessionViewState) => StageScene {
  return sliceMemo((state: SessionViewState) => stageScene(state, role), shallowEqual);
}
