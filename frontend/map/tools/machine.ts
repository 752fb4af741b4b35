// The map stage's input handling as one state machine: pointer, touch and key
// events in, the next transient tool state, the intents it reports and camera
// moves out. Nothing here touches the page; the stage feeds it events and
// applies what it returns.

import { panBy, pinchZoom } from '../geometry/camera';
import { cellAt, mapToCell, screenToMap, type Camera, type Grid } from '../geometry/grid';
import {
  eraseTarget,
  featherZoneAt,
  nearestDoor,
  nearestLight,
  nearestTemplate,
  spawnAt,
  terrainAt,
  terrainFrame,
  terrainHandleAt,
  terrainRotation,
  toTerrainFrame,
  tokenAt,
  tokensInBox,
  translateTemplatePoints,
  zoneToErase,
  type Pt,
  type TerrainFrame,
  type TerrainHandle,
} from '../geometry/picking';
import { screenPx, type MapPoint, type ScreenPoint } from '../geometry/units';
import type {
  DoorRecord,
  DoorStyle,
  LightRecord,
  Measurement,
  MeasurementType,
  NamedSpawnPoint,
  SpellTemplateRecord,
  TemplateType,
  TerrainLibraryPiece,
  TerrainPiece,
  TokenRecord,
  WallRecord,
  WallType,
  ZoneRecord,
  ZoneType,
} from '../model/records';
import type { Role } from '../../protocol/records';
import type { StageIntent, StageIntentType } from './intents';
import {
  DOOR_TOOLS,
  MEASURE_TOOLS,
  TEMPLATE_TOOLS,
  WALL_DRAG_TOOLS,
  ZONE_CIRCLE_TOOLS,
  ZONE_POLYGON_TOOLS,
  isMeasureTool,
  isTemplateTool,
  isWallTool,
  isZoneTool,
  type ToolId,
} from './tools';

/** A press and release count as a click within this many screen pixels in x and y. */
export const CLICK_SLOP = 5;
/** Drags shorter than this many map pixels create nothing. */
export const MIN_DRAG = 5;
/** A finger resting this long within CLICK_SLOP is a long press; the stage times it and sends 'hold'. */
export const LONG_PRESS_MS = 500;

/** Everything the machine reads besides its own state: the stage's current inputs. */
export interface ToolContext {
  tool: ToolId;
  /** Who looks: the DM also handles terrain and spawn points. */
  role: Role;
  camera: Camera;
  grid: Grid;
  tokens: readonly TokenRecord[];
  walls: readonly WallRecord[];
  doors: readonly DoorRecord[];
  lights: readonly LightRecord[];
  zones: readonly ZoneRecord[];
  templates: readonly SpellTemplateRecord[];
  terrain: readonly TerrainPiece[];
  spawnPoints: readonly NamedSpawnPoint[];
  selectedTokenId: number | null;
  selectedTerrainId: number | null;
  placingToken: boolean;
  pendingTerrain: TerrainLibraryPiece | null;
  /** Whether the viewer may report this intent; what it may not, the machine does not start. */
  may: (intent: StageIntentType) => boolean;
  /** The plugins' map click handlers; true when one consumed the press. */
  mapClick?: (click: { x: number; y: number; tool: ToolId; isPlayer: boolean }) => boolean;
}

interface CellPos {
  col: number;
  row: number;
}

type Drag =
  | { kind: 'pan'; press: ScreenPoint; startPan: Camera }
  | { kind: 'click'; press: ScreenPoint }
  | { kind: 'measure'; press: ScreenPoint }
  | { kind: 'wall'; press: ScreenPoint; type: Exclude<WallType, 'polygon'>; start: Pt }
  | { kind: 'door'; press: ScreenPoint; style: DoorStyle; start: Pt }
  | { kind: 'light'; press: ScreenPoint; start: Pt }
  | { kind: 'zone'; press: ScreenPoint; zoneType: ZoneType; start: Pt }
  | { kind: 'template'; press: ScreenPoint; type: TemplateType; start: Pt }
  | { kind: 'templateMove'; press: ScreenPoint; id: number; type: TemplateType; points: number[]; start: Pt }
  | { kind: 'tokens'; press: ScreenPoint; primary: number; starts: { id: number; col: number; row: number }[]; start: Pt }
  | { kind: 'box'; press: ScreenPoint; start: Pt; additive: boolean }
  | { kind: 'terrainMove'; press: ScreenPoint; id: number; grab: CellPos; start: CellPos; last: CellPos }
  | { kind: 'terrainResize'; press: ScreenPoint; id: number; handle: Exclude<TerrainHandle, 'rotate'>; frame: TerrainFrame; start: { width: number; height: number }; last: { width: number; height: number } }
  | { kind: 'terrainRotate'; press: ScreenPoint; id: number; centre: Pt; last: number | null }
  | { kind: 'spawn'; press: ScreenPoint; id: number; start: CellPos; current: CellPos };

