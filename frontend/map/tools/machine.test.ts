import { describe, expect, it } from 'vitest';
import { makeGrid, type Camera } from '../geometry/grid';
import { mapPx, screenPx } from '../geometry/units';
import {
  normaliseDoor,
  normaliseNamedSpawnPoint,
  normaliseSpellTemplate,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseWall,
  normaliseZone,
  normaliseLight,
} from '../model/records';
import type { StageIntent, StageIntentType } from './intents';
import { INITIAL_TOOL_STATE, dragGhosts, movingTemplate, step, type ToolContext, type ToolEvent, type ToolState } from './machine';
import type { ToolId } from './tools';
import { CAPABILITIES } from '../../session/capabilities';

const grid = makeGrid({ width: mapPx(1000), height: mapPx(1000) }, 50);
const cam = (scale = 1, panX = 0, panY = 0): Camera => ({ scale, panX: screenPx(panX), panY: screenPx(panY) });
const at = (x: number, y: number) => ({ x: screenPx(x), y: screenPx(y) });

function context(over: Partial<ToolContext> = {}): ToolContext {
  return {
    tool: 'pan',
    role: 'dm',
    camera: cam(),
    grid,
    tokens: [],
    walls: [],
    doors: [],
    lights: [],
    zones: [],
    templates: [],
    terrain: [],
    spawnPoints: [],
    selectedTokenId: null,
    selectedTerrainId: null,
    placingToken: false,
    pendingTerrain: null,
    may: () => true,
    ...over,
  };
}

const press = (x: number, y: number, shift = false): ToolEvent => ({ type: 'press', button: 0, at: at(x, y), shift });
const moveTo = (x: number, y: number, shift = false): ToolEvent => ({ type: 'move', at: at(x, y), shift });
const release = (x: number, y: number): ToolEvent => ({ type: 'release', button: 0, at: at(x, y), shift: false });
const drag = (x1: number, y1: number, x2: number, y2: number): ToolEvent[] => [press(x1, y1), moveTo(x2, y2), release(x2, y2)];
const click = (x: number, y: number): ToolEvent[] => [press(x, y), release(x, y)];

/** Runs the events in order; the camera follows what the machine returns. */
function run(events: ToolEvent[], over: Partial<ToolContext> = {}, start: ToolState = INITIAL_TOOL_STATE) {
  let ctx = context(over);
  let state = start;
  const intents: StageIntent[] = [];
  for (const e of events) {
    const out = step(state, e, ctx);
    state = out.state;
    intents.push(...out.intents);
    if (out.camera) ctx = { ...ctx, camera: out.camera };
  }
  return { state, intents, camera: ctx.camera };
}

const names = (intents: StageIntent[]) => intents.map((i) => i.type);
/** An intent's fields after its type, in their written order. */
const fields = (intent: StageIntent) => Object.values(intent).slice(1);
const only = (intents: StageIntent[], type: StageIntentType) => intents.filter((i) => i.type === type).map(fields);

const token = (id: number, col: number, row: number, size = 'medium') => normaliseToken({ id, grid_col: col, grid_row: row, size })!;

