import { describe, expect, it } from 'vitest';
import { TOKEN_DEFAULTS, type TokenRecord } from '../map/model/records';
import { combatants, currentCombatant, isFallen, nextTurn, previousTurn, roundAfter, stepTurn } from './turn-order';

// Notation: name:initiative, with "h" for hidden, "o" for out of combat, "d"
// marked dead, "z" at 0 of 10 hit points and "p" a player's token; "-" means
// no initiative.
function tokens(notation: string): TokenRecord[] {
  return notation.split(' ').map((entry, i) => {
    const [name, initiative, flags = ''] = entry.split(':');
    return {
      ...TOKEN_DEFAULTS,
      id: i + 1,
      name: name ?? '',
      in_combat: !flags.includes('o'),
      is_hidden: flags.includes('h'),
      initiative: initiative === '-' ? null : Number(initiative),
      is_dead: flags.includes('d'),
      is_player: flags.includes('p'),
      current_hp: flags.includes('z') ? 0 : 10,
      max_hp: 10,
    };
  });
}
const names = (list: TokenRecord[]) => list.map((t) => t.name).join(' ');

describe('turn order', () => {
  it.each([
    ['a:10 b:20 c:15', 'b c a'],
    ['a:10 b:20:h c:15', 'c a'],
    ['a:10 b:20:o c:15', 'c a'],
    ['a:5 b:12 c:5 d:12', 'b d a c'],
    ['a:- b:-1 c:3', 'c a b'],
    ['a:7:h b:9:o', ''],
  ])('%s goes in the order %o', (notation, order) => {
    expect(names(combatants(tokens(notation)))).toBe(order);
  });

  it('reads initiatives and flags that arrive as text or 0/1', () => {
    // Rows that skipped normalisation, as the game server may hold them.
    const list = [
      { id: 1, name: 'a', in_combat: 1, initiative: '3' },
      { id: 2, name: 'b', in_combat: true, is_hidden: 1, initiative: 30 },
      { id: 3, name: 'c', in_combat: 'true', initiative: '12' },
      { id: 4, name: 'd', in_combat: 0, initiative: 40 },
    ] as unknown as TokenRecord[];
    expect(names(combatants(list))).toBe('c a');
  });

  it.each([
    ['a:10 b:20 c:15', 0, 'b'],
    ['a:10 b:20 c:15', 7, 'c'],
    ['a:10 b:20 c:15', 2, 'a'],
    ['a:10 b:20:h c:15', 1, 'a'],
    ['a:10 b:20:h c:15 d:1:o', 3, 'a'],
  ])('in %s turn %i belongs to %s', (notation, turn, name) => {
    expect(currentCombatant(tokens(notation), turn)?.name).toBe(name);
  });

  it('has no current combatant when nobody visible is in combat', () => {
    expect(currentCombatant(tokens('a:10:h b:20:o'), 4)).toBeUndefined();
    expect(currentCombatant([], 0)).toBeUndefined();
  });

  it.each([
    [0, 3, 1],
    [2, 3, 0],
    [7, 3, 2],
    [4, 0, 0],
    [0, 1, 0],
    [5, 10, 6],
  ])('after turn %i of %i combatants comes turn %i', (turn, count, next) => {
    expect(nextTurn(turn, count)).toBe(next);
  });

  it('advances from the visible combatants only', () => {
    const list = tokens('a:10 b:20:h c:15');
    expect(nextTurn(1, combatants(list).length)).toBe(0);
    expect(nextTurn(6, combatants(tokens('a:1:h')).length)).toBe(0);
  });
});

describe('stepping through the order', () => {
  it.each([
    // order, turn, direction, turn sent, wrapped
    ['a:20 b:15 c:10', 0, 1, 1, false],
    ['a:20 b:15 c:10', 2, 1, 0, true],
    ['a:20 b:15 c:10', 0, -1, 2, true],
    ['a:20 b:15 c:10', 2, -1, 1, false],
    // Fallen monsters are passed over, the wrap still counts.
    ['a:20 b:15:z c:10', 0, 1, 2, false],
    ['a:20 b:15 c:10:d', 1, 1, 0, true],
    ['a:20:z b:15 c:10', 2, 1, 1, true],
    ['a:20 b:15:d c:10', 2, -1, 0, false],
    // A character at 0 hit points still takes turns.
    ['a:20 b:15:zp c:10', 0, 1, 1, false],
    // Everyone down: a plain step.
    ['a:20:d b:15:z', 0, 1, 1, false],
    // A turn past the end (combatants left) is read modulo the count.
    ['a:20 b:15 c:10', 7, 1, 2, false],
    ['a:1', 0, 1, 0, true],
  ] as const)('%s from turn %i by %i sends %i (wrapped %s)', (notation, turn, direction, sent, wrapped) => {
    expect(stepTurn(combatants(tokens(notation)), turn, direction)).toEqual({ turn: sent, wrapped });
  });

  it('sends 0 with nobody in combat', () => {
    expect(stepTurn([], 3, 1)).toEqual({ turn: 0, wrapped: false });
    expect(stepTurn([], 0, -1)).toEqual({ turn: 0, wrapped: false });
  });

  it.each([
    [0, 3, 2],
    [2, 3, 1],
    [0, 0, 0],
    [9, 4, 0],
  ])('before turn %i of %i combatants comes turn %i', (turn, count, previous) => {
    expect(previousTurn(turn, count)).toBe(previous);
  });

  it.each([
    [1, { turn: 0, wrapped: true }, 1, 2],
    [3, { turn: 1, wrapped: false }, 1, 3],
    [3, { turn: 2, wrapped: true }, -1, 2],
    [1, { turn: 2, wrapped: true }, -1, 1],
    [Number.NaN, { turn: 0, wrapped: true }, 1, 2],
  ] as const)('round %d after %o going %i is %i', (round, step, direction, after) => {
    expect(roundAfter(round, step, direction)).toBe(after);
  });

  it('tells fallen combatants', () => {
    const [dead, down, player, standing] = tokens('a:1:d b:1:z c:1:zp d:1');
    expect([dead, down, player, standing].map((t) => isFallen(t!))).toEqual([true, true, false, false]);
    // A token without hit points recorded has not fallen.
    expect(isFallen({ current_hp: 0, max_hp: 0 })).toBe(false);
  });

  it('gives the turn to the next in line when the current combatant is removed or hidden', () => {
    const list = tokens('a:20 b:15 c:10 d:5');
    expect(currentCombatant(list, 1)?.name).toBe('b');
    const removed = list.filter((t) => t.name !== 'b');
    expect(currentCombatant(removed, 1)?.name).toBe('c');
    const hidden = list.map((t) => (t.name === 'b' ? { ...t, is_hidden: true } : t));
    expect(currentCombatant(hidden, 1)?.name).toBe('c');
    // The last one removed: the turn wraps to the top.
    expect(currentCombatant(list.slice(0, 3), 3)?.name).toBe('a');
  });

  it('re-sorts an initiative edited mid-combat while the turn index stays', () => {
    const list = tokens('a:15 b:- c:15');
    expect(names(combatants(list))).toBe('a c b');
    const edited = list.map((t) => (t.name === 'b' ? { ...t, initiative: 18 } : t));
    expect(names(combatants(edited))).toBe('b a c');
    expect(currentCombatant(edited, 1)?.name).toBe('a');
  });
});