/**
 * A single finger on the map. An armed press becomes a long press when the
 * stage's timer sends 'hold' (or the browser's own long-press menu comes
 * first); moving away or a second finger turns it off. A press on a token,
 * or in a measuring tool, is never armed: those keep their own gestures.
 */
interface Hold {
  press: ScreenPoint;
  point: MapPoint;
  client: { x: number; y: number };
  status: 'armed' | 'fired' | 'off';
}

type TouchDrag =
  | { kind: 'token'; id: number; start: CellPos; press: Pt }
  | { kind: 'pan'; press: ScreenPoint; startPan: Camera }
  | { kind: 'measure' };

export interface ToolState {
  drag: Drag | null;
  touchDrag: TouchDrag | null;
  /** The pointer in map pixels, for previews that follow it. */
  pointer: Pt | null;
  wallPolygon: readonly Pt[];
  zonePolygon: { tool: ToolId; zoneType: ZoneType; points: readonly Pt[] } | null;
  spawnPolygon: readonly Pt[];
  measurement: Measurement | null;
  /** The multi-selection of the move tool. */
  selection: readonly number[];
  rightPan: { press: ScreenPoint; startPan: Camera; moved: boolean } | null;
  /** The finger on the map, while one is down. */
  hold: Hold | null;
  feather: { zoneId: number; value: number } | null;
  pinch: { distance: number; midpoint: ScreenPoint } | null;
}

export const INITIAL_TOOL_STATE: ToolState = Object.freeze({
  drag: null,
  touchDrag: null,
  pointer: null,
  wallPolygon: [],
  zonePolygon: null,
  spawnPolygon: [],
  measurement: null,
  selection: [],
  rightPan: null,
  hold: null,
  feather: null,
  pinch: null,
});

export type ToolEvent =
  | { type: 'press'; button: number; at: ScreenPoint; shift: boolean }
  | { type: 'move'; at: ScreenPoint; shift: boolean }
  | { type: 'release'; button: number; at: ScreenPoint; shift: boolean }
  | { type: 'contextmenu'; at: ScreenPoint; client: { x: number; y: number } }
  | { type: 'key'; key: string }
  | { type: 'tool'; previous: ToolId }
  /** `client`: the first finger in page coordinates, for what opens beside it. */
  | { type: 'touchstart'; touches: readonly ScreenPoint[]; client?: { x: number; y: number } }
  | { type: 'touchmove'; touches: readonly ScreenPoint[] }
  /** The long-press timer of the latest single-finger touch ran out. */
  | { type: 'hold' }
  | { type: 'touchend'; touches: readonly ScreenPoint[]; lifted: ScreenPoint }
  | { type: 'feather'; value: number }
  | { type: 'mount' };

export interface Step {
  state: ToolState;
  intents: StageIntent[];
  /** A new camera when the event panned or zoomed. */
  camera?: Camera;
}


const toCell = (grid: Grid, p: Pt) => ({ col: (p.x - grid.offsetX) / grid.size, row: (p.y - grid.offsetY) / grid.size });
const dist = (a: Pt, b: Pt) => Math.hypot(b.x - a.x, b.y - a.y);
const flat = (pts: readonly Pt[]) => pts.flatMap((p) => [p.x, p.y]);
const isClick = (a: ScreenPoint, b: ScreenPoint) => Math.abs(b.x - a.x) <= CLICK_SLOP && Math.abs(b.y - a.y) <= CLICK_SLOP;

/** Where each dragged token's box stands now (map px, top-left), by id. */
export function dragGhosts(state: ToolState, grid: Grid): Map<number, Pt> {
  const out = new Map<number, Pt>();
  const d = state.drag;
  if (d?.kind === 'tokens' && state.pointer) {
    const dx = state.pointer.x - d.start.x;
    const dy = state.pointer.y - d.start.y;
    for (const s of d.starts) out.set(s.id, { x: grid.offsetX + s.col * grid.size + dx, y: grid.offsetY + s.row * grid.size + dy });
  }
  const t = state.touchDrag;
  if (t?.kind === 'token' && state.pointer) {
    out.set(t.id, {
      x: grid.offsetX + t.start.col * grid.size + state.pointer.x - t.press.x,
      y: grid.offsetY + t.start.row * grid.size + state.pointer.y - t.press.y,
    });
  }
  return out;
}

/** The template the DM is moving, at its live place. */
export function movingTemplate(state: ToolState): { id: number; points: number[] } | null {
  const d = state.drag;
  if (d?.kind !== 'templateMove' || !state.pointer) return null;
  return { id: d.id, points: translateTemplatePoints(d.type, d.points, state.pointer.x - d.start.x, state.pointer.y - d.start.y) };
}

