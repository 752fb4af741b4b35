// Hit point changes typed by the DM: "-7" or "7" deals 7, "+2d4+2" heals,
// "=20" sets, "half" halves what is left, and a trailing "half" halves the
// damage (resistance, a made save). Arithmetic goes through the rules'
// formula reader; dice are rolled by the server and put in afterwards.

import { evaluateFormula } from '../../rules/formula';

export type HpChangeKind = 'damage' | 'heal' | 'set' | 'half';

/** One dice term of an expression, in the order written. */
export interface DiceTerm {
  count: number;
  dice: 'd4' | 'd6' | 'd8' | 'd10' | 'd12' | 'd20' | 'd100';
}

export interface HpExpression {
  kind: HpChangeKind;
  /** The arithmetic with every dice term replaced by `#i`; empty for `half`. */
  body: string;
  dice: DiceTerm[];
  /** The damage is halved, rounded down. */
  halved: boolean;
  /** What the DM typed, trimmed. */
  text: string;
}

export type HpRead = { ok: true; expression: HpExpression } | { ok: false; error: string };

const FACES = new Set(['4', '6', '8', '10', '12', '20', '100']);
const MAX_DICE = 100;
const DICE_TERM = /(\d*)d(\d+)/g;
const ARITHMETIC = /^[0-9+\-*/(). #]*$/;
const ZERO_MODS = { STR: 0, DEX: 0, CON: 0, INT: 0, WIS: 0, CHA: 0 } as const;

/** Reads a typed change; an unreadable one says why and changes nothing. */
export function readHpExpression(input: string): HpRead {
  const text = input.trim();
  let rest = text.toLowerCase().replace(/\s+/g, ' ');
  if (rest === '') return { ok: false, error: 'Type an amount, such as -7, +2d4+2 or half' };
  if (rest === 'half') return { ok: true, expression: { kind: 'half', body: '', dice: [], halved: false, text } };

  let kind: HpChangeKind = 'damage';
  const sign = rest[0];
  if (sign === '+') kind = 'heal';
  else if (sign === '=') kind = 'set';
  if (sign === '+' || sign === '-' || sign === '=') rest = rest.slice(1).trim();

  let halved = false;
  if (/ ?half$/.test(rest) && kind === 'damage') {
    halved = true;
    rest = rest.replace(/ ?half$/, '').trim();
  }
  if (rest === '') return { ok: false, error: `"${text}" has no amount` };
  if (/^[+\-=]/.test(rest)) return { ok: false, error: `"${text}": one sign at the start, then the amount` };

  const dice: DiceTerm[] = [];
  let bad: string | undefined;
  const body = rest.replace(DICE_TERM, (term, count: string, faces: string) => {
    const n = count === '' ? 1 : Number(count);
    if (!FACES.has(faces)) bad ??= `"${term}": dice have 4, 6, 8, 10, 12, 20 or 100 faces`;
    else if (n < 1 || n > MAX_DICE) bad ??= `"${term}": roll 1 to ${MAX_DICE} dice`;
    dice.push({ count: n, dice: `d${faces}` as DiceTerm['dice'] });
    return `#${dice.length - 1}`;
  });
  if (bad) return { ok: false, error: bad };
  if (!ARITHMETIC.test(body)) return { ok: false, error: `"${text}" is not an amount: use numbers, dice such as 2d6, + - * / and ( )` };
  // A dry run with every die at its lowest catches a malformed text before anything is rolled.
  const dry = evaluateBody(
    body,
    dice.map((d) => d.count),
  );
  if (!dry.ok) return { ok: false, error: `"${text}": ${dry.error}` };
  if (dice.length === 0 && dry.value < 0) return { ok: false, error: `"${text}" comes to less than 0` };
  return { ok: true, expression: { kind, body, dice, halved, text } };
}

function evaluateBody(body: string, totals: readonly number[]): { ok: true; value: number } | { ok: false; error: string } {
  const filled = body.replace(/#(\d+)/g, (_, i: string) => `(${totals[Number(i)] ?? 0})`);
  const result = evaluateFormula(filled, ZERO_MODS, 0);
  if (!result.ok) return result;
  return { ok: true, value: result.value };
}

/** The amount of an expression once its dice have come back (one total per term); whole and not negative. */
export function hpAmount(expression: HpExpression, totals: readonly number[]): { ok: true; value: number } | { ok: false; error: string } {
  if (expression.kind === 'half') return { ok: true, value: 0 };
  if (totals.length !== expression.dice.length) return { ok: false, error: 'the dice did not all come back' };
  const result = evaluateBody(expression.body, totals);
  if (!result.ok) return { ok: false, error: `"${expression.text}": ${result.error}` };
  if (result.value < 0) return { ok: false, error: `"${expression.text}" comes to less than 0` };
  const whole = Math.floor(result.value);
  return { ok: true, value: expression.halved ? Math.floor(whole / 2) : whole };
}

export interface HitPoints {
  current_hp: number;
  max_hp: number;
  temp_hp: number;
}

export interface HpOutcome {
  currentHp: number;
  tempHp: number;
}

/**
 * The token's hit points after the change: damage takes temporary hit points
 * first, healing stops at the maximum, setting stays within 0 and the maximum,
 * and halving keeps the lower half.
 */
export function applyHpChange(token: HitPoints, kind: HpChangeKind, amount: number): HpOutcome {
  const max = Math.max(0, token.max_hp);
  const current = Math.min(max, Math.max(0, token.current_hp));
  const temp = Math.max(0, token.temp_hp || 0);
  switch (kind) {
    case 'damage': {
      const absorbed = Math.min(temp, amount);
      return { currentHp: Math.max(0, current - (amount - absorbed)), tempHp: temp - absorbed };
    }
    case 'heal':
      return { currentHp: Math.min(max, current + amount), tempHp: temp };
    case 'set':
      return { currentHp: Math.min(max, Math.max(0, amount)), tempHp: temp };
    case 'half':
      return { currentHp: Math.floor(current / 2), tempHp: temp };
  }
}
