// The shared spell library: one row per spell name and edition.
import type { Db } from './db';

export interface SpellFields {
  name: string;
  level: number;
  edition: string;
  /** Every other field of the record. */
  rest: Record<string, unknown>;
}

interface SpellRow {
  id: number;
  name: string;
  edition: string;
  level: number;
  data: string;
}

export type SpellRecord = Record<string, unknown> & { id: number; name: string; level: number };

export const spellKey = (name: string) => name.trim().toLowerCase();

function record(row: SpellRow): SpellRecord {
  let rest: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(row.data);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) rest = parsed as Record<string, unknown>;
  } catch {
    rest = {};
  }
  return { ...rest, id: row.id, name: row.name, level: row.level, edition: row.edition };
}

const COLUMNS = 'id, name, edition, level, data';

export function listSpells(db: Db, filter: { search?: string; level?: number }): SpellRecord[] {
  const where: string[] = [];
  const values: unknown[] = [];
  if (filter.search) {
    where.push("name LIKE ? ESCAPE '\\'");
    values.push(`%${filter.search.replace(/[\\%_]/g, (c) => `\\${c}`)}%`);
  }
  if (filter.level !== undefined) {
    where.push('level = ?');
    values.push(filter.level);
  }
  const sql = `SELECT ${COLUMNS} FROM spell_library${where.length ? ` WHERE ${where.join(' AND ')}` : ''} ORDER BY level, name COLLATE NOCASE, id`;
  return (db.prepare(sql).all(...values) as SpellRow[]).map(record);
}

export function spellById(db: Db, id: number): SpellRecord | undefined {
  const row = db.prepare(`SELECT ${COLUMNS} FROM spell_library WHERE id = ?`).get(id) as SpellRow | undefined;
  return row && record(row);
}

export function spellIdByKey(db: Db, name: string, edition: string): number | undefined {
  const row = db.prepare('SELECT id FROM spell_library WHERE name_key = ? AND edition = ?').get(spellKey(name), edition) as
    | { id: number }
    | undefined;
  return row?.id;
}

export function insertSpell(db: Db, spell: SpellFields, now: string): number {
  return Number(
    db
      .prepare('INSERT INTO spell_library (name, name_key, edition, level, data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)')
      .run(spell.name, spellKey(spell.name), spell.edition, spell.level, JSON.stringify(spell.rest), now, now).lastInsertRowid,
  );
}

export function updateSpell(db: Db, id: number, spell: SpellFields, now: string): void {
  db.prepare('UPDATE spell_library SET name = ?, name_key = ?, edition = ?, level = ?, data = ?, updated_at = ? WHERE id = ?').run(
    spell.name,
    spellKey(spell.name),
    spell.edition,
    spell.level,
    JSON.stringify(spell.rest),
    now,
    id,
  );
}

export function renameSpell(db: Db, id: number, name: string, now: string): void {
  db.prepare('UPDATE spell_library SET name = ?, name_key = ?, updated_at = ? WHERE id = ?').run(name, spellKey(name), now, id);
}

export function deleteSpell(db: Db, id: number): boolean {
  return db.prepare('DELETE FROM spell_library WHERE id = ?').run(id).changes > 0;
}

export function deleteAllSpells(db: Db): number {
  return db.prepare('DELETE FROM spell_library').run().changes;
}