/** The named spawn being dragged, with its anchor at the pointer's cell position. */
export function draggedSpawn(state: ToolState): { id: number; col: number; row: number; dCol: number; dRow: number } | null {
  const d = state.drag;
  if (d?.kind !== 'spawn') return null;
  return { id: d.id, col: d.current.col, row: d.current.row, dCol: d.current.col - d.start.col, dRow: d.current.row - d.start.row };
}

/** Points of a drag being previewed: from its start to the pointer. */
export function dragPreview(state: ToolState): { kind: Drag['kind']; start: Pt; end: Pt; type?: string } | null {
  const d = state.drag;
  if (!d || !state.pointer || !('start' in d)) return null;
  const type = 'type' in d ? d.type : 'style' in d ? d.style : 'zoneType' in d ? d.zoneType : undefined;
  return { kind: d.kind, start: d.start as Pt, end: state.pointer, type };
}

export function step(state: ToolState, event: ToolEvent, ctx: ToolContext): Step {
  switch (event.type) {
    case 'mount':
      return ctx.may('measure') ? { state, intents: [{ type: 'measure', measurement: null }] } : { state, intents: [] };
    case 'press':
      return press(state, event.button, event.at, event.shift, ctx);
    case 'move':
      return move(state, event.at, event.shift, ctx);
    case 'release':
      return release(state, event.button, event.at, ctx);
    case 'contextmenu':
      return contextMenu(state, event.at, event.client, ctx);
    case 'key':
      return key(state, event.key, ctx);
    case 'tool':
      return toolChanged(state, event.previous, ctx);
    case 'touchstart':
      return armHold(touchStart(state, event.touches, ctx), event.touches, event.client, ctx);
    case 'touchmove':
      return touchMove(holdMoved(state, event.touches), event.touches, ctx);
    case 'touchend':
      return touchEnd({ ...state, hold: null }, event.lifted, ctx);
    case 'hold':
      return longPress(state, ctx);
    case 'feather':
      if (!state.feather) return { state, intents: [] };
      return {
        state: { ...state, feather: { ...state.feather, value: event.value } },
        intents: [{ type: 'setZoneFeather', zoneId: state.feather.zoneId, value: event.value }],
      };
  }
}

// ---------------------------------------------------------------- press

