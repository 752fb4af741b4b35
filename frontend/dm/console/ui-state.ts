// The DM console's own state, beside the session copy: what is selected, the
// tool in hand, the side panel, which popover or editor is open and what waits
// to be placed. Changed only by `dispatch(action)` through one pure reducer;
// the session events that end a selection (its record removed) are applied by
// `afterSessionEvent`.
import type { DmMarkerRecord, LightRecord, TerrainLibraryPiece } from '../../map/model/records';
import type { ToolId } from '../../map/tools/tools';
import { createStore, type ReadableStore } from '../../shared/store';
import { isPlainObject } from '../../shared/coerce';

export type LightShape = 'circle' | 'cone' | 'panel';

/** The spread a new light gets from the chosen shape, in degrees. */
export const LIGHT_SPREAD: Readonly<Record<LightShape, number>> = { circle: 360, cone: 60, panel: 180 };

export type PopoverId = 'dice' | 'sounds' | 'whisper';

/** What the next map click places; at most one at a time. */
export type Placement =
  | { kind: 'creature'; creatureId: number; name: string }
  | { kind: 'marker'; markerType: string }
  | { kind: 'terrain'; piece: TerrainLibraryPiece }
  | { kind: 'spawn' };

export interface MenuAt {
  id: number;
  x: number;
  y: number;
}

export const PANEL_WIDTH = { initial: 320, min: 260, max: 600 } as const;

export interface DmUiState {
  tool: ToolId;
  lightShape: LightShape;
  selectedTokenId: number | null;
  selectedTemplateId: number | null;
  selectedTerrainId: number | null;
  /** A copy of the light in the editor; nothing is sent until Save. */
  editingLight: LightRecord | null;
  editingMarker: DmMarkerRecord | null;
  placement: Placement | null;
  panelOpen: boolean;
  panelWidth: number;
  /** A built-in tab id or `plugin:<key>`. */
  tab: string;
  popover: PopoverId | null;
  actionsOpen: boolean;
  tokenMenu: MenuAt | null;
  terrainMenu: MenuAt | null;
}

export const INITIAL_UI: DmUiState = Object.freeze({
  tool: 'pan',
  lightShape: 'circle',
  selectedTokenId: null,
  selectedTemplateId: null,
  selectedTerrainId: null,
  editingLight: null,
  editingMarker: null,
  placement: null,
  panelOpen: true,
  panelWidth: PANEL_WIDTH.initial,
  tab: 'map',
  popover: null,
  actionsOpen: false,
  tokenMenu: null,
  terrainMenu: null,
});

export type DmUiAction =
  | { type: 'tool'; tool: ToolId }
  | { type: 'lightShape'; shape: LightShape }
  | { type: 'selectToken'; tokenId: number | null }
  | { type: 'selectTemplate'; templateId: number | null }
  | { type: 'selectTerrain'; pieceId: number | null }
  | { type: 'editLight'; light: LightRecord | null }
  | { type: 'editMarker'; marker: DmMarkerRecord | null }
  | { type: 'place'; placement: Placement }
  /** The placement's click happened, or the DM closed its banner. */
  | { type: 'placed' }
  | { type: 'togglePanel' }
  | { type: 'resizePanel'; width: number }
  | { type: 'tab'; tab: string }
  | { type: 'togglePopover'; popover: PopoverId }
  | { type: 'closePopover' }
  | { type: 'actions'; open: boolean }
  | { type: 'tokenMenu'; menu: MenuAt | null }
  | { type: 'terrainMenu'; menu: MenuAt | null };

export const clampPanelWidth = (width: number) => Math.min(PANEL_WIDTH.max, Math.max(PANEL_WIDTH.min, Math.round(width)));

