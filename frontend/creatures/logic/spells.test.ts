import { describe, expect, it } from 'vitest';
import type { SpellEntry } from '../../rules/creature';
import {
  concentrationSpells,
  defaultClassFilter,
  droppedSpellId,
  edgeScrollStep,
  enrichSpells,
  indexSpellLibrary,
  learnSpell,
  librarySpellLine,
  moveSpell,
  newSpellEntry,
  setSlotTotal,
  slotOf,
  spellsIn,
  toggleSlot,
} from './spells';
import { SPELL_LEVEL_NAMES } from '../../rules/catalogue/vocabulary';

const fireBolt = {
  id: 11, name: 'Fire Bolt', level: 0, type: 'combat', school: 'Evocation', casting_time: '1 action',
  range_area: '120 feet', duration: 'Instantaneous', comp_v: true, comp_s: true, comp_m: false,
  attack_save: 'ranged', damage_entries: [{ damage: '1d10', damage_type: 'Fire', extra: 'x' }],
  description: 'A mote of fire.', allowed_classes: ['Sorcerer', 'Wizard'], edition: '2024',
};

describe('learning from the spell library', () => {
  it('appends an unprepared entry without casting ability, copying the library texts', () => {
    const result = learnSpell([], fireBolt, 99);
    expect(result).toEqual({
      ok: true,
      spells: [{
        id: 99, name: 'Fire Bolt', level: 0, type: 'combat', school: 'Evocation', casting_time: '1 action',
        range_area: '120 feet', duration: 'Instantaneous', comp_v: true, comp_s: true, comp_m: false, comp_m_text: '',
        attack_save: 'ranged', save_ability: '', damage_entries: [{ damage: '1d10', damage_type: 'Fire' }],
        extra_effects: '', description: 'A mote of fire.', prepared: false, casting_ability: '',
      }],
    });
  });

  it.each([
    ['the same name in another case', [{ id: 1, name: 'fire bolt' }], false],
    ['a different name', [{ id: 1, name: 'Fire Bolts' }], true],
  ])('%s: allowed %s', (_, spells, allowed) => {
    const result = learnSpell(spells as SpellEntry[], fireBolt, 2);
    expect(result.ok).toBe(allowed);
    if (!result.ok) expect(result.alert).toBe('"Fire Bolt" is already in this character\'s spells.');
  });

  it.each([
    [{ name: 'Odd', level: 'x', type: 'weird' }, { level: 0, type: 'utility', damage_entries: [{ damage: '', damage_type: '' }] }],
    [{ name: 'Old', level: '3', spell_range: 'Self' }, { level: 3, range_area: 'Self' }],
  ])('reads loose library fields %j', (library, expected) => {
    const result = learnSpell([], library, 1);
    expect(result.ok && result.spells[0]).toMatchObject(expected);
  });

  it.each([
    [fireBolt, 'Cantrip · Evocation · Sorcerer, Wizard'],
    [{ name: 'X', level: 12 }, 'lvl 12'],
    [{ name: 'Y', level: 3, school: 'Illusion', allowed_classes: [] }, '3rd · Illusion'],
  ])('result line of %j', (record, line) => {
    expect(librarySpellLine(record, SPELL_LEVEL_NAMES)).toBe(line);
  });

  it('the class filter defaults to the class list spelling of the character class', () => {
    expect(defaultClassFilter(' wizard ', ['Bard', 'Wizard'])).toBe('Wizard');
    expect(defaultClassFilter('Blood Hunter', ['Bard', 'Wizard'])).toBe('');
    expect(defaultClassFilter('', ['Bard'])).toBe('');
  });
});

describe('spell slots', () => {
  it.each([
    // start {total, used}, action, end
    [{ total: 3, used: 2 }, 'total 1', { total: 1, used: 1 }],
    [{ total: 3, used: 2 }, 'total 5', { total: 5, used: 2 }],
    [{ total: 3, used: 2 }, 'check', { total: 3, used: 3 }],
    [{ total: 3, used: 3 }, 'check', { total: 3, used: 3 }],
    [{ total: 3, used: 1 }, 'clear', { total: 3, used: 0 }],
    [{ total: 3, used: 0 }, 'clear', { total: 3, used: 0 }],
    [undefined, 'total 2', { total: 2, used: 0 }],
    [{ total: '4', used: '9' }, 'check', { total: 4, used: 4 }],
  ])('%j then %s gives %j', (start, action, end) => {
    const slots = start ? { 3: start as never } : {};
    const next =
      action === 'check' ? toggleSlot(slots, 3, true)
      : action === 'clear' ? toggleSlot(slots, 3, false)
      : setSlotTotal(slots, 3, Number(action.split(' ')[1]));
    expect(next['3']).toEqual(end);
    expect(slotOf(next, 3)).toEqual(end);
  });

  it('leaves the other levels alone', () => {
    expect(setSlotTotal({ 1: { total: 4, used: 1 } }, 2, 3)).toEqual({ 1: { total: 4, used: 1 }, 2: { total: 3, used: 0 } });
  });
});

