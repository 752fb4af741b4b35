import { describe, expect, it } from 'vitest';
import {
  normaliseDoor,
  normaliseLight,
  normaliseSpellTemplate,
  normaliseToken,
  normaliseWall,
  normaliseZone,
  type DoorRecord,
  type LightRecord,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
} from '../model/records';
import { makeGrid } from '../geometry/grid';
import { mapPx } from '../geometry/units';
import { LIGHT_CACHE_SIZE } from './light-cache';
import { revealPasses } from './passes';
import { lineOfSightBlocked } from './ray';
import { revealAt } from './reveal';
import { blackedOutZones, feltTokens, labelVisible, seesInvisibleAt, tremorPhase } from './seen';
import { darknessSegments, doorSegments, wallSegments } from './segments';
import { visionSources, type Viewer } from './sources';
import { VisionEngine, type VisionScene } from './vision';
import { templateWaterZones } from './water';

const G = 50;
const SIZE = 1000;
const grid = makeGrid({ width: mapPx(SIZE), height: mapPx(SIZE) }, G);

let nextId = 1;
const token = (col: number, row: number, extra: Record<string, unknown> = {}) =>
  normaliseToken({ id: nextId++, grid_col: col, grid_row: row, is_player: true, ...extra })!;
const wall = (type: string, points: number[], id = nextId++) => normaliseWall({ id, type, points })!;
const door = (points: number[], open = false) => normaliseDoor({ id: nextId++, points, is_open: open })!;
const light = (x: number, y: number, extra: Record<string, unknown> = {}) => normaliseLight({ id: nextId++, x, y, ...extra })!;
const zone = (zone_type: string, extra: Record<string, unknown>) => normaliseZone({ id: nextId++, zone_type, ...extra })!;

interface Setup {
  ambient?: string;
  walls?: WallRecord[];
  doors?: DoorRecord[];
  lights?: LightRecord[];
  zones?: ZoneRecord[];
  /** The player's own token comes first. */
  tokens: TokenRecord[];
}

function look(setup: Setup, engine = new VisionEngine()) {
  const scene: VisionScene = {
    width: SIZE,
    height: SIZE,
    gridSize: G,
    walls: setup.walls ?? [],
    doors: setup.doors ?? [],
    lights: setup.lights ?? [],
    magicalDarkness: setup.zones ?? [],
    tokens: setup.tokens,
    ambientLight: setup.ambient ?? 'bright',
  };
  const viewer: Viewer = { fogOfWar: true, role: 'player', playerTokenId: setup.tokens[0]!.id };
  const sources = visionSources(setup.tokens, viewer, grid);
  const results = engine.compute(scene, sources);
  const ctx = { width: SIZE, height: SIZE, gridSize: G, zones: scene.magicalDarkness, sources };
  return { results, sources, at: (x: number, y: number) => revealAt(results, x, y, ctx) };
}

// The player stands at column 2, row 10: centre (125, 525).
const player = (extra: Record<string, unknown> = {}) => token(2, 10, extra);
const senses = (...list: [string, number][]) => ({ senses: list.map(([type, range]) => ({ type, range })) });
const wallX400 = () => wall('line', [400, 300, 400, 800]);

