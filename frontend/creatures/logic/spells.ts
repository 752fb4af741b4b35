// The Spells tab: spell entries typed in or learned from the spell library,
// their order, and spell slots per level.

import type { DamageEntry, SpellEntry, SpellSlot } from '../../rules/creature';
import { toFiniteNumber, isPlainObject } from '../../shared/coerce';

export const SPELL_LEVELS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] as const;
export type SpellType = 'combat' | 'utility';
export const SPELL_DRAG_TYPE = 'application/x-spell-id';
export const MAX_SLOTS = 9;

/** Now in milliseconds plus a random fraction, so two spells added in one millisecond differ. */
export function newSpellId(now: number = Date.now(), random: () => number = Math.random): number {
  return now + random();
}

const emptyDamage = (): DamageEntry => ({ damage: '', damage_type: '' });

export function newSpellEntry(level: number, type: SpellType, id: number = newSpellId()): SpellEntry {
  return {
    id,
    name: '',
    level,
    type,
    school: '',
    casting_time: '',
    range_area: '',
    spell_range: '',
    duration: '',
    comp_v: false,
    comp_s: false,
    comp_m: false,
    comp_m_text: '',
    attack_save: '',
    save_ability: '',
    damage_entries: [emptyDamage()],
    extra_effects: '',
    description: '',
    prepared: false,
    casting_ability: '',
  };
}

export function spellLevel(spell: SpellEntry): number {
  const n = toFiniteNumber(spell.level);
  return n === undefined ? 0 : n;
}

export function spellType(spell: SpellEntry): SpellType {
  return spell.type === 'combat' ? 'combat' : 'utility';
}

/** The spells of one level and type, in list order. */
export function spellsIn(spells: readonly SpellEntry[], level: number, type: SpellType): SpellEntry[] {
  return spells.filter((s) => spellLevel(s) === level && spellType(s) === type);
}

/** "Range/Area" shows the newer field, else the older one. */
export function spellRangeText(spell: SpellEntry): string {
  const area = typeof spell.range_area === 'string' ? spell.range_area : '';
  if (area !== '') return area;
  return typeof spell.spell_range === 'string' ? spell.spell_range : '';
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

function damageEntries(value: unknown): DamageEntry[] {
  const list = Array.isArray(value)
    ? value.filter(isPlainObject).map((d) => ({ damage: text(d.damage), damage_type: text(d.damage_type) }))
    : [];
  return list.length > 0 ? list : [emptyDamage()];
}

export type LearnResult = { ok: true; spells: SpellEntry[] } | { ok: false; alert: string };

/** Appends a library spell as a new, unprepared entry; a name already known (any case) is refused. */
export function learnSpell(
  spells: readonly SpellEntry[],
  library: Readonly<Record<string, unknown>>,
  id: number = newSpellId(),
): LearnResult {
  const name = text(library.name);
  if (spells.some((s) => text(s.name).toLowerCase() === name.toLowerCase())) {
    return { ok: false, alert: `"${name}" is already in this character's spells.` };
  }
  const entry: SpellEntry = {
    id,
    name,
    level: toFiniteNumber(library.level) ?? 0,
    type: library.type === 'combat' ? 'combat' : 'utility',
    school: text(library.school),
    casting_time: text(library.casting_time),
    range_area: text(library.range_area) || text(library.spell_range),
    duration: text(library.duration),
    comp_v: library.comp_v === true,
    comp_s: library.comp_s === true,
    comp_m: library.comp_m === true,
    comp_m_text: text(library.comp_m_text),
    attack_save: text(library.attack_save),
    save_ability: text(library.save_ability),
    damage_entries: damageEntries(library.damage_entries),
    extra_effects: text(library.extra_effects),
    description: text(library.description),
    prepared: false,
    casting_ability: '',
  };
  return { ok: true, spells: [...spells, entry] };
}

/** The learner's result line: level name, school, allowed classes. */
export function librarySpellLine(library: Readonly<Record<string, unknown>>, levelNames: readonly string[]): string {
  const level = toFiniteNumber(library.level);
  const levelName = level !== undefined && Number.isInteger(level) && level >= 0 && level <= 9 ? levelNames[level]! : `lvl ${String(library.level)}`;
  const school = text(library.school);
  const classes = Array.isArray(library.allowed_classes) ? library.allowed_classes.filter((c) => typeof c === 'string') : [];
  return levelName + (school ? ` · ${school}` : '') + (classes.length > 0 ? ` · ${classes.join(', ')}` : '');
}

/** The learner's class filter starts at the character's class as the class list spells it. */
export function defaultClassFilter(charClass: string, classes: readonly string[]): string {
  const wanted = charClass.trim().toLowerCase();
  return wanted === '' ? '' : (classes.find((c) => c.toLowerCase() === wanted) ?? '');
}

/** Moves the dragged spell to the place of the one dropped on; ids that are not there do nothing. */
export function moveSpell(spells: readonly SpellEntry[], draggedId: number, targetId: number): SpellEntry[] {
  if (!Number.isFinite(draggedId) || draggedId === targetId) return [...spells];
  const from = spells.findIndex((s) => s.id === draggedId);
  const to = spells.findIndex((s) => s.id === targetId);
  if (from < 0 || to < 0) return [...spells];
  const next = [...spells];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved!);
  return next;
}

