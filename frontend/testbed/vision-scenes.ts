// Fixture maps for the vision testbed: small scenes for the browser tests and
// for looking at the fog, and the benchmark's 2000-segment dungeon (seeded,
// so every run is the same).
import { normaliseDoor, normaliseLight, normaliseToken, normaliseWall, normaliseZone } from '../map/model/records';
import { dungeon, random } from './dungeon';
import type { Scene } from './stage-scenes';

export interface VisionScene extends Pick<Scene, 'mapWidth' | 'mapHeight' | 'gridSize' | 'tokens' | 'walls' | 'doors' | 'lights' | 'zones'> {
  /** The token the player views through, and the one the scripted drag moves. */
  playerTokenId: number;
  /** Points the tests look at, by name, in map pixels. */
  spots: Record<string, { x: number; y: number }>;
}

const list = <T,>(items: unknown[], read: (raw: unknown) => T | undefined): T[] => items.map((i) => read(i)!);

/** Cell (col, row)'s centre for a medium token, g = 50. */
const centre = (col: number, row: number) => ({ x: col * 50 + 25, y: row * 50 + 25 });

/**
 * A player west of a wall, a goblin straight east of them behind it, and
 * open floor past the wall's north end. 800 × 600, so at zoom 1 the map
 * fills the page's top-left corner pixel for pixel.
 */
export function wallScene(): VisionScene {
  return {
    mapWidth: 800,
    mapHeight: 600,
    gridSize: 50,
    tokens: list(
      [
        { id: 1, name: 'Aria', is_player: true, player_name: 'Sam', grid_col: 3, grid_row: 6, current_hp: 18, max_hp: 24 },
        { id: 2, name: 'Goblin', grid_col: 11, grid_row: 6, current_hp: 7, max_hp: 10 },
      ],
      normaliseToken,
    ),
    walls: list([{ id: 1, type: 'line', points: [400, 250, 400, 600] }], normaliseWall),
    doors: [],
    lights: [],
    zones: [],
    playerTokenId: 1,
    spots: { goblin: centre(11, 6), open: centre(11, 1), player: centre(3, 6) },
  };
}

/**
 * Rooms for looking at the fog: a lit hall with a torch-bearer, a dark side
 * room behind a door, a heavy-fog bank, a pool of water, magical darkness
 * and a ledge. The player's senses come from the query (darkvision, torch).
 */
export function lookScene(options: { darkvision: boolean; torch: boolean; blindsight: boolean; tremorsense: boolean }): VisionScene {
  const senses = [{ type: 'normal', range: 0 }];
  if (options.darkvision) senses.push({ type: 'darkvision', range: 60 });
  if (options.blindsight) senses.push({ type: 'blindsight', range: 15 });
  if (options.tremorsense) senses.push({ type: 'tremorsense', range: 40 });
  return {
    mapWidth: 1200,
    mapHeight: 800,
    gridSize: 50,
    tokens: list(
      [
        {
          id: 1, name: 'Aria', is_player: true, player_name: 'Sam', grid_col: 5, grid_row: 7, current_hp: 18, max_hp: 24, senses,
          ...(options.torch && { token_light_bright: 20, token_light_dim: 40 }),
        },
        { id: 2, name: 'Bram', is_player: true, player_name: 'Kim', grid_col: 15, grid_row: 4, current_hp: 12, max_hp: 20, senses: [{ type: 'normal', range: 0 }, { type: 'tremorsense', range: 30 }] },
        { id: 3, name: 'Goblin', grid_col: 9, grid_row: 2, current_hp: 7, max_hp: 10 },
        { id: 4, name: 'Ogre', size: 'large', grid_col: 19, grid_row: 11, current_hp: 50, max_hp: 59 },
        { id: 5, name: 'Wolf', grid_col: 18, grid_row: 5, current_hp: 11, max_hp: 11 },
      ],
      normaliseToken,
    ),
    walls: list(
      [
        { id: 1, type: 'line', points: [600, 0, 600, 300] },
        { id: 2, type: 'line', points: [600, 400, 600, 800] },
        { id: 3, type: 'rect', points: [350, 150, 450, 200] },
        { id: 4, type: 'line', points: [0, 250, 250, 250] },
        { id: 5, type: 'ledge', points: [100, 600, 500, 600] },
        { id: 6, type: 'circle', points: [850, 600, 40] },
      ],
      normaliseWall,
    ),
    doors: list([{ id: 1, points: [600, 300, 600, 400], is_open: true, open_dir: 1, style: 'standard' }], normaliseDoor),
    lights: list(
      [
        { id: 1, x: 300, y: 400, bright_radius: 150, dim_radius: 300, color: '#fbbf24' },
        { id: 2, x: 950, y: 200, bright_radius: 60, dim_radius: 140, color: '#60a5fa', flicker: false },
        { id: 3, x: 1000, y: 650, bright_radius: 100, dim_radius: 200, color: '#f97316', direction: 200, spread_angle: 90 },
      ],
      normaliseLight,
    ),
    zones: list(
      [
        { id: 1, zone_type: 'heavy-fog', shape: 'circle', x: 1050, y: 420, radius: 110 },
        { id: 2, zone_type: 'water', shape: 'polygon', poly_points: [80, 650, 280, 630, 320, 760, 60, 780] },
        { id: 3, zone_type: 'darkness', shape: 'circle', x: 180, y: 120, radius: 80 },
      ],
      normaliseZone,
    ),
    playerTokenId: 1,
    spots: { torch: centre(5, 7) },
  };
}


