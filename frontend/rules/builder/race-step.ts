// The race step: a race (with sub-race) written into the record's traits,
// senses, innate spells, resistances, languages, speeds, size and skills;
// what it added and what it replaced remembered in `race_state`, so that
// removing it, or applying another race, gives the record back exactly.

import { isPlainObject, toFiniteNumber } from '../../shared/coerce';
import { raceSenses, raceTraitPreview, type RaceDefinition } from '../catalogue/races';
import type { CreatureRecord, SenseEntry, SpellEntry } from '../creature';
import {
  appendSpell,
  appendTrait,
  dropTaggedTraits,
  grantListItem,
  grantSkill,
  hasSpell,
  stringList,
  withdrawListItems,
  withdrawSkill,
  withdrawSpells,
  type SkillAdded,
} from './proficiencies';
import { isRaceTag, raceTag } from './tags';

export interface InnateSpellRef {
  name: string;
  minLevel: number;
  prepared: boolean;
  edition?: string;
}

/** A spell library record found for an innate spell reference. */
export interface FetchedSpell {
  ref: InnateSpellRef;
  spell: Readonly<Record<string, unknown>>;
}

type SpeedField = 'speed_walk' | 'speed_fly' | 'speed_swim' | 'speed_climb' | 'speed_burrow';
/** Fields a race overwrites; their earlier values come back when it goes, unless edited since. */
type ReplacedField = SpeedField | 'size' | 'creature_type' | 'subtype';

export interface RaceAdded {
  senses: SenseEntry[];
  spells: string[];
  spells_pending: InnateSpellRef[];
  resistances: string[];
  languages: string[];
  skills: SkillAdded[];
  casting_ability: string;
  speed: number | null;
  speed_fly: number;
  speed_swim: number;
  speed_climb: number;
  speed_burrow: number;
  size: string | null;
  breath_weapon_type: string | null;
  /** The values the race replaced, and what it set them to. */
  replaced: Partial<Record<ReplacedField, { was: unknown; set: unknown }>>;
}

export interface RaceState {
  race_id: string;
  sub_id: string | null;
  added: RaceAdded;
}

const levelOf = (record: CreatureRecord) => Math.max(1, Math.floor(toFiniteNumber(record.char_level) ?? 1));

export function raceLabel(race: RaceDefinition, sub?: RaceDefinition): string {
  return sub ? `${race.name} (${sub.name})` : race.name;
}

/** Every innate spell reference of the race then the sub-race. */
export function innateSpellRefs(race: RaceDefinition, sub?: RaceDefinition): InnateSpellRef[] {
  return [...(race.addsSpells ?? []), ...(sub?.addsSpells ?? [])]
    .filter((ref) => typeof ref?.name === 'string' && ref.name.trim() !== '')
    .map((ref) => {
      const edition: unknown = (ref as { edition?: unknown }).edition;
      return {
        name: ref.name,
        minLevel: toFiniteNumber(ref.minLevel) ?? 1,
        prepared: ref.prepared !== false,
        ...(typeof edition === 'string' ? { edition } : {}),
      };
    });
}

/** The references to fetch for a level: reached by it and not yet among the spells. */
export function dueSpellRefs(record: CreatureRecord, refs: readonly InnateSpellRef[]): InnateSpellRef[] {
  const level = levelOf(record);
  return refs.filter((ref) => ref.minLevel <= level && !hasSpell(record, ref.name));
}

/** The innate spells to fetch before applying a race: due at the level once the previous race is gone. */
export function raceSpellsToFetch(record: CreatureRecord, race: RaceDefinition, sub?: RaceDefinition): InnateSpellRef[] {
  return dueSpellRefs(removeRace(record), innateSpellRefs(race, sub));
}

