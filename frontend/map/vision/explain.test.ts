import { describe, expect, it } from 'vitest';
import {
  normaliseDoor,
  normaliseLight,
  normaliseToken,
  normaliseWall,
  normaliseZone,
  type DoorRecord,
  type LightRecord,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
} from '../model/records';
import { makeGrid, tokenCentre } from '../geometry/grid';
import { mapPx } from '../geometry/units';
import { pointInZone } from '../geometry/zones';
import { explainDarkness, type DarknessScene, type DarknessViewer } from './explain';
import { lineOfSightBlocked } from './ray';
import { revealAt } from './reveal';
import { doorSegments, isDarknessZone, isFogZone, wallSegments } from './segments';
import { visionSources } from './sources';
import { VisionEngine } from './vision';
import { random } from '../../testbed/dungeon';

const G = 50;
const SIZE = 1000;

let nextId = 1;
const token = (col: number, row: number, extra: Record<string, unknown> = {}) =>
  normaliseToken({ id: nextId++, grid_col: col, grid_row: row, is_player: true, ...extra })!;
const wall = (points: number[]) => normaliseWall({ id: nextId++, type: 'line', points })!;
const door = (points: number[], open = false) => normaliseDoor({ id: nextId++, points, is_open: open })!;
const light = (x: number, y: number, extra: Record<string, unknown> = {}) => normaliseLight({ id: nextId++, x, y, ...extra })!;
const zone = (zone_type: string, extra: Record<string, unknown>) => normaliseZone({ id: nextId++, zone_type, ...extra })!;
const senses = (...list: [string, number][]) => ({ senses: list.map(([type, range]) => ({ type, range })) });

interface Setup {
  ambient?: string;
  fog?: boolean;
  walls?: WallRecord[];
  doors?: DoorRecord[];
  lights?: LightRecord[];
  zones?: ZoneRecord[];
  /** The player's own token comes first. */
  tokens: TokenRecord[];
  viewer?: DarknessViewer;
}

function sceneOf(s: Setup, width = SIZE, height = SIZE): DarknessScene {
  return {
    fogOfWar: s.fog ?? true,
    ambientLight: s.ambient ?? 'bright',
    gridSize: G,
    width,
    height,
    tokens: s.tokens,
    walls: s.walls ?? [],
    doors: s.doors ?? [],
    lights: s.lights ?? [],
    zones: s.zones ?? [],
  };
}

const viewerOf = (s: Setup): DarknessViewer => s.viewer ?? { role: 'player', playerTokenId: s.tokens[0]?.id ?? null };
const why = (s: Setup, x: number, y: number) => explainDarkness(sceneOf(s), viewerOf(s), { x: mapPx(x), y: mapPx(y) });

// The player stands at column 2, row 10: centre (125, 525).
const player = (extra: Record<string, unknown> = {}) => token(2, 10, extra);
const doorway = () => [wall([400, 300, 400, 480]), wall([400, 570, 400, 800])];

const WALL = 'A wall blocks your line of sight.';
const DOOR = 'A closed door blocks your line of sight.';
const INSIDE_DARKNESS = 'Magical darkness: no light or darkvision reaches inside.';
const DARKNESS_BETWEEN = 'Magical darkness blocks your line of sight.';
const STANDING_IN_DARKNESS = 'You stand in magical darkness and can see nothing.';
const FOG = 'Heavy fog hides it.';
const IN_FOG = 'Heavy fog: you can see only the ground right around you.';
const NO_LIGHT = 'It is dark there and no light reaches it.';
const OWN_LIGHT = "It is dark there and out of your light's reach.";

