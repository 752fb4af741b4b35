// How the console answers the stage's intents that are its own business
// (selections, menus, editors, placing what the DM picked) and the defaults it
// adds to the ones the commands send. Pure: the view runs the answer.
import type { SessionViewState } from '../../map/model/reducers';
import type { StageIntent } from '../../map/tools/intents';
import { markerTypeLabel } from '../marker-types';
import type { DmUiAction, DmUiState } from './ui-state';

/** New lights are warm torchlight unless the DM picks otherwise in the editor. */
export const NEW_LIGHT_COLOUR = '#fbbf24';

export type PlacementRequest =
  | { event: 'add_token'; payload: { sessionId: number; mapId: number | null; creatureId: number; gridCol: number; gridRow: number } }
  | { event: 'add_dm_marker'; payload: { markerType: string; label: string; note: string; gridCol: number; gridRow: number } };

export interface ViewAnswer {
  actions: DmUiAction[];
  request?: PlacementRequest;
  /** The commands send the intent too, after the actions. */
  forward?: boolean;
}

/** The console's answer to an intent, or none when the commands take it. */
export function viewIntent(intent: StageIntent, ui: DmUiState, state: SessionViewState): ViewAnswer | undefined {
  switch (intent.type) {
    case 'selectToken':
      return { actions: [{ type: 'selectToken', tokenId: intent.tokenId }] };
    case 'tokenMenu':
      return { actions: [{ type: 'tokenMenu', menu: { id: intent.tokenId, x: intent.clientX, y: intent.clientY } }] };
    case 'terrainMenu':
      return { actions: [{ type: 'terrainMenu', menu: { id: intent.pieceId, x: intent.clientX, y: intent.clientY } }] };
    case 'selectTerrain':
      return { actions: [{ type: 'selectTerrain', pieceId: intent.pieceId }] };
    case 'selectTemplate':
      return { actions: [{ type: 'selectTemplate', templateId: intent.templateId }] };
    case 'editLight':
      return { actions: [{ type: 'editLight', light: intent.light }] };
    case 'openMarker':
      return { actions: [{ type: 'editMarker', marker: intent.marker }] };
    case 'placeToken':
      return placeAt(intent.col, intent.row, ui, state);
    // A drawn polygon is named before it is sent.
    case 'addNamedSpawn':
      return { actions: intent.points.length > 0 ? [{ type: 'pendingSpawn', points: intent.points }] : [] };
    case 'placeTerrain':
      return { actions: [{ type: 'placed' }], forward: true };
    default:
      return undefined;
  }
}

function placeAt(col: number, row: number, ui: DmUiState, state: SessionViewState): ViewAnswer {
  const placement = ui.placement;
  const placed: DmUiAction = { type: 'placed' };
  if (placement?.kind === 'marker') {
    const payload = {
      markerType: placement.markerType,
      label: markerTypeLabel(placement.markerType),
      note: '',
      gridCol: col,
      gridRow: row,
    };
    return { actions: [placed], request: { event: 'add_dm_marker', payload } };
  }
  const session = state.session;
  if (placement?.kind === 'creature' && session) {
    const payload = { sessionId: session.id, mapId: session.map_id ?? null, creatureId: placement.creatureId, gridCol: col, gridRow: row };
    return { actions: [placed], request: { event: 'add_token', payload } };
  }
  return { actions: [] };
}

/** The intent as the commands should send it: new lights get the DM's default colour. */
export function withConsoleDefaults(intent: StageIntent): StageIntent {
  if (intent.type === 'addLight' && intent.light.color === undefined)
    return { ...intent, light: { ...intent.light, color: NEW_LIGHT_COLOUR } };
  return intent;
}

/** Whether the stage is told that a click places a token (creature or marker placement). */
export const placesToken = (ui: DmUiState) => ui.placement?.kind === 'creature' || ui.placement?.kind === 'marker';
