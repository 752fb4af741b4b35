// The stat block generator: the prompt built from the DM's brief, and the
// model's answer read into a creature record. Models write numbers as text
// ("15 (natural armor)"), ratings as fractions or decimals and traits under
// other names, so each field is coerced to the record's own shape first; the
// result then goes through the same field checks as a creature save.
import { isPlainObject, toBoolean } from '../../../frontend/shared/coerce';
import { CHALLENGE_RATINGS, xpForChallengeRating } from '../../../frontend/rules/catalogue/vocabulary';
import {
  ALIGNMENTS,
  CREATURE_SIZES,
  CREATURE_TYPES,
  SENSE_TYPES,
  creatureFieldKind,
  newCreatureRecord,
  type CreatureRecord,
} from '../../../frontend/rules/creature';
import type { CreatureBriefRequest } from '../../../frontend/protocol/ai-http';
import { FieldError, jsonChanges } from '../content/creature-fields';
import { extractJson } from './json-answer';
import type { ChatMessage } from './text';

/** The DM's brief, as the client sends it. */
export type CreatureBrief = CreatureBriefRequest;

export class CreatureAnswerError extends Error {}

const MAX_BRIEF_TEXT = 2000;
const MAX_TRAITS = 40;
const MAX_TEXT = 8000;

const briefText = (value: unknown, fallback = '') => (typeof value === 'string' ? value.trim().slice(0, MAX_BRIEF_TEXT) : fallback);

export function readBrief(value: unknown): CreatureBrief {
  const raw = isPlainObject(value) ? value : {};
  return {
    name: briefText(raw.name),
    cr: briefText(raw.cr, '1') || '1',
    creature_type: briefText(raw.creature_type, 'Humanoid') || 'Humanoid',
    size: briefText(raw.size, 'medium').toLowerCase() || 'medium',
    appearance: briefText(raw.appearance),
    personality: briefText(raw.personality),
    environment: briefText(raw.environment),
    special_notes: briefText(raw.special_notes),
    has_legendary_actions: toBoolean(raw.has_legendary_actions) ?? false,
  };
}

const RECORD_SHAPE = `{
  "name": text, "size": one of tiny|small|medium|large|huge|gargantuan, "creature_type": one of ${CREATURE_TYPES.join('|')},
  "subtype": text, "alignment": one of ${ALIGNMENTS.join('|')},
  "armor_class": number, "armor_desc": text such as "natural armor", "hit_points": number (average), "hit_dice": text such as "6d10+12",
  "speed_walk", "speed_fly", "speed_swim", "speed_burrow", "speed_climb": numbers in feet (0 = none),
  "strength", "dexterity", "constitution", "intelligence", "wisdom", "charisma": numbers 1-30,
  "save_str" … "save_cha": the whole saving throw bonus as a number, or null when not proficient,
  "skill_perception", "skill_stealth", … (any of the 18 skills as skill_<name with underscores>): the whole bonus, or null,
  "proficiency_bonus": number, "damage_vulnerabilities", "damage_resistances", "damage_immunities", "condition_immunities": comma-separated text,
  "senses": [{"type": darkvision|truesight|blindsight|tremorsense, "range": feet}], "passive_perception": number, "languages": comma-separated text,
  "challenge_rating": text such as "1/2" or "5", "xp": number,
  "special_abilities", "actions", "bonus_actions", "reactions", "legendary_actions": [{"name": text, "desc": text with attack bonus, reach, damage dice and damage type}],
  "legendary_action_count": number,
  "spells": [{"name": text, "level": 0-9}], "spell_slots": {"1": {"total": number, "used": 0}},
  "loot": [{"name": text, "qty": text, "chance": percent, "desc": text}]
}`;

/** The conversation that asks the model for one creature. */
export function creatureMessages(brief: CreatureBrief): ChatMessage[] {
  const lines = [
    `Name: ${brief.name || '(invent a fitting name)'}`,
    `Challenge rating: ${brief.cr}`,
    `Type: ${brief.creature_type}`,
    `Size: ${brief.size}`,
    brief.appearance && `Appearance: ${brief.appearance}`,
    brief.personality && `Personality and behaviour: ${brief.personality}`,
    brief.environment && `Environment: ${brief.environment}`,
    brief.special_notes && `Special notes: ${brief.special_notes}`,
    brief.has_legendary_actions
      ? 'This is a legendary creature: give it legendary actions and a legendary_action_count (usually 3).'
      : 'It has no legendary actions.',
  ].filter(Boolean);
  return [
    {
      role: 'system',
      text:
        'You write balanced Dungeons & Dragons 5th edition stat blocks that follow the rules for the given challenge rating. ' +
        `Answer with exactly one JSON object and nothing else, shaped like this:\n${RECORD_SHAPE}`,
    },
    { role: 'user', text: `Write the stat block for this creature.\n${lines.join('\n')}` },
  ];
}

// ---- reading the answer ----

