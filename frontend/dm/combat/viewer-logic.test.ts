import { describe, expect, it } from 'vitest';
import { chanceColour, currencyLine, readList, spellLevels, viewerTabs } from './viewer-logic';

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
});
