import { describe, expect, it } from 'vitest';
import type { CreatureLike } from '../../rules/creature';
import {
  boxesTicked,
  concentrationChoices,
  preparedGroups,
  quickRefCopy,
  slotRows,
  spellcastingLines,
  spellDialogTitle,
  spellsOf,
  tickCount,
  tickHitDie,
  tickSlot,
  wholeAtLeastZero,
  hitDiceRows,
} from './quickref';

describe('the panel copy', () => {
  it.each<[string, Parameters<typeof quickRefCopy>[0], CreatureLike | null, { current_hp: number; temp_hp: number }]>([
    ['the token wins', { current_hp: 7, temp_hp: 3 }, { hit_points: 30 }, { current_hp: 7, temp_hp: 3 }],
    ['no token: the character', undefined, { hit_points: 30 }, { current_hp: 30, temp_hp: 0 }],
    ['nothing: 0', undefined, null, { current_hp: 0, temp_hp: 0 }],
  ])('%s', (_, token, character, hp) => {
    expect(quickRefCopy(token, character)).toMatchObject(hp);
  });

  it('reads JSON text and keeps saves within 0..3', () => {
    const copy = quickRefCopy(undefined, {
      spell_slots: '{"1":{"total":4,"used":1}}' as never,
      hit_dice_used_by_type: { d8: 2 },
      death_save_successes: 5,
      death_save_failures: -1,
      heroic_inspiration: 'true' as never,
    });
    expect(copy).toMatchObject({
      spell_slots: { 1: { total: 4, used: 1 } },
      hit_dice_used_by_type: { d8: 2 },
      death_save_successes: 3,
      death_save_failures: 0,
      heroic_inspiration: true,
    });
  });
});

describe('typed numbers', () => {
  it.each([
    ['12', 12],
    ['-4', 0],
    ['abc', 0],
    ['', 0],
    ['7.9', 7],
  ])('"%s" gives %d', (text, n) => {
    expect(wholeAtLeastZero(text)).toBe(n);
  });
});

describe('check boxes count ticks, not the box ticked', () => {
  it.each([
    ['tick from 0', 0, true, 3, 1],
    ['tick the third box at 1 still counts 2', 1, true, 3, 2],
    ['tick at the top stays', 3, true, 3, 3],
    ['untick the first box at 2 counts 1', 2, false, 3, 1],
    ['untick at 0 stays', 0, false, 3, 0],
  ])('%s', (_, count, checked, max, next) => {
    expect(tickCount(count, checked, max)).toBe(next);
  });

  it('box i is ticked while i is below the count', () => {
    expect(boxesTicked(2, 3)).toEqual([true, true, false]);
  });

  const fighter: CreatureLike = {
    is_player_character: true,
    char_class: 'Fighter',
    char_level: 3,
    multiclasses: [{ id: 'm', class: 'Wizard', subclass: '', level: 2, class_state: {} }],
  };

  it('hit dice per die type, the whole object saved', () => {
    const copy = quickRefCopy(undefined, { ...fighter, hit_dice_used_by_type: { d10: 3, d6: 0 } });
    expect(hitDiceRows(fighter, copy).map((r) => [r.type, r.qty, r.used])).toEqual([
      ['d10', 3, 3],
      ['d6', 2, 0],
    ]);
    expect(tickHitDie(copy, fighter, 'd10', true)).toEqual({ d10: 3, d6: 0 });
    expect(tickHitDie(copy, fighter, 'd6', true)).toEqual({ d10: 3, d6: 1 });
    expect(tickHitDie(copy, fighter, 'd10', false)).toEqual({ d10: 2, d6: 0 });
  });

  it('spell slots: levels with a total, ticks kept within it', () => {
    const copy = quickRefCopy(undefined, { spell_slots: { 1: { total: 4, used: 4 }, 2: { total: 0, used: 0 }, 3: { total: 2, used: 0 } } });
    expect(slotRows(copy)).toEqual([
      { level: 1, total: 4, used: 4 },
      { level: 3, total: 2, used: 0 },
    ]);
    expect(tickSlot(copy, 1, true)['1']).toEqual({ total: 4, used: 4 });
    expect(tickSlot(copy, 3, true)).toMatchObject({ 1: { total: 4, used: 4 }, 3: { total: 2, used: 1 } });
    expect(tickSlot(copy, 1, false)['1']).toEqual({ total: 4, used: 3 });
  });
});

describe('spells', () => {
  const spells = [
    { name: 'Bless', level: 1, duration: 'Concentration, up to 1 minute', prepared: true, casting_ability: 'wis' },
    { name: 'Guidance', level: 0, duration: 'CONCENTRATION, 1 min', prepared: true, casting_ability: 'WIS' },
    { name: '', level: 2, duration: 'Concentration' },
    { name: 'Cure Wounds', level: 1, duration: 'Instantaneous', prepared: true, casting_ability: 'CHA' },
    { name: 'Spirit Guardians', level: 3, duration: '10 minutes', prepared: false, casting_ability: 'luck' },
  ];

  it('reads a list or JSON text that starts with "["', () => {
    expect(spellsOf({ spells: JSON.stringify(spells) as never })).toHaveLength(5);
    expect(spellsOf({ spells: '{"a":1}' as never })).toEqual([]);
  });

  it('concentration choices: named spells whose duration says so, any case', () => {
    expect(concentrationChoices(spells)).toEqual(['Bless', 'Guidance']);
  });

  it('prepared spells by level, cantrips first', () => {
    expect(preparedGroups(spells).map((g) => [g.label, g.spells.map((s) => s.name)])).toEqual([
      ['Cantrips', ['Guidance']],
      ['Lvl 1', ['Bless', 'Cure Wounds']],
    ]);
    expect(spellDialogTitle(spells[1]!)).toBe('Cantrip');
    expect(spellDialogTitle(spells[0]!)).toBe('Level 1 Spell');
  });

  it('spellcasting lines per casting ability', () => {
    const lines = spellcastingLines({ spells, wisdom: 16, charisma: 8, proficiency_bonus: 3 });
    expect(lines.map((l) => [l.ability, l.modifier, l.attackBonus, l.saveDc])).toEqual([
      ['WIS', 3, 6, 14],
      ['CHA', -1, 2, 10],
    ]);
  });
});
