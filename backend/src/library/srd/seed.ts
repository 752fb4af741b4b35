// Seeds the spell and creature libraries with the built-in SRD entries, made
// at build time (scripts/convert-srd.mjs) as rows ready to store.
//
// Rules: an entry is added once, under its stable key; an upgrade whose seed
// changed an entry rewrites it only while the stored row is still exactly what
// was seeded (a DM's edit, a reference refresh or a gift to the creature makes
// it the DM's); an entry the DM deleted stays deleted (a trigger clears its row
// id). Everything happens in one transaction, and a start whose seed version
// is already stored reads nothing but that version.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, renameSync, rmSync } from 'node:fs';
import path from 'node:path';
import type { Logger } from '../../log';
import type { CreatureRow } from '../../store/creatures';
import type { Db } from '../../store/db';
import { spellKey } from '../../store/spells';

export interface SpellSeedRow {
  key: string;
  name: string;
  edition: string;
  level: number;
  data: string;
  hash: string;
}

/** A stored creature row without its id and session, with the seed's key and hash. */
export interface CreatureSeedRow extends Omit<CreatureRow, 'id' | 'session_id'> {
  key: string;
  hash: string;
}

export interface SeedFile {
  version: string;
  spells: SpellSeedRow[];
  creatures: CreatureSeedRow[];
}

export interface SeedManifest {
  version: string;
  spells: number;
  creatures: number;
}

/** The seed written by the build, beside the server bundle. */
export const DEFAULT_SEED_DIR = path.resolve(__dirname, 'srd');
export const SEED_FILE = 'seed.json';
export const MANIFEST_FILE = 'manifest.json';
export const IMAGE_FILE = 'library.db';
const VERSION_SETTING = 'builtin_seed_version';

type SpellColumns = Pick<SpellSeedRow, 'name' | 'edition' | 'level' | 'data'>;
type CreatureColumns = Omit<CreatureSeedRow, 'key' | 'hash'>;

const digest = (values: readonly unknown[]) => createHash('sha1').update(JSON.stringify(values)).digest('hex');

/** What a stored spell row holds; equal hashes mean an unchanged row. */
export const spellRowHash = (r: SpellColumns) => digest([r.name, r.edition, r.level, r.data]);

export const creatureRowHash = (r: CreatureColumns) =>
  digest([r.name, r.inventory, r.currency_gp, r.currency_sp, r.currency_cp, r.player_owner, r.is_player_character, r.image_path, r.concentrating_on, r.data]);

export interface SeedResult {
  version: string;
  /** Nothing to do: this seed version was applied before. */
  current: boolean;
  added: { spells: number; creatures: number };
  updated: { spells: number; creatures: number };
  /** Entries kept as the DM left them (changed or deleted) although the seed changed them. */
  kept: { spells: number; creatures: number };
}

interface EntryRow {
  kind: 'spell' | 'creature';
  key: string;
  row_id: number | null;
  seeded_hash: string;
}

export function readSeedManifest(dir: string): SeedManifest {
  return JSON.parse(readFileSync(path.join(dir, MANIFEST_FILE), 'utf8')) as SeedManifest;
}

