// Fixture maps for the stage testbed: a small scene with one of everything,
// and the benchmark's crowded scene (seeded, so every run draws the same).
import {
  normaliseDmMarker,
  normaliseDoor,
  normaliseLight,
  normaliseNamedSpawnPoint,
  normaliseSpellTemplate,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseWall,
  normaliseZone,
  type DefaultSpawnPoint,
  type DmMarkerRecord,
  type DoorRecord,
  type LightRecord,
  type NamedSpawnPoint,
  type SpellTemplateRecord,
  type TerrainPiece,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
} from '../map/model/records';

export interface Scene {
  mapWidth: number;
  mapHeight: number;
  gridSize: number;
  tokens: TokenRecord[];
  walls: WallRecord[];
  doors: DoorRecord[];
  lights: LightRecord[];
  zones: ZoneRecord[];
  templates: SpellTemplateRecord[];
  terrain: TerrainPiece[];
  markers: DmMarkerRecord[];
  spawnPoint: DefaultSpawnPoint | null;
  spawnPoints: NamedSpawnPoint[];
  currentTurn: number | null;
}

const list = <T,>(items: unknown[], read: (raw: unknown) => T | undefined): T[] => items.map((i) => read(i)!);

export function basicScene(): Scene {
  return {
    mapWidth: 1500,
    mapHeight: 1000,
    gridSize: 50,
    tokens: list(
      [
        { id: 1, name: 'Aria', is_player: true, player_name: 'Sam', grid_col: 4, grid_row: 4, current_hp: 18, max_hp: 24, image_path: 'tokens/aria.png' },
        { id: 2, name: 'Goblin', grid_col: 8, grid_row: 5, current_hp: 7, max_hp: 10, conditions: ['poisoned', 'prone'] },
        { id: 3, name: 'Ogre', size: 'large', grid_col: 12, grid_row: 3, current_hp: 12, max_hp: 59, temp_hp: 8, creature_image: 'creatures/ogre.png' },
        { id: 4, name: 'Bandit', grid_col: 6, grid_row: 10, current_hp: 0, max_hp: 11, is_dead: true },
        { id: 5, name: 'Assassin', grid_col: 16, grid_row: 8, current_hp: 30, max_hp: 30, conditions: ['invisible'] },
        { id: 6, name: 'Shark', grid_col: 22, grid_row: 13, current_hp: 20, max_hp: 22, conditions: ['submerged'] },
        { id: 7, name: 'Bramblewick', nickname: 'Bram', is_player: true, player_name: 'Kim', grid_col: 5, grid_row: 6, current_hp: 9, max_hp: 20, conditions: ['invisible'], token_light_bright: 20, token_light_dim: 40 },
        { id: 8, name: 'Sprite', size: 'tiny', grid_col: 10, grid_row: 8, current_hp: 2, max_hp: 2 },
      ],
      normaliseToken,
    ),
    walls: list(
      [
        { id: 1, type: 'rect', points: [150, 150, 500, 400] },
        { id: 2, type: 'line', points: [600, 100, 600, 450] },
        { id: 3, type: 'polygon', points: [800, 600, 950, 560, 1000, 700, 860, 760] },
        { id: 4, type: 'circle', points: [350, 700, 40] },
        { id: 5, type: 'ledge', points: [1050, 150, 1350, 150] },
      ],
      normaliseWall,
    ),
    doors: list(
      [
        { id: 1, points: [500, 250, 500, 300], style: 'standard' },
        { id: 2, points: [600, 450, 650, 450], style: 'heavy', is_open: true },
        { id: 3, points: [250, 400, 300, 400], style: 'portcullis' },
      ],
      normaliseDoor,
    ),
    lights: list(
      [
        { id: 1, x: 300, y: 250, bright_radius: 60, color: '#fbbf24' },
        { id: 2, x: 1200, y: 300, bright_radius: 80, dim_radius: 200, spread_angle: 60, direction: 90, color: '#60a5fa' },
      ],
      normaliseLight,
    ),
    zones: list(
      [
        { id: 1, zone_type: 'darkness', x: 1300, y: 800, radius: 90 },
        { id: 2, zone_type: 'heavy-fog', shape: 'polygon', poly_points: [700, 820, 820, 800, 860, 930, 720, 960] },
        { id: 3, zone_type: 'water', x: 1125, y: 675, radius: 110, feather_amount: 10 },
      ],
      normaliseZone,
    ),
    templates: list(
      [
        { id: 1, type: 'circle', points: [950, 300, 100], color: '#ef4444', label: 'Fireball' },
        { id: 2, type: 'cone', points: [700, 600, 850, 500] },
        { id: 3, type: 'line', points: [200, 900, 600, 850], color: '#22d3ee' },
        { id: 4, type: 'square', points: [1350, 450, 1450, 550], color: '#84cc16' },
      ],
      normaliseSpellTemplate,
    ),
    terrain: list(
      [
        { id: 1, lib_image_path: 'terrain/rock.png', grid_col: 2, grid_row: 14, width: 2, height: 1.5, rotation: 20 },
        { id: 2, lib_image_path: 'terrain/rock.png', grid_col: 26, grid_row: 2, width: 1, height: 1, hide_until_revealed: true },
      ],
      normaliseTerrainPiece,
    ),
    markers: list(
      [
        { id: 1, marker_type: 'trap', grid_col: 9, grid_row: 12, note: 'Pit, DC 13' },
        { id: 2, marker_type: 'text_label', grid_col: 3, grid_row: 1, label: 'Guard room' },
      ],
      normaliseDmMarker,
    ),
    spawnPoint: { col: 1, row: 18, radius: 0 },
    spawnPoints: list(
      [
        { id: 1, label: 'Ambush', grid_col: 18, grid_row: 16, radius: 1 },
        { id: 2, label: 'Reinforcements', grid_col: 26, grid_row: 16, shape_points: [{ col: 25, row: 15 }, { col: 28, row: 15 }, { col: 27, row: 18 }] },
      ],
      normaliseNamedSpawnPoint,
    ),
    currentTurn: 2,
  };
}