function press(state: ToolState, button: number, at: ScreenPoint, shift: boolean, ctx: ToolContext): Step {
  if (button === 2) return { state: { ...state, rightPan: { press: at, startPan: ctx.camera, moved: false } }, intents: [] };
  if (button !== 0) return { state, intents: [] };
  const p = screenToMap(ctx.camera, at);
  const { grid } = ctx;
  const zoom = ctx.camera.scale;
  const intents: StageIntent[] = [];
  const done = (next: Partial<ToolState>): Step => ({ state: { ...state, pointer: p, ...next }, intents });
  const cell = mapToCell(grid, p);
  const tokenHere = tokenAt(ctx.tokens, grid, p);

  if (ctx.role === 'dm') {
    const selected = ctx.terrain.find((t) => t.id === ctx.selectedTerrainId);
    const handle = selected ? terrainHandleAt(terrainFrame(grid, selected), p, 12 / zoom) : undefined;
    const pieceHere = terrainAt(ctx.terrain, grid, p);
    if (ctx.selectedTerrainId !== null && !ctx.pendingTerrain && !pieceHere && !handle && ctx.may('selectTerrain')) {
      intents.push({ type: 'selectTerrain', pieceId: null });
    }
    if (ctx.pendingTerrain) {
      const piece = ctx.pendingTerrain;
      if (ctx.may('placeTerrain')) intents.push({ type: 'placeTerrain', piece, col: cell.col - piece.default_w / 2, row: cell.row - piece.default_h / 2 });
      return done({});
    }
    if (!tokenHere && selected && handle && ctx.may('resizeTerrain')) {
      const frame = terrainFrame(grid, selected);
      if (handle === 'rotate') {
        return done({ drag: { kind: 'terrainRotate', press: at, id: selected.id, centre: { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 }, last: null } });
      }
      const size = { width: selected.width, height: selected.height };
      return done({ drag: { kind: 'terrainResize', press: at, id: selected.id, handle, frame, start: size, last: size } });
    }
    if (!tokenHere && pieceHere && (ctx.may('moveTerrain') || ctx.may('selectTerrain'))) {
      const start = { col: pieceHere.grid_col, row: pieceHere.grid_row };
      if (ctx.may('selectTerrain')) intents.push({ type: 'selectTerrain', pieceId: pieceHere.id });
      return done({ drag: { kind: 'terrainMove', press: at, id: pieceHere.id, grab: { col: cell.col - start.col, row: cell.row - start.row }, start, last: start } });
    }
    if (ctx.tool === 'move' && !tokenHere && ctx.may('moveNamedSpawn')) {
      const spawn = spawnAt(ctx.spawnPoints, grid, p);
      if (spawn) {
        const start = { col: spawn.grid_col, row: spawn.grid_row };
        return done({ drag: { kind: 'spawn', press: at, id: spawn.id, start, current: start } });
      }
    }
  }

  if (ctx.mapClick?.({ x: p.x, y: p.y, tool: ctx.tool, isPlayer: ctx.role !== 'dm' })) return done({});

  const tool = ctx.tool;
  const click: Drag = { kind: 'click', press: at };
  const wallType = WALL_DRAG_TOOLS[tool];
  if (wallType) return done({ drag: ctx.may('addWall') ? { kind: 'wall', press: at, type: wallType, start: p } : null });
  const doorStyle = DOOR_TOOLS[tool];
  if (doorStyle) return done({ drag: ctx.may('addDoor') ? { kind: 'door', press: at, style: doorStyle, start: p } : null });
  const zoneType = ZONE_CIRCLE_TOOLS[tool];
  if (zoneType) return done({ drag: ctx.may('addZone') ? { kind: 'zone', press: at, zoneType, start: p } : null });
  const templateType = TEMPLATE_TOOLS[tool];
  if (templateType) return done({ drag: ctx.may('placeTemplate') ? { kind: 'template', press: at, type: templateType, start: p } : null });
  const measureType = MEASURE_TOOLS[tool];
  if (measureType) {
    const measurement = { type: measureType, start: p, end: p };
    if (ctx.may('measure')) intents.push({ type: 'measure', measurement });
    return done({ drag: { kind: 'measure', press: at }, measurement });
  }
  if (tool in ZONE_POLYGON_TOOLS || tool === 'wall-polygon') return done({ drag: click });

  switch (tool) {
    case 'pan':
      return done({ drag: { kind: 'pan', press: at, startPan: ctx.camera } });
    case 'move': {
      if (!tokenHere) return done({ drag: { kind: 'box', press: at, start: p, additive: shift } });
      const inGroup = tokenHere.id === ctx.selectedTokenId || state.selection.includes(tokenHere.id);
      const ids = inGroup ? unique([ctx.selectedTokenId, tokenHere.id, ...state.selection]) : [tokenHere.id];
      const starts = ids.flatMap((id) => {
        const t = ctx.tokens.find((k) => k.id === id);
        return t ? [{ id, col: t.grid_col, row: t.grid_row }] : [];
      });
      return done({ drag: { kind: 'tokens', press: at, primary: tokenHere.id, starts, start: p }, selection: inGroup ? state.selection : [] });
    }
    case 'wall-erase': {
      const target = eraseTarget(ctx.walls as WallRecord[], ctx.doors as DoorRecord[], p, 20 / zoom);
      if (target && 'wall' in target && ctx.may('deleteWall')) intents.push({ type: 'deleteWall', wallId: target.wall.id });
      else if (target && 'door' in target && ctx.may('deleteDoor')) intents.push({ type: 'deleteDoor', doorId: target.door.id });
      return done({ drag: null });
    }
    case 'door-erase': {
      const door = nearestDoor(ctx.doors, p, 20 / zoom);
      if (door && ctx.may('deleteDoor')) intents.push({ type: 'deleteDoor', doorId: door.item.id });
      return done({ drag: click });
    }
    case 'light': {
      return done({ drag: ctx.may('addLight') ? { kind: 'light', press: at, start: p } : null });
    }
    case 'light-edit': {
      const light = nearestLight(ctx.lights, p, 60 / zoom);
      if (light && ctx.may('editLight')) intents.push({ type: 'editLight', light: light.item });
      return done({ drag: click });
    }
    case 'light-erase': {
      const light = nearestLight(ctx.lights, p, 40 / zoom);
      if (light && ctx.may('deleteLight')) intents.push({ type: 'deleteLight', lightId: light.item.id });
      return done({ drag: null });
    }
    case 'darkness-erase': {
      const zone = zoneToErase(ctx.zones, p, 40 / zoom);
      if (zone && ctx.may('deleteZone')) intents.push({ type: 'deleteZone', zoneId: zone.id });
      return done({ drag: null });
    }
    case 'zone-feather': {
      const zone = featherZoneAt(ctx.zones, p);
      return done({ drag: click, feather: zone ? { zoneId: zone.id, value: zone.feather_amount || 0 } : state.feather });
    }
    case 'spawn-point':
      if (ctx.may('setSpawnPoint')) intents.push({ type: 'setSpawnPoint', col: cell.col, row: cell.row });
      return done({ drag: click });
    case 'spawn-named':
      return done({ drag: click, spawnPolygon: [...state.spawnPolygon, p] });
    case 'tpl-edit': {
      const t = nearestTemplate(ctx.templates, p, 30 / zoom, grid.size);
      return done({ drag: t ? { kind: 'templateMove', press: at, id: t.id, type: t.type, points: [...t.points], start: p } : null });
    }
    case 'tpl-erase': {
      const t = nearestTemplate(ctx.templates, p, 30 / zoom, grid.size);
      if (t && ctx.may('deleteTemplate')) intents.push({ type: 'deleteTemplate', templateId: t.id });
      return done({ drag: click });
    }
  }
  return done({ drag: click });
}