describe('drag tools', () => {
  it.each<[ToolId, ToolEvent[], string, unknown]>([
    ['wall-line', drag(10, 10, 14, 10), 'addWall', undefined],
    ['wall-line', drag(10, 10, 16, 10), 'addWall', { type: 'line', points: [10, 10, 16, 10] }],
    ['wall-rect', drag(0, 0, 40, 30), 'addWall', { type: 'rect', points: [0, 0, 40, 30] }],
    ['wall-circle', drag(100, 100, 130, 140), 'addWall', { type: 'circle', points: [100, 100, 50] }],
    ['wall-ledge', drag(0, 0, 0, 20), 'addWall', { type: 'ledge', points: [0, 0, 0, 20] }],
    ['door-std', drag(0, 0, 50, 0), 'addDoor', { style: 'standard', points: [0, 0, 50, 0] }],
    ['door-heavy', drag(0, 0, 5, 0), 'addDoor', undefined],
    ['door-port', drag(0, 0, 0, 50), 'addDoor', { style: 'portcullis', points: [0, 0, 0, 50] }],
    ['light', drag(100, 100, 100, 70.4), 'addLight', { x: 100, y: 100, brightRadius: 30, dimRadius: 59, direction: -90 }],
    ['magical-darkness', drag(0, 0, 30, 40), 'addZone', { x: 0, y: 0, radius: 50, zoneType: 'darkness' }],
    ['heavy-fog', drag(0, 0, 3, 4), 'addZone', undefined],
    ['water-circle', drag(0, 0, 6, 0), 'addZone', { x: 0, y: 0, radius: 6, zoneType: 'water' }],
    ['tpl-circle', drag(200, 200, 200, 300), 'placeTemplate', { type: 'circle', points: [200, 200, 100] }],
    ['tpl-cone', drag(200, 200, 300, 200), 'placeTemplate', { type: 'cone', points: [200, 200, 300, 200] }],
    ['tpl-line', drag(0, 0, 300, 0), 'placeTemplate', { type: 'line', points: [0, 0, 300, 0] }],
    ['tpl-square', drag(10, 10, 60, 70), 'placeTemplate', { type: 'square', points: [10, 10, 60, 70] }],
    ['tpl-square', drag(10, 10, 13, 13), 'placeTemplate', undefined],
  ])('%s drag, case %#', (tool, events, name, args) => {
    const { intents, state } = run(events, { tool });
    expect(only(intents, name as StageIntentType)).toEqual(args === undefined ? [] : [[args]]);
    expect(state.drag).toBeNull();
  });

  it('previews a drag without reporting anything until the release', () => {
    const { intents, state } = run([press(0, 0), moveTo(60, 0)], { tool: 'wall-line' });
    expect(intents).toEqual([]);
    expect(state.drag).toMatchObject({ kind: 'wall', start: { x: 0, y: 0 } });
    expect(state.pointer).toEqual({ x: 60, y: 0 });
  });

  it('measures drags in map pixels: at zoom 2 a 10-pixel screen drag is 5 map pixels and creates nothing', () => {
    expect(run(drag(0, 0, 10, 0), { tool: 'wall-line', camera: cam(2) }).intents).toEqual([]);
    expect(run(drag(0, 0, 12, 0), { tool: 'wall-line', camera: cam(2) }).intents).toHaveLength(1);
  });

  it('creates nothing the viewer may not report', () => {
    const { intents, state } = run(drag(0, 0, 100, 0), { tool: 'wall-line', may: (n) => n !== 'addWall' });
    expect(intents).toEqual([]);
    expect(state.drag).toBeNull();
  });
});