const TRAIT_LISTS = ['special_abilities', 'actions', 'bonus_actions', 'reactions', 'legendary_actions'];
const TEXT_LISTS = ['languages', 'damage_vulnerabilities', 'damage_resistances', 'damage_immunities', 'condition_immunities'];
// The generator writes monsters; the player-character fields keep their new-record values.
const NOT_FROM_MODEL = new Set([
  'id', 'image_path', 'image_data', 'is_player_character', 'player_owner', 'player_notes', 'char_class', 'char_subclass',
  'char_level', 'char_xp', 'multiclasses', 'class_state', 'background', 'background_state', 'race_state', 'class_features',
  'feats', 'movement_actions', 'resource_state', 'inspiration_die', 'heroic_inspiration', 'death_save_successes',
  'death_save_failures', 'hit_dice_used_by_type', 'hit_dice_qty', 'hit_dice_type', 'hit_dice_used', 'concentrating_on',
  'inventory', 'currency_gp', 'currency_sp', 'currency_cp', 'skill_expertise',
]);
// Names models use for the record's fields.
const ALIASES: Record<string, string> = {
  type: 'creature_type',
  ac: 'armor_class',
  armor: 'armor_class',
  hp: 'hit_points',
  cr: 'challenge_rating',
  traits: 'special_abilities',
  special_traits: 'special_abilities',
  abilities_traits: 'special_abilities',
  legendary: 'legendary_actions',
  str: 'strength',
  dex: 'dexterity',
  con: 'constitution',
  int: 'intelligence',
  wis: 'wisdom',
  cha: 'charisma',
};

const clip = (text: string) => text.slice(0, MAX_TEXT);

/** The first whole number in a value ("15 (natural armor)" → 15, "+5" → 5). */
function leadingInt(value: unknown): number | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return Math.round(value);
  if (typeof value !== 'string') return undefined;
  const match = /[+-]?\d+/.exec(value);
  return match ? Number(match[0]) : undefined;
}

const parenthesised = (value: unknown) => (typeof value === 'string' ? /\(([^)]+)\)/.exec(value)?.[1]?.trim() : undefined);

function challengeRating(value: unknown): string | undefined {
  let text: string | undefined;
  if (typeof value === 'number') {
    text = value === 0.125 ? '1/8' : value === 0.25 ? '1/4' : value === 0.5 ? '1/2' : String(value);
  } else if (typeof value === 'string') {
    text = value.trim().split(/\s/)[0];
  }
  return CHALLENGE_RATINGS.some(([r]) => r === text) ? text : undefined;
}

function pick<T extends string>(choices: readonly T[], value: unknown): T | undefined {
  if (typeof value !== 'string') return undefined;
  const wanted = value.trim().toLowerCase();
  if (wanted === 'neutral') return choices.find((c) => c === 'True Neutral');
  return choices.find((c) => c.toLowerCase() === wanted);
}

function textOf(value: unknown): string | undefined {
  if (typeof value === 'string') return clip(value.trim());
  if (typeof value === 'number') return String(value);
  return undefined;
}

function traits(value: unknown): Array<{ name: string; desc: string }> | undefined {
  if (!Array.isArray(value)) return undefined;
  const out: Array<{ name: string; desc: string }> = [];
  for (const entry of value) {
    if (typeof entry === 'string' && entry.trim()) {
      const [head, ...rest] = entry.split(/\.\s+|:\s+/);
      out.push({ name: clip(head!.trim()), desc: clip(rest.join('. ').trim()) });
    } else if (isPlainObject(entry)) {
      const name = textOf(entry.name ?? entry.title) ?? '';
      const desc = textOf(entry.desc ?? entry.description ?? entry.text ?? entry.effect) ?? '';
      if (name || desc) out.push({ name, desc });
    }
    if (out.length >= MAX_TRAITS) break;
  }
  return out;
}

function senses(value: unknown): Array<{ type: string; range: number }> | undefined {
  const items = typeof value === 'string' ? value.split(/[,;]/) : Array.isArray(value) ? value : undefined;
  if (!items) return undefined;
  const out: Array<{ type: string; range: number }> = [];
  for (const item of items) {
    const type = (isPlainObject(item) ? textOf(item.type ?? item.name) : textOf(item))?.toLowerCase() ?? '';
    const known = SENSE_TYPES.find((s) => s !== 'normal' && type.includes(s));
    if (!known) continue;
    const range = leadingInt(isPlainObject(item) ? (item.range ?? item.type) : item);
    out.push({ type: known, range: range !== undefined && range > 0 ? range : 60 });
  }
  return out;
}

function spells(value: unknown): Array<{ name: string; level: number }> | undefined {
  if (!Array.isArray(value)) return undefined;
  const out: Array<{ name: string; level: number }> = [];
  for (const entry of value.slice(0, 200)) {
    const name = textOf(isPlainObject(entry) ? entry.name : entry);
    if (!name) continue;
    const level = leadingInt(isPlainObject(entry) ? entry.level : 0) ?? 0;
    out.push({ name, level: Math.min(9, Math.max(0, level)) });
  }
  return out;
}

