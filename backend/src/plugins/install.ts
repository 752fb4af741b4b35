// Plugin archives on disk: finding plugin.json (at the root or in the one top
// folder), checking everything before a byte is written, writing the files
// into a fresh folder and swapping it in, and reading installed plugins back.
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, realpathSync, statSync } from 'node:fs';
import { mkdir, rename, rm } from 'node:fs/promises';
import path from 'node:path';
import { pluginManifestSchema, type PluginManifest } from '../../../frontend/protocol/plugins';
import { parsePluginContent, type PluginContent } from './content';
import { readZip, ZipError, type ZipEntry, type ZipLimits } from './zip';
import { writeNewFile } from '../store/files';

export class PluginError extends Error {}

export interface PluginPackage {
  manifest: PluginManifest;
  files: ZipEntry[];
  content: PluginContent;
}

const MANIFEST = 'plugin.json';

function manifestFrom(text: string): PluginManifest {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    throw new PluginError('plugin.json is not JSON');
  }
  const parsed = pluginManifestSchema.safeParse(raw);
  if (!parsed.success) {
    const issue = parsed.error.issues[0];
    const field = issue && issue.path.length > 0 ? `${issue.path.join('.')}: ` : '';
    throw new PluginError(`plugin.json is not valid: ${field}${issue?.message ?? 'invalid'}`);
  }
  return parsed.data;
}

/** Reads and checks an uploaded archive; nothing touches the disk. */
export function readPluginArchive(zip: Buffer, limits: ZipLimits): PluginPackage {
  let entries: ZipEntry[];
  try {
    entries = readZip(zip, limits);
  } catch (err) {
    if (err instanceof ZipError) throw new PluginError(err.message);
    throw err;
  }
  let files = entries;
  if (!files.some((entry) => entry.name === MANIFEST)) {
    // Archives made by zipping the plugin's folder keep that folder as a prefix.
    const tops = new Set(files.map((entry) => entry.name.split('/')[0]));
    const [top] = tops;
    if (tops.size !== 1 || !files.some((entry) => entry.name === `${top}/${MANIFEST}`)) {
      throw new PluginError('The archive has no plugin.json at its root or in its top folder');
    }
    files = files.map((entry) => ({ name: entry.name.slice(top!.length + 1), data: entry.data }));
  }
  const byName = new Map(files.map((entry) => [entry.name, entry.data]));
  const manifest = manifestFrom(byName.get(MANIFEST)!.toString('utf8'));
  if (!byName.has(manifest.frontend_entry)) {
    throw new PluginError(`plugin.json names ${manifest.frontend_entry} as its client module, but the archive has no such file`);
  }
  const content = parsePluginContent(manifest, (name) => byName.get(name)?.toString('utf8'));
  return { manifest, files, content };
}

/** The path of `relative` inside `root`, or null when it would leave it. */
export function insideFolder(root: string, relative: string): string | null {
  const target = path.resolve(root, relative);
  return target.startsWith(root + path.sep) ? target : null;
}

export interface StagedFolder {
  /** Puts the staged files in place of the plugin's folder. */
  commit(): Promise<void>;
  discard(): Promise<void>;
}

/** Writes the files into a new folder beside the installed ones; nothing installed changes yet. */
export async function stagePluginFolder(pluginsDir: string, pkg: PluginPackage): Promise<StagedFolder> {
  await mkdir(pluginsDir, { recursive: true });
  const staging = path.join(pluginsDir, `.incoming-${randomBytes(6).toString('hex')}`);
  const discard = () => rm(staging, { recursive: true, force: true });
  try {
    for (const file of pkg.files) {
      const dest = insideFolder(staging, file.name);
      if (!dest) throw new PluginError(`The archive entry "${file.name}" climbs out of its folder`);
      await mkdir(path.dirname(dest), { recursive: true });
      await writeNewFile(dest, file.data);
    }
  } catch (err) {
    await discard();
    throw err;
  }
  const target = path.join(pluginsDir, pkg.manifest.id);
  return {
    discard,
    async commit() {
      const old = existsSync(target) ? `${staging}-old` : null;
      if (old) await rename(target, old);
      try {
        await rename(staging, target);
      } catch (err) {
        if (old) await rename(old, target);
        await discard();
        throw err;
      }
      if (old) await rm(old, { recursive: true, force: true });
    },
  };
}

export async function removePluginFolder(pluginsDir: string, id: string): Promise<void> {
  const folder = insideFolder(pluginsDir, id);
  if (folder) await rm(folder, { recursive: true, force: true });
}

/**
 * A file of an installed plugin, resolved through links and checked to stay in
 * the plugin's folder; null when there is no such regular file.
 */
export function pluginFile(pluginsDir: string, id: string, relative: string): string | null {
  const folder = insideFolder(pluginsDir, id);
  const file = folder && insideFolder(folder, relative);
  if (!folder || !file || !existsSync(file)) return null;
  try {
    const real = realpathSync(file);
    if (!real.startsWith(realpathSync(folder) + path.sep) || !statSync(real).isFile()) return null;
    return real;
  } catch {
    return null;
  }
}

/** Installed plugin folders and their manifests; folders without a valid plugin.json are skipped. */
export function scanPluginFolders(pluginsDir: string, warn: (message: string, details: Record<string, unknown>) => void): PluginManifest[] {
  if (!existsSync(pluginsDir)) return [];
  const found: PluginManifest[] = [];
  for (const dirent of readdirSync(pluginsDir, { withFileTypes: true })) {
    if (!dirent.isDirectory() || dirent.name.startsWith('.')) continue;
    try {
      const manifest = manifestFrom(readFileSync(path.join(pluginsDir, dirent.name, MANIFEST), 'utf8'));
      if (manifest.id !== dirent.name) throw new PluginError(`plugin.json says id "${manifest.id}"`);
      found.push(manifest);
    } catch (err) {
      warn('plugin folder skipped', { folder: dirent.name, reason: err instanceof Error ? err.message : String(err) });
    }
  }
  return found;
}

/** The content files of an installed plugin, read again when it is enabled. */
export function installedContent(pluginsDir: string, manifest: PluginManifest): PluginContent {
  return parsePluginContent(manifest, (name) => {
    const file = pluginFile(pluginsDir, manifest.id, name);
    return file ? readFileSync(file, 'utf8') : undefined;
  });
}