/**
 * The benchmark's dungeon: 170 px rooms with door gaps, pillars and doors,
 * 2000 blocking segments on a 4000 × 4000 map; 6 player tokens with mixed
 * senses and a torch, 20 lights, ambient dark.
 */
export function benchScene(): VisionScene {
  const MAP = 4000;
  const { walls, doors } = dungeon(42, MAP);
  const lr = random(7);
  // Lights gathered round the party, so the view is full of them.
  const lights = Array.from({ length: 20 }, (_, i) => ({
    id: 1000 + i,
    x: 1200 + lr() * 1600,
    y: 1200 + lr() * 1600,
    bright_radius: 100 + lr() * 100,
    dim_radius: 250 + lr() * 150,
    color: ['#fbbf24', '#f97316', '#60a5fa'][i % 3],
    flicker: i % 4 !== 0,
  }));
  const token = (tid: number, col: number, row: number, extra: object = {}) => ({ id: tid, name: `Hero ${tid}`, is_player: true, grid_col: col, grid_row: row, current_hp: 10, max_hp: 10, ...extra });
  return {
    mapWidth: MAP,
    mapHeight: MAP,
    gridSize: 50,
    tokens: list(
      [
        token(1, 38.3, 38.2, { senses: [{ type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }] }),
        token(2, 40.2, 39.4, { token_light_bright: 20, token_light_dim: 40 }),
        token(3, 43.1, 37.3, { senses: [{ type: 'darkvision', range: 60 }] }),
        token(4, 36.4, 42.2),
        token(5, 44.3, 44.1, { senses: [{ type: 'normal', range: 0 }, { type: 'blindsight', range: 10 }] }),
        token(6, 41.2, 43.3),
        { id: 7, name: 'Goblin', grid_col: 39, grid_row: 41, current_hp: 7, max_hp: 7 },
      ],
      normaliseToken,
    ),
    walls: list(walls, normaliseWall),
    doors: list(doors, normaliseDoor),
    lights: list(lights, normaliseLight),
    zones: list(
      [
        { id: 1, zone_type: 'water', shape: 'circle', x: 2000, y: 2200, radius: 150 },
        { id: 2, zone_type: 'heavy-fog', shape: 'circle', x: 2300, y: 1800, radius: 120 },
      ],
      normaliseZone,
    ),
    playerTokenId: 1,
    spots: { party: { x: 2000, y: 2000 } },
  };
}
