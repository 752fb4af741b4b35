// What the stat block viewer's tabs read from a creature record: lists that
// may arrive as JSON text, the currency line, spell slots and the loot colours.

import type { OffensiveSpellRow, WeaponRow as FormWeaponRow } from '../../creatures/logic/weapons';
import { abilityModifier, damageTypeTitleCase, damageWithModifier, signed } from '../../rules/derive';
import { toFiniteNumber } from '../../shared/coerce';

type Rec = Readonly<Record<string, unknown>>;

/** A list, or text beginning with "[" holding one; anything else is empty. */
export function readList(value: unknown): Rec[] {
  let list: unknown = value;
  if (typeof value === 'string' && value.trim().startsWith('[')) {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  return Array.isArray(list) ? list.filter((x): x is Rec => typeof x === 'object' && x !== null && !Array.isArray(x)) : [];
}

/** An object, or JSON text of one; anything else is empty. */
export function readObject(value: unknown): Rec {
  let obj: unknown = value;
  if (typeof value === 'string') {
    try {
      obj = JSON.parse(value);
    } catch {
      return {};
    }
  }
  return typeof obj === 'object' && obj !== null && !Array.isArray(obj) ? (obj as Rec) : {};
}

export function viewerTabs(creature: Rec): { id: string; label: string }[] {
  const ids =
    creature.is_player_character === true ? ['stats', 'inventory', 'spells', 'weapons'] : ['stats', 'inventory', 'spells', 'loot'];
  return ids.map((id) => ({ id, label: id === 'stats' ? 'Stat Block' : id[0]!.toUpperCase() + id.slice(1) }));
}

/** "12 GP · 3 CP": only the amounts that are not 0; empty when none. */
export function currencyLine(creature: Rec): string {
  return (
    [
      ['currency_gp', 'GP'],
      ['currency_sp', 'SP'],
      ['currency_cp', 'CP'],
    ] as const
  )
    .map(([field, unit]) => [toFiniteNumber(creature[field]) ?? 0, unit] as const)
    .filter(([n]) => n !== 0)
    .map(([n, unit]) => `${n} ${unit}`)
    .join(' · ');
}

export interface SpellLevel {
  level: number;
  heading: string;
  /** "2/3 slots — " with the boxes, or empty without slots. */
  slots: string;
  combat: string;
  utility: string;
}

const spellText = (s: Rec) =>
  `${String(s.name ?? '')}${typeof s.description === 'string' && s.description !== '' ? ` — ${s.description}` : ''}`;

export function spellLevels(creature: Rec): SpellLevel[] {
  const spells = readList(creature.spells);
  const slots = readObject(creature.spell_slots);
  const out: SpellLevel[] = [];
  for (let level = 0; level <= 9; level++) {
    const here = spells.filter((s) => (toFiniteNumber(s.level) ?? 0) === level);
    if (here.length === 0) continue;
    const slot = readObject(slots[String(level)]);
    const total = toFiniteNumber(slot.total) ?? 0;
    const used = Math.min(total, Math.max(0, toFiniteNumber(slot.used) ?? 0));
    out.push({
      level,
      heading: level === 0 ? 'Cantrips' : `Level ${level}`,
      slots: total > 0 ? `${total - used}/${total} slots — ${'☒'.repeat(used)}${'☐'.repeat(total - used)}` : '',
      combat: here
        .filter((s) => s.type === 'combat')
        .map(spellText)
        .join(', '),
      utility: here
        .filter((s) => s.type !== 'combat')
        .map(spellText)
        .join(', '),
    });
  }
  return out;
}

/** The chance's colour: green from 75, yellow from 30, red below. */
export function chanceColour(chance: number): string {
  return chance >= 75 ? '#4ade80' : chance >= 30 ? '#facc15' : '#f87171';
}

const ABILITY_OF: Readonly<Record<string, string>> = {
  STR: 'strength',
  DEX: 'dexterity',
  CON: 'constitution',
  INT: 'intelligence',
  WIS: 'wisdom',
  CHA: 'charisma',
};

export type WeaponRow = Omit<FormWeaponRow, 'properties'>;

/** The Weapons table of a player character: attack bonus and damage with the ability modifier folded in. */
export function weaponRows(creature: Rec): WeaponRow[] {
  const proficiency = toFiniteNumber(creature.proficiency_bonus) ?? 2;
  return readList(creature.inventory)
    .filter((item) => item.item_type === 'weapon')
    .map((item) => {
      const ability = ABILITY_OF[typeof item.attack_stat === 'string' ? item.attack_stat : ''] ?? 'strength';
      const mod = abilityModifier(creature[ability]);
      const entries =
        Array.isArray(item.damage_entries) && item.damage_entries.length > 0
          ? readList(item.damage_entries)
          : [{ damage: item.damage, damage_type: item.damage_type }];
      const damage = entries
        .filter((e) => typeof e.damage === 'string' && e.damage.trim() !== '')
        .map(
          (e) =>
            `${damageWithModifier(String(e.damage), mod)}${typeof e.damage_type === 'string' && e.damage_type !== '' ? ` ${damageTypeTitleCase(e.damage_type)}` : ''}`,
        )
        .join(' + ');
      return {
        name: String(item.name ?? ''),
        equipped: item.equipped === true,
        attack: signed(mod + proficiency + (toFiniteNumber(item.attack_bonus_misc) ?? 0)),
        damage: damage || '—',
        range: typeof item.weapon_range === 'string' && item.weapon_range !== '' ? item.weapon_range : '—',
      };
    });
}

export type { OffensiveSpellRow };

/** The combat spells of a player character, for the table below the weapons. */
export function offensiveSpells(creature: Rec): OffensiveSpellRow[] {
  return readList(creature.spells)
    .filter((s) => s.type === 'combat')
    .map((s) => {
      const level = toFiniteNumber(s.level) ?? 0;
      const damage = readList(s.damage_entries)
        .filter((e) => typeof e.damage === 'string' && e.damage.trim() !== '')
        .map((e) => `${String(e.damage)}${typeof e.damage_type === 'string' && e.damage_type !== '' ? ` ${e.damage_type}` : ''}`)
        .join(' + ');
      return {
        name: String(s.name ?? ''),
        damage: damage || '—',
        range: typeof s.spell_range === 'string' && s.spell_range !== '' ? s.spell_range : '—',
        level: level === 0 ? 'Cantrip' : `Lvl ${level}`,
      };
    });
}
