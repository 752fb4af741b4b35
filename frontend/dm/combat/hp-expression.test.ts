import { describe, expect, it } from 'vitest';
import { applyHpChange, hpAmount, readHpExpression, type HpChangeKind } from './hp-expression';

/** Reads and, with `totals` for its dice, evaluates; the error text when either step refuses. */
function outcome(text: string, totals: number[] = []): { kind: HpChangeKind; amount: number } | string {
  const read = readHpExpression(text);
  if (!read.ok) return read.error;
  const amount = hpAmount(read.expression, totals);
  return amount.ok ? { kind: read.expression.kind, amount: amount.value } : amount.error;
}

describe('typed hit point changes', () => {
  it.each([
    ['-7', [], 'damage', 7],
    ['7', [], 'damage', 7],
    ['  - 7 ', [], 'damage', 7],
    ['+5', [], 'heal', 5],
    ['=20', [], 'set', 20],
    ['+2d4+2', [5], 'heal', 7],
    ['-2d6 + 1d8 + 3', [7, 4], 'damage', 14],
    ['-d20', [13], 'damage', 13],
    ['-(2d6+3)*2', [8], 'damage', 22],
    ['-15/2', [], 'damage', 7],
    ['-15 half', [], 'damage', 7],
    ['-3d6half', [11], 'damage', 5],
    ['HALF', [], 'half', 0],
    ['-0', [], 'damage', 0],
  ] as const)('%s with dice %o is %s %i', (text, totals, kind, amount) => {
    expect(outcome(text, [...totals])).toEqual({ kind, amount });
  });

  it.each([
    ['', /Type an amount/],
    ['   ', /Type an amount/],
    ['-', /has no amount/],
    ['+half', /is not an amount/],
    ['abc', /is not an amount/],
    ['-7 goblins', /is not an amount/],
    ['-STR', /is not an amount/],
    ['-2d7', /4, 6, 8, 10, 12, 20 or 100 faces/],
    ['-0d6', /roll 1 to 100 dice/],
    ['-101d6', /roll 1 to 100 dice/],
    ['--5', /one sign at the start/],
    ['-+5', /one sign at the start/],
    ['5+', /ends too early/],
    ['-(3', /missing "\)"/],
    ['-1/0', /infinite/],
    ['-2-5', /less than 0/],
    ['alert(1)', /is not an amount/],
  ])('refuses %o', (text, error) => {
    const result = outcome(text);
    expect(typeof result).toBe('string');
    expect(result).toMatch(error);
  });

  it('refuses a total that comes to less than 0 once the dice are in', () => {
    expect(outcome('-1d4-3', [2])).toMatch(/less than 0/);
    expect(outcome('-1d4-3', [4])).toEqual({ kind: 'damage', amount: 1 });
  });

  it('wants one total per dice term', () => {
    const read = readHpExpression('-1d6+1d6');
    if (!read.ok) throw new Error(read.error);
    expect(read.expression.dice).toEqual([
      { count: 1, dice: 'd6' },
      { count: 1, dice: 'd6' },
    ]);
    expect(hpAmount(read.expression, [3])).toEqual({ ok: false, error: 'the dice did not all come back' });
  });
});

describe('applying a change to a token', () => {
  const token = (current_hp: number, max_hp: number, temp_hp = 0) => ({ current_hp, max_hp, temp_hp });
  it.each([
    // token, kind, amount, result
    [token(20, 30), 'damage', 7, { currentHp: 13, tempHp: 0 }],
    [token(20, 30, 5), 'damage', 7, { currentHp: 18, tempHp: 0 }],
    [token(20, 30, 10), 'damage', 7, { currentHp: 20, tempHp: 3 }],
    [token(5, 30), 'damage', 50, { currentHp: 0, tempHp: 0 }],
    [token(20, 30, 4), 'heal', 50, { currentHp: 30, tempHp: 4 }],
    [token(0, 30), 'heal', 6, { currentHp: 6, tempHp: 0 }],
    [token(20, 30), 'set', 45, { currentHp: 30, tempHp: 0 }],
    [token(20, 30), 'set', 0, { currentHp: 0, tempHp: 0 }],
    [token(21, 30, 2), 'half', 0, { currentHp: 10, tempHp: 2 }],
    [token(1, 30), 'half', 0, { currentHp: 0, tempHp: 0 }],
    // A value above the maximum (the maximum was lowered) counts as the maximum.
    [token(40, 30), 'damage', 5, { currentHp: 25, tempHp: 0 }],
  ] as const)('%o takes %s %i', (t, kind, amount, result) => {
    expect(applyHpChange(t, kind, amount)).toEqual(result);
  });
});