/** Applies the seed in `dir` unless its version is already stored. */
export function seedBuiltins(db: Db, dir: string, now: string): SeedResult {
  const manifest = readSeedManifest(dir);
  const stored = db.prepare('SELECT value FROM server_settings WHERE key = ?').get(VERSION_SETTING) as { value: string } | undefined;
  const result: SeedResult = {
    version: manifest.version,
    current: stored?.value === manifest.version,
    added: { spells: 0, creatures: 0 },
    updated: { spells: 0, creatures: 0 },
    kept: { spells: 0, creatures: 0 },
  };
  if (result.current) return result;
  const seed = JSON.parse(readFileSync(path.join(dir, SEED_FILE), 'utf8')) as SeedFile;
  if (seed.version !== manifest.version) throw new Error(`the built-in seed in ${dir} does not match its manifest; rebuild the server`);

  const entries = new Map<string, EntryRow>();
  for (const e of db.prepare('SELECT kind, key, row_id, seeded_hash FROM builtin_entries').all() as EntryRow[]) {
    entries.set(`${e.kind}|${e.key}`, e);
  }
  const recordEntry = db.prepare(
    `INSERT INTO builtin_entries (kind, key, row_id, seeded_hash) VALUES (?, ?, ?, ?)
     ON CONFLICT (kind, key) DO UPDATE SET row_id = excluded.row_id, seeded_hash = excluded.seeded_hash`,
  );
  const insertSpell = db.prepare(
    'INSERT INTO spell_library (name, name_key, edition, level, data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  );
  const updateSpell = db.prepare('UPDATE spell_library SET name = ?, name_key = ?, edition = ?, level = ?, data = ?, updated_at = ? WHERE id = ?');
  const storedSpell = db.prepare('SELECT name, edition, level, data FROM spell_library WHERE id = ?');
  const insertCreature = db.prepare(
    `INSERT INTO creatures (session_id, name, inventory, currency_gp, currency_sp, currency_cp, player_owner,
                            is_player_character, image_path, concentrating_on, data, created_at, updated_at)
     VALUES (NULL, @name, @inventory, @currency_gp, @currency_sp, @currency_cp, @player_owner,
             @is_player_character, @image_path, @concentrating_on, @data, @now, @now)`,
  );
  const updateCreature = db.prepare(
    `UPDATE creatures SET name = @name, inventory = @inventory, currency_gp = @currency_gp, currency_sp = @currency_sp,
            currency_cp = @currency_cp, player_owner = @player_owner, is_player_character = @is_player_character,
            image_path = @image_path, concentrating_on = @concentrating_on, data = @data, updated_at = @now
      WHERE id = @id`,
  );
  const storedCreature = db.prepare(
    `SELECT name, inventory, currency_gp, currency_sp, currency_cp, player_owner, is_player_character, image_path,
            concentrating_on, data FROM creatures WHERE id = ?`,
  );
  const spellByKey = db.prepare('SELECT id FROM spell_library WHERE name_key = ? AND edition = ?').pluck();
  const spellIdByKey = (name: string, edition: string) => spellByKey.get(spellKey(name), edition) as number | undefined;

  db.transaction(() => {
    for (const row of seed.spells) {
      const entry = entries.get(`spell|${row.key}`);
      if (!entry) {
        // A spell of that name and edition the DM already keeps becomes this entry, as the DM's version of it.
        const existing = spellIdByKey(row.name, row.edition);
        const id = existing ?? Number(insertSpell.run(row.name, spellKey(row.name), row.edition, row.level, row.data, now, now).lastInsertRowid);
        recordEntry.run('spell', row.key, id, row.hash);
        if (existing === undefined) result.added.spells += 1;
        else result.kept.spells += 1;
        continue;
      }
      if (entry.seeded_hash === row.hash) continue;
      const current = entry.row_id === null ? undefined : (storedSpell.get(entry.row_id) as SpellColumns | undefined);
      const other = spellIdByKey(row.name, row.edition);
      if (!current || spellRowHash(current) !== entry.seeded_hash || (other !== undefined && other !== entry.row_id)) {
        result.kept.spells += 1;
        continue;
      }
      updateSpell.run(row.name, spellKey(row.name), row.edition, row.level, row.data, now, entry.row_id);
      recordEntry.run('spell', row.key, entry.row_id, row.hash);
      result.updated.spells += 1;
    }
    for (const row of seed.creatures) {
      const { key, hash, ...columns } = row;
      const entry = entries.get(`creature|${key}`);
      if (!entry) {
        const id = Number(insertCreature.run({ ...columns, now }).lastInsertRowid);
        recordEntry.run('creature', key, id, hash);
        result.added.creatures += 1;
        continue;
      }
      if (entry.seeded_hash === hash) continue;
      const current = entry.row_id === null ? undefined : (storedCreature.get(entry.row_id) as CreatureColumns | undefined);
      if (!current || creatureRowHash(current) !== entry.seeded_hash) {
        result.kept.creatures += 1;
        continue;
      }
      updateCreature.run({ ...columns, now, id: entry.row_id });
      recordEntry.run('creature', key, entry.row_id, hash);
      result.updated.creatures += 1;
    }
    db.prepare(
      'INSERT INTO server_settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value',
    ).run(VERSION_SETTING, manifest.version);
  })();
  return result;
}

/** Seeds at start; a missing or broken seed is logged and the server runs on without it. */
export function seedAtStart(db: Db, dir: string, now: string, logger: Logger): SeedResult | undefined {
  let result: SeedResult;
  try {
    result = seedBuiltins(db, dir, now);
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === 'ENOENT') {
      logger.warn('no built-in library seed; run the build', { dir });
      return undefined;
    }
    throw err;
  }
  if (!result.current) logger.info('built-in library seeded', { version: result.version, added: result.added, updated: result.updated, kept: result.kept });
  return result;
}

/**
 * A first start (no database yet) begins from the seeded image the build made,
 * which saves migrating and seeding; true when it did. Copied under a temporary
 * name first, so an interrupted copy never passes for a database.
 */
export function placeSeededImage(dir: string, dbFile: string): boolean {
  const image = path.join(dir, IMAGE_FILE);
  if (existsSync(dbFile) || !existsSync(image)) return false;
  const partial = `${dbFile}.partial`;
  try {
    copyFileSync(image, partial);
    renameSync(partial, dbFile);
  } catch (err) {
    rmSync(partial, { force: true });
    throw err;
  }
  return true;
}