// scene, then points [x, y, how much shows: 1 clear, 0.5 half, 0 fogged]
const SCENES: [string, () => Setup, [number, number, number][]][] = [
  ['a wall hides the goblin', () => ({ tokens: [player(), token(12, 10, { is_player: false })], walls: [wallX400()] }), [
    [625, 525, 0],
    [625, 200, 0],
    [625, 100, 1],
    [300, 525, 1],
  ]],
  ['a closed door blocks like a wall', () => ({
    tokens: [player()],
    walls: [wall('line', [400, 300, 400, 480]), wall('line', [400, 570, 400, 800])],
    doors: [door([400, 480, 400, 570])],
  }), [[625, 525, 0]]],
  ['an open door shows the room beyond', () => ({
    tokens: [player()],
    walls: [wall('line', [400, 300, 400, 480]), wall('line', [400, 570, 400, 800])],
    doors: [door([400, 480, 400, 570], true)],
  }), [[625, 525, 1], [625, 350, 0]]],
  ['dark, no light: nothing', () => ({ ambient: 'dark', tokens: [player()] }), [[125, 525, 0], [300, 525, 0]]],
  ['dark with a torch: 20 ft bright, 20 ft more dim, cut by walls', () => ({
    ambient: 'dark',
    tokens: [player({ token_light_bright: 20, token_light_dim: 40 })],
    walls: [wall('line', [300, 550, 300, 900])],
  }), [
    [225, 525, 1],
    [425, 525, 0.5],
    [425, 650, 0],
    [575, 525, 0],
    [125, 350, 1],
    [125, 300, 0.5],
  ]],
  ['dark, darkvision 60 ft: half-cleared, a dim light inside fully', () => ({
    ambient: 'dark',
    tokens: [player(senses(['darkvision', 60]))],
    lights: [light(425, 525, { bright_radius: 0, dim_radius: 100 })],
  }), [
    [300, 300, 0.5],
    [450, 525, 1],
    [800, 525, 0],
  ]],
  ['dim ambient, normal vision: half everywhere, bright light full', () => ({
    ambient: 'dim',
    tokens: [player()],
    lights: [light(625, 525, { bright_radius: 100 })],
  }), [
    [300, 800, 0.5],
    [625, 525, 1],
    [775, 525, 0.5],
  ]],
  ['bright, blindsight 10 ft only', () => ({ tokens: [player(senses(['blindsight', 10]))] }), [
    [200, 525, 1],
    [300, 525, 0],
  ]],
  ['bright, normal vision and blindsight 10 ft', () => ({ tokens: [player(senses(['normal', 0], ['blindsight', 10]))] }), [
    [625, 525, 1],
  ]],
  ['inside a circle of magical darkness', () => ({ tokens: [player()], zones: [zone('darkness', { x: 125, y: 525, radius: 100 })] }), [
    [125, 525, 0],
    [625, 525, 0],
  ]],
  ['inside a polygon of magical darkness', () => ({
    tokens: [player()],
    zones: [zone('darkness', { shape: 'polygon', poly_points: [50, 450, 200, 450, 200, 600, 50, 600] })],
  }), [[625, 525, 0]]],
  ['inside magical darkness with truesight 60 ft', () => ({
    tokens: [player(senses(['truesight', 60]))],
    zones: [zone('darkness', { x: 125, y: 525, radius: 100 })],
  }), [
    [125, 525, 1],
    [600, 525, 1],
    [800, 525, 0],
  ]],
  ['darkness between: normal vision sees neither it nor behind it', () => ({
    tokens: [player()],
    zones: [zone('darkness', { x: 400, y: 525, radius: 80 })],
  }), [
    [400, 525, 0],
    [625, 525, 0],
    [625, 100, 1],
  ]],
  ['darkness between: truesight sees through', () => ({
    tokens: [player(senses(['truesight', 0]))],
    zones: [zone('darkness', { x: 400, y: 525, radius: 80 })],
  }), [
    [400, 525, 1],
    [625, 525, 1],
  ]],
  ['heavy fog seen from outside is an opaque cloud', () => ({ tokens: [player()], zones: [zone('heavy-fog', { x: 625, y: 525, radius: 100 })] }), [
    [625, 525, 0],
    [560, 525, 0],
    [625, 300, 1],
  ]],
  ['inside heavy fog only the own cell shows', () => ({ tokens: [token(12, 10)], zones: [zone('heavy-fog', { x: 625, y: 525, radius: 150 })] }), [
    [650, 525, 1],
    [700, 525, 0],
    [625, 400, 0],
  ]],
  ['a ledge drawn west to east dims the north for a viewer south of it', () => ({
    tokens: [token(9, 10)],
    walls: [wall('ledge', [300, 400, 700, 400])],
  }), [
    [500, 300, 0.5],
    [500, 480, 1],
  ]],
  ['the same ledge seen from the north dims nothing', () => ({
    tokens: [token(9, 4)],
    walls: [wall('ledge', [300, 400, 700, 400])],
  }), [
    [500, 300, 1],
    [500, 480, 1],
  ]],
];

