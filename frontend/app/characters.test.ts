import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchPlayerCharacters } from './characters';

afterEach(() => vi.unstubAllGlobals());

function answer(status: number, body: unknown) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(body), { status }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

const row = { id: 4, name: 'Thorin', creature_type: 'Dwarf', hit_points: 30, armor_class: '16', image_path: 'creatures/t.png' };

describe('the player character list', () => {
  it.each([
    ['a list of characters', 200, [row], [{ ...row, hit_points: '30' }]],
    ['an empty list', 200, [], []],
    ['rows without an id are skipped', 200, [{ name: 'x' }, row], [{ ...row, hit_points: '30' }]],
    ['an empty portrait path is no portrait', 200, [{ ...row, image_path: '' }], [{ ...row, hit_points: '30', image_path: null }]],
    ['an answer that is not a list is a failure', 200, { error: undefined }, null],
    ['a missing endpoint is a failure', 404, { error: 'Not found' }, null],
  ])('%s', async (_name, status, body, expected) => {
    const fetch = answer(status, body);
    expect(await fetchPlayerCharacters('Thorin Oakenshield')).toEqual(expected);
    expect(fetch).toHaveBeenCalledWith('/api/creatures?filter=characters&player_owner=Thorin%20Oakenshield', expect.anything());
  });

  it('a network failure is a failure', async () => {
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('Failed to fetch');
    });
    expect(await fetchPlayerCharacters('Ann')).toBeNull();
  });
});
