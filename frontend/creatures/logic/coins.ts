// The purse and its converter. Every value is counted in whole copper pieces,
// so no conversion ever meets a fraction.

export type Coin = 'gp' | 'sp' | 'cp';

export interface Purse {
  currency_gp: number;
  currency_sp: number;
  currency_cp: number;
}

/** Copper pieces per coin. */
export const COIN_RATE: Readonly<Record<Coin, number>> = { gp: 100, sp: 10, cp: 1 };

const FIELD: Readonly<Record<Coin, keyof Purse>> = { gp: 'currency_gp', sp: 'currency_sp', cp: 'currency_cp' };

/** The converter's buttons in order. */
export const CONVERSIONS: ReadonlyArray<{ from: Coin; to: Coin; label: string }> = [
  { from: 'gp', to: 'sp', label: 'GP→SP' },
  { from: 'gp', to: 'cp', label: 'GP→CP' },
  { from: 'sp', to: 'cp', label: 'SP→CP' },
  { from: 'sp', to: 'gp', label: 'SP→GP' },
  { from: 'cp', to: 'sp', label: 'CP→SP' },
  { from: 'cp', to: 'gp', label: 'CP→GP' },
];

/** A stored coin count as a whole number ≥ 0 (anything else reads as 0). */
export function coinCount(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' ? Number(value.trim()) : NaN;
  return Number.isSafeInteger(n) && n > 0 ? n : 0;
}

/**
 * Moves every coin of `from` into `to`: the target gains the whole coins the
 * value buys, the source empties and what is left over lands in copper. An
 * empty source changes nothing.
 */
export function convertCoins<P extends Purse>(purse: P, from: Coin, to: Coin): P {
  const amount = coinCount(purse[FIELD[from]]);
  if (amount === 0 || from === to) return purse;
  const value = amount * COIN_RATE[from];
  const gained = Math.floor(value / COIN_RATE[to]);
  const remainder = value % COIN_RATE[to];
  const next = { ...purse, [FIELD[from]]: 0 } as P;
  next[FIELD[to]] = (coinCount(purse[FIELD[to]]) + gained) as P[keyof Purse];
  const copper = from === 'cp' ? remainder : coinCount(next.currency_cp) + remainder;
  if (to !== 'cp') next.currency_cp = copper as P['currency_cp'];
  return next;
}

/** The purse's whole value in copper. */
export function purseValue(purse: Purse): number {
  return coinCount(purse.currency_gp) * 100 + coinCount(purse.currency_sp) * 10 + coinCount(purse.currency_cp);
}
