// What the sound board shows: readable names for files, one-shots grouped
// by category, and which map plays which ambience.
import type { SessionAmbientsChangedPayload } from '../../protocol/records';

/** Known categories, in display order. */
export const SOUND_CATEGORIES = [
  { id: 'combat', label: 'Combat' },
  { id: 'creatures', label: 'Creatures' },
  { id: 'spells', label: 'Spells' },
  { id: 'music', label: 'Music' },
  { id: 'other', label: 'Other' },
] as const;

export const ONE_SHOT_VOLUME = 1;
export const AMBIENCE_VOLUME = 0.5;
export const VOLUME_STEP = 0.05;
/** The server keeps ambience of a session without a current map under this id. */
export const NO_MAP = 0;
export const ACCEPTED_AUDIO = '.mp3,.ogg,.wav,.m4a,.webm,.flac';

export function categoryLabel(category: string): string {
  return SOUND_CATEGORIES.find((c) => c.id === category)?.label ?? category.charAt(0).toUpperCase() + category.slice(1);
}

/** A file name as the board shows it: "sfx_Goblin-Scream_2.ogg" is "Goblin Scream (2)". */
export function soundDisplayName(file: string): string {
  const base = file.includes('.') ? file.slice(0, file.lastIndexOf('.')) : file;
  return base
    .replace(/^(?:spellsound|sfx|sound|fx)[-_]/i, '')
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .replace(/[-_]+/g, ' ')
    .replace(/ (\d+)$/, ' ($1)')
    .replace(/(^|\s)(\S)/g, (_m, gap: string, first: string) => gap + first.toUpperCase())
    .trim();
}

/** The last segment of a relative path. */
export const fileOf = (path: string): string => path.slice(path.lastIndexOf('/') + 1);

export interface SoundGroup {
  category: string;
  label: string;
  files: { path: string; name: string }[];
}

/** One-shots by category: the known ones in their order first, then the rest by name. */
export function groupOneShots(paths: readonly string[]): SoundGroup[] {
  const groups = new Map<string, SoundGroup>();
  for (const path of paths) {
    const category = path.includes('/') ? path.slice(0, path.indexOf('/')) : 'other';
    let group = groups.get(category);
    if (!group) groups.set(category, (group = { category, label: categoryLabel(category), files: [] }));
    group.files.push({ path, name: soundDisplayName(fileOf(path)) });
  }
  const known: string[] = SOUND_CATEGORIES.map((c) => c.id);
  const rank = (c: string) => (known.includes(c) ? known.indexOf(c) : known.length);
  return [...groups.values()].sort((a, b) => rank(a.category) - rank(b.category) || a.category.localeCompare(b.category));
}

/** The ambience file the session plays on a map, if any. */
export function ambienceOn(table: SessionAmbientsChangedPayload, mapId: number | null): string | null {
  return table[String(mapId ?? NO_MAP)]?.filename || null;
}

export interface PlayingEntry {
  mapId: number;
  filename: string;
  name: string;
  mapName: string;
  here: boolean;
}

/** "Currently Playing": every map whose entry has a file. */
export function playingEntries(
  table: SessionAmbientsChangedPayload,
  mapNames: ReadonlyMap<number, string>,
  currentMapId: number | null,
): PlayingEntry[] {
  const out: PlayingEntry[] = [];
  for (const [key, entry] of Object.entries(table)) {
    if (!entry?.filename) continue;
    const mapId = Number(key);
    out.push({
      mapId,
      filename: entry.filename,
      name: soundDisplayName(entry.filename),
      mapName: mapNames.get(mapId) ?? `Map #${mapId}`,
      here: mapId === (currentMapId ?? NO_MAP),
    });
  }
  return out;
}

/** What clicking an ambience file does: stop it where it plays on this map, else start it here. */
export function ambienceClick(table: SessionAmbientsChangedPayload, currentMapId: number | null, file: string): 'stop' | 'play' {
  return ambienceOn(table, currentMapId) === file ? 'stop' : 'play';
}

export const percent = (volume: number): string => `${Math.round(volume * 100)}%`;