// scene, then points [x, y, the reason, null when the spot is not dark]
const SCENES: [string, () => Setup, [number, number, string | null][]][] = [
  ['a wall between', () => ({ tokens: [player()], walls: [wall([400, 300, 400, 800])] }), [
    [625, 525, WALL],
    [625, 100, null],
    [300, 525, null],
  ]],
  ['a closed door in a doorway', () => ({ tokens: [player()], walls: doorway(), doors: [door([400, 480, 400, 570])] }), [
    [625, 525, DOOR],
    [625, 350, WALL],
  ]],
  ['the same door open', () => ({ tokens: [player()], walls: doorway(), doors: [door([400, 480, 400, 570], true)] }), [
    [625, 525, null],
    [625, 350, WALL],
  ]],
  ['dark, no light at all', () => ({ ambient: 'dark', tokens: [player()] }), [
    [300, 525, NO_LIGHT],
    [125, 525, NO_LIGHT],
  ]],
  ['dark, a torch: its dim edge still shows; walls come before light', () => ({
    ambient: 'dark',
    tokens: [player({ token_light_bright: 20, token_light_dim: 40 })],
    walls: [wall([300, 550, 300, 900])],
  }), [
    [225, 525, null],
    [425, 525, null],
    [575, 525, OWN_LIGHT],
    [425, 650, WALL],
  ]],
  ['dark, a lantern on the wall', () => ({ ambient: 'dark', tokens: [player()], lights: [light(700, 525, { bright_radius: 50, dim_radius: 100 })] }), [
    [780, 525, null],
    [900, 525, NO_LIGHT],
  ]],
  ['dark, darkvision 30 ft', () => ({ ambient: 'dark', tokens: [player(senses(['darkvision', 30]))] }), [
    [300, 525, null],
    [600, 525, 'Beyond your darkvision (30 ft).'],
  ]],
  ['dark, normal vision and darkvision 30 ft: the darkvision speaks', () => ({
    ambient: 'dark',
    tokens: [player(senses(['normal', 0], ['darkvision', 30]))],
  }), [[600, 525, 'Beyond your darkvision (30 ft).']]],
  ['dim ambient: half light everywhere in sight', () => ({ ambient: 'dim', tokens: [player()], walls: [wall([400, 300, 400, 800])] }), [
    [300, 900, null],
    [625, 525, WALL],
  ]],
  ['bright, blindsight 10 ft only', () => ({ tokens: [player(senses(['blindsight', 10]))] }), [
    [150, 525, null],
    [300, 525, 'Beyond your blindsight (10 ft).'],
  ]],
  ['a circle of magical darkness ahead', () => ({ tokens: [player()], zones: [zone('darkness', { x: 625, y: 525, radius: 100 })] }), [
    [625, 525, INSIDE_DARKNESS],
    [900, 525, DARKNESS_BETWEEN],
    [625, 200, null],
  ]],
  ['standing inside magical darkness', () => ({ tokens: [player()], zones: [zone('darkness', { x: 125, y: 525, radius: 100 })] }), [
    [150, 525, STANDING_IN_DARKNESS],
    [625, 525, STANDING_IN_DARKNESS],
  ]],
  ['truesight 30 ft: sees into darkness it reaches, not into darkness beyond', () => ({
    tokens: [player(senses(['normal', 0], ['truesight', 30]))],
    zones: [zone('darkness', { x: 425, y: 525, radius: 100 }), zone('darkness', { x: 325, y: 900, radius: 100 })],
  }), [
    [420, 525, null],
    [500, 525, 'Beyond your truesight (30 ft).'],
    [325, 850, INSIDE_DARKNESS],
    [325, 700, null],
  ]],
  ['heavy fog seen from outside', () => ({ tokens: [player()], zones: [zone('heavy-fog', { x: 625, y: 525, radius: 100 })] }), [
    [625, 525, FOG],
    [900, 525, null],
  ]],
  ['standing in heavy fog', () => ({ tokens: [player()], zones: [zone('heavy-fog', { x: 125, y: 525, radius: 200 })] }), [
    [160, 525, null],
    [260, 525, IN_FOG],
    [500, 525, null],
  ]],
  ['heavy fog behind a wall: the wall decides', () => ({
    tokens: [player()],
    walls: [wall([400, 300, 400, 800])],
    zones: [zone('heavy-fog', { x: 625, y: 525, radius: 100 })],
  }), [[625, 525, WALL]]],
  ['off the map', () => ({ tokens: [player()] }), [
    [-20, 525, 'That is beyond the edge of the map.'],
    [500, 1040, 'That is beyond the edge of the map.'],
  ]],
  ['no token of the player on this map', () => ({ tokens: [token(5, 5)], viewer: { role: 'player', playerTokenId: 999 } }), [
    [300, 300, 'You have no token on this map.'],
  ]],
  ['a shared screen without player tokens', () => ({ tokens: [token(5, 5, { is_player: false })], viewer: { role: 'spectator' } }), [
    [300, 300, 'No player token is on this map.'],
  ]],
  ['tremorsense only', () => ({ tokens: [player(senses(['tremorsense', 30]))] }), [
    [150, 525, 'You feel the ground through tremorsense but cannot see.'],
  ]],
  ['fog of war off: nothing is dark', () => ({ fog: false, ambient: 'dark', tokens: [player()], walls: [wall([400, 300, 400, 800])] }), [
    [625, 525, null],
  ]],
  ['the DM sees everything', () => ({ tokens: [player()], walls: [wall([400, 300, 400, 800])], viewer: { role: 'dm' } }), [
    [625, 525, null],
  ]],
];

