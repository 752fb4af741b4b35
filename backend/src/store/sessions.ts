// Session-level reads and writes. Every function takes the database and runs
// plain prepared statements; callers wrap writes that belong together in one
// transaction.
import type { DefaultSpawnPoint, NamedSpawnPoint } from '../../../frontend/map/model/records';
import type {
  AmbienceEntry,
  SessionRecord,
  SrdEdition,
  StateSnapshot,
  TreasureItem,
} from '../../../frontend/protocol/records';
import { normaliseSession } from '../../../frontend/protocol/records';
import { EVENT_AUDIENCE, visibleList, visibleTo, type Participant } from '../../../frontend/protocol/visibility';
import type { Db } from './db';
import { elementsOfMap, toRecord, tokenRecord, type Row } from './elements';
import { readTvCamera } from './tv-camera';

export interface SessionRow {
  id: number;
  code: string;
  name: string;
  dm_password_hash: string;
}

export function insertSession(db: Db, row: { code: string; name: string; passwordHash: string; now: string }): number {
  const result = db
    .prepare('INSERT INTO sessions (code, name, dm_password_hash, created_at) VALUES (?, ?, ?, ?)')
    .run(row.code, row.name, row.passwordHash, row.now);
  return Number(result.lastInsertRowid);
}

export function sessionByCode(db: Db, code: string): SessionRow | undefined {
  return db.prepare('SELECT id, code, name, dm_password_hash FROM sessions WHERE code = ?').get(code) as
    | SessionRow
    | undefined;
}

export function sessionById(db: Db, id: number): SessionRow | undefined {
  return db.prepare('SELECT id, code, name, dm_password_hash FROM sessions WHERE id = ?').get(id) as
    | SessionRow
    | undefined;
}

export function codeExists(db: Db, code: string): boolean {
  return db.prepare('SELECT 1 FROM sessions WHERE code = ?').get(code) !== undefined;
}

export function setSessionCode(db: Db, sessionId: number, code: string): void {
  db.prepare('UPDATE sessions SET code = ? WHERE id = ?').run(code, sessionId);
}

/** The session record with its current map's fields, as views read it. */
export function sessionRecord(db: Db, sessionId: number): SessionRecord | undefined {
  const row = db
    .prepare(
      `SELECT s.id, s.name, s.map_id, s.spawn_map_id, s.active_srd_edition, s.combat_active, s.combat_turn,
              s.token_name_font_size,
              m.image_path AS map_image, m.name AS map_name, m.width AS map_width, m.height AS map_height,
              m.grid_size, m.grid_color, m.grid_thickness, m.fow_enabled, m.fow_blur, m.fow_color, m.ambient_light
         FROM sessions s LEFT JOIN maps m ON m.id = s.map_id
        WHERE s.id = ?`,
    )
    .get(sessionId);
  return row === undefined ? undefined : normaliseSession(row);
}

/**
 * The state a joining view starts from: the current map's elements, each list
 * through the visibility policy, so that hidden tokens, secret terrain, DM
 * markers and spawn points never reach a player or spectator.
 */
export function stateSnapshot(db: Db, sessionId: number, viewer: Participant): StateSnapshot | undefined {
  const session = sessionRecord(db, sessionId);
  if (!session) return undefined;
  const mapId = session.map_id;
  const tokens = (
    db.prepare('SELECT * FROM tokens WHERE session_id = ? AND (map_id = ? OR map_id IS NULL) ORDER BY id').all(sessionId, mapId) as Row[]
  ).map(tokenRecord);
  const spawn = defaultSpawnPoint(db, mapId);
  return {
    session,
    tokens: visibleList('token', tokens, viewer),
    walls: visibleList('wall', elementsOfMap(db, 'wall', mapId), viewer),
    doors: visibleList('door', elementsOfMap(db, 'door', mapId), viewer),
    lights: visibleList('light', elementsOfMap(db, 'light', mapId), viewer),
    magicalDarkness: visibleList('zone', elementsOfMap(db, 'zone', mapId), viewer),
    spellTemplates: visibleList('template', elementsOfMap(db, 'template', mapId), viewer),
    dmMarkers: visibleList('marker', elementsOfMap(db, 'marker', mapId), viewer),
    terrain: visibleList('terrain', elementsOfMap(db, 'terrain', mapId), viewer),
    playerMapOverrides: Object.fromEntries(playerMapOverrides(db, sessionId)),
    spawnPoints: visibleList('spawnPoint', mapId === null ? [] : spawnPointRecords(db, 'WHERE sp.map_id = ?', mapId), viewer),
    ...(spawn && visibleTo('defaultSpawnPoint', spawn, viewer) ? { spawnPoint: spawn } : {}),
    ...(EVENT_AUDIENCE.tv_camera_changed.roles.includes(viewer.role) ? { tvCamera: readTvCamera(db, sessionId) } : {}),
  };
}

