// The DM steers the television: the choice reaches the screens and the DM,
// never the players, survives in the session's row, and comes back with the
// snapshot of a screen that joins again. Nobody else may steer it.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it } from 'node:test';
import { dump, join, nextEvent, recorder, seedMap, settle, table } from './game.mjs';
import { tempDir } from './helpers.mjs';

const { openDatabase, MIGRATIONS } = createRequire(import.meta.url)('../dist/server.js');

const stored = (db, sessionId) => JSON.parse(db.prepare('SELECT tv_camera FROM sessions WHERE id = ?').get(sessionId).tv_camera ?? 'null');

describe('the television camera', () => {
  it('goes to the screens and the DM, is stored, and comes back with a screen that joins again', async (t) => {
    const { game, code, sessionId, dm, ana, bo, tv } = await table(t);
    const { mapId } = seedMap(game.db, sessionId, []);
    const players = [ana, bo].map((p) => recorder(p.socket));

    // [request, what everyone allowed receives]
    const cases = [
      [{ mode: 'party' }, { mode: 'party', area: null }],
      [{ mode: 'turn', area: { mapId, x: 1, y: 2, width: 3, height: 4 } }, { mode: 'turn', area: null }],
      [{ mode: 'area', area: { mapId: String(mapId), x: '-40', y: 80, width: 400, height: '300' } }, { mode: 'area', area: { mapId, x: -40, y: 80, width: 400, height: 300 } }],
      [{ mode: 'map' }, { mode: 'map', area: null }],
      [{ mode: 'area', area: { mapId, x: 0, y: 0, width: 640, height: 360 } }, { mode: 'area', area: { mapId, x: 0, y: 0, width: 640, height: 360 } }],
    ];
    for (const [request, camera] of cases) {
      const onTv = nextEvent(tv.socket, 'tv_camera_changed');
      const onDm = nextEvent(dm.socket, 'tv_camera_changed');
      dm.socket.emit('set_tv_camera', request);
      assert.deepEqual(await onTv, { camera }, JSON.stringify(request));
      assert.deepEqual(await onDm, { camera });
      assert.deepEqual(stored(game.db, sessionId), camera);
    }
    await settle(200);
    assert.deepEqual(players.flat().filter((e) => e.event === 'tv_camera_changed'), [], 'players never hear where the TV looks');

    // A screen that comes back, and the DM, start from the stored choice; a player's snapshot has none.
    const last = cases.at(-1)[1];
    tv.socket.disconnect();
    const again = await join(game, code, 'spectator', 'TV');
    assert.deepEqual(again.joined.state.tvCamera, last);
    assert.deepEqual((await join(game, code, 'dm', 'Game Master', 'dragon')).joined.state.tvCamera, last);
    assert.equal('tvCamera' in (await join(game, code, 'player', 'Cy')).joined.state, false);
  });

  it('a session that never chose shows the whole map', async (t) => {
    const { tv, dm } = await table(t);
    for (const member of [tv, dm]) assert.deepEqual(member.joined.state.tvCamera, { mode: 'map', area: null });
  });

  it('refuses players, spectators, junk and another table’s map: nothing is sent or stored', async (t) => {
    const { game, sessionId, dm, ana, tv } = await table(t);
    seedMap(game.db, sessionId, []);
    const foreign = Number(
      game.db.prepare("INSERT INTO sessions (code, name, dm_password_hash, created_at) VALUES ('ZZ99ZZ', 'Other', 'h', 'now')").run().lastInsertRowid,
    );
    const { mapId: foreignMap } = seedMap(game.db, foreign, []);
    const before = dump(game.db);
    const heard = [dm, ana, tv].map((m) => recorder(m.socket));

    // [sender, payload]
    const refused = [
      [ana, { mode: 'party' }],
      [tv, { mode: 'party' }],
      [tv, { mode: 'area', area: { mapId: 1, x: 0, y: 0, width: 10, height: 10 } }],
      [dm, { mode: 'area', area: { mapId: foreignMap, x: 0, y: 0, width: 10, height: 10 } }],
      [dm, { mode: 'area' }],
      [dm, { mode: 'area', area: { mapId: 1, x: 0, y: 0, width: 0, height: 10 } }],
      [dm, { mode: 'zoom' }],
      [dm, undefined],
    ];
    for (const [sender, payload] of refused) {
      if (payload === undefined) sender.socket.emit('set_tv_camera');
      else sender.socket.emit('set_tv_camera', payload);
    }
    await settle(400);
    assert.deepEqual(heard.flat().filter((e) => e.event === 'tv_camera_changed'), []);
    assert.deepEqual(dump(game.db), before);
  });

  it('the migration gives existing sessions no choice, which reads as the whole map', (t) => {
    const file = path.join(tempDir(t), 'wyrmhold.db');
    const old = openDatabase(file, MIGRATIONS.filter((m) => m.version < 10));
    old.prepare("INSERT INTO sessions (code, name, dm_password_hash, created_at) VALUES ('AB12CD', 'S', 'h', 'now')").run();
    old.close();
    const db = openDatabase(file);
    assert.equal(db.prepare('SELECT tv_camera FROM sessions').get().tv_camera, null);
    db.close();
  });
});

describe('ambience and the current map', () => {
  it('a map change plays the new map’s ambience to everyone, or stops the old one', async (t) => {
    const { game, code, sessionId, dm, ana, tv } = await table(t);
    const { mapId: crypt } = seedMap(game.db, sessionId, []);
    const { mapId: tower } = seedMap(game.db, sessionId, []);
    const { mapId: field } = seedMap(game.db, sessionId, []);
    game.db.prepare('UPDATE sessions SET map_id = ? WHERE id = ?').run(crypt, sessionId);
    const set = nextEvent(dm.socket, 'session_ambients_changed');
    dm.socket.emit('play_ambient', { filename: 'cave.ogg', volume: 0.3 });
    await set;
    game.db.prepare('UPDATE sessions SET map_id = ? WHERE id = ?').run(tower, sessionId);
    const again = nextEvent(dm.socket, 'session_ambients_changed');
    dm.socket.emit('play_ambient', { filename: 'wind.ogg', volume: 0.6 });
    await again;

    // A screen joining now hears the current map's ambience, as players do.
    const late = game.connect();
    const heardOnJoin = nextEvent(late, 'play_ambient');
    late.emit('join_session', { sessionCode: code, role: 'spectator', name: 'TV' });
    assert.deepEqual(await heardOnJoin, { filename: 'wind.ogg', volume: 0.6 });

    // [map switched to, what the player and the TV then hear (null: stop)]
    const cases = [
      [crypt, { filename: 'cave.ogg', volume: 0.3 }],
      [field, null],
      [tower, { filename: 'wind.ogg', volume: 0.6 }],
    ];
    for (const [mapId, expected] of cases) {
      const event = expected ? 'play_ambient' : 'stop_ambient';
      const heard = [ana, tv].map((m) => nextEvent(m.socket, event));
      dm.socket.emit('change_map', { sessionId, mapId });
      for (const got of await Promise.all(heard)) assert.deepEqual(got, expected ?? undefined, `to map ${mapId}`);
    }

    // From a silent map to another silent one: nothing to hear.
    game.db.prepare('DELETE FROM ambients').run();
    const quiet = recorder(ana.socket);
    const switched = nextEvent(ana.socket, 'map_changed');
    dm.socket.emit('change_map', { sessionId, mapId: field });
    await switched;
    await settle(200);
    assert.deepEqual(quiet.filter((e) => e.event.includes('ambient')), []);
  });
});