describe('polygons', () => {
  const square = [...click(0, 0), ...click(100, 0), ...click(100, 100)];

  it('closes a wall polygon on a click within 20 screen pixels of its first point, without adding the click', () => {
    const { intents, state } = run([...square, ...click(15, 12)], { tool: 'wall-polygon' });
    expect(only(intents, 'addWall')).toEqual([[{ type: 'polygon', points: [0, 0, 100, 0, 100, 100] }]]);
    expect(state.wallPolygon).toEqual([]);
  });

  it('at zoom 2 the closing distance is 10 map pixels', () => {
    const closeAt = (x: number) => run([...square.map((e) => ('at' in e ? { ...e, at: at(e.at.x * 2, e.at.y * 2) } : e)), ...click(x, 0)], { tool: 'wall-polygon', camera: cam(2) });
    expect(only(closeAt(19).intents, 'addWall')).toHaveLength(1);
    const open = closeAt(22);
    expect(open.intents).toEqual([]);
    expect(open.state.wallPolygon).toHaveLength(4);
  });

  it.each([
    ['three points', square, [[{ type: 'polygon', points: [0, 0, 100, 0, 100, 100] }]]],
    ['two points', [...click(0, 0), ...click(100, 0)], []],
  ])('Escape with %s finishes or drops the wall polygon', (_n, events, added) => {
    const { intents, state } = run([...events, { type: 'key', key: 'Escape' }], { tool: 'wall-polygon' });
    expect(only(intents, 'addWall')).toEqual(added);
    expect(state.wallPolygon).toEqual([]);
  });

  it('Enter finishes a wall polygon of three points and ignores fewer', () => {
    expect(only(run([...square, { type: 'key', key: 'Enter' }], { tool: 'wall-polygon' }).intents, 'addWall')).toHaveLength(1);
    const two = run([...click(0, 0), ...click(9, 9), { type: 'key', key: 'Enter' }], { tool: 'wall-polygon' });
    expect(two.intents).toEqual([]);
    expect(two.state.wallPolygon).toHaveLength(2);
  });

  it('a zone polygon keeps the kind of the tool it was begun with across zone tools', () => {
    let { state } = run(square, { tool: 'fog-polygon' });
    state = step(state, { type: 'tool', previous: 'fog-polygon' }, context({ tool: 'water-polygon' })).state;
    const { intents } = run(click(10, 5), { tool: 'water-polygon' }, state);
    expect(only(intents, 'addZone')).toEqual([
      [{ zoneType: 'heavy-fog', shape: 'polygon', x: 0, y: 0, radius: 0, polyPoints: [0, 0, 100, 0, 100, 100] }],
    ]);
  });

  it('leaving the zone tools discards a zone polygon; leaving the wall tools finishes a wall polygon', () => {
    const zone = run(square, { tool: 'darkness-polygon' }).state;
    expect(step(zone, { type: 'tool', previous: 'darkness-polygon' }, context({ tool: 'pan' })).state.zonePolygon).toBeNull();
    const wall = run(square, { tool: 'wall-polygon' }).state;
    const out = step(wall, { type: 'tool', previous: 'wall-polygon' }, context({ tool: 'pan' }));
    expect(names(out.intents)).toEqual(['addWall']);
  });

  it('collects a named spawn area on presses and reports it in cells on Enter; a click near the first point does not close it', () => {
    const { intents, state } = run([...square, ...click(2, 2), { type: 'key', key: 'Enter' }], { tool: 'spawn-named' });
    expect(only(intents, 'addNamedSpawn')).toEqual([[[{ col: 0, row: 0 }, { col: 2, row: 0 }, { col: 2, row: 2 }, { col: 0.04, row: 0.04 }]]]);
    expect(state.spawnPolygon).toEqual([]);
    expect(run([...square, { type: 'key', key: 'Escape' }], { tool: 'spawn-named' }).state.spawnPolygon).toEqual([]);
  });
});

