// Installed plugins, their per-plugin key/value data and the tracking rows of
// library content they imported.
import type { PluginContentKind, PluginListEntry, PluginManifest } from '../../../frontend/protocol/plugins';
import type { Db } from './db';

interface PluginRow {
  id: string;
  manifest: string;
  enabled: number;
  source: string;
  installed_at: string;
}

const entryOf = (row: PluginRow): PluginListEntry => ({
  id: row.id,
  enabled: row.enabled === 1,
  source: row.source,
  installed_at: row.installed_at,
  manifest: JSON.parse(row.manifest) as PluginManifest,
});

export function listPlugins(db: Db): PluginListEntry[] {
  return (db.prepare('SELECT * FROM plugins ORDER BY id').all() as PluginRow[]).map(entryOf);
}

export function pluginById(db: Db, id: string): PluginListEntry | undefined {
  const row = db.prepare('SELECT * FROM plugins WHERE id = ?').get(id) as PluginRow | undefined;
  return row && entryOf(row);
}

/** Installs or replaces a plugin; a replaced one keeps its enabled state. */
export function upsertPlugin(db: Db, manifest: PluginManifest, installedAt: string, enabledIfNew: boolean): PluginListEntry {
  db.prepare(
    `INSERT INTO plugins (id, manifest, enabled, installed_at) VALUES (?, ?, ?, ?)
     ON CONFLICT (id) DO UPDATE SET manifest = excluded.manifest, installed_at = excluded.installed_at`,
  ).run(manifest.id, JSON.stringify(manifest), enabledIfNew ? 1 : 0, installedAt);
  return pluginById(db, manifest.id)!;
}

export function setPluginEnabled(db: Db, id: string, enabled: boolean): void {
  db.prepare('UPDATE plugins SET enabled = ? WHERE id = ?').run(enabled ? 1 : 0, id);
}

export function deletePluginRow(db: Db, id: string): void {
  db.prepare('DELETE FROM plugins WHERE id = ?').run(id);
}

// ---- key/value data ----------------------------------------------------

export interface PluginDataEntry {
  key: string;
  value: unknown;
  updated_at: string;
}

interface DataRow {
  key: string;
  value: string;
  updated_at: string;
}

const dataEntry = (row: DataRow): PluginDataEntry => ({ key: row.key, value: JSON.parse(row.value), updated_at: row.updated_at });

export function pluginDataByKey(db: Db, pluginId: string, key: string): PluginDataEntry[] {
  const rows = db.prepare('SELECT key, value, updated_at FROM plugin_data WHERE plugin_id = ? AND key = ?').all(pluginId, key) as DataRow[];
  return rows.map(dataEntry);
}

/** Entries whose key starts with `prefix`, compared as text (no LIKE wildcards). */
export function pluginDataByPrefix(db: Db, pluginId: string, prefix: string): PluginDataEntry[] {
  const rows = db
    .prepare('SELECT key, value, updated_at FROM plugin_data WHERE plugin_id = ? AND substr(key, 1, length(?)) = ? ORDER BY key')
    .all(pluginId, prefix, prefix) as DataRow[];
  return rows.map(dataEntry);
}

export function pluginDataCount(db: Db, pluginId: string): number {
  return (db.prepare('SELECT COUNT(*) AS n FROM plugin_data WHERE plugin_id = ?').get(pluginId) as { n: number }).n;
}

export function writePluginData(db: Db, pluginId: string, key: string, valueJson: string, now: string): void {
  db.prepare(
    `INSERT INTO plugin_data (plugin_id, key, value, updated_at) VALUES (?, ?, ?, ?)
     ON CONFLICT (plugin_id, key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at`,
  ).run(pluginId, key, valueJson, now);
}

export function deletePluginData(db: Db, pluginId: string, key: string): boolean {
  return db.prepare('DELETE FROM plugin_data WHERE plugin_id = ? AND key = ?').run(pluginId, key).changes > 0;
}

// ---- imported content --------------------------------------------------

export interface ImportRow {
  plugin_id: string;
  kind: PluginContentKind;
  row_id: number;
}

export function trackImport(db: Db, pluginId: string, kind: PluginContentKind, rowId: number): void {
  db.prepare('INSERT OR IGNORE INTO plugin_imports (plugin_id, kind, row_id) VALUES (?, ?, ?)').run(pluginId, kind, rowId);
}

export function importsOf(db: Db, pluginId: string): ImportRow[] {
  return db.prepare('SELECT plugin_id, kind, row_id FROM plugin_imports WHERE plugin_id = ?').all(pluginId) as ImportRow[];
}

/** Tracking rows whose plugin is no longer installed. */
export function orphanImports(db: Db): ImportRow[] {
  return db
    .prepare('SELECT plugin_id, kind, row_id FROM plugin_imports WHERE plugin_id NOT IN (SELECT id FROM plugins)')
    .all() as ImportRow[];
}

export function forgetImports(db: Db, pluginId: string): void {
  db.prepare('DELETE FROM plugin_imports WHERE plugin_id = ?').run(pluginId);
}
