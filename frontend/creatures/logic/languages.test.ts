import { describe, expect, it } from 'vitest';
import type { KnownLanguage } from '../../protocol/creatures-http';
import {
  chipCategory,
  customLanguageToAdd,
  languageGroups,
  parseLanguages,
  printLanguages,
  qualifierOf,
  removeLanguage,
  setQualifier,
  toggleLanguage,
  withKnownLanguage,
} from './languages';

const known: KnownLanguage[] = [
  { name: 'Common', slug: 'common', category: 'standard', script: 'Common' },
  { name: 'Dwarvish', slug: 'dwarvish', category: 'standard', script: 'Dwarvish' },
  { name: 'Elvish', slug: 'elvish', category: 'standard', script: 'Elvish' },
  { name: 'Draconic', slug: 'draconic', category: 'exotic', script: 'Draconic' },
  { name: 'Thieves\' Cant', slug: 'thieves-cant', category: 'rare', script: null },
  { name: 'Gnollish', slug: 'gnollish', category: 'odd-one', script: null },
];

describe('language text', () => {
  it.each([
    // typed text → chips (name|tail) → printed text
    ['Common, Elvish (understands but cannot speak)', ['Common|', 'Elvish| (understands but cannot speak)'], 'Common, Elvish (understands but cannot speak)'],
    ['Common (reads only), Elvish,,  Dwarvish ', ['Common| (reads only)', 'Elvish|', 'Dwarvish|'], 'Common (reads only), Elvish, Dwarvish'],
    ['Common,  Dwarvish ,,', ['Common|', 'Dwarvish|'], 'Common, Dwarvish'],
    ['Elvish(no reading)', ['Elvish|(no reading)'], 'Elvish(no reading)'],
    ['Deep Speech (telepathy 120 ft.)', ['Deep Speech| (telepathy 120 ft.)'], 'Deep Speech (telepathy 120 ft.)'],
    // not "a run without parentheses then one parenthesised part": the whole item is the name
    ['Old (High) Elvish', ['Old (High) Elvish|'], 'Old (High) Elvish'],
    ['(understands) Giant', ['(understands) Giant|'], '(understands) Giant'],
    ['', [], ''],
    [' , ,', [], ''],
  ])('%j', (text, chips, printed) => {
    const list = parseLanguages(text);
    expect(list.map((l) => `${l.name}|${l.tail}`)).toEqual(chips);
    expect(printLanguages(list)).toBe(printed);
    // printing is a fixed point: reading the printed text gives the same chips
    expect(printLanguages(parseLanguages(printed))).toBe(printed);
  });

  it.each([
    ['Common,  Dwarvish ,,', 'Elvish', 'Common, Dwarvish, Elvish'],
    ['Common, elvish (understands but cannot speak), Elvish', 'ELVISH', 'Common'],
    ['', 'Common', 'Common'],
  ])('toggling %j with %s gives %j', (value, name, expected) => {
    expect(toggleLanguage(value, name)).toBe(expected);
  });

  it('qualifiers replace the tail and "speaks fluently" clears it', () => {
    const understands = setQualifier('Common, Elvish', 'elvish', 'understands but cannot speak');
    expect(understands).toBe('Common, Elvish (understands but cannot speak)');
    expect(qualifierOf(parseLanguages(understands)[1]!.tail)).toBe('understands but cannot speak');
    expect(setQualifier(understands, 'Elvish', '')).toBe('Common, Elvish');
    expect(setQualifier('Common (reads only)', 'Common', 'cant read or write')).toBe('Common (cant read or write)');
  });

  it('removes an unknown language like a known one', () => {
    expect(removeLanguage('Common, Sylvan-ish (a bit)', 'sylvan-ish')).toBe('Common');
  });
});

describe('language dropdown', () => {
  it('groups by category in order, custom catching unknown categories, empty groups left out', () => {
    expect(languageGroups(known, '').map((g) => [g.label, g.languages.map((l) => l.name)])).toEqual([
      ['Standard', ['Common', 'Dwarvish', 'Elvish']],
      ['Exotic', ['Draconic']],
      ['Rare', ["Thieves' Cant"]],
      ['Custom', ['Gnollish']],
    ]);
    expect(languageGroups(known, ' DR ').map((g) => [g.label, g.languages.map((l) => l.name)])).toEqual([['Exotic', ['Draconic']]]);
  });

  it.each([
    ['elv', undefined],
    ['  elvish ', undefined],
    ['Elvish Old', 'Elvish Old'],
    ['   ', undefined],
  ])('search %j offers to add %j', (search, offered) => {
    expect(customLanguageToAdd(known, search)).toBe(offered);
  });

  it('chip colours follow the known language of that name, unknown names are custom', () => {
    expect(['common', 'Draconic', "thieves' cant", 'Gnollish', 'Sylvan-ish'].map((n) => chipCategory(n, known))).toEqual([
      'standard', 'exotic', 'rare', 'custom', 'custom',
    ]);
  });

  it('an added language whose slug is known is not listed twice', () => {
    expect(withKnownLanguage(known, { name: 'elvish', slug: 'elvish', category: 'custom' })).toHaveLength(known.length);
    expect(withKnownLanguage(known, { name: 'Old Elvish', slug: 'old-elvish', category: 'custom' })).toHaveLength(known.length + 1);
  });
});