/** The dragged id as carried in the drop's data; undefined when not a number. */
export function droppedSpellId(data: string): number | undefined {
  return toFiniteNumber(data);
}

/**
 * How far to scroll per frame while a finger drags a spell near an edge of the
 * visible area (`top`..`bottom`): up near the top, down near the bottom,
 * faster the deeper in, 0 elsewhere.
 */
export function edgeScrollStep(y: number, top: number, bottom: number, zone = 56, fastest = 16): number {
  const reach = Math.min(zone, (bottom - top) / 3);
  if (reach <= 0) return 0;
  if (y < top + reach) return -Math.ceil(fastest * Math.min(1, (top + reach - y) / reach));
  if (y > bottom - reach) return Math.ceil(fastest * Math.min(1, (y - (bottom - reach)) / reach));
  return 0;
}

export function slotOf(slots: Readonly<Record<string, SpellSlot>>, level: number): SpellSlot {
  const slot = slots[String(level)];
  const total = Math.max(0, Math.min(MAX_SLOTS, Math.trunc(toFiniteNumber(slot?.total) ?? 0)));
  const used = Math.max(0, Math.min(total, Math.trunc(toFiniteNumber(slot?.used) ?? 0)));
  return { total, used };
}

/** A new total (0..9); lowering it lowers `used` to at most the total. */
export function setSlotTotal(slots: Readonly<Record<string, SpellSlot>>, level: number, total: number): Record<string, SpellSlot> {
  const clamped = Math.max(0, Math.min(MAX_SLOTS, Math.trunc(total)));
  const { used } = slotOf(slots, level);
  return { ...slots, [String(level)]: { total: clamped, used: Math.min(used, clamped) } };
}

/** Checking a slot box spends one slot, clearing one frees one. */
export function toggleSlot(slots: Readonly<Record<string, SpellSlot>>, level: number, check: boolean): Record<string, SpellSlot> {
  const { total, used } = slotOf(slots, level);
  const next = check ? Math.min(total, used + 1) : Math.max(0, used - 1);
  return { ...slots, [String(level)]: { total, used: next } };
}

/** The spells whose duration mentions concentration, for the "Concentrating On" choice. */
export function concentrationSpells(spells: readonly SpellEntry[]): string[] {
  return spells
    .filter((s) => text(s.duration).toLowerCase().includes('concentration') && text(s.name) !== '')
    .map((s) => text(s.name));
}

const EDITION_RANK = (edition: unknown) => (edition === '2024' ? 0 : edition === '2014' ? 1 : 2);

/** The library by lower-cased name, the newest edition of each name winning (the first of equals). */
export function indexSpellLibrary(library: ReadonlyArray<Readonly<Record<string, unknown>>>): Map<string, Readonly<Record<string, unknown>>> {
  const index = new Map<string, Readonly<Record<string, unknown>>>();
  for (const record of library) {
    const key = text(record.name).toLowerCase();
    if (key === '') continue;
    const held = index.get(key);
    if (!held || EDITION_RANK(record.edition) < EDITION_RANK(held.edition)) index.set(key, record);
  }
  return index;
}

const ENRICHED_TEXTS = [
  'type', 'school', 'casting_time', 'range_area', 'duration', 'comp_m_text', 'attack_save', 'save_ability',
  'extra_effects', 'description',
] as const;

/**
 * Completes named entries that have neither description nor school from the
 * library; typed entries with either are never touched. Returns the same list
 * when nothing changed, so it can run after every edit.
 */
export function enrichSpells(spells: SpellEntry[], index: ReadonlyMap<string, Readonly<Record<string, unknown>>>): SpellEntry[] {
  let changed = false;
  const next = spells.map((spell) => {
    const name = text(spell.name);
    if (name === '' || text(spell.description) !== '' || text(spell.school) !== '') return spell;
    const record = index.get(name.toLowerCase());
    if (!record) return spell;
    const out: SpellEntry = { ...spell };
    if (toFiniteNumber(out.level) === undefined) out.level = toFiniteNumber(record.level) ?? 0;
    for (const flag of ['comp_v', 'comp_s', 'comp_m'] as const) if (typeof out[flag] !== 'boolean') out[flag] = record[flag] === true;
    const hasDamage = Array.isArray(out.damage_entries) && out.damage_entries.some((d) => text(d?.damage) !== '');
    if (!hasDamage && Array.isArray(record.damage_entries) && record.damage_entries.length > 0) out.damage_entries = damageEntries(record.damage_entries);
    for (const field of ENRICHED_TEXTS) {
      const source = field === 'range_area' ? text(record.range_area) || text(record.spell_range) : text(record[field]);
      if (text(out[field]) === '' && source !== '') out[field] = source;
    }
    changed = true;
    return out;
  });
  return changed ? next : spells;
}
