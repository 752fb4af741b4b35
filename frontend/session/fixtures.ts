// A small joined session for the session tests: map 1 with a player's token,
// a hidden ogre, a goblin on map 2, a door, a zone, terrain and spawn points.

export const JOINED = {
  state: {
    session: { id: 7, name: 'Keep', map_id: 1, map_image: 'maps/keep.png', map_width: 1000, map_height: 800, grid_size: 50, fow_enabled: true, combat_active: true, combat_turn: 0 },
    tokens: [
      { id: 1, name: 'Aria', map_id: 1, grid_col: 2, grid_row: 3, is_player: true, in_combat: true, initiative: 12, temp_hp: 0 },
      { id: 2, name: 'Ogre', map_id: 1, grid_col: 5, grid_row: 5, is_hidden: true, in_combat: true, initiative: 20 },
      { id: 3, name: 'Goblin', map_id: 1, grid_col: 8, grid_row: 1, in_combat: true, initiative: 15 },
      { id: 4, name: 'Bat', map_id: 2, grid_col: 0, grid_row: 0 },
    ],
    walls: [{ id: 1, type: 'line', points: [0, 0, 100, 0] }],
    doors: [{ id: 5, points: [0, 0, 50, 0], is_open: false }],
    magicalDarkness: [{ id: 6, zone_type: 'water', shape: 'circle', x: 5, y: 5, radius: 10, feather_amount: 4 }],
    terrain: [{ id: 8, lib_image_path: 'terrain/rock.png', grid_col: 1, grid_row: 1, width: 2, height: 2 }],
    dmMarkers: [{ id: 9, marker_type: 'trap', label: 'Trap', grid_col: 4, grid_row: 4 }],
    spawnPoints: [
      { id: 10, map_id: 1, label: 'Gate', grid_col: 3, grid_row: 3, shape_points: [{ col: 2, row: 2 }, { col: 4, row: 2 }, { col: 3, row: 4 }] },
      { id: 11, map_id: 2, label: 'Cellar', grid_col: 1, grid_row: 1 },
    ],
    spawnPoint: { col: 1, row: 2, radius: 1 },
    playerMapOverrides: {},
  },
  userColors: { Aria: '#ff8800' },
  users: [{ name: 'Aria', role: 'player' }],
};
