// The creature library. A few fields of the record live in their own columns
// (realtime handlers and list filters read them); every other field is kept,
// exactly as it came, in the JSON object of the `data` column.
import type { Db } from './db';

export type CreatureRecordOut = Record<string, unknown> & { id: number; name: string };

export interface CreatureRow {
  id: number;
  session_id: number | null;
  name: string;
  inventory: string;
  currency_gp: number;
  currency_sp: number;
  currency_cp: number;
  player_owner: string | null;
  is_player_character: number | null;
  image_path: string | null;
  concentrating_on: string | null;
  data: string;
}

/** Record fields stored in columns of their own. */
export const COLUMN_FIELDS = [
  'name',
  'inventory',
  'currency_gp',
  'currency_sp',
  'currency_cp',
  'player_owner',
  'is_player_character',
  'image_path',
  'concentrating_on',
] as const;
const COLUMN_SET = new Set<string>(COLUMN_FIELDS);

const ROW_COLUMNS =
  'id, session_id, name, inventory, currency_gp, currency_sp, currency_cp, player_owner, is_player_character, image_path, concentrating_on, data';

function parseStored(text: string, fallback: unknown): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return fallback;
  }
}

/** A stored row as the record clients read; columns that hold NULL are fields the record does not carry. */
export function creatureRecord(row: CreatureRow): CreatureRecordOut {
  const data = parseStored(row.data, {});
  const record: Record<string, unknown> = { id: row.id };
  if (data && typeof data === 'object' && !Array.isArray(data)) Object.assign(record, data);
  record.name = row.name;
  record.inventory = parseStored(row.inventory, []);
  record.currency_gp = row.currency_gp;
  record.currency_sp = row.currency_sp;
  record.currency_cp = row.currency_cp;
  if (row.player_owner !== null) record.player_owner = row.player_owner;
  if (row.is_player_character !== null) record.is_player_character = row.is_player_character === 1;
  if (row.image_path !== null) record.image_path = row.image_path;
  if (row.concentrating_on !== null) record.concentrating_on = row.concentrating_on;
  return record as CreatureRecordOut;
}

export interface CreatureQuery {
  search?: string;
  filter?: 'monsters' | 'characters';
  playerOwner?: string;
}

const likePattern = (text: string) => `%${text.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;

export function listCreatures(db: Db, query: CreatureQuery = {}): CreatureRecordOut[] {
  const where: string[] = [];
  const params: unknown[] = [];
  if (query.search) {
    where.push("name LIKE ? ESCAPE '\\'");
    params.push(likePattern(query.search));
  }
  if (query.filter === 'characters') where.push('is_player_character = 1');
  if (query.filter === 'monsters') where.push('(is_player_character IS NULL OR is_player_character = 0)');
  if (query.playerOwner !== undefined) {
    where.push('TRIM(player_owner) = ?');
    params.push(query.playerOwner);
  }
  const sql = `SELECT ${ROW_COLUMNS} FROM creatures ${where.length ? `WHERE ${where.join(' AND ')}` : ''}
               ORDER BY name COLLATE NOCASE, id`;
  return (db.prepare(sql).all(...params) as CreatureRow[]).map(creatureRecord);
}

export function creatureRowById(db: Db, id: number): CreatureRow | undefined {
  return db.prepare(`SELECT ${ROW_COLUMNS} FROM creatures WHERE id = ?`).get(id) as CreatureRow | undefined;
}

export function creatureById(db: Db, id: number): CreatureRecordOut | undefined {
  const row = creatureRowById(db, id);
  return row && creatureRecord(row);
}

/** The stored columns for a whole record (without `id`). */
export function creatureColumns(record: Readonly<Record<string, unknown>>) {
  const data: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(record)) {
    if (field !== 'id' && !COLUMN_SET.has(field)) data[field] = value;
  }
  const text = (value: unknown) => (typeof value === 'string' ? value : null);
  const flag = record.is_player_character;
  return {
    name: String(record.name),
    inventory: JSON.stringify(Array.isArray(record.inventory) ? record.inventory : []),
    currency_gp: Number(record.currency_gp ?? 0),
    currency_sp: Number(record.currency_sp ?? 0),
    currency_cp: Number(record.currency_cp ?? 0),
    player_owner: text(record.player_owner),
    is_player_character: typeof flag === 'boolean' ? (flag ? 1 : 0) : null,
    image_path: text(record.image_path),
    concentrating_on: text(record.concentrating_on),
    data: JSON.stringify(data),
  };
}

/** Stores a new record (its fields already checked) in the shared library; returns its id. */
export function insertCreature(db: Db, record: Readonly<Record<string, unknown>>, now: string): number {
  const c = creatureColumns(record);
  const result = db
    .prepare(
      `INSERT INTO creatures (session_id, name, inventory, currency_gp, currency_sp, currency_cp, player_owner,
                              is_player_character, image_path, concentrating_on, data, created_at, updated_at)
       VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      c.name,
      c.inventory,
      c.currency_gp,
      c.currency_sp,
      c.currency_cp,
      c.player_owner,
      c.is_player_character,
      c.image_path,
      c.concentrating_on,
      c.data,
      now,
      now,
    );
  return Number(result.lastInsertRowid);
}

/** Several new records, all or none. */
export function insertCreatures(db: Db, records: readonly Readonly<Record<string, unknown>>[], now: string): number[] {
  return db.transaction(() => records.map((record) => insertCreature(db, record, now)))();
}

/**
 * Applies `changes` over the stored record; fields not named keep their stored
 * values. Read and write happen in one transaction, so a realtime write of the
 * inventory or coins in between cannot be lost.
 */
export function updateCreature(
  db: Db,
  id: number,
  changes: Readonly<Record<string, unknown>>,
  now: string,
): CreatureRecordOut | undefined {
  return db.transaction(() => {
    const current = creatureById(db, id);
    if (!current) return undefined;
    const c = creatureColumns({ ...current, ...changes });
    db.prepare(
      `UPDATE creatures SET name = ?, inventory = ?, currency_gp = ?, currency_sp = ?, currency_cp = ?, player_owner = ?,
              is_player_character = ?, image_path = ?, concentrating_on = ?, data = ?, updated_at = ?
        WHERE id = ?`,
    ).run(
      c.name,
      c.inventory,
      c.currency_gp,
      c.currency_sp,
      c.currency_cp,
      c.player_owner,
      c.is_player_character,
      c.image_path,
      c.concentrating_on,
      c.data,
      now,
      id,
    );
    return creatureById(db, id);
  })();
}

export function deleteCreature(db: Db, id: number): boolean {
  return db.prepare('DELETE FROM creatures WHERE id = ?').run(id).changes > 0;
}

/** Whether any creature or token still shows this stored image. */
export function imagePathInUse(db: Db, imagePath: string): boolean {
  return (
    db
      .prepare(
        `SELECT 1 FROM creatures WHERE image_path = @path
         UNION ALL SELECT 1 FROM tokens WHERE image_path = @path OR creature_image = @path LIMIT 1`,
      )
      .get({ path: imagePath }) !== undefined
  );
}
