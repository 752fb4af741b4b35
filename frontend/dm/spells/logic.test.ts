import { describe, expect, it } from 'vitest';
import {
  applyScanLine,
  createdNotice,
  deleteAllTexts,
  editionCounts,
  formatDuration,
  hiddenByEditionText,
  isCustomSpell,
  levelLabel,
  libraryCount,
  readRuleset,
  scanCounts,
  scanEta,
  scanHeadline,
  scanPercent,
  setConsensus,
  setPasses,
  spellDraft,
  spellShownForEdition,
  startProgress,
  toggleClass,
} from './logic';

const srd14 = { source: 'SRD 5.1', edition: '2014' };
const srd24 = { source: 'SRD 5.2', edition: '2024' };
const manual = { source: 'manual' };
const lowerSrd = { source: 'srd 5.2', edition: '2024' };

describe('edition filter', () => {
  it.each([
    ['both shows every spell', 'both', [srd14, srd24, manual, lowerSrd], 4],
    ['2014 keeps its own and the custom ones', '2014', [srd14, srd24, manual, lowerSrd], 3],
    ['2024 keeps its own and the custom ones', '2024', [srd14, srd24, manual, lowerSrd], 3],
    ['an all-2024 library under 2014 shows nothing', '2014', [srd24, srd24, srd24], 0],
  ] as const)('%s', (_, edition, spells, shown) => {
    expect(spells.filter((s) => spellShownForEdition(s, edition))).toHaveLength(shown);
  });

  it.each([
    [srd14, false],
    [manual, true],
    [{}, true],
    [lowerSrd, true],
    [{ source: 'SRD5.1' }, true],
  ])('custom: %j → %s', (spell, custom) => {
    expect(isCustomSpell(spell)).toBe(custom);
  });

  it('counts each edition, their sum and the custom spells', () => {
    expect(editionCounts([srd14, srd14, srd24, manual, lowerSrd])).toEqual({ both: 4, '2014': 2, '2024': 2, custom: 2 });
  });

  it('writes the hidden line and the library count', () => {
    expect(hiddenByEditionText(3)).toBe('3 spells hidden by the SRD edition filter. Switch to All above to see them.');
    expect(hiddenByEditionText(1)).toBe('1 spell hidden by the SRD edition filter. Switch to All above to see them.');
    expect(libraryCount(4, 4)).toBe('(4)');
    expect(libraryCount(1, 4)).toBe('(1 of 4)');
  });
});

describe('spell texts and editor', () => {
  it.each([
    [0, 'Cantrip'],
    [3, '3rd'],
    [9, '9th'],
    [10, 'lvl 10'],
    [-1, 'lvl -1'],
  ])('level %s is %s', (level, label) => {
    expect(levelLabel(level)).toBe(label);
  });

  it('adds a class once and removes it', () => {
    expect(toggleClass(['Bard'], 'Wizard', true)).toEqual(['Bard', 'Wizard']);
    expect(toggleClass(['Bard', 'Wizard'], 'Wizard', true)).toEqual(['Bard', 'Wizard']);
    expect(toggleClass(['Bard', 'Wizard'], 'Bard', false)).toEqual(['Wizard']);
  });

  it('reads a stored spell with odd fields as the editor holds it', () => {
    const draft = spellDraft({
      id: 3,
      name: 'Fire Bolt',
      level: '0',
      comp_v: 1,
      attack_save: 'shout',
      damage_entries: [{ damage: '1d10' }],
      allowed_classes: ['Wizard', ''],
    });
    expect(draft).toMatchObject({
      id: 3,
      level: 0,
      comp_v: true,
      comp_s: false,
      attack_save: '',
      type: 'utility',
      allowed_classes: ['Wizard'],
    });
    expect(draft.damage_entries).toEqual([{ damage: '1d10', damage_type: '' }]);
  });

  it('tells a new spell from an overwritten one, and asks twice before wiping', () => {
    expect(createdNotice('Shield', true)).toBe('Added "Shield" to the library.');
    expect(createdNotice('Shield', false)).toBe('"Shield" already existed — overwrote it with the new fields.');
    expect(deleteAllTexts(1)[0]).toBe('Delete ALL 1 spell from the shared library? This cannot be undone.');
    expect(deleteAllTexts(2)[0]).toBe('Delete ALL 2 spells from the shared library? This cannot be undone.');
  });

  it.each([
    ['2024', '2024'],
    ['2014', '2014'],
    [null, '2014'],
    ['2025', '2014'],
  ])('stored ruleset %j reads %s', (stored, ruleset) => {
    expect(readRuleset(stored)).toBe(ruleset);
  });
});

describe('PDF scan numbers', () => {
  it.each([
    ['lowering passes below consensus pulls it down', 2, 3, { passes: 2, minConsensus: 2 }],
    ['raising passes keeps consensus', 8, 3, { passes: 8, minConsensus: 3 }],
    ['above 12 is 12', 40, 3, { passes: 12, minConsensus: 3 }],
    ['invalid is 1', 'x', 3, { passes: 1, minConsensus: 1 }],
    ['zero is 1', 0, 2, { passes: 1, minConsensus: 1 }],
  ] as const)('%s', (_, raw, consensus, out) => {
    expect(setPasses(raw, consensus)).toEqual(out);
  });

  it.each([
    [4, 3, 3],
    [0, 3, 1],
    ['', 5, 1],
    [2, 5, 2],
  ])('consensus %j with %s passes is %s', (raw, passes, out) => {
    expect(setConsensus(raw, passes)).toBe(out);
  });

  it.each([
    [Number.NaN, '—'],
    [0, '—'],
    [-5, '—'],
    [45_000, '45s'],
    [59_400, '59s'],
    [59_600, '1m 0s'],
    [180_000, '3m 0s'],
    [125_000, '2m 5s'],
  ])('%s ms reads %s', (ms, out) => {
    expect(formatDuration(ms)).toBe(out);
  });

  it('follows the stream: totals, percentage, ETA and the headline', () => {
    let p = startProgress(1000);
    expect(scanHeadline(p)).toBe('Rasterising…');
    expect(scanPercent(p)).toBe(0);
    p = applyScanLine(p, { kind: 'start', pages: 10 });
    expect(scanHeadline(p)).toBe('Page 0/10');
    p = applyScanLine(p, {
      kind: 'page',
      page: 1,
      total: 10,
      spellsFound: 4,
      spellsImported: 3,
      spellsSkippedDuplicates: 1,
      hallucinationsDropped: 0,
      durationMs: 20_000,
      mode: 'vision',
      error: null,
    });
    expect(scanHeadline(p)).toBe('Page 1/10 · vision');
    expect(scanPercent(p)).toBe(10);
    expect(formatDuration(scanEta(p))).toBe('3m 0s');
    expect(scanCounts(p)).toBe('Imported: 3 · Dupes: 1');
    expect(scanCounts({ ...p, hallucinationsDropped: 2 })).toBe('Imported: 3 · Dupes: 1 · Hallucinations dropped: 2');
    expect(scanEta({ ...p, pages: 10 })).toBe(0);
  });
});
