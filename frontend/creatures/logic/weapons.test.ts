import { describe, expect, it } from 'vitest';
import { newCreatureRecord, type CreatureRecord } from '../../rules/creature';
import { offensiveSpellRows, weaponRows } from './weapons';

const fighter = (fields: Partial<CreatureRecord>): CreatureRecord => ({ ...newCreatureRecord({ playerCharacter: true }), strength: 16, dexterity: 14, ...fields });

describe('weapons tab rows', () => {
  it('weapons only, with attack and damage from the rules', () => {
    const rows = weaponRows(
      fighter({
        inventory: [
          { item_type: 'weapon', name: 'Longsword', equipped: true, damage_entries: [{ damage: '1d8', damage_type: 'slashing' }, { damage: '1d6', damage_type: 'fire' }], properties: 'Versatile' },
          { item_type: 'weapon', name: 'Shortbow', attack_stat: 'DEX', attack_bonus_misc: 1, damage: '1d6', damage_type: 'piercing', weapon_range: '80/320ft' },
          { item_type: 'weapon', name: 'Net', damage_entries: [{ damage: ' ', damage_type: '' }] },
          { item_type: 'armor', name: 'Chain Mail' },
        ],
      }),
    );
    expect(rows).toEqual([
      { name: 'Longsword', equipped: true, attack: '+5', damage: '1d8+3 Slashing + 1d6+3 Fire', range: '—', properties: 'Versatile' },
      { name: 'Shortbow', equipped: false, attack: '+5', damage: '1d6+2 Piercing', range: '80/320ft', properties: '—' },
      { name: 'Net', equipped: false, attack: '+5', damage: '—', range: '—', properties: '—' },
    ]);
  });

  it('a proficiency bonus of 0 counts as 2 here', () => {
    expect(weaponRows(fighter({ proficiency_bonus: 0, inventory: [{ item_type: 'weapon', name: 'Club' }] }))[0]!.attack).toBe('+5');
  });

  it('offensive spells: combat spells with damage as entered, range and level', () => {
    const rows = offensiveSpellRows(
      fighter({
        spells: [
          { name: 'Fire Bolt', level: 0, type: 'combat', range_area: '120 feet', damage_entries: [{ damage: '1d10', damage_type: 'fire' }] },
          { name: 'Old Ray', level: 2, type: 'combat', spell_range: '60 feet', damage_entries: [] },
          { name: 'Light', level: 0, type: 'utility' },
        ],
      }),
    );
    expect(rows).toEqual([
      { name: 'Fire Bolt', damage: '1d10 fire', range: '120 feet', level: 'Cantrip' },
      { name: 'Old Ray', damage: '—', range: '60 feet', level: 'Lvl 2' },
    ]);
  });
});