describe('what a player sees', () => {
  it.each(SCENES)('%s', (_name, setup, samples) => {
    const { at } = look(setup());
    for (const [x, y, shown] of samples) expect(at(x, y), `at ${x}, ${y}`).toBeCloseTo(shown, 6);
  });

  it('a player without a token on this map sees nothing', () => {
    const engine = new VisionEngine();
    const sources = visionSources([token(2, 2)], { fogOfWar: true, role: 'player', playerTokenId: 999 }, grid);
    expect(sources).toEqual([]);
    expect(engine.compute({ width: SIZE, height: SIZE, gridSize: G, walls: [], doors: [], lights: [], magicalDarkness: [], tokens: [], ambientLight: 'bright' }, sources)).toEqual([]);
  });

  it('the line-of-sight test the DM console uses for combat agrees', () => {
    const segments = [...wallSegments([wallX400()]), ...doorSegments([door([400, 150, 400, 250])])];
    expect(lineOfSightBlocked(125, 525, 625, 525, segments)).toBe(true);
    expect(lineOfSightBlocked(125, 525, 625, 100, segments)).toBe(false);
    expect(lineOfSightBlocked(125, 525, 625, 200, segments)).toBe(true);
    expect(lineOfSightBlocked(125, 525, 625, 0, segments)).toBe(true);
    // Ending on the wall is not blocked by it; a zero-length line never is.
    expect(lineOfSightBlocked(125, 525, 400, 525, segments)).toBe(false);
    expect(lineOfSightBlocked(400, 525, 400, 525, segments)).toBe(false);
  });
});

describe('reveal passes by ambient light and sense', () => {
  const lights = [{ light: { x: 9, y: 9, bright: 20, dim: 40, direction: 0, spread: 360, flicker: true }, polygon: () => [] }];
  const noDim = [{ light: { ...lights[0]!.light, dim: 0 }, polygon: () => [] }];
  const show = (ambient: string, type: string, range: number, ls = lights) =>
    revealPasses({ x: 0, y: 0, visionType: type, visionRangePx: range }, ambient, ls, 1000)
      .map((p) => `${p.kind}${p.kind === 'range' ? ` ${p.r}` : p.kind === 'light' ? ` ${p.lr}` : ''} ${p.alpha}`)
      .join(', ');
  it.each([
    ['bright', 'normal', 0, 'full 1'],
    ['bright', 'darkvision', 60, 'full 1'],
    ['bright', 'blindsight', 100, 'range 100 1'],
    ['bright', 'truesight', 0, 'full 1'],
    ['dim', 'normal', 0, 'full 0.5, light 20 1'],
    ['dim', 'darkvision', 600, 'full 0.5, range 600 1'],
    ['dim', 'truesight', 0, 'full 1'],
    ['dim', 'blindsight', 0, 'range 1000 1'],
    ['dark', 'normal', 0, 'light 40 0.5, light 20 1'],
    ['dark', 'darkvision', 0, 'range 1000 0.5, light 40 1'],
    ['dark', 'truesight', 300, 'range 300 1'],
    ['dark', 'truesight', 0, 'full 1'],
    ['dark', 'blindsight', 100, 'range 100 1'],
    ['dark', 'devilssight', 100, ''],
    ['dusk', 'normal', 0, ''],
  ])('%s, %s %d: %s', (ambient, type, range, expected) => {
    expect(show(ambient, type, range)).toBe(expected);
  });

  it('a light without dim light is still seen by darkvision as far as its bright light reaches', () => {
    expect(show('dark', 'darkvision', 100, noDim)).toBe('range 100 0.5, light 20 1');
    expect(show('dark', 'normal', 0, noDim)).toBe('light 20 1');
  });
});