describe('erasers and pickers', () => {
  const walls = [normaliseWall({ id: 1, type: 'line', points: [0, 10, 100, 10] })!];
  const doors = [normaliseDoor({ id: 2, points: [0, 30, 100, 30] })!];

  it.each([
    ['the wall at equal distance', 50, 20, [['deleteWall', 1]]],
    ['the nearer door', 50, 25, [['deleteDoor', 2]]],
    ['nothing beyond 20 screen pixels', 50, 60, []],
  ])('the wall eraser picks %s', (_n, x, y, want) => {
    const { intents } = run(click(x, y), { tool: 'wall-erase', walls, doors });
    expect(intents.map((i) => [i.type, ...fields(i)])).toEqual(want);
  });

  it('the wall eraser measures a circle wall to its rim', () => {
    const ring = [normaliseWall({ id: 9, type: 'circle', points: [500, 500, 100] })!];
    expect(names(run(click(500, 500), { tool: 'wall-erase', walls: ring }).intents)).toEqual([]);
    expect(names(run(click(610, 500), { tool: 'wall-erase', walls: ring }).intents)).toEqual(['deleteWall']);
  });

  it.each<[ToolId, number, string]>([
    ['light-edit', 59, 'editLight'],
    ['light-erase', 39, 'deleteLight'],
  ])('%s picks the nearest light within its distance', (tool, d, name) => {
    const lights = [normaliseLight({ id: 3, x: 200, y: 200 })!, normaliseLight({ id: 4, x: 200 + d + 30, y: 200 })!];
    const hit = run(click(200 + d, 200), { tool, lights }).intents.filter((i) => i.type === name);
    expect(hit).toHaveLength(1);
    expect(run(click(200 - d - 2, 200), { tool, lights }).intents.filter((i) => i.type === name)).toEqual([]);
  });

  it('the zone eraser takes a zone containing the point first, else the nearest centre within 40 screen pixels', () => {
    const zones = [normaliseZone({ id: 5, x: 300, y: 300, radius: 10 })!, normaliseZone({ id: 6, shape: 'polygon', poly_points: [0, 0, 100, 0, 100, 100, 0, 100] })!];
    expect(only(run(click(50, 50), { tool: 'darkness-erase', zones }).intents, 'deleteZone')).toEqual([[6]]);
    expect(only(run(click(335, 300), { tool: 'darkness-erase', zones }).intents, 'deleteZone')).toEqual([[5]]);
    expect(run(click(345, 300), { tool: 'darkness-erase', zones }).intents).toEqual([]);
  });

  it('the feather tool opens its slider on a water or fog zone and reports changes', () => {
    const zones = [normaliseZone({ id: 7, zone_type: 'darkness', x: 0, y: 0, radius: 500 })!, normaliseZone({ id: 8, zone_type: 'water', x: 100, y: 100, radius: 50, feather_amount: 12 })!];
    const { state } = run(click(100, 100), { tool: 'zone-feather', zones });
    expect(state.feather).toEqual({ zoneId: 8, value: 12 });
    const out = step(state, { type: 'feather', value: 30 }, context({ tool: 'zone-feather', zones }));
    expect(out.state.feather).toEqual({ zoneId: 8, value: 30 });
    expect(out.intents).toEqual([{ type: 'setZoneFeather', zoneId: 8, value: 30 }]);
    expect(step(out.state, { type: 'tool', previous: 'zone-feather' }, context({ tool: 'pan' })).state.feather).toBeNull();
  });
});

describe('templates', () => {
  const templates = [
    normaliseSpellTemplate({ id: 1, type: 'circle', points: [100, 100, 40] })!,
    normaliseSpellTemplate({ id: 2, type: 'line', points: [300, 300, 400, 300] })!,
  ];

  it('tpl-edit moves a circle by its centre only and reports the new points on release', () => {
    const { intents } = run(drag(110, 100, 160, 130), { tool: 'tpl-edit', templates });
    expect(intents).toEqual([{ type: 'updateTemplate', template: { id: 1, points: [150, 130, 40] } }]);
  });

  it('tpl-edit shows the template at its live place while dragging and selects it on a click', () => {
    const { state } = run([press(350, 303), moveTo(360, 313)], { tool: 'tpl-edit', templates });
    expect(movingTemplate(state)).toEqual({ id: 2, points: [310, 310, 410, 310] });
    expect(run(click(350, 303), { tool: 'tpl-edit', templates }).intents).toEqual([{ type: 'selectTemplate', templateId: 2 }]);
  });

  it('tpl-erase deletes the nearest template within 30 screen pixels', () => {
    expect(only(run(click(165, 100), { tool: 'tpl-erase', templates }).intents, 'deleteTemplate')).toEqual([[1]]);
    expect(only(run(click(175, 100), { tool: 'tpl-erase', templates }).intents, 'deleteTemplate')).toEqual([]);
  });
});