function unique(ids: (number | null)[]): number[] {
  const out: number[] = [];
  for (const id of ids) if (id !== null && !out.includes(id)) out.push(id);
  return out;
}

// ---------------------------------------------------------------- move

function move(state: ToolState, at: ScreenPoint, shift: boolean, ctx: ToolContext): Step {
  const intents: StageIntent[] = [];
  let camera: Camera | undefined;
  let next = state;
  if (state.rightPan) {
    const dx = at.x - state.rightPan.press.x;
    const dy = at.y - state.rightPan.press.y;
    camera = panBy(state.rightPan.startPan, dx, dy);
    if (!state.rightPan.moved && (Math.abs(dx) > CLICK_SLOP || Math.abs(dy) > CLICK_SLOP)) {
      next = { ...next, rightPan: { ...state.rightPan, moved: true } };
    }
  }
  const d = state.drag;
  const following = d !== null || state.wallPolygon.length > 0 || state.zonePolygon !== null || state.spawnPolygon.length > 0;
  if (!following) return { state: next, intents, camera };
  const p = screenToMap(camera ?? ctx.camera, at);
  next = { ...next, pointer: p };
  const { grid } = ctx;
  switch (d?.kind) {
    case 'pan':
      camera = panBy(d.startPan, at.x - d.press.x, at.y - d.press.y);
      break;
    case 'measure':
      if (state.measurement) {
        const measurement = { ...state.measurement, end: p };
        next = { ...next, measurement };
        if (ctx.may('measure')) intents.push({ type: 'measure', measurement });
      }
      break;
    case 'terrainMove': {
      const c = mapToCell(grid, p);
      const last = { col: c.col - d.grab.col, row: c.row - d.grab.row };
      next = { ...next, drag: { ...d, last } };
      intents.push({ type: 'moveTerrain', pieceId: d.id, col: last.col, row: last.row, live: true });
      break;
    }
    case 'terrainResize': {
      const q = toTerrainFrame(d.frame, p);
      const width = d.handle === 'bottom' ? d.last.width : Math.max(0.25, q.x / grid.size);
      const height = d.handle === 'right' ? d.last.height : Math.max(0.25, q.y / grid.size);
      next = { ...next, drag: { ...d, last: { width, height } } };
      intents.push({ type: 'resizeTerrain', pieceId: d.id, change: { width, height }, live: true });
      break;
    }
    case 'terrainRotate': {
      const rotation = terrainRotation(d.centre, p, shift);
      next = { ...next, drag: { ...d, last: rotation } };
      intents.push({ type: 'resizeTerrain', pieceId: d.id, change: { rotation }, live: true });
      break;
    }
    case 'spawn': {
      const c = mapToCell(grid, p);
      next = { ...next, drag: { ...d, current: { col: c.col, row: c.row } } };
      break;
    }
  }
  return { state: next, intents, camera };
}

// ---------------------------------------------------------------- release

