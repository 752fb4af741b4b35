// The DM console's own state, beside the session copy: what is selected, the
// tool in hand, the side panel, which popover or editor is open and what waits
// to be placed. Changed only by `dispatch(action)` through one pure reducer;
// a selection whose record leaves the session copy ends (`pruneSelections`).
import type { CellPoint, DmMarkerRecord, LightRecord, TerrainLibraryPiece } from '../../map/model/records';
import type { ToolId } from '../../map/tools/tools';
import { createStore, type ReadableStore } from '../../shared/store';
import type { SessionViewState } from '../../map/model/reducers';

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
  /** A drawn named-spawn polygon waiting for its name. */
  pendingSpawn: CellPoint[] | null;
  /** A map point the stage was last asked to centre on (a new object each time). */
  centreOn: { x: number; y: number } | null;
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
  pendingSpawn: null,
  centreOn: null,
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
  | { type: 'terrainMenu'; menu: MenuAt | null }
  | { type: 'pendingSpawn'; points: CellPoint[] | null }
  | { type: 'centreOn'; point: { x: number; y: number } };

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
    case 'pendingSpawn':
      return { ...state, pendingSpawn: action.points && [...action.points] };
    case 'centreOn':
      return { ...state, centreOn: { ...action.point } };
  }
}

const present = (list: readonly { id: number }[], id: number | null | undefined) => id == null || list.some((item) => item.id === id);

/** The selections and editors whose record left the session copy (removed, cleared, or another map shown) end. */
export function pruneSelections(ui: DmUiState, session: SessionViewState): DmUiState {
  const change: Partial<DmUiState> = {};
  if (!present(session.tokens, ui.selectedTokenId)) change.selectedTokenId = null;
  if (!present(session.spellTemplates, ui.selectedTemplateId)) change.selectedTemplateId = null;
  if (!present(session.terrain, ui.selectedTerrainId)) change.selectedTerrainId = null;
  if (!present(session.lights, ui.editingLight?.id)) change.editingLight = null;
  if (!present(session.dmMarkers, ui.editingMarker?.id)) change.editingMarker = null;
  if (ui.tokenMenu && !present(session.tokens, ui.tokenMenu.id)) change.tokenMenu = null;
  if (ui.terrainMenu && !present(session.terrain, ui.terrainMenu.id)) change.terrainMenu = null;
  return Object.keys(change).length === 0 ? ui : { ...ui, ...change };
}

export interface DmUiStore extends ReadableStore<DmUiState> {
  dispatch(action: DmUiAction): void;
  /** Ends the selections whose record the session copy no longer holds. */
  prune(session: SessionViewState): void;
}

export function createDmUiStore(initial: DmUiState = INITIAL_UI): DmUiStore {
  const inner = createStore(initial);
  return {
    get: inner.get,
    subscribe: inner.subscribe,
    dispatch: (action) => inner.set(dmUiReducer(inner.get(), action)),
    prune: (session) => inner.set(pruneSelections(inner.get(), session)),
  };
}