describe('vision sources', () => {
  const a = token(1, 1, senses(['normal', 0], ['darkvision', 60]));
  const b = token(3, 1, { vision_type: 'darkvision', vision_range: 30 });
  const hidden = token(5, 1, { is_hidden: true });
  const monster = token(7, 1, { is_player: false });
  const all = [a, b, hidden, monster];
  const list = (viewer: Viewer) => visionSources(all, viewer, grid).map((s) => `${s.tokenId}:${s.visionType}:${s.visionRangePx}`);
  it.each<[string, Viewer, string[]]>([
    ['spectator: every visible player token', { fogOfWar: true, role: 'spectator' }, [`${a.id}:normal:0`, `${a.id}:darkvision:600`, `${b.id}:darkvision:300`]],
    ['player: only the own token', { fogOfWar: true, role: 'player', playerTokenId: b.id }, [`${b.id}:darkvision:300`]],
    ['player with a token elsewhere', { fogOfWar: true, role: 'player', playerTokenId: 12345 }, []],
    ['fog of war off', { fogOfWar: false, role: 'spectator' }, []],
    ['the DM', { fogOfWar: true, role: 'dm' }, []],
  ])('%s', (_name, viewer, expected) => {
    expect(list(viewer)).toEqual(expected);
  });
});

describe('darkness, invisibility, labels', () => {
  const zoneAt = zone('darkness', { x: 400, y: 525, radius: 80 });
  const sourcesOf = (extra: Record<string, unknown>) => visionSources([player(extra)], { fogOfWar: true, role: 'player', playerTokenId: nextId - 1 }, grid);
  it.each([
    // distance 275 − radius 80 = 195 px = 19.5 ft
    ['normal vision', {}, true],
    ['truesight without range', senses(['truesight', 0]), false],
    ['blindsight 20 ft', senses(['blindsight', 20]), false],
    ['truesight 15 ft', senses(['truesight', 15]), true],
    ['darkvision 120 ft', senses(['darkvision', 120]), true],
  ])('the zone is painted black for %s: %s', (_name, extra, black) => {
    expect(blackedOutZones([zoneAt], sourcesOf(extra)).length === 1).toBe(black);
  });

  it.each([
    [senses(['blindsight', 10]), 200, true],
    [senses(['blindsight', 10]), 300, false],
    [senses(['truesight', 0]), 900, true],
    [senses(['darkvision', 60]), 200, false],
  ])('an invisible token at x %#', (extra, x, seen) => {
    expect(seesInvisibleAt(sourcesOf(extra), x, 525)).toBe(seen);
  });

  it('shows a label only when the token and the spot under it are both seen', () => {
    const { results } = look({ tokens: [player()], walls: [wall('line', [0, 560, 600, 560])] });
    expect(labelVisible(results, { x: mapPx(300), y: mapPx(400) }, 50)).toBe(true);
    // 24 px under the box lies behind the wall.
    expect(labelVisible(results, { x: mapPx(300), y: mapPx(525) }, 50)).toBe(false);
    expect(labelVisible([], { x: mapPx(300), y: mapPx(525) }, 50)).toBe(true);
  });
});

describe('tremorsense', () => {
  it('feels what is hidden behind walls or fog, not what flies, hides or is in plain sight', () => {
    const me = player(senses(['normal', 0], ['tremorsense', 30]));
    const behindWall = token(7, 10, { is_player: false });
    const bat = token(6, 11, { is_player: false, is_flying: true });
    const hidden = token(6, 9, { is_player: false, is_hidden: true });
    const plain = token(1, 12, { is_player: false });
    const far = token(8, 13, { is_player: false });
    const tokens = [me, behindWall, bat, hidden, plain, far];
    const setup = { tokens, walls: [wall('line', [250, 300, 250, 800])] };
    const { results, sources } = look(setup);
    const felt = feltTokens({ tokens, playerTokenId: me.id, sources, zones: [], results, grid });
    expect(felt.map((f) => f.token.id)).toEqual([behindWall.id]);
    expect(felt[0]).toMatchObject({ x: 375, y: 525, coreRadius: 25 });
  });

  it('in heavy fog, feels a shrouded token but not one within 8 ft', () => {
    const me = token(10, 10, senses(['normal', 0], ['tremorsense', 30]));
    const adjacent = token(11, 10, { is_player: false });
    const shrouded = token(13, 10, { is_player: false, size: 'large' });
    const fog = zone('heavy-fog', { x: 525, y: 525, radius: 250 });
    const tokens = [me, adjacent, shrouded];
    const { results, sources } = look({ tokens, zones: [fog] });
    const felt = feltTokens({ tokens, playerTokenId: me.id, sources, zones: [fog], results, grid });
    expect(felt.map((f) => f.token.id)).toEqual([shrouded.id]);
    expect(felt[0]!.coreRadius).toBe(50);
  });

  it('has a fixed ring phase per token', () => {
    expect(tremorPhase(1)).toBeCloseTo((2654435761 & 16777215) / 16777215, 12);
    expect(tremorPhase(7)).toBeCloseTo((((7 * 2654435761) % 2 ** 32) & 16777215) / 16777215, 12);
  });
});

