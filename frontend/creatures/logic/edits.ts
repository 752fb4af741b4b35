// Edits of the working copy, one plain function per control. Totals come from
// frontend/rules; these only move values.

import type { AbilityCode, SaveField, SkillField } from '../../rules/catalogue/abilities';
import { ABILITY_FIELD, SAVES } from '../../rules/catalogue/abilities';
import { xpForChallengeRating } from '../../rules/catalogue/vocabulary';
import type { CreatureRecord, LootEntry, SenseEntry, TraitEntry } from '../../rules/creature';
import { DEFAULT_SPECIAL_SENSE_RANGE } from '../../rules/creature';
import { hitDicePool, passivePerception, saveTotal, skillTotal, type ClassResource } from '../../rules/derive';
import { toFiniteNumber } from '../../shared/coerce';

type R = CreatureRecord;

export function setField<K extends keyof R & string>(record: R, field: K, value: R[K]): R {
  return { ...record, [field]: value };
}

export function setAbilityScore(record: R, ability: AbilityCode, score: number): R {
  return { ...record, [ABILITY_FIELD[ability]]: score };
}

const saveAbility = (field: SaveField) => SAVES.find((s) => s.field === field)!.ability;

/** Checked: proficient, stored as modifier + proficiency bonus; cleared: null. */
export function setSaveProficient(record: R, field: SaveField, on: boolean): R {
  return { ...record, [field]: on ? saveTotal(record, saveAbility(field)) : null };
}

/** Clearing proficiency also drops expertise, so re-checking gives single proficiency. */
export function setSkillProficient(record: R, field: SkillField, on: boolean): R {
  if (!on) {
    const expertise = { ...record.skill_expertise };
    delete expertise[field];
    return { ...record, [field]: null, skill_expertise: expertise };
  }
  return { ...record, [field]: skillTotal(record, field) };
}

/** Expertise flips only on a proficient skill. */
export function toggleExpertise(record: R, field: SkillField): R {
  if (record[field] === null || record[field] === undefined) return record;
  const expertise = { ...record.skill_expertise };
  if (expertise[field]) delete expertise[field];
  else expertise[field] = true;
  const next = { ...record, skill_expertise: expertise };
  return { ...next, [field]: skillTotal(next, field) };
}

/** Choosing a rating sets XP from the table (0 for a rating it lacks). */
export function setChallengeRating(record: R, rating: string): R {
  return { ...record, challenge_rating: rating, xp: xpForChallengeRating(rating) ?? 0 };
}

export function autoPassivePerception(record: R): R {
  return { ...record, passive_perception: passivePerception(record) };
}

// ---- senses ----

export function addSense(record: R): R {
  return { ...record, senses: [...record.senses, { type: 'normal' }] };
}

export function setSenseType(record: R, index: number, type: string): R {
  return {
    ...record,
    senses: record.senses.map((s, i) => {
      if (i !== index) return s;
      const next: SenseEntry = { ...s, type };
      if (type !== 'normal' && !toFiniteNumber(s.range)) next.range = DEFAULT_SPECIAL_SENSE_RANGE;
      return next;
    }),
  };
}

export function setSenseRange(record: R, index: number, range: number): R {
  return { ...record, senses: record.senses.map((s, i) => (i === index ? { ...s, range } : s)) };
}

export function removeAt<T>(list: readonly T[], index: number): T[] {
  return list.filter((_, i) => i !== index);
}

export function replaceAt<T>(list: readonly T[], index: number, change: (item: T) => T): T[] {
  return list.map((item, i) => (i === index ? change(item) : item));
}

// ---- trait lists ----

export type TraitListField =
  | 'special_abilities' | 'class_features' | 'feats' | 'movement_actions'
  | 'actions' | 'bonus_actions' | 'reactions' | 'legendary_actions';

export function addTrait(record: R, field: TraitListField): R {
  return { ...record, [field]: [...record[field], { name: '', desc: '' }] };
}

export function setTrait(record: R, field: TraitListField, index: number, change: Partial<TraitEntry>): R {
  return { ...record, [field]: replaceAt(record[field], index, (t) => ({ ...t, ...change })) };
}

export function removeTrait(record: R, field: TraitListField, index: number): R {
  return { ...record, [field]: removeAt(record[field], index) };
}

// ---- loot ----

/** A fresh numeric id, above every id in the list. */
export function newLootEntry(loot: readonly LootEntry[], now: number = Date.now()): LootEntry {
  const highest = loot.reduce((max, l) => Math.max(max, toFiniteNumber(l.id) ?? 0), 0);
  return { id: Math.max(now, highest + 1), name: '', qty: '1', chance: 100, desc: '' };
}

// ---- tracking ----

/** Checking any box adds one, clearing any box subtracts one; 0..3. */
export function deathSaveBox(record: R, field: 'death_save_successes' | 'death_save_failures', checked: boolean): R {
  const count = Math.max(0, Math.min(3, toFiniteNumber(record[field]) ?? 0));
  return { ...record, [field]: Math.max(0, Math.min(3, count + (checked ? 1 : -1))) };
}

/** The hit dice pool of the player-character layout (a new character is flagged only when saved). */
export function characterHitDice(record: R) {
  return hitDicePool({ ...record, is_player_character: true }) ?? [];
}

/** Used hit dice of one size, read clamped to the pool. */
export function hitDiceUsed(record: R, die: string): number {
  const entry = characterHitDice(record).find((e) => e.type === die);
  const used = toFiniteNumber(record.hit_dice_used_by_type?.[die]) ?? 0;
  return Math.max(0, Math.min(entry?.qty ?? 0, Math.trunc(used)));
}

export function hitDieBox(record: R, die: string, checked: boolean): R {
  const qty = characterHitDice(record).find((e) => e.type === die)?.qty ?? 0;
  const used = hitDiceUsed(record, die);
  const next = checked ? Math.min(qty, used + 1) : Math.max(0, used - 1);
  return { ...record, hit_dice_used_by_type: { ...record.hit_dice_used_by_type, [die]: next } };
}

// ---- class resources ----

export function resourceUsed(record: R, id: string): number {
  const used = toFiniteNumber(record.resource_state?.[id]?.used) ?? 0;
  return Math.max(0, Math.trunc(used));
}

/** Remaining uses, never below 0; null for an unlimited resource. */
export function resourceRemaining(record: R, resource: ClassResource): number | null {
  return resource.total === null ? null : Math.max(0, resource.total - resourceUsed(record, resource.id));
}

export function canUseResource(record: R, resource: ClassResource): boolean {
  return resource.total === null || resourceUsed(record, resource.id) < resource.total;
}

export function spendResource(record: R, resource: ClassResource): R {
  if (!canUseResource(record, resource)) return record;
  return { ...record, resource_state: { ...record.resource_state, [resource.id]: { used: resourceUsed(record, resource.id) + 1 } } };
}

export function restoreResource(record: R, resource: ClassResource): R {
  const used = resourceUsed(record, resource.id);
  if (used === 0) return record;
  return { ...record, resource_state: { ...record.resource_state, [resource.id]: { used: used - 1 } } };
}

export function resetResources(record: R): R {
  return { ...record, resource_state: {} };
}