function release(state: ToolState, button: number, at: ScreenPoint, ctx: ToolContext): Step {
  if (button === 2) return { state: { ...state, rightPan: null }, intents: [] };
  const d = state.drag;
  if (!d) return { state, intents: [] };
  const p = screenToMap(ctx.camera, at);
  const { grid } = ctx;
  const zoom = ctx.camera.scale;
  const clicked = isClick(d.press, at);
  const intents: StageIntent[] = [];
  let next: ToolState = { ...state, drag: null, pointer: p };
  const general = () => {
    if (!clicked) return;
    const door = ctx.may('toggleDoor') ? nearestDoor(ctx.doors, p, 14 / zoom) : undefined;
    if (door) {
      intents.push({ type: 'toggleDoor', doorId: door.item.id });
    } else if (ctx.placingToken && ctx.may('placeToken')) {
      const c = cellAt(grid, p);
      intents.push({ type: 'placeToken', col: c.col, row: c.row });
    } else {
      if (ctx.may('selectToken')) intents.push({ type: 'selectToken', tokenId: null });
      next = { ...next, selection: [] };
    }
  };

  switch (d.kind) {
    case 'wall': {
      const len = dist(d.start, p);
      if (len > MIN_DRAG) {
        const points = d.type === 'circle' ? [d.start.x, d.start.y, len] : [d.start.x, d.start.y, p.x, p.y];
        intents.push({ type: 'addWall', wall: { type: d.type, points } });
      }
      break;
    }
    case 'door':
      if (dist(d.start, p) > MIN_DRAG) intents.push({ type: 'addDoor', door: { style: d.style, points: [d.start.x, d.start.y, p.x, p.y] } });
      break;
    case 'light': {
      const r = dist(d.start, p);
      if (r > MIN_DRAG) {
        const direction = Math.round((Math.atan2(p.y - d.start.y, p.x - d.start.x) * 180) / Math.PI);
        intents.push({ type: 'addLight', light: { x: d.start.x, y: d.start.y, brightRadius: Math.round(r), dimRadius: Math.round(2 * r), direction } });
      }
      break;
    }
    case 'zone': {
      const r = dist(d.start, p);
      if (r > MIN_DRAG) intents.push({ type: 'addZone', zone: { x: d.start.x, y: d.start.y, radius: Math.round(r), zoneType: d.zoneType } });
      break;
    }
    case 'template': {
      const len = dist(d.start, p);
      if (len > MIN_DRAG) {
        const points = d.type === 'circle' ? [d.start.x, d.start.y, len] : [d.start.x, d.start.y, p.x, p.y];
        intents.push({ type: 'placeTemplate', template: { type: d.type, points } });
      }
      break;
    }
    case 'templateMove':
      if (clicked) {
        if (ctx.may('selectTemplate')) intents.push({ type: 'selectTemplate', templateId: d.id });
      } else if (ctx.may('updateTemplate')) {
        intents.push({ type: 'updateTemplate', template: { id: d.id, points: translateTemplatePoints(d.type, d.points, p.x - d.start.x, p.y - d.start.y) } });
      }
      break;
    case 'tokens':
      if (clicked) {
        if (ctx.may('selectToken')) intents.push({ type: 'selectToken', tokenId: d.primary });
      } else if (ctx.may('moveToken')) {
        const dx = (p.x - d.start.x) / grid.size;
        const dy = (p.y - d.start.y) / grid.size;
        for (const s of d.starts) intents.push({ type: 'moveToken', tokenId: s.id, col: s.col + dx, row: s.row + dy });
      }
      break;
    case 'box':
      if (clicked) {
        if (ctx.placingToken && ctx.may('placeToken')) {
          const c = cellAt(grid, p);
          intents.push({ type: 'placeToken', col: c.col, row: c.row });
        }
        if (ctx.may('selectToken')) intents.push({ type: 'selectToken', tokenId: null });
        next = { ...next, selection: [] };
      } else {
        const ids = tokensInBox(ctx.tokens, grid, d.start, p);
        next = { ...next, selection: d.additive ? unique([...state.selection, ...ids]) : ids };
      }
      break;
    case 'terrainMove':
      if (Math.abs(d.last.col - d.start.col) > 0.05 || Math.abs(d.last.row - d.start.row) > 0.05) {
        intents.push({ type: 'moveTerrain', pieceId: d.id, col: d.last.col, row: d.last.row, live: false });
      }
      break;
    case 'terrainResize':
      if (Math.abs(d.last.width - d.start.width) > 0.05 || Math.abs(d.last.height - d.start.height) > 0.05) {
        intents.push({ type: 'resizeTerrain', pieceId: d.id, change: d.last, live: false });
      }
      break;
    case 'terrainRotate':
      if (d.last !== null) intents.push({ type: 'resizeTerrain', pieceId: d.id, change: { rotation: d.last }, live: false });
      break;
    case 'spawn': {
      const c = mapToCell(grid, p);
      if (Math.abs(c.col - d.start.col) > 0.1 || Math.abs(c.row - d.start.row) > 0.1) {
        intents.push({ type: 'moveNamedSpawn', spawnId: d.id, col: c.col, row: c.row });
      }
      break;
    }
    case 'pan':
    case 'measure':
      general();
      break;
    case 'click': {
      const tool = ctx.tool;
      if (tool === 'wall-polygon') {
        if (!clicked) break;
        const poly = state.wallPolygon;
        if (poly.length >= 3 && dist(p, poly[0]!) <= 20 / zoom) {
          if (ctx.may('addWall')) intents.push({ type: 'addWall', wall: { type: 'polygon', points: flat(poly) } });
          next = { ...next, wallPolygon: [] };
        } else {
          next = { ...next, wallPolygon: [...poly, p] };
        }
      } else if (tool in ZONE_POLYGON_TOOLS) {
        if (!clicked) break;
        const poly = state.zonePolygon;
        if (!poly) {
          next = { ...next, zonePolygon: { tool, zoneType: ZONE_POLYGON_TOOLS[tool]!, points: [p] } };
        } else if (poly.points.length >= 3 && dist(p, poly.points[0]!) <= 18 / zoom) {
          if (ctx.may('addZone')) {
            intents.push({ type: 'addZone', zone: { zoneType: poly.zoneType, shape: 'polygon', x: 0, y: 0, radius: 0, polyPoints: flat(poly.points) } });
          }
          next = { ...next, zonePolygon: null };
        } else {
          next = { ...next, zonePolygon: { ...poly, points: [...poly.points, p] } };
        }
      } else {
        general();
      }
      break;
    }
  }
  return { state: next, intents };
}