describe('move tool', () => {
  const tokens = [token(1, 0, 0), token(2, 4, 4), token(3, 8, 0, 'large')];

  it('drags a token by the pointer movement, unsnapped, and reports its cell', () => {
    const { intents } = run(drag(10, 10, 35, 110), { tool: 'move', tokens });
    expect(intents).toEqual([{ type: 'moveToken', tokenId: 1, col: 0.5, row: 2 }]);
  });

  it('draws drag ghosts while moving and changes no record', () => {
    const { state, intents } = run([press(210, 210), moveTo(260, 215)], { tool: 'move', tokens });
    expect(intents).toEqual([]);
    expect(dragGhosts(state, grid)).toEqual(new Map([[2, { x: 250, y: 205 }]]));
  });

  it('a click on a token selects it', () => {
    expect(run(click(12, 12), { tool: 'move', tokens }).intents).toEqual([{ type: 'selectToken', tokenId: 1 }]);
  });

  it('box-selects the tokens whose centres lie inside, additively with Shift', () => {
    let { state } = run(drag(260, 260, 0, 0), { tool: 'move', tokens });
    expect(state.selection).toEqual([1, 2]);
    state = run([press(600, 120, true), moveTo(380, 0), release(380, 0)], { tool: 'move', tokens }, state).state;
    expect(state.selection).toEqual([1, 2, 3]);
    state = run(drag(600, 120, 380, 0), { tool: 'move', tokens }, state).state;
    expect(state.selection).toEqual([3]);
  });

  it('pressing on a token of the multi-selection drags the whole selection with the selected token', () => {
    const { state } = run(drag(260, 260, 0, 0), { tool: 'move', tokens });
    const { intents } = run(drag(210, 210, 260, 210), { tool: 'move', tokens, selectedTokenId: 3 }, state);
    expect(intents).toEqual([
      { type: 'moveToken', tokenId: 3, col: 9, row: 0 },
      { type: 'moveToken', tokenId: 2, col: 5, row: 4 },
      { type: 'moveToken', tokenId: 1, col: 1, row: 0 },
    ]);
  });

  it('pressing on a token outside the selection drags only it and clears the selection', () => {
    const { state } = run(drag(260, 260, 0, 0), { tool: 'move', tokens });
    expect(state.selection).toEqual([1, 2]);
    const out = run(drag(410, 10, 460, 10), { tool: 'move', tokens }, state);
    expect(out.intents).toEqual([{ type: 'moveToken', tokenId: 3, col: 9, row: 0 }]);
    expect(out.state.selection).toEqual([]);
  });

  it('a click on empty map clears the selection, placing first when something waits to be placed', () => {
    const { state } = run(drag(260, 260, 0, 0), { tool: 'move', tokens });
    const out = run(click(777, 777), { tool: 'move', tokens, placingToken: true }, state);
    expect(out.intents).toEqual([
      { type: 'placeToken', col: 15, row: 15 },
      { type: 'selectToken', tokenId: null },
    ]);
    expect(out.state.selection).toEqual([]);
  });

  it('a click on a door in the move tool does not toggle it; in the pan tool it does', () => {
    const doors = [normaliseDoor({ id: 4, points: [500, 500, 550, 500] })!];
    expect(names(run(click(520, 505), { tool: 'move', doors }).intents)).toEqual(['selectToken']);
    expect(run(click(520, 505), { tool: 'pan', doors }).intents).toEqual([{ type: 'toggleDoor', doorId: 4 }]);
  });

  it('drags a named spawn point (DM) and reports where the pointer put it', () => {
    const spawnPoints = [normaliseNamedSpawnPoint({ id: 9, grid_col: 10, grid_row: 10, radius: 1 })!];
    const { intents } = run(drag(510, 500, 610, 525), { tool: 'move', spawnPoints });
    expect(intents).toEqual([{ type: 'moveNamedSpawn', spawnId: 9, col: 12.2, row: 10.5 }]);
    expect(run(drag(500, 500, 504, 504), { tool: 'move', spawnPoints }).intents).toEqual([]);
  });
});