/** A map's default spawn point; the radius only when it has one. */
export function defaultSpawnPoint(db: Db, mapId: number | null): DefaultSpawnPoint | undefined {
  if (mapId === null) return undefined;
  const row = db.prepare('SELECT spawn_col, spawn_row, spawn_radius FROM maps WHERE id = ?').get(mapId) as
    | { spawn_col: number; spawn_row: number; spawn_radius: number }
    | undefined;
  if (!row) return undefined;
  return { col: row.spawn_col, row: row.spawn_row, ...(row.spawn_radius ? { radius: row.spawn_radius } : {}) };
}

/** Player name → the map they are pinned to. Keyed by user input, so a Map. */
export function playerMapOverrides(db: Db, sessionId: number): Map<string, number> {
  const rows = db
    .prepare('SELECT player_name, map_id FROM player_map_overrides WHERE session_id = ? ORDER BY player_name')
    .all(sessionId) as { player_name: string; map_id: number }[];
  return new Map(rows.map((row) => [row.player_name, row.map_id]));
}

export function spawnPointRecords(db: Db, where: string, value: number): NamedSpawnPoint[] {
  const rows = db
    .prepare(
      `SELECT sp.id, sp.map_id, sp.label, sp.grid_col, sp.grid_row, sp.radius, sp.shape_points
         FROM spawn_points sp JOIN maps m ON m.id = sp.map_id ${where} ORDER BY sp.map_id, sp.id`,
    )
    .all(value) as Row[];
  return rows.map((row) => toRecord('spawnPoint', row));
}

/** Every named spawn point on the maps of a session, each with its map id. */
export function sessionSpawnPoints(db: Db, sessionId: number): NamedSpawnPoint[] {
  return spawnPointRecords(db, 'WHERE m.session_id = ?', sessionId);
}

// Distinct, readable on the dark table: assigned in order to new players.
export const USER_COLOR_PALETTE = [
  '#60a5fa', '#f87171', '#34d399', '#fbbf24', '#a78bfa', '#f472b6',
  '#22d3ee', '#fb923c', '#a3e635', '#e879f9', '#94a3b8', '#facc15',
] as const;

/** User name → colour. Keyed by user input, so a Map. */
export function userColors(db: Db, sessionId: number): Map<string, string> {
  const rows = db.prepare('SELECT name, color FROM user_colors WHERE session_id = ? ORDER BY name').all(sessionId) as {
    name: string;
    color: string;
  }[];
  return new Map(rows.map((row) => [row.name, row.color]));
}

/** Gives `name` the first palette colour no one in the session has, once. */
export function ensureUserColor(db: Db, sessionId: number, name: string): string {
  const colors = userColors(db, sessionId);
  const existing = colors.get(name);
  if (existing) return existing;
  const taken = new Set(colors.values());
  const color = USER_COLOR_PALETTE.find((c) => !taken.has(c)) ?? USER_COLOR_PALETTE[colors.size % USER_COLOR_PALETTE.length]!;
  setUserColor(db, sessionId, name, color);
  return color;
}

export function setUserColor(db: Db, sessionId: number, name: string, color: string): void {
  db.prepare(
    `INSERT INTO user_colors (session_id, name, color) VALUES (?, ?, ?)
     ON CONFLICT (session_id, name) DO UPDATE SET color = excluded.color`,
  ).run(sessionId, name, color);
}

export function setEdition(db: Db, sessionId: number, edition: SrdEdition): void {
  db.prepare('UPDATE sessions SET active_srd_edition = ? WHERE id = ?').run(edition, sessionId);
}

/** Which of `tokenIds` are tokens on a map of this session, in the order given. */
export function sessionTokenIds(db: Db, sessionId: number, tokenIds: readonly number[]): number[] {
  const belongs = db.prepare('SELECT 1 FROM tokens WHERE id = ? AND session_id = ?');
  return [...new Set(tokenIds)].filter((id) => belongs.get(id, sessionId) !== undefined);
}

export function startCombat(db: Db, sessionId: number, tokenIds: readonly number[]): void {
  db.prepare(
    'UPDATE tokens SET in_combat = 0 WHERE in_combat = 1 AND session_id = ?',
  ).run(sessionId);
  const mark = db.prepare('UPDATE tokens SET in_combat = 1 WHERE id = ?');
  for (const id of tokenIds) mark.run(id);
  db.prepare('UPDATE sessions SET combat_active = 1, combat_turn = 0 WHERE id = ?').run(sessionId);
}