describe('caches', () => {
  const base = (lights: LightRecord[], walls: WallRecord[] = [], doors: DoorRecord[] = []): VisionScene => ({
    width: SIZE,
    height: SIZE,
    gridSize: G,
    walls,
    doors,
    lights,
    magicalDarkness: [],
    tokens: [],
    ambientLight: 'dark',
  });
  const viewer = (t: TokenRecord): Viewer => ({ fogOfWar: true, role: 'player', playerTokenId: t.id });

  it('reuses a light polygon while the rounded position holds and empties on a wall or door change', () => {
    const engine = new VisionEngine();
    const me = player();
    const sources = visionSources([me], viewer(me), grid);
    const w = wall('line', [600, 100, 600, 900]);
    const d = door([100, 700, 300, 700]);
    engine.compute(base([light(500.2, 500.2)], [w], [d]), sources);
    expect(engine.lightCache.misses).toBe(1);
    engine.compute(base([light(500.4, 499.7)], [w], [d]), sources);
    expect(engine.lightCache.misses).toBe(1);
    engine.compute(base([light(501, 500)], [w], [d]), sources);
    expect(engine.lightCache.misses).toBe(2);
    const cases: [string, WallRecord[], DoorRecord[]][] = [
      ['a wall added', [w, wall('line', [0, 0, 10, 10])], [d]],
      ['the door opened', [w], [{ ...d, is_open: true }]],
      ['the wall moved in place', [{ ...w, points: [650, 100, 650, 900] }], [d]],
    ];
    for (const [name, walls, doors] of cases) {
      const before = engine.lightCache.misses;
      engine.compute(base([light(501, 500)], walls, doors), sources);
      expect(engine.lightCache.misses, name).toBe(before + 1);
      expect(engine.lightCache.size, name).toBe(1);
    }
  });

  it('keeps 256 light polygons and drops the oldest', () => {
    const engine = new VisionEngine();
    engine.lightCache.update([], [], SIZE, SIZE);
    for (let i = 0; i <= LIGHT_CACHE_SIZE; i++) engine.lightCache.polygon(10 + i, 10, 100);
    expect(engine.lightCache.size).toBe(LIGHT_CACHE_SIZE);
    const misses = engine.lightCache.misses;
    engine.lightCache.polygon(10 + LIGHT_CACHE_SIZE, 10, 100);
    expect(engine.lightCache.misses).toBe(misses);
    engine.lightCache.polygon(10, 10, 100);
    expect(engine.lightCache.misses).toBe(misses + 1);
  });

  it('recomputes only the polygon of the token that moved, with the same result as from scratch', () => {
    const engine = new VisionEngine();
    const tokens = Array.from({ length: 6 }, (_, i) => token(2 + 3 * i, 5 + i));
    const scene = { ...base([light(300, 300), light(700, 700)], [wall('line', [500, 0, 500, 600])]), ambientLight: 'dim' };
    const spectator: Viewer = { fogOfWar: true, role: 'spectator' };
    engine.compute(scene, visionSources(tokens, spectator, grid));
    expect(engine.polygonsComputed).toBe(6);
    const moved = tokens.map((t, i) => (i === 2 ? { ...t, grid_col: t.grid_col + 1 } : t));
    const results = engine.compute(scene, visionSources(moved, spectator, grid));
    expect(engine.polygonsComputed).toBe(7);
    expect(results).toEqual(new VisionEngine().compute(scene, visionSources(moved, spectator, grid)));
  });
});

