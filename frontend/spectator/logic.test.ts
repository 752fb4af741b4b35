import { describe, expect, it } from 'vitest';
import { normaliseToken } from '../map/model/records';
import { AWAY_COLOUR, awayPlayers, switchedMapName } from './logic';

const token = (fields: Record<string, unknown>) => normaliseToken({ name: 'Token', grid_col: 0, grid_row: 0, ...fields })!;

describe('awayPlayers', () => {
  const names = new Map([[2, 'Tower']]);
  const colours = new Map([['ana', '#ff0000']]);

  it.each([
    ['a player on another map, in their colour', { id: 1, is_player: true, map_id: 2, player_name: 'ana', name: 'Ana the Bold' }, [{ tokenId: 1, colour: '#ff0000', name: 'ana', mapName: 'Tower' }]],
    ['named by nickname first', { id: 1, is_player: true, map_id: 2, player_name: 'ana', nickname: 'Red' }, [{ tokenId: 1, colour: '#ff0000', name: 'Red', mapName: 'Tower' }]],
    ['a map the list does not know', { id: 1, is_player: true, map_id: 9, player_name: 'bo' }, [{ tokenId: 1, colour: AWAY_COLOUR, name: 'bo', mapName: 'Elsewhere' }]],
    ['without a player name, the token’s name', { id: 1, is_player: true, map_id: 2, name: 'Scout' }, [{ tokenId: 1, colour: AWAY_COLOUR, name: 'Scout', mapName: 'Tower' }]],
    ['on the current map: not away', { id: 1, is_player: true, map_id: 1, player_name: 'ana' }, []],
    ['on no map: not away', { id: 1, is_player: true, map_id: null, player_name: 'ana' }, []],
    ['a monster elsewhere: not listed', { id: 1, is_player: false, map_id: 2 }, []],
    ['a hidden player: not listed', { id: 1, is_player: true, is_hidden: true, map_id: 2, player_name: 'ana' }, []],
  ])('%s', (_what, fields, expected) => {
    expect(awayPlayers([token(fields)], 1, names, colours)).toEqual(expected);
  });
});

describe('switchedMapName', () => {
  it.each([
    [{ map: { id: 2, name: 'Tower' } }, 'Tower'],
    [{ map: { id: 2, name: '' } }, 'New map'],
    [{ map: null }, 'New map'],
    [undefined, 'New map'],
  ])('%o is %s', (payload, name) => {
    expect(switchedMapName(payload)).toBe(name);
  });
});