describe('pan, measure and camera', () => {
  it('the pan tool pans by the pointer movement', () => {
    expect(run(drag(100, 100, 130, 80), { tool: 'pan', camera: cam(2, 10, 10) }).camera).toEqual(cam(2, 40, -10));
  });

  it('right-button pan works in every tool and, once moved, suppresses the context menu action', () => {
    const tokens = [token(1, 0, 0)];
    const right = (b: number, x: number, y: number, type: 'press' | 'release') => ({ type, button: b, at: at(x, y), shift: false }) as ToolEvent;
    const moved = run([right(2, 10, 10, 'press'), moveTo(40, 10), { type: 'contextmenu', at: at(40, 10), client: { x: 40, y: 10 } }], { tool: 'wall-line', tokens });
    expect(moved.camera).toEqual(cam(1, 30, 0));
    expect(moved.intents).toEqual([]);
    const still = run([right(2, 10, 10, 'press'), { type: 'contextmenu', at: at(10, 10), client: { x: 11, y: 12 } }], { tool: 'wall-line', tokens });
    expect(still.intents).toEqual([{ type: 'tokenMenu', tokenId: 1, clientX: 11, clientY: 12 }]);
  });

  it('the context menu flips a door within 14 screen pixels', () => {
    const doors = [normaliseDoor({ id: 4, points: [500, 500, 550, 500] })!];
    expect(run([{ type: 'contextmenu', at: at(520, 512), client: { x: 0, y: 0 } }], { doors }).intents).toEqual([{ type: 'flipDoor', doorId: 4 }]);
  });

  it('measures from press to pointer, reports each change, keeps the result after release and clears it when another tool is chosen', () => {
    const { intents, state } = run(drag(0, 0, 300, 0), { tool: 'ruler' });
    const ruler = { type: 'ruler', start: { x: 0, y: 0 }, end: { x: 300, y: 0 } };
    expect(only(intents, 'measure')).toEqual([[{ type: 'ruler', start: { x: 0, y: 0 }, end: { x: 0, y: 0 } }], [ruler]]);
    expect(state.measurement).toEqual(ruler);
    const off = step(state, { type: 'tool', previous: 'ruler' }, context({ tool: 'pan' }));
    expect(off.intents).toEqual([{ type: 'measure', measurement: null }]);
    expect(off.state.measurement).toBeNull();
    expect(step(INITIAL_TOOL_STATE, { type: 'mount' }, context()).intents).toEqual([{ type: 'measure', measurement: null }]);
  });

  it('plugin click handlers see the press in map pixels and can consume it', () => {
    const seen: unknown[] = [];
    const { intents } = run(drag(20, 20, 120, 20), {
      tool: 'wall-line',
      camera: cam(2),
      mapClick: (c) => (seen.push(c), true),
    });
    expect(seen).toEqual([{ x: 10, y: 10, tool: 'wall-line', isPlayer: false }]);
    expect(intents).toEqual([]);
  });
});

describe('terrain (DM, any tool)', () => {
  const terrain = [normaliseTerrainPiece({ id: 1, lib_image_path: 'a.png', grid_col: 2, grid_row: 2, width: 2, height: 1 })!];

  it('a press on a piece selects and drags it even with a wall tool, unless a token covers the point', () => {
    const { intents } = run(drag(110, 110, 160, 110), { tool: 'wall-line', terrain });
    expect(intents).toEqual([
      { type: 'selectTerrain', pieceId: 1 },
      { type: 'moveTerrain', pieceId: 1, col: 3, row: 2, live: true },
      { type: 'moveTerrain', pieceId: 1, col: 3, row: 2, live: false },
    ]);
    const covered = run(drag(110, 110, 160, 110), { tool: 'wall-line', terrain, tokens: [token(5, 2, 2)] });
    expect(names(covered.intents)).toEqual(['addWall']);
  });

  it('resizes from the corner handle but never below a quarter cell', () => {
    const { intents } = run(drag(200, 150, 101, 101), { terrain, selectedTerrainId: 1 });
    expect(intents.at(-1)).toEqual({ type: 'resizeTerrain', pieceId: 1, change: { width: 0.25, height: 0.25 }, live: false });
  });

  it('rotates about the centre, snapped to 15° with Shift', () => {
    // Rotate handle at (150, 100 − 9).
    const { intents } = run([press(150, 91), moveTo(260, 60, true), release(260, 60)], { terrain, selectedTerrainId: 1 });
    expect(intents).toEqual([
      { type: 'resizeTerrain', pieceId: 1, change: { rotation: 60 }, live: true },
      { type: 'resizeTerrain', pieceId: 1, change: { rotation: 60 }, live: false },
    ]);
  });

  it('deselects on a press away from every piece and handle, then carries on with the tool', () => {
    const { intents } = run(click(700, 700), { terrain, selectedTerrainId: 1, tool: 'spawn-point' });
    expect(intents).toEqual([
      { type: 'selectTerrain', pieceId: null },
      { type: 'setSpawnPoint', col: 14, row: 14 },
      { type: 'selectToken', tokenId: null },
    ]);
  });

  it('places a pending piece centred on the pointer', () => {
    const pendingTerrain = { id: 3, name: 'Rock', lib_image_path: 'r.png', default_w: 2, default_h: 1, hide_until_revealed: false };
    expect(run(click(250, 250), { pendingTerrain }).intents).toEqual([{ type: 'placeTerrain', piece: pendingTerrain, col: 4, row: 4.5 }]);
  });

  it('players never touch terrain', () => {
    expect(names(run(drag(110, 110, 160, 110), { tool: 'pan', terrain, role: 'player' }).intents)).toEqual([]);
  });
});