export function dmUiReducer(state: DmUiState, action: DmUiAction): DmUiState {
  switch (action.type) {
    case 'tool':
      return state.tool === action.tool ? state : { ...state, tool: action.tool };
    case 'lightShape':
      return { ...state, lightShape: action.shape };
    case 'selectToken':
      return state.selectedTokenId === action.tokenId ? state : { ...state, selectedTokenId: action.tokenId };
    case 'selectTemplate':
      return state.selectedTemplateId === action.templateId ? state : { ...state, selectedTemplateId: action.templateId };
    case 'selectTerrain':
      return state.selectedTerrainId === action.pieceId ? state : { ...state, selectedTerrainId: action.pieceId };
    case 'editLight':
      return { ...state, editingLight: action.light && { ...action.light } };
    case 'editMarker':
      return { ...state, editingMarker: action.marker && { ...action.marker } };
    case 'place': {
      // Placing needs the whole map: the panel steps aside, and a creature's tokens tab waits behind it.
      const tab = action.placement.kind === 'creature' ? 'tokens' : state.tab;
      return { ...state, placement: action.placement, panelOpen: false, tab };
    }
    case 'placed':
      if (!state.placement) return state;
      return { ...state, placement: null, panelOpen: state.placement.kind === 'creature' ? true : state.panelOpen };
    case 'togglePanel':
      return { ...state, panelOpen: !state.panelOpen };
    case 'resizePanel': {
      const width = clampPanelWidth(action.width);
      return width === state.panelWidth ? state : { ...state, panelWidth: width };
    }
    case 'tab':
      return state.tab === action.tab ? state : { ...state, tab: action.tab };
    case 'togglePopover':
      // One popover at a time: opening one closes the others (dice and sounds never both).
      return { ...state, popover: state.popover === action.popover ? null : action.popover };
    case 'closePopover':
      return state.popover === null ? state : { ...state, popover: null };
    case 'actions':
      return { ...state, actionsOpen: action.open };
    case 'tokenMenu':
      return { ...state, tokenMenu: action.menu };
    case 'terrainMenu':
      return { ...state, terrainMenu: action.menu };
  }
}

const field = (payload: unknown, key: string): unknown => (isPlainObject(payload) ? payload[key] : undefined);

/** The selections a session event ends: the selected record went away. */
export function afterSessionEvent(state: DmUiState, event: string, payload: unknown): DmUiState {
  switch (event) {
    case 'token_removed':
      return field(payload, 'tokenId') === state.selectedTokenId && state.selectedTokenId !== null ? { ...state, selectedTokenId: null } : state;
    case 'template_deleted':
      return field(payload, 'id') === state.selectedTemplateId && state.selectedTemplateId !== null ? { ...state, selectedTemplateId: null } : state;
    case 'templates_cleared':
      return state.selectedTemplateId === null ? state : { ...state, selectedTemplateId: null };
    case 'terrain_removed':
      return field(payload, 'id') === state.selectedTerrainId && state.selectedTerrainId !== null ? { ...state, selectedTerrainId: null } : state;
    case 'map_changed':
      return state.selectedTerrainId === null ? state : { ...state, selectedTerrainId: null };
    case 'light_deleted':
      return state.editingLight && field(payload, 'lightId') === state.editingLight.id ? { ...state, editingLight: null } : state;
    case 'dm_marker_removed':
      return state.editingMarker && field(payload, 'markerId') === state.editingMarker.id ? { ...state, editingMarker: null } : state;
    default:
      return state;
  }
}

export interface DmUiStore extends ReadableStore<DmUiState> {
  dispatch(action: DmUiAction): void;
  /** Applies a session event's effect on the selections. */
  sessionEvent(event: string, payload: unknown): void;
}

export function createDmUiStore(initial: DmUiState = INITIAL_UI): DmUiStore {
  const inner = createStore(initial);
  return {
    get: inner.get,
    subscribe: inner.subscribe,
    dispatch: (action) => inner.set(dmUiReducer(inner.get(), action)),
    sessionEvent: (event, payload) => inner.set(afterSessionEvent(inner.get(), event, payload)),
  };
}
