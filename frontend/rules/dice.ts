// What the dice roller sends and how a dice toast reads. The rolling itself
// happens on the game server.

import type { DiceRollResult } from '../protocol/records';
import { TimedList } from '../shared/timed-list';
import { signed } from './derive';

export const DIE_BUTTONS = [
  { die: 'd4', glyph: '▲' },
  { die: 'd6', glyph: '⬡' },
  { die: 'd8', glyph: '◆' },
  { die: 'd10', glyph: '⬟' },
  { die: 'd12', glyph: '⬠' },
  { die: 'd20', glyph: '⬣' },
  { die: 'd100', glyph: '%' },
] as const;
export type RollerDie = (typeof DIE_BUTTONS)[number]['die'];
export const DEFAULT_ROLLER_DIE: RollerDie = 'd20';

export const COUNT_RANGE = { min: 1, max: 20 } as const;
/** Suggested by the box only; typed modifiers are not clamped. */
export const MODIFIER_HINT = { min: -20, max: 20 } as const;
/** How long a dice toast stays, from its own arrival. */
export const DICE_TOAST_MS = 5000;

function wholeNumber(text: string): number | undefined {
  const n = Number(text.trim());
  return text.trim() === '' || !Number.isFinite(n) ? undefined : Math.trunc(n);
}

/** Typed count, clamped to 1..20; a non-number gives 1. */
export function parseRollCount(text: string): number {
  const n = wholeNumber(text);
  if (n === undefined) return COUNT_RANGE.min;
  return Math.min(COUNT_RANGE.max, Math.max(COUNT_RANGE.min, n));
}

/** Typed modifier, not clamped; a non-number gives 0. */
export function parseRollModifier(text: string): number {
  return wholeNumber(text) ?? 0;
}

/** "2d6+3", "d20": the count only above 1, the modifier only when not 0. */
export function rollText(count: number, dice: string, modifier: number): string {
  return `${count > 1 ? count : ''}${dice}${modifier !== 0 ? signed(modifier) : ''}`;
}

/** "Roll 2d6+3": the roller's button always shows the count. */
export function rollButtonLabel(count: number, dice: string, modifier: number): string {
  return `Roll ${count}${dice}${modifier !== 0 ? signed(modifier) : ''}`;
}

export interface RollRequest {
  dice: string;
  count: number;
  modifier: number;
  label?: string;
}

/** The roller's payload: no label. */
export function rollerRequest(dice: RollerDie, countText: string, modifierText: string): RollRequest {
  return { dice, count: parseRollCount(countText), modifier: parseRollModifier(modifierText) };
}

export interface DiceToast {
  id: number;
  result: DiceRollResult;
}

/** The toast's two lines, apart from the roller's colour. */
export function diceToastLines(result: DiceRollResult): { prefix: string; roll: string; total: string } {
  const rolls = Array.isArray(result.rolls) ? result.rolls : [];
  return {
    prefix: result.label ? `${result.label} — ` : '',
    roll: rollText(result.count, result.dice, result.modifier),
    total: rolls.length > 1 ? `${result.total} (${rolls.join(', ')})` : String(result.total),
  };
}

/**
 * The toast list: each result gets an increasing local id on arrival and is
 * removed `DICE_TOAST_MS` later. The clock is injected so the page and tests
 * share one implementation.
 */
export class DiceToastList {
  private readonly list: TimedList<DiceRollResult>;

  constructor(
    onChange: (toasts: readonly DiceToast[]) => void,
    clock: { setTimeout: typeof setTimeout; clearTimeout: typeof clearTimeout } = globalThis,
  ) {
    this.list = new TimedList((entries) => onChange(entries.map(({ id, value }) => ({ id, result: value }))), clock);
  }

  add(result: DiceRollResult): void {
    this.list.add(result, DICE_TOAST_MS);
  }

  /** Stops every pending removal (the view closed). */
  dispose(): void {
    this.list.dispose();
  }
}
