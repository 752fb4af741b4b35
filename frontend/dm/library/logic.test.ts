import { describe, expect, it } from 'vitest';
import { newCreatureRecord } from '../../rules/creature';
import { editorTitle, kindLine, listQuery, vitalsLine } from './logic';

describe('library rows', () => {
  it.each([
    ['a monster', { creature_type: 'Humanoid', challenge_rating: '1/4' }, 'Humanoid • CR 1/4'],
    ['a blank type and rating', { creature_type: '  ', challenge_rating: '' }, 'Creature • CR —'],
    ['a player character', { is_player_character: true, creature_type: 'Humanoid' }, 'Player Character'],
    ['the flag as stored text', { is_player_character: '1' as unknown as boolean }, 'Player Character'],
    [
      'the flag off as text',
      { is_player_character: 'false' as unknown as boolean, creature_type: 'Undead', challenge_rating: '2' },
      'Undead • CR 2',
    ],
  ])('%s', (_, fields, line) => {
    expect(kindLine({ ...newCreatureRecord(), ...fields })).toBe(line);
  });

  it('shows hit points and armour class', () => {
    expect(vitalsLine({ hit_points: 27, armor_class: 15 })).toBe('HP 27 • AC 15');
  });
});

describe('library editor and search', () => {
  it('names the editor after what it is open on', () => {
    expect(editorTitle({ mode: 'create' })).toBe('New Creature');
    expect(editorTitle({ mode: 'edit', creature: { ...newCreatureRecord(), id: 4, name: 'Goblin Boss' } })).toBe('Edit: Goblin Boss');
  });

  it.each([
    ['', {}],
    ['   ', {}],
    [' gob ', { search: 'gob' }],
  ])('search %j asks with %j', (text, query) => {
    expect(listQuery(text)).toEqual(query);
  });
});
