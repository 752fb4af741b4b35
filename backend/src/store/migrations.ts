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
  {
    version: 2,
    description: 'map images and every map element: tokens in full, walls, doors, lights, zones, templates, terrain, markers, overrides',
    sql: `
      ALTER TABLE maps ADD COLUMN image_path TEXT;
      ALTER TABLE maps ADD COLUMN floor_label TEXT NOT NULL DEFAULT '';
      UPDATE maps SET image_path = image;

      -- Tokens belong to a session and may stand on no map yet.
      CREATE TABLE tokens_v2 (
        id INTEGER PRIMARY KEY,
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        map_id INTEGER REFERENCES maps(id) ON DELETE CASCADE,
        creature_id INTEGER REFERENCES creatures(id) ON DELETE SET NULL,
        name TEXT NOT NULL,
        nickname TEXT,
        owner_name TEXT,
        is_player INTEGER NOT NULL DEFAULT 0,
        image_path TEXT,
        size TEXT NOT NULL DEFAULT 'medium',
        grid_col REAL NOT NULL DEFAULT 0,
        grid_row REAL NOT NULL DEFAULT 0,
        current_hp INTEGER NOT NULL DEFAULT 0,
        max_hp INTEGER NOT NULL DEFAULT 0,
        temp_hp INTEGER NOT NULL DEFAULT 0,
        is_dead INTEGER NOT NULL DEFAULT 0,
        conditions TEXT NOT NULL DEFAULT '[]',
        is_hidden INTEGER NOT NULL DEFAULT 0,
        is_flying INTEGER NOT NULL DEFAULT 0,
        in_combat INTEGER NOT NULL DEFAULT 0,
        initiative REAL,
        senses TEXT NOT NULL DEFAULT '[]',
        vision_type TEXT NOT NULL DEFAULT 'normal',
        vision_range REAL NOT NULL DEFAULT 0,
        token_light_bright REAL NOT NULL DEFAULT 0,
        token_light_dim REAL NOT NULL DEFAULT 0,
        token_light_color TEXT NOT NULL DEFAULT '#fbbf24',
        token_light_flicker INTEGER NOT NULL DEFAULT 1,
        created_at TEXT NOT NULL
      );
      INSERT INTO tokens_v2 (id, session_id, map_id, creature_id, name, owner_name, grid_col, grid_row,
                             is_hidden, in_combat, initiative, created_at)
        SELECT t.id, m.session_id, t.map_id, t.creature_id, t.name, t.owner_name, t.grid_col, t.grid_row,
               t.is_hidden, t.in_combat, t.initiative, t.created_at
          FROM tokens t JOIN maps m ON m.id = t.map_id;
      DROP TABLE tokens;
      ALTER TABLE tokens_v2 RENAME TO tokens;
      CREATE INDEX tokens_by_map ON tokens(map_id);
      CREATE INDEX tokens_by_session ON tokens(session_id);
      CREATE INDEX tokens_by_owner ON tokens(session_id, owner_name);

      CREATE TABLE walls (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        type TEXT NOT NULL CHECK (type IN ('line', 'rect', 'polygon', 'circle', 'ledge')),
        points TEXT NOT NULL
      );
      CREATE INDEX walls_by_map ON walls(map_id);

      CREATE TABLE doors (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        points TEXT NOT NULL,
        is_open INTEGER NOT NULL DEFAULT 0,
        open_dir INTEGER NOT NULL DEFAULT 1,
        style TEXT NOT NULL DEFAULT 'standard'
      );
      CREATE INDEX doors_by_map ON doors(map_id);

      CREATE TABLE lights (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        x REAL NOT NULL,
        y REAL NOT NULL,
        bright_radius REAL NOT NULL DEFAULT 60,
        dim_radius REAL NOT NULL DEFAULT 120,
        color TEXT NOT NULL DEFAULT '#fbbf24',
        direction REAL NOT NULL DEFAULT 0,
        spread_angle REAL NOT NULL DEFAULT 360,
        flicker INTEGER NOT NULL DEFAULT 1,
        label TEXT NOT NULL DEFAULT ''
      );
      CREATE INDEX lights_by_map ON lights(map_id);

      CREATE TABLE zones (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        zone_type TEXT NOT NULL DEFAULT 'darkness',
        shape TEXT NOT NULL DEFAULT 'circle',
        x REAL NOT NULL DEFAULT 0,
        y REAL NOT NULL DEFAULT 0,
        radius REAL NOT NULL DEFAULT 0,
        poly_points TEXT NOT NULL DEFAULT '[]',
        feather_amount INTEGER NOT NULL DEFAULT 0
      );
      CREATE INDEX zones_by_map ON zones(map_id);

      CREATE TABLE spell_templates (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        type TEXT NOT NULL CHECK (type IN ('cone', 'circle', 'line', 'square')),
        points TEXT NOT NULL,
        color TEXT NOT NULL DEFAULT '#a855f7',
        label TEXT NOT NULL DEFAULT ''
      );
      CREATE INDEX spell_templates_by_map ON spell_templates(map_id);

      CREATE TABLE terrain_library (
        id INTEGER PRIMARY KEY,
        session_id INTEGER REFERENCES sessions(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        lib_image_path TEXT NOT NULL,
        default_w REAL NOT NULL DEFAULT 1,
        default_h REAL NOT NULL DEFAULT 1,
        hide_until_revealed INTEGER NOT NULL DEFAULT 0
      );

      CREATE TABLE terrain_pieces (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        library_id INTEGER REFERENCES terrain_library(id) ON DELETE SET NULL,
        lib_image_path TEXT NOT NULL,
        grid_col REAL NOT NULL,
        grid_row REAL NOT NULL,
        width REAL NOT NULL DEFAULT 1,
        height REAL NOT NULL DEFAULT 1,
        rotation REAL NOT NULL DEFAULT 0,
        hide_until_revealed INTEGER NOT NULL DEFAULT 0,
        is_revealed INTEGER NOT NULL DEFAULT 0
      );
      CREATE INDEX terrain_pieces_by_map ON terrain_pieces(map_id);

      CREATE TABLE dm_markers (
        id INTEGER PRIMARY KEY,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        marker_type TEXT NOT NULL,
        label TEXT NOT NULL DEFAULT '',
        note TEXT NOT NULL DEFAULT '',
        grid_col REAL NOT NULL,
        grid_row REAL NOT NULL
      );
      CREATE INDEX dm_markers_by_map ON dm_markers(map_id);

      CREATE TABLE player_map_overrides (
        session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
        player_name TEXT NOT NULL,
        map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
        PRIMARY KEY (session_id, player_name)
      );
    `,
  },
  {
    version: 3,
    description: 'the whole creature record, tokens showing its portrait, and the known languages seeded with both editions\' SRD languages',
    sql: `
      -- NULL in the new columns means the record does not carry the field.
      ALTER TABLE creatures ADD COLUMN player_owner TEXT;
      ALTER TABLE creatures ADD COLUMN is_player_character INTEGER;
      ALTER TABLE creatures ADD COLUMN image_path TEXT;
      ALTER TABLE creatures ADD COLUMN concentrating_on TEXT;
      -- Every other field of the record, as one JSON object.
      ALTER TABLE creatures ADD COLUMN data TEXT NOT NULL DEFAULT '{}';
      ALTER TABLE creatures ADD COLUMN updated_at TEXT;
      CREATE INDEX creatures_by_owner ON creatures(player_owner);
      -- A token shows its creature's portrait when it has none of its own.
      ALTER TABLE tokens ADD COLUMN creature_image TEXT;

      CREATE TABLE languages (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        slug TEXT NOT NULL UNIQUE,
        category TEXT NOT NULL DEFAULT 'custom',
        script TEXT
      );
      INSERT INTO languages (name, slug, category, script) VALUES
        ('Common', 'common', 'standard', 'Common'),
        ('Common Sign Language', 'common-sign-language', 'standard', NULL),
        ('Dwarvish', 'dwarvish', 'standard', 'Dwarvish'),
        ('Elvish', 'elvish', 'standard', 'Elvish'),
        ('Giant', 'giant', 'standard', 'Dwarvish'),
        ('Gnomish', 'gnomish', 'standard', 'Dwarvish'),
        ('Goblin', 'goblin', 'standard', 'Dwarvish'),
        ('Halfling', 'halfling', 'standard', 'Common'),
        ('Orc', 'orc', 'standard', 'Dwarvish'),
        ('Abyssal', 'abyssal', 'exotic', 'Infernal'),
        ('Celestial', 'celestial', 'exotic', 'Celestial'),
        ('Deep Speech', 'deep-speech', 'exotic', NULL),
        ('Draconic', 'draconic', 'exotic', 'Draconic'),
        ('Infernal', 'infernal', 'exotic', 'Infernal'),
        ('Primordial', 'primordial', 'exotic', 'Dwarvish'),
        ('Aquan', 'aquan', 'exotic', 'Dwarvish'),
        ('Auran', 'auran', 'exotic', 'Dwarvish'),
        ('Ignan', 'ignan', 'exotic', 'Dwarvish'),
        ('Terran', 'terran', 'exotic', 'Dwarvish'),
        ('Sylvan', 'sylvan', 'exotic', 'Elvish'),
        ('Undercommon', 'undercommon', 'exotic', 'Elvish'),
        ('Druidic', 'druidic', 'rare', NULL),
        ('Thieves'' Cant', 'thieves-cant', 'rare', NULL);
    `,
  },
  {
    version: 4,
    description: 'homebrew races (with sub-races), backgrounds and classes',
    sql: `
      CREATE TABLE custom_races (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        edition TEXT NOT NULL DEFAULT 'custom' CHECK (edition IN ('srd2014', 'srd2024', 'custom')),
        -- A sub-race goes with its parent.
        parent_id INTEGER REFERENCES custom_races(id) ON DELETE CASCADE,
        data TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL
      );
      CREATE INDEX custom_races_by_parent ON custom_races(parent_id);

      CREATE TABLE custom_backgrounds (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        data TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL
      );

      CREATE TABLE custom_classes (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        data TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL
      );
    `,
  },
  {
    version: 5,
    description: 'wall outlines of terrain library pieces',
    sql: `
      -- JSON list of polygons of {col, row} fractions of the image box; NULL: no walls.
      ALTER TABLE terrain_library ADD COLUMN custom_walls TEXT;
    `,
  },
  {
    version: 6,
    description: 'the shared spell library',
    sql: `
      CREATE TABLE spell_library (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        -- One spell per name and edition; case and outer spaces do not count.
        name_key TEXT NOT NULL,
        edition TEXT NOT NULL DEFAULT '',
        level INTEGER NOT NULL DEFAULT 0,
        -- Every other field of the record, as one JSON object.
        data TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL,
        UNIQUE (name_key, edition)
      );
    `,
  },
  {
    version: 7,
    description: 'installed plugins, their key/value data and what they imported',
    sql: `
      CREATE TABLE plugins (
        id TEXT PRIMARY KEY,
        -- plugin.json as validated at install time
        manifest TEXT NOT NULL,
        enabled INTEGER NOT NULL DEFAULT 1,
        source TEXT NOT NULL DEFAULT 'installed',
        installed_at TEXT NOT NULL
      );

      -- Kept when a plugin is deleted, so installing it again restores its state.
      CREATE TABLE plugin_data (
        plugin_id TEXT NOT NULL,
        key TEXT NOT NULL,
        value TEXT NOT NULL,
        updated_at TEXT NOT NULL,
        PRIMARY KEY (plugin_id, key)
      );

      -- Library rows a plugin imported; rows of plugins that are gone are orphans.
      CREATE TABLE plugin_imports (
        plugin_id TEXT NOT NULL,
        kind TEXT NOT NULL,
        row_id INTEGER NOT NULL,
        PRIMARY KEY (plugin_id, kind, row_id)
      );
    `,
  },
  {
    version: 8,
    description: 'the built-in library entries seeded from the SRD, and which of them the DM deleted',
    sql: `
      CREATE TABLE builtin_entries (
        kind TEXT NOT NULL CHECK (kind IN ('spell', 'creature')),
        -- Stable across releases, such as "srd-2014/spells/fireball".
        key TEXT NOT NULL,
        -- The library row it became; NULL once the DM deleted it, so it is not seeded again.
        row_id INTEGER,
        -- The row as last seeded: a row that no longer matches is the DM's and an upgrade leaves it be.
        seeded_hash TEXT NOT NULL,
        PRIMARY KEY (kind, key)
      );
      CREATE INDEX builtin_entries_by_row ON builtin_entries(kind, row_id);

      CREATE TRIGGER builtin_spell_deleted AFTER DELETE ON spell_library BEGIN
        UPDATE builtin_entries SET row_id = NULL WHERE kind = 'spell' AND row_id = OLD.id;
      END;
      CREATE TRIGGER builtin_creature_deleted AFTER DELETE ON creatures BEGIN
        UPDATE builtin_entries SET row_id = NULL WHERE kind = 'creature' AND row_id = OLD.id;
      END;
    `,
  },
  {
    version: 9,
    description: "a token's owning player is stored under the name every record carries",
    sql: `
      ALTER TABLE tokens RENAME COLUMN owner_name TO player_name;
    `,
  },
  {
    version: 10,
    description: 'where the television at the table looks, kept with its session',
    sql: `
      -- JSON of the camera choice; NULL shows the whole map.
      ALTER TABLE sessions ADD COLUMN tv_camera TEXT;
    `,
  },
];
