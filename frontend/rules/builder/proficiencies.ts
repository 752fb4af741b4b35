// The record edits every build step shares: skills, saves, armour training,
// weapons, languages, trait entries and spells. Each grant returns what it
// changed, and only that, so that withdrawing it restores the record exactly:
// a proficiency the character already had is neither recorded nor taken away.

import { ABILITY_FIELD, SAVES, skillByField, type AbilityCode, type SaveField, type SkillField } from '../catalogue/abilities';
import type { Grant, TraitCategory } from '../catalogue/classes';
import type { CreatureRecord, SpellEntry, TraitEntry } from '../creature';
import { saveTotal, skillTotal } from '../derive';
import { appendItem, hasItem, removeItems } from './text-list';

export type SkillGrant = NonNullable<Grant['skills']>[number];

/** A skill a step changed: made proficient (was "none") or given expertise over a proficiency it had. */
export interface SkillAdded {
  skill: SkillField;
  level: 'proficient' | 'expertise';
  was: 'none' | 'proficient';
}

export function skillGrantOf(grant: unknown): { skill: SkillField; level: 'proficient' | 'expertise' } | undefined {
  const field = typeof grant === 'string' ? grant : typeof grant === 'object' && grant !== null ? (grant as { skill?: unknown }).skill : undefined;
  const row = typeof field === 'string' ? skillByField(field) : undefined;
  if (!row) return undefined;
  const level = typeof grant === 'object' && grant !== null && (grant as { level?: unknown }).level === 'expertise' ? 'expertise' : 'proficient';
  return { skill: row.field, level };
}

const proficient = (value: unknown) => value !== null && value !== undefined;

export function grantSkill(record: CreatureRecord, grant: unknown): [CreatureRecord, SkillAdded | undefined] {
  const wanted = skillGrantOf(grant);
  if (!wanted) return [record, undefined];
  const { skill, level } = wanted;
  const had = proficient(record[skill]);
  const hadExpertise = record.skill_expertise?.[skill] === true;
  if (had && (level === 'proficient' || hadExpertise)) return [record, undefined];
  const next: CreatureRecord = { ...record, skill_expertise: { ...record.skill_expertise } };
  if (level === 'expertise') next.skill_expertise[skill] = true;
  next[skill] = skillTotal(next, skill);
  return [next, { skill, level, was: had ? 'proficient' : 'none' }];
}

export function withdrawSkill(record: CreatureRecord, added: unknown): CreatureRecord {
  const entry = readSkillAdded(added);
  if (!entry) return record;
  const expertise = { ...record.skill_expertise };
  delete expertise[entry.skill];
  const next: CreatureRecord = { ...record, skill_expertise: expertise };
  next[entry.skill] = entry.was === 'none' ? null : skillTotal(next, entry.skill);
  return next;
}

function readSkillAdded(value: unknown): SkillAdded | undefined {
  const grant = skillGrantOf(value);
  if (!grant) return undefined;
  const was = typeof value === 'object' && value !== null && (value as { was?: unknown }).was === 'proficient' ? 'proficient' : 'none';
  return { ...grant, was };
}

export const saveFieldOf = (code: AbilityCode): SaveField => SAVES.find((s) => s.ability === code)!.field;

export function grantSave(record: CreatureRecord, code: AbilityCode): [CreatureRecord, boolean] {
  if (!(code in ABILITY_FIELD)) return [record, false];
  const field = saveFieldOf(code);
  if (proficient(record[field])) return [record, false];
  return [{ ...record, [field]: saveTotal(record, code) }, true];
}

export function withdrawSave(record: CreatureRecord, code: AbilityCode): CreatureRecord {
  return code in ABILITY_FIELD ? { ...record, [saveFieldOf(code)]: null } : record;
}

export const ARMOR_FLAG = {
  light: 'prof_light_armor',
  medium: 'prof_medium_armor',
  heavy: 'prof_heavy_armor',
  shields: 'prof_shields',
} as const;
export type ArmorWord = keyof typeof ARMOR_FLAG;

