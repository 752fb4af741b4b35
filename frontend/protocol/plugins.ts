// Plugin records shared by the game server and the client: the manifest a
// plugin archive carries, the list entry, the removal summary and its text.
import { z } from 'zod';

/** Plugin ids name folders on the server and keys in the registry. */
export const PLUGIN_ID = /^[a-z0-9][a-z0-9._-]{0,63}$/i;
export const DEFAULT_FRONTEND_ENTRY = 'client.js';

/** Library content a plugin may bring, by removal-summary key. */
export const PLUGIN_CONTENT_KINDS = ['creatures', 'spells', 'terrain', 'races', 'backgrounds', 'classes', 'languages'] as const;
export type PluginContentKind = (typeof PLUGIN_CONTENT_KINDS)[number];

const relativePath = z
  .string('must be text')
  .trim()
  .min(1, 'must not be empty')
  .max(200, 'is too long')
  .refine((p) => !p.startsWith('/') && !p.includes('\\') && p.split('/').every((part) => part !== '..' && part !== ''), {
    message: 'must be a path inside the plugin',
  });

export const pluginManifestSchema = z.object({
  id: z.string('id must be text').regex(PLUGIN_ID, 'id must be 1–64 letters, digits, ".", "_" or "-", starting with a letter or digit'),
  name: z.string('name must be text').trim().min(1, 'name is required').max(120, 'name is too long'),
  version: z.string('version must be text').trim().max(40, 'version is too long').default(''),
  description: z.string('description must be text').max(2000, 'description is too long').default(''),
  author: z.string('author must be text').max(200, 'author is too long').default(''),
  requires: z
    .array(z.string().regex(PLUGIN_ID, 'requires must list plugin ids'), 'requires must be a list of plugin ids')
    .max(50, 'requires lists too many plugins')
    .default([]),
  frontend_entry: relativePath.default(DEFAULT_FRONTEND_ENTRY),
  /** Library files the plugin imports while it is enabled: kind → JSON file in the archive. */
  content: z.partialRecord(z.enum(PLUGIN_CONTENT_KINDS), relativePath).default({}),
});
export type PluginManifest = z.infer<typeof pluginManifestSchema>;

export interface PluginListEntry {
  id: string;
  enabled: boolean;
  /** "builtin" for plugins shipped with the server, "installed" otherwise. */
  source: string;
  installed_at: string;
  manifest: PluginManifest;
}

export type RemovalSummary = Record<PluginContentKind, number>;

export interface OrphanCleanup {
  creaturesRemoved: number;
  spellsRemoved: number;
  orphanPlugins: number;
}

const SUMMARY_NOUNS: Record<PluginContentKind, string> = {
  creatures: 'creature',
  spells: 'spell',
  terrain: 'terrain piece',
  races: 'custom race',
  backgrounds: 'custom background',
  classes: 'custom class',
  languages: 'language',
};

/** "2 creatures, 1 spell"; empty when nothing was removed. Missing or odd counts are 0. */
export function removalSummaryText(summary: unknown): string {
  const counts = typeof summary === 'object' && summary !== null ? (summary as Record<string, unknown>) : {};
  return PLUGIN_CONTENT_KINDS.flatMap((kind) => {
    const count = Number(counts[kind]);
    if (!Number.isFinite(count) || count <= 0) return [];
    return [`${count} ${SUMMARY_NOUNS[kind]}${count === 1 ? '' : 's'}`];
  }).join(', ');
}