// ---------------------------------------------------------------- context menu, keys, tool changes

function contextMenu(state: ToolState, at: ScreenPoint, client: { x: number; y: number }, ctx: ToolContext): Step {
  if (state.rightPan?.moved) return { state, intents: [] };
  // A touch device's own long press: the same as the timer's, and only once.
  const touching = state.hold;
  if (touching?.status === 'armed') return longPress(state, ctx);
  const p = screenToMap(ctx.camera, at);
  const token = tokenAt(ctx.tokens, ctx.grid, p);
  if (token && ctx.may('tokenMenu')) return { state, intents: [{ type: 'tokenMenu', tokenId: token.id, clientX: client.x, clientY: client.y }] };
  if (ctx.role === 'dm' && ctx.may('terrainMenu')) {
    const piece = terrainAt(ctx.terrain, ctx.grid, p);
    if (piece) return { state, intents: [{ type: 'terrainMenu', pieceId: piece.id, clientX: client.x, clientY: client.y }] };
  }
  const door = ctx.may('flipDoor') ? nearestDoor(ctx.doors, p, 14 / ctx.camera.scale) : undefined;
  if (door) return { state, intents: [{ type: 'flipDoor', doorId: door.item.id }] };
  // A mouse's right-click on open ground asks what is there; a finger's press on something else keeps to it.
  if (!touching && ctx.may('inspect')) return { state, intents: [{ type: 'inspect', point: p, clientX: client.x, clientY: client.y }] };
  return { state, intents: [] };
}

function finishWallPolygon(state: ToolState, ctx: ToolContext, intents: StageIntent[]): ToolState {
  if (state.wallPolygon.length >= 3 && ctx.may('addWall')) intents.push({ type: 'addWall', wall: { type: 'polygon', points: flat(state.wallPolygon) } });
  return { ...state, wallPolygon: [] };
}

function key(state: ToolState, name: string, ctx: ToolContext): Step {
  const intents: StageIntent[] = [];
  if (name === 'Enter') {
    if (state.spawnPolygon.length >= 3) {
      if (ctx.may('addNamedSpawn')) {
        intents.push({ type: 'addNamedSpawn', points: state.spawnPolygon.map((p) => {
          const c = toCell(ctx.grid, p);
          return { col: c.col, row: c.row };
        }) });
      }
      return { state: { ...state, spawnPolygon: [] }, intents };
    }
    if (state.wallPolygon.length >= 3) return { state: finishWallPolygon(state, ctx, intents), intents };
    return { state, intents };
  }
  if (name === 'Escape') {
    let next = finishWallPolygon(state, ctx, intents);
    const kind = state.drag?.kind;
    if (kind === 'wall' || kind === 'door' || kind === 'zone') next = { ...next, drag: null };
    return { state: { ...next, zonePolygon: null, spawnPolygon: [] }, intents };
  }
  return { state, intents };
}

function toolChanged(state: ToolState, previous: ToolId, ctx: ToolContext): Step {
  const tool = ctx.tool;
  if (tool === previous) return { state, intents: [] };
  const intents: StageIntent[] = [];
  let next = state;
  const kind = state.drag?.kind;
  const cancel = (...kinds: Drag['kind'][]) => {
    if (kind && kinds.includes(kind)) next = { ...next, drag: null };
  };
  if (isWallTool(previous) && !isWallTool(tool)) {
    next = finishWallPolygon(next, ctx, intents);
    cancel('wall');
  }
  if (previous === 'spawn-named') next = { ...next, spawnPolygon: [] };
  if (previous === 'light') cancel('light');
  if (isZoneTool(previous) && !isZoneTool(tool)) {
    cancel('zone');
    next = { ...next, zonePolygon: null };
  }
  if (isTemplateTool(previous) && !isTemplateTool(tool)) cancel('template', 'templateMove');
  if (previous === 'tpl-edit') cancel('templateMove');
  if (previous === 'move') cancel('box');
  if (isMeasureTool(previous) && !isMeasureTool(tool)) {
    if (state.measurement && ctx.may('measure')) intents.push({ type: 'measure', measurement: null });
    next = { ...next, measurement: null, touchDrag: next.touchDrag?.kind === 'measure' ? null : next.touchDrag };
    cancel('measure');
  }
  if (previous === 'zone-feather') next = { ...next, feather: null };
  return { state: next, intents };
}

// ---------------------------------------------------------------- touch

function fingers(touches: readonly ScreenPoint[]): { distance: number; midpoint: ScreenPoint } {
  const [a, b] = [touches[0]!, touches[1]!];
  return { distance: Math.hypot(b.x - a.x, b.y - a.y), midpoint: { x: screenPx((a.x + b.x) / 2), y: screenPx((a.y + b.y) / 2) } };
}

