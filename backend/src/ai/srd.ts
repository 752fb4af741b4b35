// The public SRD reference service (its v2 spell list): look-ups by name or
// the whole list of one SRD document, and its spell JSON mapped onto the spell
// record's fields. Also reads the older v1 shape, which some mirrors still serve.
import { isPlainObject } from '../../../frontend/shared/coerce';
import { SPELL_SCHOOLS } from '../../../frontend/rules/catalogue/vocabulary';
import type { SrdSpellFields } from '../../../frontend/protocol/spell-fields';
import { readRuleset, type SrdRuleset } from '../../../frontend/protocol/srd-ruleset';
import { AiError, baseAddress, callJson, endpoint, type CallLimits } from './outbound';

export const DEFAULT_SRD_BASE_URL = 'https://api.open5e.com';
export type Ruleset = SrdRuleset;
export { readRuleset };
const DOCUMENT: Record<Ruleset, string> = { '2014': 'srd-2014', '2024': 'srd-2024' };
const SERVICE = 'The SRD reference service';
const PAGE_SIZE = 500;
const MAX_PAGES = 20;

/** The body fields of a spell record the reference service knows. */
export type SrdSpell = SrdSpellFields;

const str = (value: unknown) => (typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '');
const capital = (text: string) => (text ? text[0]!.toUpperCase() + text.slice(1) : text);
const yes = (value: unknown) => value === true || (typeof value === 'string' && /^(?:yes|true)$/i.test(value.trim()));
const nameOf = (value: unknown) => (isPlainObject(value) ? str(value.name) : str(value));

/** "1minute" → "1 minute", "bonus_action" → "1 bonus action", "action" → "1 action". */
export function castingTimeText(raw: string): string {
  const text = raw.replace(/[_-]/g, ' ').trim();
  if (/^(?:action|bonus action|reaction)$/i.test(text)) return `1 ${text.toLowerCase()}`;
  return text.replace(/^(\d+)([a-z])/i, '$1 $2');
}

const ABILITY_CODES: Record<string, string> = {
  strength: 'STR', dexterity: 'DEX', constitution: 'CON', intelligence: 'INT', wisdom: 'WIS', charisma: 'CHA',
};

/** A spell of the service mapped onto the spell record's fields; undefined when it has no name. */
export function mapSrdSpell(raw: unknown): SrdSpell | undefined {
  if (!isPlainObject(raw)) return undefined;
  const name = str(raw.name);
  if (!name) return undefined;
  const levelRaw = typeof raw.level === 'number' ? raw.level : typeof raw.level_int === 'number' ? raw.level_int : Number.parseInt(str(raw.level), 10);
  const level = Number.isInteger(levelRaw) && levelRaw >= 0 && levelRaw <= 9 ? levelRaw : 0;
  const schoolName = capital(nameOf(raw.school).toLowerCase());
  const school = (SPELL_SCHOOLS as readonly string[]).includes(schoolName) ? schoolName : '';
  const components = str(raw.components).toUpperCase();
  const classes = Array.isArray(raw.classes)
    ? raw.classes.map(nameOf)
    : str(raw.dnd_class)
        .split(',')
        .map((c) => c.trim());
  let duration = capital(str(raw.duration));
  if (yes(raw.concentration) && duration && !/concentration/i.test(duration)) duration = `Concentration, up to ${duration.replace(/^up to\s+/i, '')}`;
  const description = [str(raw.desc), str(raw.higher_level) && `At Higher Levels. ${str(raw.higher_level)}`].filter(Boolean).join('\n\n');
  const rangeText = str(raw.range_text) || (typeof raw.range === 'string' ? str(raw.range) : '');
  const save = ABILITY_CODES[str(raw.saving_throw_ability).toLowerCase()] ?? '';
  const attack = yes(raw.attack_roll) ? (/^(?:touch|self)/i.test(rangeText) ? 'melee' : 'ranged') : '';
  const damageTypes = Array.isArray(raw.damage_types) ? raw.damage_types.map(str).filter(Boolean) : [];
  const damage = str(raw.damage_roll);
  return {
    name,
    level,
    school,
    casting_time: castingTimeText(str(raw.casting_time)),
    range_area: capital(rangeText),
    duration,
    comp_v: 'verbal' in raw ? yes(raw.verbal) : /\bV\b/.test(components),
    comp_s: 'somatic' in raw ? yes(raw.somatic) : /\bS\b/.test(components),
    comp_m: 'material' in raw && typeof raw.material === 'boolean' ? raw.material : /\bM\b/.test(components),
    comp_m_text: str(raw.material_specified) || (typeof raw.material === 'string' ? str(raw.material) : ''),
    description,
    allowed_classes: [...new Set(classes.filter(Boolean).map(capital))],
    attack_save: save ? 'save' : attack,
    save_ability: save,
    damage_entries: damage ? [{ damage, damage_type: capital(damageTypes[0] ?? '') }] : [],
  };
}

