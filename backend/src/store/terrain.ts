// The terrain library: cut-out artwork with a default size and optional wall
// outlines, stamped onto maps as terrain pieces.
import type { Db } from './db';

export interface WallPoint {
  col: number;
  row: number;
}

export interface TerrainLibraryRow {
  id: number;
  session_id: number | null;
  name: string;
  lib_image_path: string;
  default_w: number;
  default_h: number;
  hide_until_revealed: number;
  custom_walls: string | null;
}

export interface TerrainLibraryRecord {
  id: number;
  name: string;
  /** Upload-relative; both names are read by the views. */
  image_path: string;
  lib_image_path: string;
  default_w: number;
  default_h: number;
  hide_until_revealed: boolean;
  custom_walls: WallPoint[][] | null;
}

export interface TerrainFields {
  name: string;
  default_w: number;
  default_h: number;
  hide_until_revealed: boolean;
  custom_walls: WallPoint[][] | null;
}

const COLUMNS = 'id, session_id, name, lib_image_path, default_w, default_h, hide_until_revealed, custom_walls';

export function terrainRecord(row: TerrainLibraryRow): TerrainLibraryRecord {
  let walls: WallPoint[][] | null = null;
  if (row.custom_walls) {
    try {
      const parsed: unknown = JSON.parse(row.custom_walls);
      walls = Array.isArray(parsed) && parsed.length > 0 ? (parsed as WallPoint[][]) : null;
    } catch {
      walls = null;
    }
  }
  return {
    id: row.id,
    name: row.name,
    image_path: row.lib_image_path,
    lib_image_path: row.lib_image_path,
    default_w: row.default_w,
    default_h: row.default_h,
    hide_until_revealed: row.hide_until_revealed === 1,
    custom_walls: walls,
  };
}

/** The shared pieces, and a session's own when `sessionId` is given. */
export function listTerrain(db: Db, sessionId?: number): TerrainLibraryRow[] {
  if (sessionId === undefined) {
    return db.prepare(`SELECT ${COLUMNS} FROM terrain_library WHERE session_id IS NULL ORDER BY id`).all() as TerrainLibraryRow[];
  }
  return db
    .prepare(`SELECT ${COLUMNS} FROM terrain_library WHERE session_id IS NULL OR session_id = ? ORDER BY id`)
    .all(sessionId) as TerrainLibraryRow[];
}

export function terrainById(db: Db, id: number): TerrainLibraryRow | undefined {
  return db.prepare(`SELECT ${COLUMNS} FROM terrain_library WHERE id = ?`).get(id) as TerrainLibraryRow | undefined;
}

const wallsText = (walls: WallPoint[][] | null) => (walls && walls.length > 0 ? JSON.stringify(walls) : null);

export function insertTerrain(db: Db, fields: TerrainFields, imagePath: string): number {
  return Number(
    db
      .prepare(
        `INSERT INTO terrain_library (session_id, name, lib_image_path, default_w, default_h, hide_until_revealed, custom_walls)
         VALUES (NULL, ?, ?, ?, ?, ?, ?)`,
      )
      .run(
        fields.name,
        imagePath,
        fields.default_w,
        fields.default_h,
        fields.hide_until_revealed ? 1 : 0,
        wallsText(fields.custom_walls),
      ).lastInsertRowid,
  );
}

/** Inserts every piece or none. */
export function insertTerrainPieces(db: Db, pieces: { fields: TerrainFields; imagePath: string }[]): number[] {
  return db.transaction(() => pieces.map((p) => insertTerrain(db, p.fields, p.imagePath)))();
}

export function updateTerrain(db: Db, id: number, fields: TerrainFields): void {
  db.prepare(
    `UPDATE terrain_library SET name = ?, default_w = ?, default_h = ?, hide_until_revealed = ?, custom_walls = ? WHERE id = ?`,
  ).run(fields.name, fields.default_w, fields.default_h, fields.hide_until_revealed ? 1 : 0, wallsText(fields.custom_walls), id);
}

/** Removes the library piece; placed pieces stay on their maps with no link to it. */
export function deleteTerrain(db: Db, id: number): void {
  db.transaction(() => {
    db.prepare('UPDATE terrain_pieces SET library_id = NULL WHERE library_id = ?').run(id);
    db.prepare('DELETE FROM terrain_library WHERE id = ?').run(id);
  })();
}

/** Whether a library piece or a placed piece still shows this image. */
export function terrainImageInUse(db: Db, imagePath: string): boolean {
  return (
    db.prepare('SELECT 1 FROM terrain_library WHERE lib_image_path = ? UNION ALL SELECT 1 FROM terrain_pieces WHERE lib_image_path = ? LIMIT 1').get(
      imagePath,
      imagePath,
    ) !== undefined
  );
}
