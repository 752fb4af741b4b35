// Numbered schema changes, applied in order at start-up. Never edit a shipped
// migration: add the next one.
export interface Migration {
  version: number;
  description: string;
  sql: string;
}

export const MIGRATIONS: readonly Migration[] = [
  {
    version: 1,
    description: 'sessions, users, maps, spawn points, tokens, creatures, whispers, ambience',
    sql: `
      CREATE TABLE server_settings (
        key TEXT PRIMARY KEY,
        value TEXT NOT NULL
      );

      CREATE TABLE sessions (
        id INTEGER PRIMARY KEY,
        code TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        dm_password_hash TEXT NOT NULL,
        map_id INTEGER REFERENCES maps(id) ON DELETE SET NULL,
        spawn_map_id INTEGER REFERENCES maps(id) ON DELETE SET NULL,
        active_srd_edition TEXT NOT NULL DEFAULT 'both'
          CHECK (active_srd_edition IN ('both', '2014', '2024')),
        combat_active INTEGER NOT NULL DEFAULT 0,
        combat_turn INTEGER NOT NULL DEFAULT 0,
        token_name_font_size INTEGER NOT NULL DEFAULT 45,
        created_at TEXT NOT NULL
      );

      CREATE TABLE user_colors (
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        color TEXT NOT NULL,
        PRIMARY KEY (session_id, name)
      );

      CREATE TABLE maps (
        id INTEGER PRIMARY KEY,
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        image TEXT,
        width REAL NOT NULL DEFAULT 0,
        height REAL NOT NULL DEFAULT 0,
        grid_size REAL NOT NULL DEFAULT 50,
        grid_color TEXT NOT NULL DEFAULT 'rgba(0,0,0,0.35)',
        grid_thickness REAL NOT NULL DEFAULT 0.7,
        fow_enabled INTEGER NOT NULL DEFAULT 0,
        fow_blur REAL NOT NULL DEFAULT 16,
        fow_color TEXT NOT NULL DEFAULT '#000000',
        ambient_light TEXT NOT NULL DEFAULT 'bright',
        spawn_col REAL NOT NULL DEFAULT 0,
        spawn_row REAL NOT NULL DEFAULT 0,
        spawn_radius REAL NOT NULL DEFAULT 0,
        created_at TEXT NOT NULL
      );
      CREATE INDEX maps_by_session ON maps(session_id);

      CREATE TABLE spawn_points (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        label TEXT NOT NULL DEFAULT '',
        grid_col REAL NOT NULL DEFAULT 0,
        grid_row REAL NOT NULL DEFAULT 0,
        radius INTEGER NOT NULL DEFAULT 0,
        shape_points TEXT NOT NULL DEFAULT '[]'
      );
      CREATE INDEX spawn_points_by_map ON spawn_points(map_id);

      CREATE TABLE creatures (
        id INTEGER PRIMARY KEY,
        session_id INTEGER REFERENCES sessions(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        inventory TEXT NOT NULL DEFAULT '[]',
        currency_gp INTEGER NOT NULL DEFAULT 0,
        currency_sp INTEGER NOT NULL DEFAULT 0,
        currency_cp INTEGER NOT NULL DEFAULT 0,
        created_at TEXT NOT NULL
      );

      CREATE TABLE tokens (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        creature_id INTEGER REFERENCES creatures(id) ON DELETE SET NULL,
        name TEXT NOT NULL,
        owner_name TEXT,
        grid_col INTEGER NOT NULL DEFAULT 0,
        grid_row INTEGER NOT NULL DEFAULT 0,
        is_hidden INTEGER NOT NULL DEFAULT 0,
        in_combat INTEGER NOT NULL DEFAULT 0,
        initiative INTEGER,
        created_at TEXT NOT NULL
      );
      CREATE INDEX tokens_by_map ON tokens(map_id);

      CREATE TABLE pending_whispers (
        id INTEGER PRIMARY KEY,
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        target_name TEXT NOT NULL,
        message TEXT NOT NULL,
        ts INTEGER NOT NULL
      );
      CREATE INDEX pending_whispers_by_target ON pending_whispers(session_id, target_name);

      CREATE TABLE ambients (
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        map_id INTEGER NOT NULL,
        filename TEXT NOT NULL,
        volume REAL NOT NULL,
        PRIMARY KEY (session_id, map_id)
      );
    `,
  },
];