/** The library result for a reference: same name (and edition when it names one), else the first of that name. */
export function pickLibrarySpell(ref: InnateSpellRef, results: ReadonlyArray<Readonly<Record<string, unknown>>>): Readonly<Record<string, unknown>> | undefined {
  const named = results.filter((r) => typeof r.name === 'string' && r.name.trim().toLowerCase() === ref.name.trim().toLowerCase());
  return (ref.edition ? named.find((r) => String(r.edition ?? '') === ref.edition) : undefined) ?? named[0];
}

function raceState(record: CreatureRecord): Partial<RaceState> {
  return isPlainObject(record.race_state) ? (record.race_state as Partial<RaceState>) : {};
}

export function appliedRace(record: CreatureRecord): { raceId: string; subId: string | null } | undefined {
  const state = raceState(record);
  return typeof state.race_id === 'string' && state.race_id !== '' ? { raceId: state.race_id, subId: typeof state.sub_id === 'string' ? state.sub_id : null } : undefined;
}

function addSpells(record: CreatureRecord, fetched: readonly FetchedSpell[], castingAbility: string, tag: string, names: string[]): CreatureRecord {
  let next = record;
  for (const { ref, spell } of fetched) {
    const { id: _libraryId, ...rest } = spell;
    void _libraryId;
    const entry: SpellEntry = {
      ...rest,
      name: typeof spell.name === 'string' ? spell.name : ref.name,
      casting_ability: castingAbility || (typeof spell.casting_ability === 'string' ? spell.casting_ability : ''),
      prepared: ref.prepared,
      __source: tag,
    };
    const [r, added] = appendSpell(next, entry);
    next = r;
    if (added) names.push(entry.name as string);
  }
  return next;
}

/** Takes back everything the applied race added and restores what it replaced. */
export function removeRace(record: CreatureRecord): CreatureRecord {
  const state = raceState(record);
  if (!appliedRace(record) && !isPlainObject(state.added)) return { ...record, race_state: {} };
  const added = (isPlainObject(state.added) ? state.added : {}) as Partial<RaceAdded>;
  let next = dropTaggedTraits(record, isRaceTag);
  const senseTypes = new Set((Array.isArray(added.senses) ? added.senses : []).map((s) => s?.type));
  if (senseTypes.size > 0) next = { ...next, senses: (next.senses ?? []).filter((s) => !senseTypes.has(s.type)) };
  next = withdrawSpells(next, stringList(added.spells));
  next = withdrawListItems(next, 'damage_resistances', stringList(added.resistances));
  next = withdrawListItems(next, 'languages', stringList(added.languages));
  for (const skill of Array.isArray(added.skills) ? added.skills : []) next = withdrawSkill(next, skill);
  for (const [field, change] of Object.entries(isPlainObject(added.replaced) ? added.replaced : {})) {
    if (isPlainObject(change) && next[field] === change.set) next = { ...next, [field]: change.was };
  }
  return { ...next, race_state: {} };
}

const BREATH_TEXT = /damage of the type associated with your (?:draconic )?ancestry/gi;

/**
 * Applies race R with sub-race S, `fetched` holding the library records of
 * the innate spells due at the character's level. The previous race goes first.
 */
