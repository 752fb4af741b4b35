// Map elements as records: JSON list columns parsed, flag columns as booleans,
// exactly the fields the views read. Writers take camelCase request values.
import type {
  DmMarkerRecord,
  DoorRecord,
  LightRecord,
  NamedSpawnPoint,
  SpellTemplateRecord,
  TerrainPiece,
  TokenRecord,
  WallRecord,
  ZoneRecord,
} from '../../../frontend/map/model/records';
import type { Db } from './db';

/** A row as SQLite returns it, before it is read into a record. */
export type Row = Record<string, unknown>;

interface OnMap {
  map_id: number;
}

/** The record each kind of element is read back as: the wire record plus its map. */
interface RecordOfKind {
  wall: WallRecord & OnMap;
  door: DoorRecord & OnMap;
  light: LightRecord & OnMap;
  zone: ZoneRecord & OnMap;
  template: SpellTemplateRecord & OnMap;
  terrain: TerrainPiece & OnMap;
  marker: DmMarkerRecord & OnMap;
  spawnPoint: NamedSpawnPoint & OnMap;
}

function parseList(text: unknown): unknown[] {
  if (typeof text !== 'string') return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

const flags = (row: Row, names: readonly string[]) => {
  for (const name of names) if (name in row) row[name] = row[name] === 1;
  return row;
};
const lists = (row: Row, names: readonly string[]) => {
  for (const name of names) if (name in row) row[name] = parseList(row[name]);
  return row;
};

// Column names come from our own code, never from a request; values are bound.
function storedValue(value: unknown): unknown {
  if (Array.isArray(value)) return JSON.stringify(value);
  if (typeof value === 'boolean') return value ? 1 : 0;
  return value;
}

function insertRow(db: Db, table: string, values: Row): number {
  const columns = Object.keys(values);
  const result = db
    .prepare(`INSERT INTO ${table} (${columns.join(', ')}) VALUES (${columns.map(() => '?').join(', ')})`)
    .run(...columns.map((c) => storedValue(values[c])));
  return Number(result.lastInsertRowid);
}

function updateRow(db: Db, table: string, id: number, values: Row): void {
  const columns = Object.keys(values);
  db.prepare(`UPDATE ${table} SET ${columns.map((c) => `${c} = ?`).join(', ')} WHERE id = ?`).run(
    ...columns.map((c) => storedValue(values[c])),
    id,
  );
}

/** How each kind of element is stored and read back. */
export const KINDS = {
  wall: { table: 'walls', lists: ['points'], flags: [] },
  door: { table: 'doors', lists: ['points'], flags: ['is_open'] },
  light: { table: 'lights', lists: [], flags: ['flicker'] },
  zone: { table: 'zones', lists: ['poly_points'], flags: [] },
  template: { table: 'spell_templates', lists: ['points'], flags: [] },
  terrain: { table: 'terrain_pieces', lists: [], flags: ['hide_until_revealed', 'is_revealed'] },
  marker: { table: 'dm_markers', lists: [], flags: [] },
  spawnPoint: { table: 'spawn_points', lists: ['shape_points'], flags: [] },
} as const;
export type Kind = keyof typeof KINDS & keyof RecordOfKind;
export type ElementRecord<K extends Kind = Kind> = RecordOfKind[K];

// The one place a stored row becomes a typed record: the columns of each
// table are the record's fields (migrations keep them so).
export function toRecord<K extends Kind>(kind: K, row: Row): ElementRecord<K> {
  const stored = KINDS[kind];
  return flags(lists({ ...row }, stored.lists), stored.flags) as unknown as ElementRecord<K>;
}

export function elementById<K extends Kind>(db: Db, kind: K, id: number): ElementRecord<K> | undefined {
  const row = db.prepare(`SELECT * FROM ${KINDS[kind].table} WHERE id = ?`).get(id) as Row | undefined;
  return row ? toRecord(kind, row) : undefined;
}

export function elementsOfMap<K extends Kind>(db: Db, kind: K, mapId: number | null): ElementRecord<K>[] {
  if (mapId === null) return [];
  const rows = db.prepare(`SELECT * FROM ${KINDS[kind].table} WHERE map_id = ? ORDER BY id`).all(mapId) as Row[];
  return rows.map((row) => toRecord(kind, row));
}

/** The session an element's map belongs to; undefined for an unknown id. */
export function elementSession(db: Db, kind: Kind, id: number): { sessionId: number; mapId: number } | undefined {
  const row = db
    .prepare(`SELECT m.session_id AS sessionId, m.id AS mapId FROM ${KINDS[kind].table} e JOIN maps m ON m.id = e.map_id WHERE e.id = ?`)
    .get(id) as { sessionId: number; mapId: number } | undefined;
  return row;
}

/** Inserts `values` (column → value; lists stored as JSON) and returns the stored record. */
export function insertElement<K extends Kind>(db: Db, kind: K, values: Row): ElementRecord<K> {
  return elementById(db, kind, insertRow(db, KINDS[kind].table, values))!;
}

export function updateElement<K extends Kind>(db: Db, kind: K, id: number, values: Row): ElementRecord<K> {
  updateRow(db, KINDS[kind].table, id, values);
  return elementById(db, kind, id)!;
}

export function deleteElement(db: Db, kind: Kind, id: number): void {
  db.prepare(`DELETE FROM ${KINDS[kind].table} WHERE id = ?`).run(id);
}

export function clearElements(db: Db, kind: Kind, mapId: number): number {
  return db.prepare(`DELETE FROM ${KINDS[kind].table} WHERE map_id = ?`).run(mapId).changes;
}

// Tokens ------------------------------------------------------------------

const TOKEN_FLAGS = ['is_player', 'is_dead', 'is_hidden', 'is_flying', 'in_combat', 'token_light_flicker'] as const;

/** A token as the server reads it: the wire record plus its session. */
export interface TokenRow extends TokenRecord {
  session_id: number;
}

export function tokenRecord(row: Row): TokenRow {
  const record = flags(lists({ ...row }, ['conditions', 'senses']), TOKEN_FLAGS);
  record.player_name ??= '';
  delete record.created_at;
  return record as unknown as TokenRow;
}

export function tokenById(db: Db, id: number): TokenRow | undefined {
  const row = db.prepare('SELECT * FROM tokens WHERE id = ?').get(id) as Row | undefined;
  return row ? tokenRecord(row) : undefined;
}

export function tokensOfMap(db: Db, mapId: number | null): TokenRow[] {
  if (mapId === null) return [];
  return (db.prepare('SELECT * FROM tokens WHERE map_id = ? ORDER BY id').all(mapId) as Row[]).map(
    tokenRecord,
  );
}

export function playerToken(db: Db, sessionId: number, playerName: string): TokenRow | undefined {
  const row = db
    .prepare('SELECT * FROM tokens WHERE session_id = ? AND player_name = ? AND is_player = 1 ORDER BY id LIMIT 1')
    .get(sessionId, playerName) as Row | undefined;
  return row ? tokenRecord(row) : undefined;
}

export function insertToken(db: Db, values: Row): TokenRow {
  return tokenById(db, insertRow(db, 'tokens', values))!;
}

export function updateToken(db: Db, id: number, values: Row): TokenRow {
  updateRow(db, 'tokens', id, values);
  return tokenById(db, id)!;
}
