// The quick reference panel's numbers: its own copy of the fields the player
// ticks and types during play, and how each tick or entry changes them.
// Derived numbers (hit dice pools, spellcasting) come from the rules module.
import type { TokenRecord } from '../../map/model/records';
import type { CreatureLike, SpellEntry, SpellSlot } from '../../rules/creature';
import { hitDiceLeft, spellcastingNumbers, type HitDiceLeft, type SpellcastingNumbers } from '../../rules/derive';
import { isPlainObject, toBoolean, toFiniteNumber } from '../../shared/coerce';

export interface QuickRefCopy {
  current_hp: number;
  temp_hp: number;
  hit_dice_used_by_type: Record<string, number>;
  death_save_successes: number;
  death_save_failures: number;
  heroic_inspiration: boolean;
  spell_slots: Record<string, SpellSlot>;
}

/** A record field that may have been stored as JSON text. */
function parsedJson(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value);
  } catch {
    return undefined;
  }
}

const clampSaves = (value: unknown) => Math.max(0, Math.min(3, Math.trunc(toFiniteNumber(value) ?? 0)));

/** The panel's copy, from the own token's hit points and the character. */
export function quickRefCopy(token: Pick<TokenRecord, 'current_hp' | 'temp_hp'> | undefined, character: CreatureLike | null): QuickRefCopy {
  const usedByType = parsedJson(character?.hit_dice_used_by_type);
  const slots = parsedJson(character?.spell_slots);
  return {
    current_hp: toFiniteNumber(token?.current_hp) ?? toFiniteNumber(character?.hit_points) ?? 0,
    temp_hp: toFiniteNumber(token?.temp_hp) ?? 0,
    hit_dice_used_by_type: isPlainObject(usedByType) ? (usedByType as Record<string, number>) : {},
    death_save_successes: clampSaves(character?.death_save_successes),
    death_save_failures: clampSaves(character?.death_save_failures),
    heroic_inspiration: toBoolean(character?.heroic_inspiration) === true,
    spell_slots: isPlainObject(slots) ? (slots as Record<string, SpellSlot>) : {},
  };
}

/** A typed whole number: at least 0, and 0 when it cannot be read. */
export function wholeAtLeastZero(text: string): number {
  const n = Number.parseInt(text.trim(), 10);
  return Number.isFinite(n) ? Math.max(0, n) : 0;
}

/** Ticking a box counts one more, clearing one counts one less: which box does not matter. */
export function tickCount(count: number, checked: boolean, max: number): number {
  return checked ? Math.min(max, count + 1) : Math.max(0, count - 1);
}

/** Box i of n is ticked while i is below the count. */
export const boxesTicked = (count: number, boxes: number): boolean[] => Array.from({ length: Math.max(0, boxes) }, (_, i) => i < count);

/** The hit dice rows: each pool entry with what the copy has spent of it. */
export function hitDiceRows(character: CreatureLike, copy: QuickRefCopy): HitDiceLeft[] {
  return hitDiceLeft({ ...character, hit_dice_used_by_type: copy.hit_dice_used_by_type }) ?? [];
}

export function tickHitDie(copy: QuickRefCopy, character: CreatureLike, die: string, checked: boolean): Record<string, number> {
  const row = hitDiceRows(character, copy).find((r) => r.type === die);
  if (!row) return copy.hit_dice_used_by_type;
  return { ...copy.hit_dice_used_by_type, [die]: tickCount(row.used, checked, row.qty) };
}

export interface SlotRow {
  level: number;
  total: number;
  used: number;
}

function slotAt(slots: Readonly<Record<string, SpellSlot>>, level: number): SlotRow {
  const slot: unknown = slots[String(level)];
  const entry = isPlainObject(slot) ? slot : {};
  const total = Math.max(0, Math.trunc(toFiniteNumber(entry.total) ?? 0));
  const used = Math.max(0, Math.min(total, Math.trunc(toFiniteNumber(entry.used) ?? 0)));
  return { level, total, used };
}

/** Levels 1–9 that have slots. */
export function slotRows(copy: QuickRefCopy): SlotRow[] {
  const rows: SlotRow[] = [];
  for (let level = 1; level <= 9; level++) {
    const row = slotAt(copy.spell_slots, level);
    if (row.total > 0) rows.push(row);
  }
  return rows;
}

export function tickSlot(copy: QuickRefCopy, level: number, checked: boolean): Record<string, SpellSlot> {
  const { total, used } = slotAt(copy.spell_slots, level);
  return { ...copy.spell_slots, [String(level)]: { total, used: tickCount(used, checked, total) } };
}

/** The character's spells: a list, or JSON text of one. */
export function spellsOf(character: CreatureLike | null): SpellEntry[] {
  const raw: unknown = character?.spells;
  const value = typeof raw === 'string' ? (raw.trimStart().startsWith('[') ? parsedJson(raw) : undefined) : raw;
  return Array.isArray(value) ? value.filter((s): s is SpellEntry => isPlainObject(s)) : [];
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

/** The names the Concentration list offers: named spells whose duration mentions concentration. */
export function concentrationChoices(spells: readonly SpellEntry[]): string[] {
  const names: string[] = [];
  for (const s of spells) {
    const name = text(s.name);
    if (name !== '' && text(s.duration).toLowerCase().includes('concentration') && !names.includes(name)) names.push(name);
  }
  return names;
}

export function spellcastingLines(character: CreatureLike): SpellcastingNumbers[] {
  return spellcastingNumbers({ ...character, spells: spellsOf(character) });
}

export interface PreparedGroup {
  level: number;
  /** "Cantrips" or "Lvl 3". */
  label: string;
  spells: SpellEntry[];
}

export const spellLevelOf = (spell: SpellEntry): number => Math.max(0, Math.trunc(toFiniteNumber(spell.level) ?? 0));

/** Prepared spells by level, cantrips first. */
export function preparedGroups(spells: readonly SpellEntry[]): PreparedGroup[] {
  const byLevel = new Map<number, SpellEntry[]>();
  for (const spell of spells) {
    if (toBoolean(spell.prepared) !== true) continue;
    const level = spellLevelOf(spell);
    byLevel.set(level, [...(byLevel.get(level) ?? []), spell]);
  }
  return [...byLevel.keys()]
    .sort((a, b) => a - b)
    .map((level) => ({ level, label: level === 0 ? 'Cantrips' : `Lvl ${level}`, spells: byLevel.get(level)! }));
}

/** The spell dialog's title. */
export const spellDialogTitle = (spell: SpellEntry): string => {
  const level = spellLevelOf(spell);
  return level === 0 ? 'Cantrip' : `Level ${level} Spell`;
};

/** The spell card's type label and colour. */
export function spellTypeLabel(spell: SpellEntry): { label: string; color: string } {
  if (spell.type === 'combat') return { label: '⚔ Combat', color: '#f87171' };
  if (spell.type === 'utility') return { label: '◈ Utility', color: '#60a5fa' };
  return { label: '', color: '#9ca3af' };
}

/** A coin amount as stored: at least 0, a whole number. */
export const coinsOf = (character: CreatureLike | null, field: 'currency_gp' | 'currency_sp' | 'currency_cp'): number =>
  Math.max(0, Math.trunc(toFiniteNumber(character?.[field]) ?? 0));
