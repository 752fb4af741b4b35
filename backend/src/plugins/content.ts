// Library content a plugin brings: validated whole when the archive arrives,
// imported while the plugin is enabled, and removed again — exactly the rows
// it added, found through the tracking table — when it is disabled or deleted.
import type { PluginContentKind, PluginManifest, RemovalSummary } from '../../../frontend/protocol/plugins';
import { PLUGIN_CONTENT_KINDS } from '../../../frontend/protocol/plugins';
import { FieldError, jsonChanges } from '../content/creature-fields';
import { homebrewInput } from '../content/homebrew';
import { languageName, languageSlug, MAX_CUSTOM_LANGUAGES } from '../content/languages';
import { spellFields } from '../content/spells';
import type { Db } from '../store/db';
import { deleteCreature, insertCreature } from '../store/creatures';
import { deleteHomebrew, insertHomebrew, type HomebrewInput } from '../store/homebrew';
import { addCustomLanguage, customLanguageCount, customLanguageId, deleteCustomLanguage, languageBySlug } from '../store/languages';
import { forgetImports, type ImportRow, trackImport } from '../store/plugins';
import { deleteSpell, insertSpell, spellIdByKey, type SpellFields } from '../store/spells';
import { deleteTerrain, terrainById } from '../store/terrain';

export class ContentError extends Error {}

export interface PluginContent {
  creatures: Record<string, unknown>[];
  spells: SpellFields[];
  races: HomebrewInput[];
  backgrounds: HomebrewInput[];
  classes: HomebrewInput[];
  languages: string[];
}

const MAX_ENTRIES = 5000;

const emptyContent = (): PluginContent => ({ creatures: [], spells: [], races: [], backgrounds: [], classes: [], languages: [] });

function listIn(file: string, text: string, kind: string): unknown[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new ContentError(`${file} is not JSON`);
  }
  // An export file of the matching library is accepted as well as a bare list.
  const list = Array.isArray(parsed) ? parsed : (parsed as Record<string, unknown> | null)?.[kind] ?? (parsed as Record<string, unknown> | null)?.entries;
  if (!Array.isArray(list)) throw new ContentError(`${file} holds no list of ${kind}`);
  if (list.length > MAX_ENTRIES) throw new ContentError(`${file} holds more than ${MAX_ENTRIES} entries`);
  return list;
}

function each<T>(file: string, list: unknown[], parse: (entry: unknown) => T): T[] {
  return list.map((entry, index) => {
    try {
      return parse(entry);
    } catch (err) {
      throw new ContentError(`${file}, entry ${index + 1}: ${err instanceof Error ? err.message : String(err)}`);
    }
  });
}

/** Every file the manifest names, parsed and checked; one bad entry refuses the whole plugin. */
export function parsePluginContent(manifest: PluginManifest, readFile: (name: string) => string | undefined): PluginContent {
  const content = emptyContent();
  for (const [kind, file] of Object.entries(manifest.content) as [PluginContentKind, string][]) {
    if (kind === 'terrain') throw new ContentError('Plugins cannot bring terrain pieces yet; import them in the Terrain tab');
    const text = readFile(file);
    if (text === undefined) throw new ContentError(`plugin.json names ${file} for ${kind}, but the plugin has no such file`);
    const list = listIn(file, text, kind);
    switch (kind) {
      case 'creatures':
        content.creatures = each(file, list, (entry) => {
          const record = jsonChanges(entry);
          if (typeof record.name !== 'string') throw new FieldError('Name is required');
          delete record.image_path;
          return record;
        });
        break;
      case 'spells':
        content.spells = each(file, list, spellFields);
        break;
      case 'races':
      case 'backgrounds':
      case 'classes':
        // Parent links are ids of this server's rows; a plugin's races stand alone.
        content[kind] = each(file, list, (entry) => ({ ...homebrewInput(kind, entry), ...(kind === 'races' ? { parent_id: null } : {}) }));
        break;
      case 'languages':
        content.languages = each(file, list, (entry) => {
          const parsed = languageName(typeof entry === 'string' ? { name: entry } : entry);
          if ('error' in parsed) throw new Error(parsed.error);
          return parsed.name;
        });
        break;
    }
  }
  return content;
}

/** Adds the content and tracks each new row; run inside the enabling transaction. */
export function importPluginContent(db: Db, pluginId: string, content: PluginContent, now: string): void {
  for (const record of content.creatures) trackImport(db, pluginId, 'creatures', insertCreature(db, record, now));
  // A spell the library already holds stays the DM's and is not tracked.
  for (const spell of content.spells) {
    if (spellIdByKey(db, spell.name, spell.edition) === undefined) trackImport(db, pluginId, 'spells', insertSpell(db, spell, now));
  }
  for (const kind of ['races', 'backgrounds', 'classes'] as const) {
    for (const input of content[kind]) trackImport(db, pluginId, kind, insertHomebrew(db, kind, input, now));
  }
  for (const name of content.languages) {
    const slug = languageSlug(name);
    if (languageBySlug(db, slug)) continue;
    if (customLanguageCount(db) >= MAX_CUSTOM_LANGUAGES) throw new ContentError(`There are already ${MAX_CUSTOM_LANGUAGES} custom languages`);
    addCustomLanguage(db, name, slug);
    const id = customLanguageId(db, slug);
    if (id !== undefined) trackImport(db, pluginId, 'languages', id);
  }
}

export const emptySummary = (): RemovalSummary =>
  Object.fromEntries(PLUGIN_CONTENT_KINDS.map((kind) => [kind, 0])) as RemovalSummary;

function removeRow(db: Db, { kind, row_id: id }: ImportRow): boolean {
  switch (kind) {
    case 'creatures':
      return deleteCreature(db, id);
    case 'spells':
      return deleteSpell(db, id);
    case 'terrain':
      if (!terrainById(db, id)) return false;
      deleteTerrain(db, id);
      return true;
    case 'races':
    case 'backgrounds':
    case 'classes':
      return deleteHomebrew(db, kind, id);
    case 'languages':
      return deleteCustomLanguage(db, id);
    default:
      return false;
  }
}

/** Deletes the tracked rows that still exist and forgets the tracking; counts what went. */
export function removeTrackedContent(db: Db, rows: readonly ImportRow[]): RemovalSummary {
  const summary = emptySummary();
  for (const row of rows) {
    if (removeRow(db, row)) summary[row.kind] += 1;
  }
  for (const pluginId of new Set(rows.map((row) => row.plugin_id))) forgetImports(db, pluginId);
  return summary;
}
