// The language picker's text: a text list of language names, each with an
// optional parenthesised fluency qualifier ("Elvish (understands but cannot speak)").

import type { KnownLanguage } from '../../protocol/creatures-http';

export interface ChosenLanguage {
  name: string;
  /** Blanks and the parenthesised part as typed, or "". */
  tail: string;
}

// A run without parentheses, optional blanks, then one parenthesised part.
const WITH_TAIL = /^([^()]+?)(\s*\([^()]*\))$/;

export function parseLanguages(value: string): ChosenLanguage[] {
  return value
    .split(/\s*,\s*/)
    .map((item) => item.trim())
    .filter((item) => item !== '')
    .map((item) => {
      const match = WITH_TAIL.exec(item);
      return match ? { name: match[1]!.trim(), tail: match[2]! } : { name: item, tail: '' };
    });
}

export function printLanguages(list: readonly ChosenLanguage[]): string {
  return list.map((l) => l.name + l.tail).join(', ');
}

const sameName = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

export function hasLanguage(value: string, name: string): boolean {
  return parseLanguages(value).some((l) => sameName(l.name, name));
}

/** Ticking appends the language without a qualifier; unticking removes every item of that name. */
export function toggleLanguage(value: string, name: string): string {
  const list = parseLanguages(value);
  if (list.some((l) => sameName(l.name, name))) return printLanguages(list.filter((l) => !sameName(l.name, name)));
  return printLanguages([...list, { name, tail: '' }]);
}

export function removeLanguage(value: string, name: string): string {
  return printLanguages(parseLanguages(value).filter((l) => !sameName(l.name, name)));
}

export const FLUENCY_QUALIFIERS = [
  { value: '', label: 'speaks fluently' },
  { value: 'understands but cannot speak', label: 'understands only' },
  { value: 'cant read or write', label: 'no reading' },
] as const;

/** The qualifier a tail holds: the text inside its parentheses. */
export function qualifierOf(tail: string): string {
  const match = /\(([^()]*)\)/.exec(tail);
  return match ? match[1]!.trim() : '';
}

/** Replaces that language's tail; an empty qualifier leaves the bare name. */
export function setQualifier(value: string, name: string, qualifier: string): string {
  const tail = qualifier === '' ? '' : ` (${qualifier})`;
  return printLanguages(parseLanguages(value).map((l) => (sameName(l.name, name) ? { name: l.name, tail } : l)));
}

export const LANGUAGE_CATEGORIES = [
  { id: 'standard', label: 'Standard' },
  { id: 'exotic', label: 'Exotic' },
  { id: 'rare', label: 'Rare' },
  { id: 'custom', label: 'Custom' },
] as const;
export type LanguageCategory = (typeof LANGUAGE_CATEGORIES)[number]['id'];

export function categoryOf(language: Pick<KnownLanguage, 'category'>): LanguageCategory {
  const c = language.category;
  return c === 'standard' || c === 'exotic' || c === 'rare' ? c : 'custom';
}

/** The chip colour follows the known language of that name; unknown names count as custom. */
export function chipCategory(name: string, known: readonly KnownLanguage[]): LanguageCategory {
  const match = known.find((k) => sameName(k.name, name));
  return match ? categoryOf(match) : 'custom';
}

export interface LanguageGroup {
  category: LanguageCategory;
  label: string;
  languages: KnownLanguage[];
}

/** The dropdown: categories in order, each with its languages containing the search text; empty groups left out. */
export function languageGroups(known: readonly KnownLanguage[], search: string): LanguageGroup[] {
  const needle = search.trim().toLowerCase();
  return LANGUAGE_CATEGORIES.map(({ id, label }) => ({
    category: id,
    label,
    languages: known.filter((k) => categoryOf(k) === id && k.name.toLowerCase().includes(needle)),
  })).filter((g) => g.languages.length > 0);
}

/**
 * The add button is offered for a non-empty search that no known language
 * holds (any case): "elv" finds Elvish and offers nothing, "Elvish Old" is new.
 */
export function customLanguageToAdd(known: readonly KnownLanguage[], search: string): string | undefined {
  const text = search.trim();
  if (text === '' || known.some((k) => k.name.toLowerCase().includes(text.toLowerCase()))) return undefined;
  return text;
}

/** A language the server answered, added to the known list unless its slug is there already. */
export function withKnownLanguage(known: readonly KnownLanguage[], added: KnownLanguage): KnownLanguage[] {
  return known.some((k) => k.slug === added.slug) ? [...known] : [...known, added];
}

/** "Could not add "Old Elvish": HTTP 500 …". */
export function addLanguageFailure(text: string, error: string): string {
  return `Could not add "${text.trim()}": ${error}`;
}
