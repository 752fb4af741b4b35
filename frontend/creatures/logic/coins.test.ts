import { describe, expect, it } from 'vitest';
import { CONVERSIONS, convertCoins, purseValue, type Coin, type Purse } from './coins';

const purse = (gp: number, sp: number, cp: number): Purse => ({ currency_gp: gp, currency_sp: sp, currency_cp: cp });
const show = (p: Purse) => `${p.currency_gp}gp ${p.currency_sp}sp ${p.currency_cp}cp`;

describe('coin converter', () => {
  it.each([
    // before, from → to, after
    ['0gp 15sp 0cp', 'sp', 'gp', '1gp 0sp 50cp'],
    ['0gp 0sp 250cp', 'cp', 'gp', '2gp 0sp 50cp'],
    ['0gp 0sp 7cp', 'cp', 'sp', '0gp 0sp 7cp'],
    ['3gp 0sp 4cp', 'gp', 'cp', '0gp 0sp 304cp'],
    ['3gp 2sp 0cp', 'gp', 'sp', '0gp 32sp 0cp'],
    ['1gp 19sp 3cp', 'sp', 'gp', '2gp 0sp 93cp'],
    ['0gp 0sp 1234cp', 'cp', 'sp', '0gp 123sp 4cp'],
    ['0gp 4sp 9cp', 'sp', 'cp', '0gp 0sp 49cp'],
    ['0gp 0sp 0cp', 'gp', 'sp', '0gp 0sp 0cp'],
    ['5gp 0sp 0cp', 'sp', 'gp', '5gp 0sp 0cp'],
    // far past the point where a value in gold as a float would drift
    ['0gp 0sp 900719925474099cp', 'cp', 'gp', '9007199254740gp 0sp 99cp'],
  ] as const)('%s, %s→%s gives %s', (before, from, to, after) => {
    const [gp, sp, cp] = before.match(/\d+/g)!.map(Number) as [number, number, number];
    const start = purse(gp, sp, cp);
    const result = convertCoins(start, from as Coin, to as Coin);
    expect(show(result)).toBe(after);
    // a conversion never creates or loses value
    expect(purseValue(result)).toBe(purseValue(start));
  });

  it('every button keeps the value of a random purse, in whole coins', () => {
    let seed = 7;
    const next = () => (seed = (seed * 48271) % 2147483647) % 5000;
    for (let i = 0; i < 200; i++) {
      const start = purse(next(), next(), next());
      for (const { from, to } of CONVERSIONS) {
        const result = convertCoins(start, from, to);
        expect(purseValue(result)).toBe(purseValue(start));
        for (const n of Object.values(result)) expect(Number.isInteger(n) && n >= 0).toBe(true);
      }
    }
  });

  it('keeps the other record fields and reads coins stored as text', () => {
    const record = { name: 'Mara', currency_gp: 0, currency_sp: '15' as unknown as number, currency_cp: 0 };
    expect(convertCoins(record, 'sp', 'gp')).toEqual({ name: 'Mara', currency_gp: 1, currency_sp: 0, currency_cp: 50 });
  });
});
