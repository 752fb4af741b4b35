import { describe, expect, it } from 'vitest';
import type { DiceRollResult } from '../protocol/records';
import {
  DICE_TOAST_MS,
  DiceToastList,
  diceToastLines,
  parseRollCount,
  parseRollModifier,
  rollButtonLabel,
  rollerRequest,
  type DiceToast,
} from './dice';

describe('dice roller input', () => {
  it.each([['1', 1], ['25', 20], ['0', 1], ['-3', 1], ['abc', 1], ['', 1], ['7', 7], ['2.7', 2]] as const)(
    'count %j → %i', (text, count) => expect(parseRollCount(text)).toBe(count));

  it.each([['50', 50], ['-50', -50], ['x', 0], ['', 0], ['3', 3]] as const)(
    'modifier %j → %i', (text, modifier) => expect(parseRollModifier(text)).toBe(modifier));

  it('sends die, count and modifier without a label', () => {
    expect(rollerRequest('d6', '25', '50')).toEqual({ dice: 'd6', count: 20, modifier: 50 });
  });

  it.each([[2, 'd6', 3, 'Roll 2d6+3'], [1, 'd20', 0, 'Roll 1d20'], [4, 'd100', -2, 'Roll 4d100-2']] as const)(
    '%i %s %i reads %s', (count, die, modifier, label) => expect(rollButtonLabel(count, die, modifier)).toBe(label));
});

const result = (overrides: Partial<DiceRollResult> = {}): DiceRollResult => ({
  userName: 'Mara', role: 'player', dice: 'd6', count: 2, modifier: 3, total: 10, rolls: [3, 4], ...overrides,
});

describe('dice toasts', () => {
  it.each([
    [result(), { prefix: '', roll: '2d6+3', total: '10 (3, 4)' }],
    [result({ label: 'Inspiration', dice: 'd1', count: 1, modifier: 0, total: 1, rolls: [1] }), { prefix: 'Inspiration — ', roll: 'd1', total: '1' }],
    [result({ dice: 'd20', count: 1, modifier: -1, total: 11, rolls: [12] }), { prefix: '', roll: 'd20-1', total: '11' }],
  ])('%#: lines of a roll', (roll, lines) => expect(diceToastLines(roll)).toEqual(lines));

  it('shows each result for 5 s from its own arrival, in arrival order', () => {
    let now = 0;
    const pending: Array<{ at: number; fn: () => void; id: number }> = [];
    let nextTimer = 1;
    const clock = {
      setTimeout: ((fn: () => void, ms: number) => {
        pending.push({ at: now + ms, fn, id: nextTimer });
        return nextTimer++;
      }) as unknown as typeof setTimeout,
      clearTimeout: ((id: number) => {
        const i = pending.findIndex((p) => p.id === id);
        if (i >= 0) pending.splice(i, 1);
      }) as unknown as typeof clearTimeout,
    };
    const advanceTo = (t: number) => {
      now = t;
      for (const due of pending.filter((p) => p.at <= t).sort((a, b) => a.at - b.at)) {
        pending.splice(pending.indexOf(due), 1);
        due.fn();
      }
    };
    let shown: readonly DiceToast[] = [];
    const list = new DiceToastList((toasts) => (shown = toasts), clock);
    const names = () => shown.map((t) => `${t.id}:${t.result.userName}`);

    list.add(result({ userName: 'A' }));
    advanceTo(300);
    list.add(result({ userName: 'B' }));
    expect(names()).toEqual(['1:A', '2:B']);
    advanceTo(DICE_TOAST_MS - 1);
    expect(names()).toEqual(['1:A', '2:B']);
    advanceTo(DICE_TOAST_MS);
    expect(names()).toEqual(['2:B']);
    advanceTo(DICE_TOAST_MS + 300);
    expect(names()).toEqual([]);

    list.add(result({ userName: 'C' }));
    list.dispose();
    advanceTo(DICE_TOAST_MS * 3);
    expect(names()).toEqual(['3:C']);
    expect(pending).toEqual([]);
  });
});
