// The Weapons tab's rows: the character's weapons and offensive spells, with
// every number from frontend/rules.

import { isAbilityCode } from '../../rules/catalogue/abilities';
import type { CreatureRecord } from '../../rules/creature';
import { abilityModifierOf, damageTypeTitleCase, damageWithModifier, signed, weaponAttackBonus } from '../../rules/derive';
import { itemDamageEntries } from './inventory';
import { spellLevel, spellRangeText } from './spells';

export interface WeaponRow {
  name: string;
  equipped: boolean;
  attack: string;
  damage: string;
  range: string;
  properties: string;
}

export interface OffensiveSpellRow {
  name: string;
  damage: string;
  range: string;
  level: string;
}

const textOr = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback);

export function weaponRows(record: CreatureRecord): WeaponRow[] {
  return record.inventory
    .filter((item) => item.item_type === 'weapon')
    .map((item) => {
      const stat = typeof item.attack_stat === 'string' && isAbilityCode(item.attack_stat) ? item.attack_stat : 'STR';
      const damage = itemDamageEntries(item)
        .filter((d) => d.damage.trim() !== '')
        .map((d) => `${damageWithModifier(d.damage, abilityModifierOf(record, stat))} ${damageTypeTitleCase(d.damage_type)}`.trim());
      return {
        name: item.name ?? '',
        equipped: item.equipped === true,
        attack: signed(weaponAttackBonus(record, item, { zeroProficiencyAsTwo: true })),
        damage: damage.length > 0 ? damage.join(' + ') : '—',
        range: textOr(item.weapon_range, '—'),
        properties: textOr(item.properties, '—'),
      };
    });
}

export function offensiveSpellRows(record: CreatureRecord): OffensiveSpellRow[] {
  return record.spells
    .filter((spell) => spell.type === 'combat')
    .map((spell) => {
      const damage = (Array.isArray(spell.damage_entries) ? spell.damage_entries : [])
        .filter((d) => typeof d?.damage === 'string' && d.damage.trim() !== '')
        .map((d) => `${d.damage} ${d.damage_type ?? ''}`.trim());
      const level = spellLevel(spell);
      return {
        name: typeof spell.name === 'string' ? spell.name : '',
        damage: damage.length > 0 ? damage.join(' + ') : '—',
        range: spellRangeText(spell) || '—',
        level: level === 0 ? 'Cantrip' : `Lvl ${level}`,
      };
    });
}