describe('spell lists', () => {
  const a = { ...newSpellEntry(1, 'combat', 1), name: 'A' };
  const b = { ...newSpellEntry(1, 'utility', 2), name: 'B' };
  const c = { ...newSpellEntry(0, 'combat', 3), name: 'C' };
  const d = { ...newSpellEntry(1, 'combat', 4.5), name: 'D' };
  const names = (list: SpellEntry[]) => list.map((s) => s.name).join('');

  it('sections hold one level and type in list order', () => {
    expect(names(spellsIn([a, b, c, d], 1, 'combat'))).toBe('AD');
    expect(names(spellsIn([a, b, c, d], 0, 'combat'))).toBe('C');
    expect(names(spellsIn([{ name: 'E' }], 0, 'utility'))).toBe('E');
  });

  it.each([
    [4.5, 1, 'DABC'],
    [1, 3, 'BCAD'],
    [1, 1, 'ABCD'],
    [Number.NaN, 1, 'ABCD'],
    [77, 1, 'ABCD'],
  ])('dropping %s on %s gives %s', (dragged, target, order) => {
    expect(names(moveSpell([a, b, c, d], dragged, target))).toBe(order);
  });

  it.each([
    ['in the middle', 400, 0],
    ['at the top edge', 0, -16],
    ['halfway into the top zone', 28, -8],
    ['just inside the bottom zone', 789, 1],
    ['past the bottom', 900, 16],
  ])('a finger dragging a spell %s of an 844 px screen scrolls %i px a frame', (_, y, step) => {
    expect(edgeScrollStep(y, 0, 844)).toBe(step);
  });

  it('a short scroll area keeps a still middle', () => {
    expect(edgeScrollStep(60, 0, 120)).toBe(0);
    expect(edgeScrollStep(10, 0, 120)).toBeLessThan(0);
    expect(edgeScrollStep(10, 0, 0)).toBe(0);
  });

  it('reads the dragged id only when it is a number', () => {
    expect(droppedSpellId('1700000000000.25')).toBe(1700000000000.25);
    expect(droppedSpellId('abc')).toBeUndefined();
  });

  it('offers the spells whose duration mentions concentration', () => {
    const spells = [
      { name: 'Bless', duration: 'Concentration, up to 1 minute' },
      { name: 'Shield', duration: '1 round' },
      { name: 'Hold', duration: 'CONCENTRATION' },
      { name: '', duration: 'concentration' },
    ];
    expect(concentrationSpells(spells)).toEqual(['Bless', 'Hold']);
  });
});

describe('spell enrichment', () => {
  const library = [
    { id: 1, name: 'Shield', edition: '2014', school: 'Abjuration', description: 'old text', level: 1 },
    { id: 2, name: 'Shield', edition: '2024', school: 'Abjuration', description: 'new text', level: 1, casting_time: 'Reaction' },
    { id: 3, name: 'Shield', edition: '2024', school: 'Abjuration', description: 'second 2024', level: 1 },
    { id: 4, name: 'Light', edition: '', school: 'Evocation', description: 'glow', level: 0, comp_v: true },
  ];
  const index = indexSpellLibrary(library);

  it('completes a named entry from the newest edition', () => {
    const [shield] = enrichSpells([{ id: 9, name: 'shield', casting_time: 'typed' }], index);
    expect(shield).toMatchObject({ id: 9, name: 'shield', description: 'new text', casting_time: 'typed', school: 'Abjuration', level: 1 });
  });

  it('never touches an entry with a school or a description, and returns the same list when nothing changed', () => {
    const typed = [{ id: 9, name: 'Shield', school: 'Evocation' }, { id: 8, name: 'Light', description: 'mine' }, { id: 7, name: 'Unknown' }];
    expect(enrichSpells(typed, index)).toBe(typed);
  });
});