export function applyRace(record: CreatureRecord, race: RaceDefinition, sub: RaceDefinition | undefined, fetched: readonly FetchedSpell[]): CreatureRecord {
  const tag = raceTag(race.id, sub?.id);
  let next = removeRace(record);
  const replaced: RaceAdded['replaced'] = {};
  const replace = (field: ReplacedField, value: unknown) => {
    if (next[field] === value) return;
    replaced[field] = { was: next[field], set: value };
    next = { ...next, [field]: value };
  };
  replace('subtype', raceLabel(race, sub));
  replace('creature_type', race.creature_type ?? 'Humanoid');

  const breathType = sub?.breathWeaponType ?? null;
  for (const trait of raceTraitPreview(race, sub)) {
    const desc = breathType && trait.name === 'Breath Weapon' ? trait.desc.replace(BREATH_TEXT, `${breathType} damage`) : trait.desc;
    next = appendTrait(next, trait.category, { name: trait.name, desc, __source: tag });
  }

  const senses: SenseEntry[] = [];
  for (const sense of raceSenses(race, sub)) {
    if ((next.senses ?? []).some((s) => s.type === sense.type)) continue;
    senses.push(sense);
    next = { ...next, senses: [...(next.senses ?? []), { ...sense }] };
  }

  const castingAbility = String(sub?.castingAbility ?? race.castingAbility ?? '');
  const spells: string[] = [];
  next = addSpells(next, fetched, castingAbility, tag, spells);

  const resistances: string[] = [];
  for (const item of [...(race.addsResistances ?? []), ...(sub?.addsResistances ?? [])]) {
    const [r, value] = grantListItem(next, 'damage_resistances', item);
    next = r;
    if (value) resistances.push(value);
  }
  const languages: string[] = [];
  for (const item of [...(race.addsLanguages ?? []), ...(sub?.addsLanguages ?? [])]) {
    const [r, value] = grantListItem(next, 'languages', item);
    next = r;
    if (value) languages.push(value);
  }

  const speed = sub?.setsSpeed ?? race.setsSpeed ?? null;
  const otherSpeed = (field: Exclude<SpeedField, 'speed_walk'>) => toFiniteNumber(sub?.[field]) || toFiniteNumber(race[field]) || 0;
  if (speed) replace('speed_walk', speed);
  for (const field of ['speed_fly', 'speed_swim', 'speed_climb', 'speed_burrow'] as const) {
    const value = otherSpeed(field);
    if (value) replace(field, value);
  }

  const skills: SkillAdded[] = [];
  for (const grant of [...(Array.isArray(race.addsSkills) ? race.addsSkills : []), ...(Array.isArray(sub?.addsSkills) ? sub.addsSkills : [])]) {
    const [r, entry] = grantSkill(next, grant);
    next = r;
    if (entry) skills.push(entry);
  }

  const size = sub?.setsSize ?? race.setsSize ?? null;
  const sizeChoices = (race.sizeChoices ?? []).map((s) => s.toLowerCase());
  if (size) replace('size', size.toLowerCase());
  else if (sizeChoices.length > 0 && !sizeChoices.includes(String(next.size ?? '').toLowerCase())) replace('size', sizeChoices[0]);

  const added: RaceAdded = {
    senses,
    spells,
    spells_pending: innateSpellRefs(race, sub),
    resistances,
    languages,
    skills,
    casting_ability: castingAbility,
    speed,
    speed_fly: otherSpeed('speed_fly'),
    speed_swim: otherSpeed('speed_swim'),
    speed_climb: otherSpeed('speed_climb'),
    speed_burrow: otherSpeed('speed_burrow'),
    size,
    breath_weapon_type: breathType,
    replaced,
  };
  return { ...next, race_state: { race_id: race.id, sub_id: sub?.id ?? null, added } };
}

/** The applied race's pending references now due (the level rose, or spells were removed by hand). */
export function duePendingSpells(record: CreatureRecord): InnateSpellRef[] {
  const added = raceState(record).added;
  const refs = isPlainObject(added) && Array.isArray(added.spells_pending) ? (added.spells_pending as InnateSpellRef[]) : [];
  return dueSpellRefs(record, refs);
}

/** Innate spells gained later: added with the race's casting ability and tag, and recorded. */
export function addPendingSpells(record: CreatureRecord, fetched: readonly FetchedSpell[]): CreatureRecord {
  const applied = appliedRace(record);
  const state = raceState(record);
  if (!applied || !isPlainObject(state.added) || fetched.length === 0) return record;
  const added = state.added as RaceAdded;
  const names = [...stringList(added.spells)];
  const next = addSpells(record, fetched, String(added.casting_ability ?? ''), raceTag(applied.raceId, applied.subId), names);
  return { ...next, race_state: { ...state, added: { ...added, spells: names } } };
}