describe('touch', () => {
  const tokens = [token(1, 0, 0)];

  it('one finger drags a token in the move tool and reports where the finger was lifted', () => {
    let out = run([{ type: 'touchstart', touches: [at(10, 10)] }, { type: 'touchmove', touches: [at(85, 35)] }], { tool: 'move', tokens });
    expect(dragGhosts(out.state, grid).get(1)).toEqual({ x: 75, y: 25 });
    out = run([{ type: 'touchend', touches: [], lifted: at(85, 35) }], { tool: 'move', tokens }, out.state);
    expect(out.intents).toEqual([{ type: 'moveToken', tokenId: 1, col: 1.5, row: 0.5 }]);
  });

  it('one finger pans elsewhere and measures in a measuring tool', () => {
    const pan = run([{ type: 'touchstart', touches: [at(300, 300)] }, { type: 'touchmove', touches: [at(320, 250)] }], { tool: 'move', tokens });
    expect(pan.camera).toEqual(cam(1, 20, -50));
    const m = run([{ type: 'touchstart', touches: [at(0, 0)] }, { type: 'touchmove', touches: [at(0, 300)] }], { tool: 'cone' });
    expect(m.state.measurement).toEqual({ type: 'cone', start: { x: 0, y: 0 }, end: { x: 0, y: 300 } });
  });

  it('two fingers cancel a token drag and zoom about their midpoint', () => {
    const out = run(
      [
        { type: 'touchstart', touches: [at(10, 10)] },
        { type: 'touchstart', touches: [at(10, 10), at(110, 10)] },
        { type: 'touchmove', touches: [at(-40, 10), at(160, 10)] },
        { type: 'touchend', touches: [at(160, 10)], lifted: at(-40, 10) },
      ],
      { tool: 'move', tokens },
    );
    expect(out.intents).toEqual([]);
    expect(out.camera.scale).toBe(2);
    expect(out.camera.panX).toBe(-60);
    expect(out.camera.panY).toBe(-10);
  });
});