describe('why a spot is dark', () => {
  it.each(SCENES)('%s', (_name, setup, samples) => {
    const s = setup();
    for (const [x, y, reason] of samples) expect(why(s, x, y), `at ${x}, ${y}`).toBe(reason);
  });

  it('gives the same answer with a reused engine as with a fresh one', () => {
    const engine = new VisionEngine();
    const s: Setup = { tokens: [player()], walls: doorway(), doors: [door([400, 480, 400, 570])] };
    const at = (x: number, y: number) => explainDarkness(sceneOf(s), viewerOf(s), { x: mapPx(x), y: mapPx(y) }, engine);
    expect([at(625, 525), at(625, 350), at(300, 525)]).toEqual([DOOR, WALL, null]);
    const opened = { ...s, doors: [door([400, 480, 400, 570], true)] };
    expect(explainDarkness(sceneOf(opened), viewerOf(opened), { x: mapPx(625), y: mapPx(525) }, engine)).toBeNull();
  });
});

// Seeded: the seed is in every failure message, so a failure reproduces.
describe('the reason agrees with the fog on random scenes', () => {
  const W = 1000;
  const H = 800;
  const grid = makeGrid({ width: mapPx(W), height: mapPx(H) }, G);
  const SENSES: [string, number][][] = [
    [['normal', 0]],
    [['normal', 0]],
    [['darkvision', 60]],
    [['normal', 0], ['darkvision', 30]],
    [['blindsight', 15]],
    [['normal', 0], ['truesight', 40]],
    [['darkvision', 0]],
  ];

  function randomScene(seed: number): Setup {
    const r = random(seed);
    const int = (n: number) => Math.floor(r() * n);
    // Walls run along a 50 px lattice and meet only at their ends, as drawn
    // rooms do: where walls cross mid-way the polygon takes a chord between
    // the crossings and no sight line can say what hid the spot.
    const edge = () => {
      const [x, y] = [int(W / 50) * 50, int(H / 50) * 50];
      return r() < 0.5 ? [x, y, x + 50, y] : [x, y, x, y + 50];
    };
    const walls = Array.from({ length: 20 + int(40) }, () => wall(edge()));
    const doors = Array.from({ length: int(6) }, () => door(edge(), r() < 0.3));
    const lights = Array.from({ length: int(4) }, () => light(r() * W, r() * H, { bright_radius: 40 + r() * 120, dim_radius: 80 + r() * 200 }));
    const zones = Array.from({ length: int(3) }, () =>
      zone(r() < 0.5 ? 'darkness' : 'heavy-fog', { x: r() * W, y: r() * H, radius: 40 + r() * 120 }),
    );
    const carried = r() < 0.35 ? { token_light_bright: 20, token_light_dim: 40 } : {};
    const me = token(int(20), int(16), { ...senses(...SENSES[int(SENSES.length)]!), ...carried });
    // Now and then the viewer stands in a cloud of its own.
    if (r() < 0.2) zones.push(zone('heavy-fog', { ...tokenCentre(grid, me), radius: 100 + r() * 100 }));
    return { ambient: ['bright', 'dim', 'dark', 'dark'][int(4)]!, walls, doors, lights, zones, tokens: [me, token(int(20), int(16), { is_player: false })] };
  }

  it('null exactly where the engine shows the spot, and each reason true of the spot, seeds 1–60', () => {
    const seen = new Set<string>();
    for (let seed = 1; seed <= 60; seed++) {
      const s = randomScene(seed * 7919);
      const scene = sceneOf(s, W, H);
      const viewer = viewerOf(s);
      const engine = new VisionEngine();
      const sources = visionSources(s.tokens, { fogOfWar: true, ...viewer }, grid);
      const results = engine.compute(
        { width: W, height: H, gridSize: G, walls: scene.walls, doors: scene.doors, lights: scene.lights, magicalDarkness: scene.zones, tokens: scene.tokens, ambientLight: scene.ambientLight },
        sources,
      );
      const ctx = { width: W, height: H, gridSize: G, zones: scene.zones, sources };
      const eyes = tokenCentre(grid, s.tokens[0]!);
      const walls = wallSegments(scene.walls);
      const blocking = [...walls, ...doorSegments(scene.doors)];
      const r = random(seed);
      for (let k = 0; k < 150; k++) {
        const p = { x: mapPx(r() * W), y: mapPx(r() * H) };
        const reason = explainDarkness(scene, viewer, p, engine);
        const where = `seed ${seed} at ${p.x.toFixed(1)}, ${p.y.toFixed(1)}: ${reason}`;
        expect(reason === null, where).toBe(revealAt(results, p.x, p.y, ctx) > 0);
        if (reason === null) continue;
        seen.add(reason.replace(/\(\d+ ft\)/, '(N ft)'));
        expect(reason, where).not.toBe('You cannot see there.');
        const blockedByWalls = lineOfSightBlocked(eyes.x, eyes.y, p.x, p.y, walls);
        if (reason === WALL) expect(blockedByWalls, where).toBe(true);
        if (reason === DOOR) expect([blockedByWalls, lineOfSightBlocked(eyes.x, eyes.y, p.x, p.y, blocking)], where).toEqual([false, true]);
        if (reason === INSIDE_DARKNESS) expect(scene.zones.some((z) => isDarknessZone(z) && pointInZone(z, p)), where).toBe(true);
        if (reason === FOG || reason === IN_FOG) expect(scene.zones.some((z) => isFogZone(z) && pointInZone(z, p)), where).toBe(true);
        const range = /^Beyond your \w+ \((\d+) ft\)\.$/.exec(reason);
        if (range) expect(Math.hypot(p.x - eyes.x, p.y - eyes.y), where).toBeGreaterThan((Number(range[1]) * G) / 5);
        // Walls come first: a spot behind a wall is never blamed on darkness, fog or light.
        if (blockedByWalls && reason !== WALL) {
          expect([STANDING_IN_DARKNESS], where).toContain(reason);
        }
      }
    }
    // The family reaches every kind of reason, so the checks above are exercised.
    for (const reason of [WALL, DOOR, INSIDE_DARKNESS, DARKNESS_BETWEEN, FOG, IN_FOG, NO_LIGHT, OWN_LIGHT, STANDING_IN_DARKNESS, 'Beyond your darkvision (N ft).', 'Beyond your blindsight (N ft).']) expect(seen, reason).toContain(reason);
  });

  it('null exactly where the engine shows the spot on free-drawn crossing walls too, seeds 1–30', () => {
    for (let seed = 1; seed <= 30; seed++) {
      const base = randomScene(seed * 104729);
      const r = random(seed * 31);
      const walls = Array.from({ length: 12 }, () => {
        const [x, y] = [r() * W, r() * H];
        return wall([x, y, x + (r() - 0.5) * 600, y + (r() - 0.5) * 600]);
      });
      const s = { ...base, walls };
      const scene = sceneOf(s, W, H);
      const viewer = viewerOf(s);
      const engine = new VisionEngine();
      const sources = visionSources(s.tokens, { fogOfWar: true, ...viewer }, grid);
      const results = engine.compute(
        { width: W, height: H, gridSize: G, walls: scene.walls, doors: scene.doors, lights: scene.lights, magicalDarkness: scene.zones, tokens: scene.tokens, ambientLight: scene.ambientLight },
        sources,
      );
      const ctx = { width: W, height: H, gridSize: G, zones: scene.zones, sources };
      for (let k = 0; k < 150; k++) {
        const p = { x: mapPx(r() * W), y: mapPx(r() * H) };
        const reason = explainDarkness(scene, viewer, p, engine);
        const where = `seed ${seed} at ${p.x.toFixed(1)}, ${p.y.toFixed(1)}: ${reason}`;
        expect(reason === null, where).toBe(revealAt(results, p.x, p.y, ctx) > 0);
        expect(reason, where).not.toBe('You cannot see there.');
      }
    }
  });
});