export function grantArmor(record: CreatureRecord, word: string): [CreatureRecord, boolean] {
  const flag = ARMOR_FLAG[word.toLowerCase() as ArmorWord];
  if (!flag || record[flag] === true) return [record, false];
  return [{ ...record, [flag]: true }, true];
}

export function withdrawArmor(record: CreatureRecord, word: string): CreatureRecord {
  const flag = ARMOR_FLAG[word.toLowerCase() as ArmorWord];
  return flag ? { ...record, [flag]: false } : record;
}

type ListField = 'weapon_proficiencies' | 'languages' | 'damage_resistances' | 'tool_proficiencies';
/** Languages compare without their fluency qualifier. */
const dropsTail = (field: ListField) => field === 'languages';

/** Appends an item not yet listed; the item as stored (languages without a qualifier), or undefined. */
export function grantListItem(record: CreatureRecord, field: ListField, item: string): [CreatureRecord, string | undefined] {
  const value = dropsTail(field) ? item.replace(/\s*\([^)]*\)\s*$/, '').trim() : item.trim();
  const text = typeof record[field] === 'string' ? record[field] : '';
  if (value === '' || hasItem(text, value, dropsTail(field))) return [record, undefined];
  return [{ ...record, [field]: appendItem(text, value) }, value];
}

export function withdrawListItems(record: CreatureRecord, field: ListField, items: readonly unknown[]): CreatureRecord {
  const names = items.filter((i): i is string => typeof i === 'string');
  const text = typeof record[field] === 'string' ? record[field] : '';
  const next = removeItems(text, names, dropsTail(field));
  return next === text ? record : { ...record, [field]: next };
}

export const TRAIT_LISTS = ['special_abilities', 'actions', 'bonus_actions', 'reactions'] as const;
export type TraitList = (typeof TRAIT_LISTS)[number];

export function traitListOf(category: TraitCategory | string | undefined): TraitList {
  if (category === 'action') return 'actions';
  if (category === 'bonusAction') return 'bonus_actions';
  if (category === 'reaction') return 'reactions';
  return 'special_abilities';
}

export function appendTrait(record: CreatureRecord, category: TraitCategory | string | undefined, trait: TraitEntry): CreatureRecord {
  const list = traitListOf(category);
  return { ...record, [list]: [...(record[list] ?? []), trait] };
}

/** Drops the trait entries of the four lists whose tag passes `test`. */
export function dropTaggedTraits(record: CreatureRecord, test: (tag: unknown) => boolean): CreatureRecord {
  let next = record;
  for (const list of TRAIT_LISTS) {
    const entries = record[list] ?? [];
    const kept = entries.filter((entry) => !test(entry.__source));
    if (kept.length !== entries.length) next = { ...next, [list]: kept };
  }
  return next;
}

const spellName = (spell: SpellEntry) => (typeof spell.name === 'string' ? spell.name.trim().toLowerCase() : '');

export function hasSpell(record: CreatureRecord, name: string): boolean {
  const wanted = name.trim().toLowerCase();
  return (record.spells ?? []).some((spell) => spellName(spell) === wanted);
}

/** One past the highest numeric spell id: fresh, and the same again after a withdrawal. */
export function nextSpellId(record: CreatureRecord): number {
  return (record.spells ?? []).reduce((max, spell) => (typeof spell.id === 'number' && spell.id > max ? spell.id : max), 0) + 1;
}

export function appendSpell(record: CreatureRecord, spell: SpellEntry): [CreatureRecord, boolean] {
  if (typeof spell.name !== 'string' || spell.name.trim() === '' || hasSpell(record, spell.name)) return [record, false];
  return [{ ...record, spells: [...(record.spells ?? []), { ...spell, id: nextSpellId(record) }] }, true];
}

export function withdrawSpells(record: CreatureRecord, names: readonly unknown[]): CreatureRecord {
  const gone = new Set(names.filter((n): n is string => typeof n === 'string').map((n) => n.trim().toLowerCase()));
  if (gone.size === 0) return record;
  const kept = (record.spells ?? []).filter((spell) => !gone.has(spellName(spell)));
  return kept.length === (record.spells ?? []).length ? record : { ...record, spells: kept };
}

export const stringList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);