/** How names are compared: case, apostrophes and punctuation do not count. */
export const srdNameKey = (name: string) =>
  name
    .toLowerCase()
    .replace(/[\u2018\u2019'`]/g, '')
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();

function spellsUrl(base: URL, query: Record<string, string>): string {
  return `${endpoint(base, '/v2/spells/')}?${new URLSearchParams(query).toString()}`;
}

function results(data: unknown): unknown[] {
  if (Array.isArray(data)) return data;
  if (isPlainObject(data) && Array.isArray(data.results)) return data.results;
  throw new AiError(502, `${SERVICE} sent an answer without a spell list`);
}

/** The spell of that name in the ruleset's SRD, or undefined when the service has none. */
export async function findSrdSpell(baseUrl: string, ruleset: Ruleset, name: string, limits: CallLimits): Promise<SrdSpell | undefined> {
  const base = baseAddress(baseUrl, 'SRD reference', DEFAULT_SRD_BASE_URL);
  const url = spellsUrl(base, { document__key: DOCUMENT[ruleset], name__iexact: name, limit: '5' });
  const found = results(await callJson(url, { headers: { Accept: 'application/json' } }, { ...limits, service: SERVICE }))
    .map(mapSrdSpell)
    .filter((s): s is SrdSpell => s !== undefined);
  const key = srdNameKey(name);
  return found.find((s) => srdNameKey(s.name) === key) ?? found[0];
}

/** Every spell of the ruleset's SRD, page by page (pages are only followed on the service's own address). */
export async function allSrdSpells(baseUrl: string, ruleset: Ruleset, limits: CallLimits): Promise<SrdSpell[]> {
  const base = baseAddress(baseUrl, 'SRD reference', DEFAULT_SRD_BASE_URL);
  const spells: SrdSpell[] = [];
  let url: string | undefined = spellsUrl(base, { document__key: DOCUMENT[ruleset], limit: String(PAGE_SIZE) });
  for (let page = 0; url && page < MAX_PAGES; page++) {
    const data = await callJson(url, { headers: { Accept: 'application/json' } }, { ...limits, service: SERVICE });
    for (const raw of results(data)) {
      const spell = mapSrdSpell(raw);
      if (spell) spells.push(spell);
    }
    const next = isPlainObject(data) && typeof data.next === 'string' ? data.next : undefined;
    url = undefined;
    if (next) {
      try {
        if (new URL(next).origin === base.origin) url = next;
      } catch {
        url = undefined;
      }
    }
  }
  return spells;
}

const BODY_TEXTS = ['casting_time', 'range_area', 'duration', 'comp_m_text', 'school'] as const;

/** A stored spell with every body field the reference has taken from it (the per-spell refresh). */
export function refreshedSpell(current: Record<string, unknown>, srd: SrdSpell): Record<string, unknown> {
  const next: Record<string, unknown> = { ...current, level: srd.level };
  for (const field of BODY_TEXTS) if (srd[field]) next[field] = srd[field];
  if (srd.description) next.description = srd.description;
  next.comp_v = srd.comp_v;
  next.comp_s = srd.comp_s;
  next.comp_m = srd.comp_m;
  if (srd.allowed_classes.length > 0) next.allowed_classes = srd.allowed_classes;
  if (srd.attack_save) {
    next.attack_save = srd.attack_save;
    next.save_ability = srd.save_ability;
  }
  if (srd.damage_entries.length > 0) next.damage_entries = srd.damage_entries;
  return next;
}

const textLength = (value: unknown) => (typeof value === 'string' ? value.trim().length : 0);

/**
 * A stored spell backfilled from the reference (refresh of the whole library):
 * an empty or shorter description takes the full text and empty fields are
 * filled, while components and damage already there are kept.
 */
export function backfilledSpell(current: Record<string, unknown>, srd: SrdSpell): { spell: Record<string, unknown>; changed: boolean } {
  const next: Record<string, unknown> = { ...current };
  if (srd.description && textLength(current.description) < srd.description.length * 0.9) next.description = srd.description;
  for (const field of BODY_TEXTS) if (!textLength(current[field]) && srd[field]) next[field] = srd[field];
  if (!current.comp_v && !current.comp_s && !current.comp_m) {
    next.comp_v = srd.comp_v;
    next.comp_s = srd.comp_s;
    next.comp_m = srd.comp_m;
  }
  if ((!Array.isArray(current.allowed_classes) || current.allowed_classes.length === 0) && srd.allowed_classes.length > 0) {
    next.allowed_classes = srd.allowed_classes;
  }
  if (!current.attack_save && srd.attack_save) {
    next.attack_save = srd.attack_save;
    next.save_ability = srd.save_ability;
  }
  if ((!Array.isArray(current.damage_entries) || current.damage_entries.length === 0) && srd.damage_entries.length > 0) {
    next.damage_entries = srd.damage_entries;
  }
  const changed = Object.keys(next).some((k) => JSON.stringify(next[k]) !== JSON.stringify(current[k]));
  return { spell: next, changed };
}
