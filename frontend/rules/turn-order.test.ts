import { describe, expect, it } from 'vitest';
import { TOKEN_DEFAULTS, type TokenRecord } from '../map/model/records';
import { combatants, currentCombatant, nextTurn } from './turn-order';

// Notation: name:initiative, with "h" for hidden and "o" for out of combat;
// "-" means no initiative.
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