/** A small deterministic generator (mulberry32). */
function seeded(seed: number) {
  let a = seed;
  return () => {
    a |= 0;
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** 300 tokens, 2000 wall segments, 40 lights and 20 templates. */
export function benchScene(): Scene {
  const rnd = seeded(1234);
  const W = 3000;
  const H = 2000;
  const g = 50;
  const conditions = ['poisoned', 'prone', 'frightened', 'stunned'];
  const tokens = Array.from({ length: 300 }, (_, i) =>
    normaliseToken({
      id: i + 1,
      name: `Creature ${i + 1}`,
      grid_col: Math.floor(rnd() * (W / g - 2)),
      grid_row: Math.floor(rnd() * (H / g - 2)),
      size: i % 25 === 0 ? 'large' : 'medium',
      current_hp: 5 + (i % 20),
      max_hp: 24,
      is_player: i < 6,
      conditions: i % 7 === 0 ? [conditions[i % 4]] : [],
    })!,
  );
  const walls = Array.from({ length: 2000 }, (_, i) => {
    const x = rnd() * W;
    const y = rnd() * H;
    const a = rnd() * Math.PI * 2;
    const l = 20 + rnd() * 80;
    return normaliseWall({ id: i + 1, type: 'line', points: [x, y, x + Math.cos(a) * l, y + Math.sin(a) * l] })!;
  });
  const lights = Array.from({ length: 40 }, (_, i) =>
    normaliseLight({ id: i + 1, x: rnd() * W, y: rnd() * H, bright_radius: 40 + rnd() * 80, spread_angle: i % 4 === 0 ? 90 : 360, direction: rnd() * 360 })!,
  );
  const types = ['circle', 'cone', 'line', 'square'] as const;
  const templates = Array.from({ length: 20 }, (_, i) => {
    const x = rnd() * W;
    const y = rnd() * H;
    const type = types[i % 4]!;
    const points = type === 'circle' ? [x, y, 40 + rnd() * 100] : [x, y, x + 60 + rnd() * 150, y + rnd() * 150];
    return normaliseSpellTemplate({ id: i + 1, type, points, label: i % 5 === 0 ? `Spell ${i + 1}` : '' })!;
  });
  return {
    mapWidth: W,
    mapHeight: H,
    gridSize: g,
    tokens,
    walls,
    doors: [],
    lights,
    zones: [],
    templates,
    terrain: [],
    markers: [],
    spawnPoint: null,
    spawnPoints: [],
    currentTurn: null,
  };
}
