// The DM's custom races and backgrounds as the builder sees them, and the
// lookups that try the built-in tables first.

import { isPlainObject } from '../../shared/coerce';
import { BACKGROUNDS, type BackgroundDefinition } from '../catalogue/backgrounds';
import { race, RACES, raceById, type RaceDefinition } from '../catalogue/races';
import type { RaceEdition } from '../catalogue/vocabulary';

/** An entry as the game server lists it. */
export interface CustomEntry {
  id: number | string;
  name: string;
  parent_id?: number | string | null;
  edition?: string;
  data: Record<string, unknown>;
}

function raceOf(fields: Record<string, unknown>, id: string, name: string): RaceDefinition {
  return race({ traits: [], ...(fields as Partial<RaceDefinition>), id, name });
}

/** Top-level custom races with their sub-races. */
export function customRaces(entries: readonly CustomEntry[]): RaceDefinition[] {
  const hasParent = (e: CustomEntry) => e.parent_id !== null && e.parent_id !== undefined && e.parent_id !== '';
  return entries
    .filter((e) => !hasParent(e))
    .map((e) => {
      const subraces = entries.filter((s) => hasParent(s) && String(s.parent_id) === String(e.id)).map((s) => raceOf(isPlainObject(s.data) ? s.data : {}, String(s.id), s.name));
      return { ...raceOf(isPlainObject(e.data) ? e.data : {}, String(e.id), e.name), edition: (e.edition || 'custom') as RaceEdition, subraces };
    });
}

export function customBackgrounds(entries: readonly CustomEntry[]): BackgroundDefinition[] {
  return entries.map((e) => ({
    edition: 'custom',
    description: '',
    abilities: [],
    feat: { name: '', desc: '' },
    skills: [],
    tool: '',
    equipment_a_items: [],
    equipment_a_gp: 0,
    equipment_b_gp: 0,
    ...(isPlainObject(e.data) ? e.data : {}),
    id: String(e.id),
    name: e.name,
  })) as BackgroundDefinition[];
}

/** The races offered for an edition and creature type: built-in ones sorted, then custom ones of that edition or "custom". */
export function racesOffered(edition: RaceEdition, creatureType: string, custom: readonly RaceDefinition[]): RaceDefinition[] {
  const builtIn = RACES.filter((r) => r.edition === edition && (r.creature_type ?? 'Humanoid') === creatureType).sort((a, b) => a.name.localeCompare(b.name));
  const extra = custom.filter((r) => (r.creature_type ?? 'Humanoid') === creatureType && (r.edition === edition || r.edition === 'custom'));
  return [...builtIn, ...extra];
}

/** A race by id: built-in first, then custom, with its parent when it is a sub-race. */
export function findRace(id: string, custom: readonly RaceDefinition[] = []): { race: RaceDefinition; sub?: RaceDefinition } | undefined {
  for (const list of [RACES, custom]) {
    for (const race of list) {
      if (race.id === id) return { race };
      const sub = race.subraces?.find((s) => s.id === id);
      if (sub) return { race, sub };
    }
  }
  return raceById(id) ? { race: raceById(id)! } : undefined;
}

export function allBackgrounds(custom: readonly BackgroundDefinition[]): BackgroundDefinition[] {
  return [...BACKGROUNDS, ...custom];
}

export function findBackground(id: string, custom: readonly BackgroundDefinition[] = []): BackgroundDefinition | undefined {
  return BACKGROUNDS.find((b) => b.id === id) ?? custom.find((b) => b.id === id);
}