describe('long press and right-click ask about a spot', () => {
  const tokens = [token(1, 0, 0)];
  const doors = [normaliseDoor({ id: 4, points: [500, 500, 500, 550] })!];
  type Who = Pick<ToolContext, 'role' | 'may' | 'tokens' | 'doors'>;
  const player: Who = { role: 'player', may: (i: StageIntentType) => CAPABILITIES.player.intents.has(i), tokens, doors };
  const dm: Who = { role: 'dm', may: (i: StageIntentType) => CAPABILITIES.dm.intents.has(i), tokens, doors };
  const touch = (x: number, y: number): ToolEvent => ({ type: 'touchstart', touches: [at(x, y)], client: { x: x + 8, y: y + 60 } });
  const slide = (x: number, y: number): ToolEvent => ({ type: 'touchmove', touches: [at(x, y)] });
  const lift = (x: number, y: number): ToolEvent => ({ type: 'touchend', touches: [], lifted: at(x, y) });
  const hold: ToolEvent = { type: 'hold' };
  const menu = (x: number, y: number): ToolEvent => ({ type: 'contextmenu', at: at(x, y), client: { x: x + 8, y: y + 60 } });
  const right = (x: number, y: number): ToolEvent[] => [{ type: 'press', button: 2, at: at(x, y), shift: false }, menu(x, y), { type: 'release', button: 2, at: at(x, y), shift: false }];
  const inspect = (x: number, y: number) => ({ type: 'inspect', point: { x, y }, clientX: x + 8, clientY: y + 60 });

  // name, tool, events, who, the intents
  it.each<[string, ToolId, ToolEvent[], Who, unknown[]]>([
    ['a resting finger, then lifted', 'pan', [touch(300, 300), hold, lift(300, 300)], player, [inspect(300, 300)]],
    ['a finger that wobbles within a few pixels', 'pan', [touch(300, 300), slide(303, 296), hold, slide(340, 300), lift(340, 300)], player, [inspect(300, 300)]],
    ['a finger that moved away first', 'pan', [touch(300, 300), slide(320, 300), slide(300, 300), hold, lift(300, 300)], player, []],
    ['two fingers', 'pan', [touch(300, 300), { type: 'touchstart', touches: [at(300, 300), at(400, 300)] }, hold], player, []],
    ['open ground in the move tool', 'move', [touch(300, 300), hold, lift(300, 300)], player, [inspect(300, 300)]],
    ['a token in the move tool is dragged, not asked about', 'move', [touch(10, 10), hold, slide(85, 35), lift(85, 35)], player, [{ type: 'moveToken', tokenId: 1, col: 1.5, row: 0.5 }]],
    ['the browser’s long-press menu on a token opens its menu', 'pan', [touch(10, 10), menu(10, 10)], player, [{ type: 'tokenMenu', tokenId: 1, clientX: 18, clientY: 70 }]],
    ['a measuring tool keeps to measuring', 'ruler', [touch(300, 300), hold, menu(300, 300)], player, [{ type: 'measure', measurement: { type: 'ruler', start: { x: 300, y: 300 }, end: { x: 300, y: 300 } } }]],
    ['the browser’s long-press menu before the timer counts once', 'pan', [touch(300, 300), menu(300, 300), hold, lift(300, 300)], player, [inspect(300, 300)]],
    ['the timer before the browser’s menu counts once', 'pan', [touch(300, 300), hold, menu(300, 300), lift(300, 300)], player, [inspect(300, 300)]],
    ['a timer after the finger was lifted', 'pan', [touch(300, 300), lift(300, 300), hold], player, []],
    ['a right-click on open ground', 'pan', right(300, 300), player, [inspect(300, 300)]],
    ['a right-click on a token', 'pan', right(10, 10), player, [{ type: 'tokenMenu', tokenId: 1, clientX: 18, clientY: 70 }]],
    ['the DM’s right-click on a token opens its menu', 'pan', right(10, 10), dm, [{ type: 'tokenMenu', tokenId: 1, clientX: 18, clientY: 70 }]],
    ['the DM’s right-click on a door flips it', 'pan', right(500, 520), dm, [{ type: 'flipDoor', doorId: 4 }]],
    ['the DM’s right-click on open ground does nothing', 'pan', right(300, 300), dm, []],
    ['the DM’s resting finger does nothing', 'pan', [touch(300, 300), hold, menu(300, 300), lift(300, 300)], dm, []],
  ])('%s', (_name, tool, events, who, expected) => {
    expect(run(events, { tool, ...who }).intents).toEqual(expected);
  });

  it('a long press undoes the few pixels it panned and starts no pan after', () => {
    const out = run([touch(300, 300), slide(304, 297), hold, slide(360, 340)], { tool: 'pan', ...player }, INITIAL_TOOL_STATE);
    expect(out.camera).toEqual(cam());
    expect(out.state.touchDrag).toBeNull();
  });

  it('a long press on open ground in the move tool drags no token and pans nothing', () => {
    const out = run([touch(300, 300), hold, slide(400, 400), lift(400, 400)], { tool: 'move', ...player });
    expect(names(out.intents)).toEqual(['inspect']);
    expect(out.camera).toEqual(cam());
  });
});
