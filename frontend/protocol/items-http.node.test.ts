import { describe, expect, it } from 'vitest';
import { listItemLibrary } from './items-http';
import type { ItemRecord } from './items';
import { recordingServer } from './recording-server.node';

const server = await recordingServer({ status: 200, body: '[]' });
const { origin } = server;

const torch: ItemRecord = {
  id: '2014-torch', name: 'Torch', item_type: 'gear', rarity: '', edition: '2014', source: 'SRD 5.1',
  cost: '1 cp', weight: 1, description: '', damage_entries: [], weapon_range: '', attack_stat: '',
  attack_bonus_misc: 0, properties: '', mastery: '', weapon_category: '', weapon_kind: '', ac_base: null,
  armor_category: '', str_req: null, stealth_disadvantage: false, ac_bonus: null, attunement: false, attunement_req: '',
  aliases: [],
};

describe('item library request', () => {
  it.each([
    ['a failure status', 500, JSON.stringify({ error: 'broken' }), []],
    ['an answer that is not a list', 200, JSON.stringify({ items: [torch] }), []],
    ['an answer that is not JSON', 200, 'oops', []],
    ['a list with records it cannot read', 200, JSON.stringify([torch, { name: 'Half' }, { ...torch, rarity: 'mythic' }]), [torch]],
    ['a sound list', 200, JSON.stringify([torch]), [torch]],
  ])('reads %s', async (_what, status, body, expected) => {
    server.answer = { status, body };
    expect(await listItemLibrary({ origin })).toEqual(expected);
  });

  it('reads an unreachable server as an empty library', async () => {
    expect(await listItemLibrary({ origin: 'http://127.0.0.1:1' })).toEqual([]);
  });
});
