// Player names are chosen by users: names every JavaScript object already
// has a member for must route and colour like any other.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createSession, join, nextEvent, recorder, seedMap, settle, startGame } from './game.mjs';

const NAMES = ['toString', 'constructor', '__proto__', 'valueOf', 'hasOwnProperty'];

describe('players named like members of every object', () => {
  it('get a colour, their pinned map’s events and none of the other map’s', async (t) => {
    const game = await startGame(t);
    const { body } = await createSession(game.base);
    const { id: sessionId, session_code: code } = body;
    const { mapId: current } = seedMap(game.db, sessionId, []);
    const pinned = Number(
      game.db.prepare("INSERT INTO maps (session_id, name, created_at) VALUES (?, 'Tower', 'now')").run(sessionId).lastInsertRowid,
    );
    const dm = await join(game, code, 'dm', 'Game Master', 'dragon');
    const ana = await join(game, code, 'player', 'Ana');

    const players = [];
    for (const name of NAMES) {
      const colour = nextEvent(dm.socket, 'user_color_changed', (p) => p.name === name);
      const player = await join(game, code, 'player', name);
      assert.ok(Object.hasOwn(player.joined.userColors, name), `${name} has a colour at join`);
      assert.match(player.joined.userColors[name], /^#[0-9a-f]{6}$/);
      assert.equal((await colour).color, player.joined.userColors[name], `the DM hears ${name}'s colour`);
      players.push({ name, ...player, seen: recorder(player.socket) });
    }
    const colours = Object.values(players.at(-1).joined.userColors);
    assert.equal(new Set(colours).size, NAMES.length + 1, 'every player a colour of their own');

    for (const name of NAMES) {
      const pinnedTo = nextEvent(dm.socket, 'player_map_override_changed', (p) => p.playerName === name);
      dm.socket.emit('set_player_map_override', { sessionId, playerName: name, mapId: pinned });
      await pinnedTo;
    }
    const anaSeen = recorder(ana.socket);
    const onPinned = players.map((p) => nextEvent(p.socket, 'wall_added'));
    dm.socket.emit('add_wall', { mapId: pinned, type: 'line', points: [0, 0, 10, 0] });
    for (const [i, wall] of (await Promise.all(onPinned)).entries()) assert.equal(wall.wall.map_id, pinned, NAMES[i]);

    const onCurrent = nextEvent(ana.socket, 'wall_added');
    dm.socket.emit('add_wall', { mapId: current, type: 'line', points: [0, 0, 20, 0] });
    assert.equal((await onCurrent).wall.map_id, current);
    await settle(100);
    assert.deepEqual(anaSeen.filter((e) => e.event === 'wall_added').map((e) => e.payload.wall.map_id), [current]);
    for (const p of players) {
      assert.deepEqual(p.seen.filter((e) => e.event === 'wall_added').map((e) => e.payload.wall.map_id), [pinned], p.name);
    }

    // A colour the DM sets is kept for the next join under that name.
    const set = nextEvent(dm.socket, 'user_color_changed', (p) => p.name === '__proto__');
    dm.socket.emit('set_user_color', { name: '__proto__', color: '#123456' });
    await set;
    const again = await join(game, code, 'player', '__proto__');
    assert.equal(again.joined.userColors.__proto__, '#123456');
    assert.equal(again.joined.state.playerMapOverrides.__proto__, pinned);
  });
});
