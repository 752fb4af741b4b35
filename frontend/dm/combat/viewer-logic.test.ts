import { describe, expect, it } from 'vitest';
import { chanceColour, currencyLine, offensiveSpells, readList, spellLevels, viewerTabs, weaponRows } from './viewer-logic';

describe('the stat block viewer reads', () => {
  it.each([
    [[{ name: 'Rope' }], [{ name: 'Rope' }]],
    ['[{"name":"Rope"}, 3]', [{ name: 'Rope' }]],
    ['[not json', []],
    ['Rope', []],
    [null, []],
  ])('the list %o as %o', (value, list) => {
    expect(readList(value)).toEqual(list);
  });

  it('tabs by the kind of creature', () => {
    expect(viewerTabs({ is_player_character: true }).map((t) => t.label)).toEqual(['Stat Block', 'Inventory', 'Spells', 'Weapons']);
    expect(viewerTabs({}).map((t) => t.id)).toEqual(['stats', 'inventory', 'spells', 'loot']);
  });

  it('lists only the coins it has', () => {
    expect(currencyLine({ currency_gp: 12, currency_sp: 0, currency_cp: '3' })).toBe('12 GP · 3 CP');
    expect(currencyLine({})).toBe('');
  });

  it('groups spells by level with their slots, combat and utility apart', () => {
    const creature = {
      spells: [
        { name: 'Fire Bolt', level: 0, type: 'combat', description: '1d10 fire' },
        { name: 'Shield', level: 1, type: 'utility' },
        { name: 'Magic Missile', level: 1, type: 'combat' },
        { name: 'Fireball', level: 3, type: 'combat' },
      ],
      spell_slots: '{"1":{"total":3,"used":1},"3":{"total":0,"used":0}}',
    };
    expect(spellLevels(creature)).toEqual([
      { level: 0, heading: 'Cantrips', slots: '', combat: 'Fire Bolt — 1d10 fire', utility: '' },
      { level: 1, heading: 'Level 1', slots: '2/3 slots — ☒☐☐', combat: 'Magic Missile', utility: 'Shield' },
      { level: 3, heading: 'Level 3', slots: '', combat: 'Fireball', utility: '' },
    ]);
  });

  it.each([
    [75, '#4ade80'],
    [74, '#facc15'],
    [30, '#facc15'],
    [29, '#f87171'],
  ])('a %i%% chance in %s', (chance, colour) => {
    expect(chanceColour(chance)).toBe(colour);
  });

  it('tabulates weapons with the ability modifier folded into attack and damage', () => {
    const creature = {
      dexterity: 16,
      strength: 8,
      proficiency_bonus: 3,
      inventory: [
        {
          name: 'Rapier',
          item_type: 'weapon',
          attack_stat: 'DEX',
          equipped: true,
          damage_entries: [
            { damage: '1d8', damage_type: 'piercing' },
            { damage: '1d6+1', damage_type: 'fire' },
          ],
        },
        { name: 'Club', item_type: 'weapon', attack_bonus_misc: 1, damage: '1d4+1', damage_type: 'bludgeoning', weapon_range: '5 ft' },
        { name: 'Net', item_type: 'weapon' },
        { name: 'Rope', item_type: 'gear' },
      ],
    };
    expect(weaponRows(creature)).toEqual([
      { name: 'Rapier', equipped: true, attack: '+6', damage: '1d8+3 Piercing + 1d6+4 Fire', range: '—' },
      { name: 'Club', equipped: false, attack: '+3', damage: '1d4 Bludgeoning', range: '5 ft' },
      { name: 'Net', equipped: false, attack: '+2', damage: '—', range: '—' },
    ]);
  });

  it('lists the combat spells with their damage, range and level', () => {
    const spells = [
      { name: 'Fire Bolt', level: 0, type: 'combat', spell_range: '120 ft', damage_entries: [{ damage: '1d10', damage_type: 'fire' }] },
      {
        name: 'Ice Knife',
        level: 1,
        type: 'combat',
        damage_entries: [
          { damage: '1d10', damage_type: 'piercing' },
          { damage: '2d6', damage_type: 'cold' },
        ],
      },
      { name: 'Shield', level: 1, type: 'utility' },
      { name: 'Hex', level: 1, type: 'combat' },
    ];
    expect(offensiveSpells({ spells: JSON.stringify(spells) })).toEqual([
      { name: 'Fire Bolt', damage: '1d10 fire', range: '120 ft', level: 'Cantrip' },
      { name: 'Ice Knife', damage: '1d10 piercing + 2d6 cold', range: '—', level: 'Lvl 1' },
      { name: 'Hex', damage: '—', range: '—', level: 'Lvl 1' },
    ]);
  });
});