function spellSlots(value: unknown): Record<string, { total: number; used: number }> | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: Record<string, { total: number; used: number }> = {};
  for (const [key, slot] of Object.entries(value)) {
    const level = leadingInt(key);
    if (level === undefined || level < 1 || level > 9) continue;
    const total = leadingInt(isPlainObject(slot) ? slot.total : slot);
    if (total === undefined || total <= 0) continue;
    out[String(level)] = { total: Math.min(9, total), used: 0 };
  }
  return out;
}

function loot(value: unknown): Array<{ id: number; name: string; qty: string; chance: number; desc: string }> | undefined {
  if (!Array.isArray(value)) return undefined;
  const out = [];
  for (const entry of value.slice(0, 50)) {
    const name = textOf(isPlainObject(entry) ? entry.name : entry);
    if (!name) continue;
    const raw = isPlainObject(entry) ? entry : {};
    const chance = leadingInt(raw.chance) ?? 100;
    out.push({
      id: out.length + 1,
      name,
      qty: textOf(raw.qty ?? raw.quantity) ?? '1',
      chance: Math.min(100, Math.max(0, chance)),
      desc: textOf(raw.desc ?? raw.description) ?? '',
    });
  }
  return out;
}

/** The object holding the stat block, also when the model wrapped it ({"creature": {...}}). */
function statBlock(value: unknown): Record<string, unknown> {
  if (!isPlainObject(value)) throw new CreatureAnswerError('The model did not answer with a JSON object');
  const keys = Object.keys(value);
  if (keys.length === 1 && isPlainObject(value[keys[0]!]) && !('name' in value)) return value[keys[0]!] as Record<string, unknown>;
  return value;
}

/** The record's fields read from a model's parsed answer, coerced to their kinds; `brief` fills what is missing. */
export function coerceCreature(value: unknown, brief: CreatureBrief): Record<string, unknown> {
  const raw = statBlock(value);
  const fresh = newCreatureRecord();
  const out: Record<string, unknown> = {};
  for (const [rawKey, v] of Object.entries(raw)) {
    const key = ALIASES[rawKey.toLowerCase()] ?? rawKey.toLowerCase();
    if (!(key in fresh) || NOT_FROM_MODEL.has(key) || v === undefined) continue;
    let value: unknown;
    if (key === 'challenge_rating') value = challengeRating(v);
    else if (key === 'size') value = pick(CREATURE_SIZES, v);
    else if (key === 'creature_type') value = pick(CREATURE_TYPES, v);
    else if (key === 'alignment') value = pick(ALIGNMENTS, v);
    else if (TRAIT_LISTS.includes(key)) value = traits(v);
    else if (TEXT_LISTS.includes(key)) value = Array.isArray(v) ? v.filter((x) => typeof x === 'string').join(', ') : textOf(v);
    else if (key === 'senses') value = senses(v);
    else if (key === 'spells') value = spells(v);
    else if (key === 'spell_slots') value = spellSlots(v);
    else if (key === 'loot') value = loot(v);
    else if (creatureFieldKind(key) === 'number') {
      value = v === null && (key.startsWith('save_') || key.startsWith('skill_')) ? null : leadingInt(v);
      if (key === 'armor_class' && out.armor_desc === undefined) out.armor_desc = parenthesised(v);
      if (key === 'hit_points' && typeof raw.hit_dice !== 'string') out.hit_dice = parenthesised(v);
    } else if (creatureFieldKind(key) === 'boolean') value = toBoolean(v);
    else value = textOf(v);
    if (value !== undefined) out[key] = value;
  }
  for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
  if (typeof out.name !== 'string' || out.name === '') out.name = brief.name;
  out.size ??= pick(CREATURE_SIZES, brief.size) ?? fresh.size;
  out.creature_type ??= pick(CREATURE_TYPES, brief.creature_type) ?? fresh.creature_type;
  out.challenge_rating ??= challengeRating(brief.cr) ?? fresh.challenge_rating;
  if (typeof out.xp !== 'number') out.xp = xpForChallengeRating(String(out.challenge_rating)) ?? fresh.xp;
  if (Array.isArray(out.legendary_actions) && out.legendary_actions.length > 0 && out.legendary_action_count === undefined) {
    out.legendary_action_count = 3;
  }
  if (typeof out.legendary_action_count === 'number') out.legendary_action_count = Math.min(10, Math.max(0, out.legendary_action_count));
  return out;
}

/** A whole creature record from a model's answer text; CreatureAnswerError says what was wrong with it. */
export function creatureFromAnswer(answer: string, brief: CreatureBrief): CreatureRecord {
  const parsed = extractJson(answer, 'object');
  if (parsed === undefined) throw new CreatureAnswerError('The model did not answer with a JSON stat block');
  const fields = coerceCreature(parsed, brief);
  let checked: Record<string, unknown>;
  try {
    checked = jsonChanges(fields);
  } catch (err) {
    if (err instanceof FieldError) throw new CreatureAnswerError(`The model's stat block is not usable: ${err.message}`);
    throw err;
  }
  return { ...newCreatureRecord(), ...checked } as CreatureRecord;
}