describe('blocking segments', () => {
  const ends = (list: { ax: number; ay: number; bx: number; by: number }[]) => list.map((s) => [s.ax, s.ay, s.bx, s.by].map((n) => Math.round(n * 1000) / 1000));
  it.each([
    ['line', [1, 2, 3, 4], [[1, 2, 3, 4]]],
    ['rect', [10, 20, 0, 0], [[10, 20, 0, 20], [0, 20, 0, 0], [0, 0, 10, 0], [10, 0, 10, 20]]],
    ['polygon', [0, 0, 10, 0, 10, 10, 5], [[0, 0, 10, 0], [10, 0, 10, 10], [10, 10, 0, 0]]],
    ['ledge', [0, 0, 10, 0], []],
    ['line', [1, 2, 3], []],
  ])('a %s wall over %o', (type, points, expected) => {
    expect(ends(wallSegments([wall(type, points)]))).toEqual(expected);
  });

  it('turns a circle into 32 chords round it, for walls and darkness alike', () => {
    const chords = wallSegments([wall('circle', [100, 100, 10])]);
    expect(chords).toHaveLength(32);
    expect(ends([chords[0]!])).toEqual([[110, 100, 109.808, 101.951]]);
    expect(ends([chords[31]!])[0]!.slice(2)).toEqual([110, 100]);
    expect(ends(darknessSegments([zone('darkness', { x: 100, y: 100, radius: 10 })]))).toEqual(ends(chords));
  });

  it('takes closed doors and darkness outlines only', () => {
    expect(ends(doorSegments([door([0, 0, 5, 5]), door([1, 1, 2, 2], true)]))).toEqual([[0, 0, 5, 5]]);
    const zones = [
      zone('heavy-fog', { x: 1, y: 1, radius: 5 }),
      zone('water', { x: 1, y: 1, radius: 5 }),
      zone('whatever', { shape: 'polygon', poly_points: [0, 0, 4, 0, 4, 4] }),
    ];
    expect(ends(darknessSegments(zones))).toEqual([[0, 0, 4, 0], [4, 0, 4, 4], [4, 4, 0, 0]]);
  });
});

describe('water overlays of templates', () => {
  const tpl = (id: number, type: string, points: number[]) => normaliseSpellTemplate({ id, type, points })!;
  const templates = [tpl(1, 'circle', [100, 100, 30]), tpl(2, 'square', [0, 0, 20, 10]), tpl(3, 'cone', [0, 0, 100, 0]), tpl(4, 'line', [0, 0, 100, 0]), tpl(5, 'circle', [5, 5, 5])];
  const zones = templateWaterZones(templates, new Set(['1', '2', '3', '4']), 50);
  it('turns the chosen templates into water zones of their shape', () => {
    expect(zones.map((z) => [z.id, z.shape, z.poly_points.length / 2])).toEqual([
      ['tpl-water-1', 'circle', 0],
      ['tpl-water-2', 'polygon', 4],
      ['tpl-water-3', 'polygon', 16],
      ['tpl-water-4', 'polygon', 4],
    ]);
    expect(zones[0]).toMatchObject({ x: 100, y: 100, radius: 30, zone_type: 'water', feather_amount: 0 });
    expect(zones[1]!.poly_points).toEqual([0, 0, 20, 0, 20, 10, 0, 10]);
    // The cone's arc runs from −30° to +30° about its direction.
    const cone = zones[2]!.poly_points;
    expect([cone[2], cone[3], cone[30], cone[31]].map((n) => Math.round(n!))).toEqual([87, -50, 87, 50]);
    // A line one foot (10 px) wide.
    expect(zones[3]!.poly_points).toEqual([0, 5, 100, 5, 100, -5, 0, -5]);
  });
});
