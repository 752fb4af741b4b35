import { describe, expect, it } from 'vitest';
import { evaluateFormula, resourceFormulaTotal, type AbilityModifiers } from './formula';

const mods = (overrides: Partial<Record<keyof AbilityModifiers, number>> = {}): AbilityModifiers => ({
  STR: 0, DEX: 0, CON: 0, INT: 0, WIS: 0, CHA: 0, ...overrides,
});

describe('resource formula totals', () => {
  // [formula, modifiers, level, total]
  const cases: Array<[string, AbilityModifiers, number, number]> = [
    ['CHA', mods({ CHA: 3 }), 5, 3],
    ['level/2', mods(), 5, 2],
    ['CHA+level', mods({ CHA: 3 }), 5, 8],
    ['LEVEL * 2', mods(), 3, 6],
    ['max(1,CHA)', mods({ CHA: 3 }), 5, 1],
    ['', mods(), 5, 1],
    ['   ', mods(), 5, 1],
    ['-2', mods(), 5, 0],
    ['1/0', mods(), 5, 1],
    ['0/0', mods(), 5, 1],
    ['08', mods(), 5, 8],
    ['08+1', mods(), 5, 1],
    ['0.5+1', mods(), 5, 1],
    ['0x10', mods(), 5, 16],
    ['0b101', mods(), 5, 5],
    ['1e2', mods(), 5, 100],
    ['1e2+1', mods(), 5, 1],
    ['2**3', mods(), 5, 8],
    ['2**3**2', mods(), 5, 512],
    ['2**-1', mods(), 5, 0],
    ['-2**2', mods(), 5, 1],
    ['(-2)**2', mods(), 5, 4],
    ['2 * * 3', mods(), 5, 1],
    ['10--1', mods(), 5, 1],
    ['10 - -1', mods(), 5, 11],
    ['1++2', mods(), 5, 1],
    ['1 + +2', mods(), 5, 3],
    ['10-+1', mods(), 5, 9],
    ['2.9', mods(), 5, 2],
    ['.5*5', mods(), 5, 2],
    ['5.*2', mods(), 5, 10],
    ['1.2.3', mods(), 5, 1],
    ['(level+1)/2', mods(), 4, 2],
    ['1+2*3', mods(), 5, 7],
    ['(1+2)*3', mods(), 5, 9],
    ['10-4-3', mods(), 5, 3],
    ['(1+2', mods(), 5, 1],
    ['1+', mods(), 5, 1],
    ['()', mods(), 5, 1],
    ['2 3', mods(), 5, 1],
    ['10-DEX', mods({ DEX: -1 }), 5, 11],
    ['DEX**2', mods({ DEX: -2 }), 5, 4],
    ['WIS*level', mods({ WIS: -1 }), 5, 0],
    ['Str+1', mods({ STR: 4 }), 5, 1],
    ['STRX', mods(), 5, 1],
    ['2level', mods(), 5, 1],
    ['1\uE000', mods(), 5, 1],
    ['\uE0000\uE000', mods(), 5, 1],
    ['1\t+\t2', mods(), 5, 3],
    ['INT + CON + STR', mods({ INT: 1, CON: 2, STR: 3 }), 1, 6],
  ];
  it.each(cases)('%j → %i', (formula, modifiers, level, total) => {
    expect(resourceFormulaTotal(formula, modifiers, level)).toBe(total);
  });
});

describe('formula evaluation results', () => {
  it('tells why a malformed formula was rejected', () => {
    for (const bad of ['08+1', '10--1', '-2**2', 'max(1,CHA)', '(1+2', '1/0']) {
      const result = evaluateFormula(bad, mods(), 1);
      expect(result.ok, bad).toBe(false);
      if (!result.ok) expect(result.error.length, bad).toBeGreaterThan(0);
    }
  });

  it('returns the exact value before flooring', () => {
    expect(evaluateFormula('level/2', mods(), 5)).toEqual({ ok: true, value: 2.5 });
  });
});