function touchStart(state: ToolState, touches: readonly ScreenPoint[], ctx: ToolContext): Step {
  if (touches.length >= 2) {
    return { state: { ...state, touchDrag: null, pinch: fingers(touches) }, intents: [] };
  }
  const at = touches[0];
  if (!at) return { state, intents: [] };
  const p = screenToMap(ctx.camera, at);
  const tool = ctx.tool;
  if (tool === 'move') {
    const token = tokenAt(ctx.tokens, ctx.grid, p);
    if (token) {
      return { state: { ...state, pointer: p, touchDrag: { kind: 'token', id: token.id, start: { col: token.grid_col, row: token.grid_row }, press: p } }, intents: [] };
    }
  }
  if (tool === 'pan' || tool === 'move') {
    return { state: { ...state, touchDrag: { kind: 'pan', press: at, startPan: ctx.camera } }, intents: [] };
  }
  const type: MeasurementType | undefined = MEASURE_TOOLS[tool];
  if (type) {
    const measurement = { type, start: p, end: p };
    return {
      state: { ...state, measurement, touchDrag: { kind: 'measure' } },
      intents: ctx.may('measure') ? [{ type: 'measure', measurement }] : [],
    };
  }
  return { state, intents: [] };
}

function touchMove(state: ToolState, touches: readonly ScreenPoint[], ctx: ToolContext): Step {
  if (touches.length >= 2) {
    const now = fingers(touches);
    if (!state.pinch) return { state: { ...state, pinch: now }, intents: [] };
    return { state: { ...state, pinch: now }, intents: [], camera: pinchZoom(ctx.camera, state.pinch, now) };
  }
  const at = touches[0];
  const t = state.touchDrag;
  if (!at || !t) return { state, intents: [] };
  const p = screenToMap(ctx.camera, at);
  if (t.kind === 'pan') return { state, intents: [], camera: panBy(t.startPan, at.x - t.press.x, at.y - t.press.y) };
  if (t.kind === 'token') return { state: { ...state, pointer: p }, intents: [] };
  if (!state.measurement) return { state, intents: [] };
  const measurement = { ...state.measurement, end: p };
  return { state: { ...state, measurement }, intents: ctx.may('measure') ? [{ type: 'measure', measurement }] : [] };
}

function touchEnd(state: ToolState, lifted: ScreenPoint, ctx: ToolContext): Step {
  const t = state.touchDrag;
  const intents: StageIntent[] = [];
  if (t?.kind === 'token' && ctx.may('moveToken')) {
    const p = screenToMap(ctx.camera, lifted);
    intents.push({ type: 'moveToken', tokenId: t.id, col: t.start.col + (p.x - t.press.x) / ctx.grid.size, row: t.start.row + (p.y - t.press.y) / ctx.grid.size });
  }
  return { state: { ...state, touchDrag: null, pinch: null }, intents };
}

// ---------------------------------------------------------------- long press

function armHold(out: Step, touches: readonly ScreenPoint[], client: { x: number; y: number } | undefined, ctx: ToolContext): Step {
  const at = touches[0];
  if (!at || touches.length !== 1) return { ...out, state: { ...out.state, hold: out.state.hold && { ...out.state.hold, status: 'off' } } };
  const point = screenToMap(ctx.camera, at);
  const eligible = ctx.may('inspect') && (ctx.tool === 'pan' || ctx.tool === 'move') && !tokenAt(ctx.tokens, ctx.grid, point);
  const hold: Hold = { press: at, point, client: client ?? { x: at.x, y: at.y }, status: eligible ? 'armed' : 'off' };
  return { ...out, state: { ...out.state, hold } };
}

function holdMoved(state: ToolState, touches: readonly ScreenPoint[]): ToolState {
  const h = state.hold;
  if (h?.status !== 'armed') return state;
  const at = touches[0];
  if (touches.length === 1 && at && isClick(h.press, at)) return state;
  return { ...state, hold: { ...h, status: 'off' } };
}

/** The finger down now has made a long press; what the browser would make of its lift is not wanted. */
export const longPressed = (state: ToolState) => state.hold?.status === 'fired';

/** The finger rested: ask about the spot, and undo the few pixels of pan it made. */
function longPress(state: ToolState, ctx: ToolContext): Step {
  const h = state.hold;
  if (h?.status !== 'armed' || !ctx.may('inspect')) return { state, intents: [] };
  const t = state.touchDrag;
  const back = t?.kind === 'pan' && (t.startPan.panX !== ctx.camera.panX || t.startPan.panY !== ctx.camera.panY) ? t.startPan : undefined;
  return {
    state: { ...state, hold: { ...h, status: 'fired' }, touchDrag: null },
    intents: [{ type: 'inspect', point: h.point, clientX: h.client.x, clientY: h.client.y }],
    ...(back && { camera: back }),
  };
}