export function endCombat(db: Db, sessionId: number): void {
  db.prepare('UPDATE tokens SET in_combat = 0 WHERE session_id = ?').run(
    sessionId,
  );
  db.prepare('UPDATE sessions SET combat_active = 0, combat_turn = 0 WHERE id = ?').run(sessionId);
}

export function addToCombat(db: Db, tokenIds: readonly number[]): void {
  const mark = db.prepare('UPDATE tokens SET in_combat = 1 WHERE id = ?');
  for (const id of tokenIds) mark.run(id);
}

export function setCombatTurn(db: Db, sessionId: number, turn: number): void {
  db.prepare('UPDATE sessions SET combat_turn = ? WHERE id = ?').run(turn, sessionId);
}

export function queueWhisper(db: Db, sessionId: number, targetName: string, message: string, ts: number): void {
  db.prepare('INSERT INTO pending_whispers (session_id, target_name, message, ts) VALUES (?, ?, ?, ?)').run(
    sessionId,
    targetName,
    message,
    ts,
  );
}

/** Removes and returns the whispers waiting for `name`, oldest first. */
export function takeWhispers(db: Db, sessionId: number, name: string): { message: string; ts: number }[] {
  const rows = db
    .prepare('SELECT id, message, ts FROM pending_whispers WHERE session_id = ? AND target_name = ? ORDER BY id')
    .all(sessionId, name) as { id: number; message: string; ts: number }[];
  db.prepare('DELETE FROM pending_whispers WHERE session_id = ? AND target_name = ?').run(sessionId, name);
  return rows.map(({ message, ts }) => ({ message, ts }));
}

export interface CreatureWallet {
  id: number;
  inventory: TreasureItem[];
  currency_gp: number;
  currency_sp: number;
  currency_cp: number;
}

/** A creature of this session (or of the shared library), with inventory and coins. */
export function creatureWallet(db: Db, sessionId: number, creatureId: number): CreatureWallet | undefined {
  const row = db
    .prepare(
      `SELECT id, inventory, currency_gp, currency_sp, currency_cp FROM creatures
        WHERE id = ? AND (session_id = ? OR session_id IS NULL)`,
    )
    .get(creatureId, sessionId) as (Omit<CreatureWallet, 'inventory'> & { inventory: string }) | undefined;
  if (!row) return undefined;
  let inventory: unknown;
  try {
    inventory = JSON.parse(row.inventory);
  } catch {
    inventory = [];
  }
  return { ...row, inventory: Array.isArray(inventory) ? (inventory as TreasureItem[]) : [] };
}

export function saveInventory(db: Db, creatureId: number, inventory: readonly TreasureItem[]): void {
  db.prepare('UPDATE creatures SET inventory = ? WHERE id = ?').run(JSON.stringify(inventory), creatureId);
}

export function saveCurrency(db: Db, creatureId: number, gp: number, sp: number, cp: number): void {
  db.prepare('UPDATE creatures SET currency_gp = ?, currency_sp = ?, currency_cp = ? WHERE id = ?').run(
    gp,
    sp,
    cp,
    creatureId,
  );
}

export function currentMapId(db: Db, sessionId: number): number | null {
  const row = db.prepare('SELECT map_id FROM sessions WHERE id = ?').get(sessionId) as { map_id: number | null } | undefined;
  return row?.map_id ?? null;
}

export function ambients(db: Db, sessionId: number): Record<string, AmbienceEntry> {
  const rows = db
    .prepare('SELECT map_id, filename, volume FROM ambients WHERE session_id = ? ORDER BY map_id')
    .all(sessionId) as { map_id: number; filename: string; volume: number }[];
  return Object.fromEntries(rows.map((r) => [String(r.map_id), { filename: r.filename, volume: r.volume }]));
}

export function setAmbient(db: Db, sessionId: number, mapId: number, entry: AmbienceEntry): void {
  db.prepare(
    `INSERT INTO ambients (session_id, map_id, filename, volume) VALUES (?, ?, ?, ?)
     ON CONFLICT (session_id, map_id) DO UPDATE SET filename = excluded.filename, volume = excluded.volume`,
  ).run(sessionId, mapId, entry.filename, entry.volume);
}

export function clearAmbients(db: Db, sessionId: number, mapId?: number): number {
  const result =
    mapId === undefined
      ? db.prepare('DELETE FROM ambients WHERE session_id = ?').run(sessionId)
      : db.prepare('DELETE FROM ambients WHERE session_id = ? AND map_id = ?').run(sessionId, mapId);
  return result.changes;
}

export function getSetting(db: Db, key: string): string | undefined {
  return (db.prepare('SELECT value FROM server_settings WHERE key = ?').get(key) as { value: string } | undefined)
    ?.value;
}

export function setSetting(db: Db, key: string, value: string): void {
  db.prepare(
    'INSERT INTO server_settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value',
  ).run(key, value);
}
