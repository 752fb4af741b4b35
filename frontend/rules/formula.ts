// Totals of custom class resources written as small arithmetic formulas.
// Formulas come from plugins and homebrew, so they are parsed here, never run as code.

import type { AbilityCode } from './catalogue/abilities';

export type AbilityModifiers = Readonly<Record<AbilityCode, number>>;

/** Why a formula was not accepted, or its value. */
export type FormulaValue = { ok: true; value: number } | { ok: false; error: string };

const PLAIN_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
const PREFIXED_NUMBER = /^0(?:[xX][0-9a-fA-F]+|[oO][0-7]+|[bB][01]+)$/;
const ABILITY_WORD = /\b(STR|DEX|CON|INT|WIS|CHA)\b/g;
const LEVEL_WORD = /\blevel\b/gi;
// A private-use character marks a substituted value so that it stays one atom.
const MARK = '\uE000';
const ALLOWED = new RegExp(`^[0-9+\\-*/(). ${MARK}]*$`);

type Token =
  | { kind: 'num'; value: number; atom: boolean }
  | { kind: 'op'; op: '+' | '-' | '*' | '/' | '**' | '(' | ')' };

/** The value of a plain number text, or undefined when the text is not one. */
function plainNumber(text: string): number | undefined {
  if (PLAIN_NUMBER.test(text)) return Number(text);
  if (PREFIXED_NUMBER.test(text)) return Number(text.toLowerCase());
  return undefined;
}

function tokenize(text: string, values: readonly number[]): Token[] | string {
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    const c = text[i]!;
    if (c === ' ' || c === '\t' || c === '\n' || c === '\r') {
      i++;
    } else if (c === MARK) {
      const end = text.indexOf(MARK, i + 1);
      tokens.push({ kind: 'num', value: values[Number(text.slice(i + 1, end))]!, atom: true });
      i = end + 1;
    } else if (/[0-9.]/.test(c)) {
      let j = i;
      while (j < text.length && /[0-9.]/.test(text[j]!)) j++;
      const literal = text.slice(i, j);
      if (!/^(?:\d+\.?\d*|\.\d+)$/.test(literal)) return `malformed number "${literal}"`;
      if (/^0\d/.test(literal)) return `number with a leading zero "${literal}"`;
      tokens.push({ kind: 'num', value: Number(literal), atom: false });
      i = j;
    } else if (c === '*' && text[i + 1] === '*') {
      tokens.push({ kind: 'op', op: '**' });
      i += 2;
    } else if (c === '+' || c === '-') {
      if (text[i + 1] === c) return `"${c}${c}" is not allowed`;
      tokens.push({ kind: 'op', op: c });
      i++;
    } else if (c === '*' || c === '/' || c === '(' || c === ')') {
      tokens.push({ kind: 'op', op: c });
      i++;
    } else {
      return `unexpected "${c}"`;
    }
  }
  return tokens;
}

class Parser {
  private pos = 0;
  constructor(private readonly tokens: Token[]) {}

  parse(): number {
    if (this.tokens.length === 0) throw new Error('empty expression');
    const value = this.sum();
    if (this.pos < this.tokens.length) throw new Error('unexpected text after the expression');
    return value;
  }

  private peekOp(): string | undefined {
    const t = this.tokens[this.pos];
    return t?.kind === 'op' ? t.op : undefined;
  }

  private sum(): number {
    let value = this.product();
    for (let op = this.peekOp(); op === '+' || op === '-'; op = this.peekOp()) {
      this.pos++;
      const right = this.product();
      value = op === '+' ? value + right : value - right;
    }
    return value;
  }

  private product(): number {
    let value = this.unary();
    for (let op = this.peekOp(); op === '*' || op === '/'; op = this.peekOp()) {
      this.pos++;
      const right = this.unary();
      value = op === '*' ? value * right : value / right;
    }
    return value;
  }

  // A signed operand may not be the base of a power: "-2**2" is ambiguous.
  private unary(): number {
    const op = this.peekOp();
    if (op === '+' || op === '-') {
      this.pos++;
      const operand = this.signedOperand();
      if (this.peekOp() === '**') throw new Error('a signed base of "**" needs parentheses');
      return op === '-' ? -operand : operand;
    }
    return this.power();
  }

  private signedOperand(): number {
    const op = this.peekOp();
    if (op === '+' || op === '-') {
      this.pos++;
      const operand = this.signedOperand();
      return op === '-' ? -operand : operand;
    }
    return this.primary();
  }

  private power(): number {
    const base = this.primary();
    if (this.peekOp() !== '**') return base;
    this.pos++;
    return base ** this.unary();
  }

  private primary(): number {
    const t = this.tokens[this.pos];
    if (t === undefined) throw new Error('expression ends too early');
    if (t.kind === 'num') {
      this.pos++;
      return t.value;
    }
    if (t.op === '(') {
      this.pos++;
      const value = this.sum();
      if (this.peekOp() !== ')') throw new Error('missing ")"');
      this.pos++;
      return value;
    }
    throw new Error(`unexpected "${t.op}"`);
  }
}

/**
 * Evaluates a formula with ability words (upper-case STR … CHA) and `level`
 * substituted. Reports why a text is rejected instead of guessing.
 */
export function evaluateFormula(formula: string, modifiers: AbilityModifiers, level: number): FormulaValue {
  const text = formula.trim();
  if (text === '') return { ok: false, error: 'empty formula' };
  const plain = plainNumber(text);
  if (plain !== undefined) return { ok: true, value: plain };

  // The marker character may not come from the formula itself.
  if (text.includes(MARK)) return { ok: false, error: `unexpected "${MARK}"` };
  const values: number[] = [];
  const mark = (value: number) => {
    values.push(value);
    return `${MARK}${values.length - 1}${MARK}`;
  };
  const substituted = text
    .replace(ABILITY_WORD, (code) => mark(modifiers[code as AbilityCode]))
    .replace(LEVEL_WORD, () => mark(level));
  if (!ALLOWED.test(substituted.replace(/\s/g, ' '))) return { ok: false, error: 'only numbers, + - * / ** ( ), ability codes and level are allowed' };

  const tokens = tokenize(substituted, values);
  if (typeof tokens === 'string') return { ok: false, error: tokens };
  try {
    const value = new Parser(tokens).parse();
    if (!Number.isFinite(value)) return { ok: false, error: 'the value is infinite or undefined' };
    return { ok: true, value };
  } catch (error) {
    return { ok: false, error: (error as Error).message };
  }
}

/** The total of a custom resource: every rejected formula gives 1, negatives give 0. */
export function resourceFormulaTotal(formula: string, modifiers: AbilityModifiers, level: number): number {
  const result = evaluateFormula(formula, modifiers, level);
  if (!result.ok || !Number.isFinite(result.value)) return 1;
  return Math.max(0, Math.floor(result.value));
}
