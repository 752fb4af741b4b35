import { describe, expect, it } from 'vitest';
import { normaliseToken } from '../../map/model/records';
import { combatantLabels } from '../../rules/turn-order';
import { initiativeEntries } from './initiative';

const tok = (id: number, name: string, initiative: number | null, fields: Record<string, unknown> = {}) =>
  normaliseToken({ id, name, initiative, in_combat: true, ...fields })!;

describe('the initiative strip', () => {
  it.each([
    [['Goblin', 'Goblin', 'Orc'], ['Goblin A', 'Goblin B', 'Orc']],
    [['Orc', 'Goblin', 'Orc', 'Goblin', 'Orc'], ['Orc A', 'Goblin A', 'Orc B', 'Goblin B', 'Orc C']],
    [['Aria'], ['Aria']],
  ])('names %j show as %j', (names, labels) => expect(combatantLabels(names)).toEqual(labels));

  const tokens = [
    tok(1, 'Goblin', 12),
    tok(2, 'Aria', 18, { nickname: 'Ari' }),
    tok(3, 'Goblin', 15),
    tok(4, 'Ogre', 25, { is_hidden: true }),
    tok(5, 'Orc', null),
    tok(6, 'Bystander', 30, { in_combat: false }),
  ];

  it.each([
    [0, 2],
    [2, 1],
    [4, 2],
    [-1, 5],
  ])('turn %i: the current one is token %i', (turn, currentId) => {
    const entries = initiativeEntries(tokens, true, turn);
    expect(entries.map((e) => [e.token.id, e.label])).toEqual([
      [2, 'Ari'],
      [3, 'Goblin A'],
      [1, 'Goblin B'],
      [5, 'Orc'],
    ]);
    expect(entries.filter((e) => e.current).map((e) => e.token.id)).toEqual([currentId]);
  });

  it('is empty outside combat or with nobody in it', () => {
    expect(initiativeEntries(tokens, false, 0)).toEqual([]);
    expect(initiativeEntries([tok(6, 'Bystander', 3, { in_combat: false })], true, 0)).toEqual([]);
  });
});
