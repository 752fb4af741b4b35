// The DM's homebrew races, backgrounds and classes: one table per kind, the
// editor record kept whole as JSON text.
import type { Db } from './db';

export const HOMEBREW_KINDS = ['races', 'backgrounds', 'classes'] as const;
export type HomebrewKind = (typeof HOMEBREW_KINDS)[number];

const TABLE: Record<HomebrewKind, string> = {
  races: 'custom_races',
  backgrounds: 'custom_backgrounds',
  classes: 'custom_classes',
};

export interface HomebrewEntry {
  id: number;
  name: string;
  /** Races only. */
  edition?: string;
  /** Races only: the parent race of a sub-race, else null. */
  parent_id?: number | null;
  data: Record<string, unknown>;
}

export interface HomebrewInput {
  name: string;
  edition?: string;
  parent_id?: number | null;
  data: Record<string, unknown>;
}

interface Row {
  id: number;
  name: string;
  edition?: string;
  parent_id?: number | null;
  data: string;
}

const columns = (kind: HomebrewKind) => (kind === 'races' ? 'id, name, edition, parent_id, data' : 'id, name, data');

function entryOf(kind: HomebrewKind, row: Row): HomebrewEntry {
  const data = JSON.parse(row.data) as Record<string, unknown>;
  if (kind !== 'races') return { id: row.id, name: row.name, data };
  return { id: row.id, name: row.name, parent_id: row.parent_id ?? null, edition: row.edition, data };
}

export function listHomebrew(db: Db, kind: HomebrewKind): HomebrewEntry[] {
  const rows = db.prepare(`SELECT ${columns(kind)} FROM ${TABLE[kind]} ORDER BY name COLLATE NOCASE, id`).all() as Row[];
  return rows.map((row) => entryOf(kind, row));
}

export function homebrewById(db: Db, kind: HomebrewKind, id: number): HomebrewEntry | undefined {
  const row = db.prepare(`SELECT ${columns(kind)} FROM ${TABLE[kind]} WHERE id = ?`).get(id) as Row | undefined;
  return row ? entryOf(kind, row) : undefined;
}

/** How many sub-races name `id` as their parent. */
export function subraceCount(db: Db, id: number): number {
  return (db.prepare('SELECT COUNT(*) AS n FROM custom_races WHERE parent_id = ?').get(id) as { n: number }).n;
}

export function insertHomebrew(db: Db, kind: HomebrewKind, input: HomebrewInput, now: string): number {
  const data = JSON.stringify(input.data);
  const result =
    kind === 'races'
      ? db
          .prepare(
            'INSERT INTO custom_races (name, edition, parent_id, data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)',
          )
          .run(input.name, input.edition ?? 'custom', input.parent_id ?? null, data, now, now)
      : db
          .prepare(`INSERT INTO ${TABLE[kind]} (name, data, created_at, updated_at) VALUES (?, ?, ?, ?)`)
          .run(input.name, data, now, now);
  return Number(result.lastInsertRowid);
}

/** False when no entry has that id. */
export function updateHomebrew(db: Db, kind: HomebrewKind, id: number, input: HomebrewInput, now: string): boolean {
  const data = JSON.stringify(input.data);
  const result =
    kind === 'races'
      ? db
          .prepare('UPDATE custom_races SET name = ?, edition = ?, parent_id = ?, data = ?, updated_at = ? WHERE id = ?')
          .run(input.name, input.edition ?? 'custom', input.parent_id ?? null, data, now, id)
      : db.prepare(`UPDATE ${TABLE[kind]} SET name = ?, data = ?, updated_at = ? WHERE id = ?`).run(input.name, data, now, id);
  return result.changes > 0;
}

/** Deleting a race deletes its sub-races with it. False when no entry has that id. */
export function deleteHomebrew(db: Db, kind: HomebrewKind, id: number): boolean {
  return db.prepare(`DELETE FROM ${TABLE[kind]} WHERE id = ?`).run(id).changes > 0;
}
