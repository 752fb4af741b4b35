import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createSession, nextEvent, recorder, seedMap, settle, table } from './game.mjs';
import { png } from './image-fixtures.mjs';
import { loadSource } from './src-module.mjs';

const rules = loadSource('../../frontend/rules/creature');

/** Stores a creature through the HTTP API as a DM would. */
async function storeCreature(game, fields) {
  const { res } = await createSession(game.base, 'Library');
  const cookie = res.headers.get('set-cookie').split(';')[0];
  const form = rules.creatureFormData({ ...rules.newCreatureRecord(), ...fields }, new Blob([png(4, 4)], { type: 'image/png' }));
  const stored = await fetch(`${game.base}/api/creatures`, { method: 'POST', headers: { Cookie: cookie }, body: form });
  assert.equal(stored.status, 201);
  return stored.json();
}

describe('tokens of library creatures', () => {
  it('take hit points, size, senses and portrait from their creature', async (t) => {
    const { game, sessionId, dm, ana } = await table(t);
    const { mapId } = seedMap(game.db, sessionId, []);
    const ogre = await storeCreature(game, { name: 'Ogre', hit_points: 59, size: 'large', senses: [{ type: 'normal' }, { type: 'darkvision', range: 60 }] });
    const added = nextEvent(dm.socket, 'token_added');
    dm.socket.emit('add_token', { sessionId, mapId, creatureId: ogre.id, gridCol: 2, gridRow: 3 });
    const { token } = await added;
    assert.deepEqual(
      [token.current_hp, token.max_hp, token.size, token.senses, token.vision_type, token.vision_range, token.creature_image],
      [59, 59, 'large', ogre.senses, 'darkvision', 60, ogre.image_path],
    );

    const hero = await storeCreature(game, { name: 'Ana the Bold', hit_points: 31, size: 'small', is_player_character: true, player_owner: 'Ana' });
    const spawned = nextEvent(dm.socket, 'token_added', ({ token: tk }) => tk.player_name === 'Ana');
    ana.socket.emit('create_player_token', { sessionId, playerName: 'Ana', maxHp: 20, size: 'medium', creatureId: hero.id });
    const own = (await spawned).token;
    assert.deepEqual([own.name, own.max_hp, own.current_hp, own.size, own.creature_image], ['Ana the Bold', 31, 31, 'small', hero.image_path]);

    const other = await storeCreature(game, { name: 'Ana the Second', hit_points: 12, size: 'medium', is_player_character: true, player_owner: 'Ana' });
    const refreshed = nextEvent(dm.socket, 'token_refreshed');
    ana.socket.emit('update_player_token_from_creature', { tokenId: own.id, creatureId: other.id });
    const switched = (await refreshed).token;
    assert.deepEqual([switched.name, switched.max_hp, switched.size, switched.creature_image], ['Ana the Second', 12, 'medium', other.image_path]);
  });

  it("ask the owning player and the DM for a concentration save when their concentrating character's token loses hit points", async (t) => {
    const { game, sessionId, dm, ana, bo, tv } = await table(t);
    seedMap(game.db, sessionId, []);
    const hero = await storeCreature(game, {
      name: 'Ana the Bold',
      hit_points: 30,
      constitution: 14,
      save_con: 5,
      concentrating_on: 'Bless',
      is_player_character: true,
      player_owner: 'Ana',
    });
    const ready = nextEvent(ana.socket, 'player_token_ready');
    ana.socket.emit('create_player_token', { sessionId, playerName: 'Ana', maxHp: 30, size: 'medium', creatureId: hero.id });
    const { tokenId } = await ready;

    const boHeard = recorder(bo.socket);
    const anaHeard = recorder(ana.socket);
    const dmHeard = recorder(dm.socket);
    const tvHeard = recorder(tv.socket);
    const check = nextEvent(ana.socket, 'concentration_check');
    const dmCheck = nextEvent(dm.socket, 'concentration_check');
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 8 });
    assert.deepEqual(await check, { tokenId, damage: 22, spellName: 'Bless', dc: 11, conSaveBonus: 5 });
    assert.deepEqual(await dmCheck, { tokenId, damage: 22, spellName: 'Bless', dc: 11, conSaveBonus: 5 });
    // Without a proficient save the bonus is the Constitution modifier.
    game.db.prepare("UPDATE creatures SET data = json_set(data, '$.save_con', json('null')) WHERE id = ?").run(hero.id);
    const unskilled = nextEvent(ana.socket, 'concentration_check');
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 6 });
    assert.deepEqual(await unskilled, { tokenId, damage: 2, spellName: 'Bless', dc: 10, conSaveBonus: 2 });

    // Healing, or damage once the concentration was dropped, asks for nothing.
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 12 });
    game.db.prepare("UPDATE creatures SET concentrating_on = '' WHERE id = ?").run(hero.id);
    const last = nextEvent(ana.socket, 'token_hp_changed', ({ currentHp }) => currentHp === 2);
    dm.socket.emit('update_token_hp', { tokenId, currentHp: 2 });
    await last;
    await settle(100);
    assert.equal(anaHeard.filter((e) => e.event === 'concentration_check').length, 2);
    assert.equal(dmHeard.filter((e) => e.event === 'concentration_check').length, 2);
    assert.deepEqual(boHeard.filter((e) => e.event === 'concentration_check'), []);
    assert.deepEqual(tvHeard.filter((e) => e.event === 'concentration_check'), []);
  });

  it('ask only the DM when a concentrating monster loses hit points', async (t) => {
    const { game, sessionId, dm, ana, tv } = await table(t);
    const { mapId } = seedMap(game.db, sessionId, []);
    const mage = await storeCreature(game, { name: 'Cult Mage', hit_points: 40, constitution: 12, concentrating_on: 'Hold Person' });
    const added = nextEvent(dm.socket, 'token_added');
    dm.socket.emit('add_token', { sessionId, mapId, creatureId: mage.id, gridCol: 1, gridRow: 1 });
    const { token } = await added;
    const heard = [recorder(ana.socket), recorder(tv.socket)];
    const check = nextEvent(dm.socket, 'concentration_check');
    dm.socket.emit('update_token_hp', { tokenId: token.id, currentHp: 11 });
    assert.deepEqual(await check, { tokenId: token.id, damage: 29, spellName: 'Hold Person', dc: 14, conSaveBonus: 1 });
    await nextEvent(ana.socket, 'token_hp_changed', ({ currentHp }) => currentHp === 11);
    await settle(100);
    for (const seen of heard) assert.deepEqual(seen.filter((e) => e.event === 'concentration_check'), []);
  });
});
