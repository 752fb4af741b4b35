import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import {
  MASTER,
  createSession,
  dump,
  join,
  nextEvent,
  recorder,
  seedCreature,
  seedMap,
  settle,
  startGame,
  table,
} from './game.mjs';

const { clientEventSchemas } = createRequire(import.meta.url)('../dist/server.js');

async function joinError(game, payload) {
  const socket = game.connect();
  const error = nextEvent(socket, 'error');
  socket.emit('join_session', payload);
  return (await error).message;
}

describe('joining', () => {
  it('joins in every role with the snapshot, colours and users', async (t) => {
    const { game, sessionId, dm, ana, bo, tv } = await table(t);
    assert.equal(dm.joined.state.session.id, sessionId);
    assert.equal(dm.joined.state.session.name, 'Crypt of Ash');
    assert.equal(dm.joined.state.session.grid_size, 50, 'defaults of a session without a map');
    for (const member of [dm, ana, bo, tv]) assert.deepEqual(member.joined.state.tokens, []);

    const colors = bo.joined.userColors;
    assert.match(colors.Ana, /^#[0-9a-f]{6}$/);
    assert.match(colors.Bo, /^#[0-9a-f]{6}$/);
    assert.notEqual(colors.Ana, colors.Bo, 'distinct default colours');

    // The DM's user list follows joins and leaves.
    const updated = nextEvent(dm.socket, 'users_updated', ({ users }) => !users.some((u) => u.role === 'spectator'));
    tv.socket.disconnect();
    assert.deepEqual((await updated).users, [
      { name: 'Game Master', role: 'dm' },
      { name: 'Ana', role: 'player' },
      { name: 'Bo', role: 'player' },
    ]);

    // A colour is kept per session: Ana has hers again after rejoining.
    const again = await join(game, dm.joined.state.session.id && (await sessionCode(game, sessionId)), 'player', 'Ana');
    assert.equal(again.joined.userColors.Ana, colors.Ana);
  });

  it('refuses a bad code or password with a clear error; the master password opens any session', async (t) => {
    const game = await startGame(t);
    const { body } = await createSession(game.base);
    const cases = [
      [{ sessionCode: 'NOPE42', role: 'player', name: 'Ana' }, 'Session not found'],
      [{ sessionCode: body.session_code, role: 'dm', name: 'Game Master', dmPassword: 'wrong' }, 'Invalid DM password'],
      [{ sessionCode: body.session_code, role: 'dm', name: 'Game Master' }, 'Invalid DM password'],
      [{ sessionCode: body.session_code, role: 'wizard', name: 'Ana' }, 'Invalid join request'],
      [{ sessionCode: body.session_code, role: 'player', name: '' }, 'Invalid join request'],
      [null, 'Invalid join request'],
    ];
    for (const [payload, message] of cases) assert.equal(await joinError(game, payload), message, JSON.stringify(payload));

    const lower = body.session_code.toLowerCase();
    const byMaster = await join(game, ` ${lower} `, 'dm', 'Game Master', MASTER);
    assert.equal(byMaster.joined.state.session.id, body.id);
  });

  it('hides hidden tokens from players and spectators, not from the DM', async (t) => {
    const game = await startGame(t);
    const { body } = await createSession(game.base);
    seedMap(game.db, body.id, [{ name: 'Goblin' }, { name: 'Lurker', hidden: true }]);
    const names = (member) => member.joined.state.tokens.map((tk) => tk.name);
    assert.deepEqual(names(await join(game, body.session_code, 'dm', 'Game Master', 'dragon')), ['Goblin', 'Lurker']);
    assert.deepEqual(names(await join(game, body.session_code, 'player', 'Ana')), ['Goblin']);
    assert.deepEqual(names(await join(game, body.session_code, 'spectator', 'TV')), ['Goblin']);
  });

  it('a view that reconnects after missing events gets the current state', async (t) => {
    const { game, code, sessionId, dm, ana } = await table(t);
    const { ids } = seedMap(game.db, sessionId, [{ name: 'Ana', initiative: 12 }, { name: 'Ogre', initiative: 7 }]);
    ana.socket.disconnect();
    dm.socket.emit('set_combat', { sessionId, active: true, tokenIds: ids });
    dm.socket.emit('set_active_srd_edition', { sessionId, edition: '2024' });
    await nextEvent(dm.socket, 'active_srd_edition_changed');

    const back = await join(game, code, 'player', 'Ana');
    assert.equal(back.joined.state.session.combat_active, true);
    assert.equal(back.joined.state.session.active_srd_edition, '2024');
    assert.deepEqual(back.joined.state.tokens.map((tk) => tk.in_combat), [true, true]);
  });
});

async function sessionCode(game, sessionId) {
  return game.db.prepare('SELECT code FROM sessions WHERE id = ?').get(sessionId).code;
}

describe('event families', () => {
  it('reach the other participants with the right payloads', async (t) => {
    const { game, sessionId, dm, ana, bo } = await table(t);
    const { ids } = seedMap(game.db, sessionId, [{ name: 'Ana', initiative: 3 }, { name: 'Ogre', initiative: 9 }, { name: 'Rat' }]);
    const creatureId = seedCreature(game.db, sessionId, { inventory: [{ id: 4, name: 'Rope' }], gp: 5 });

    // [sender, event, payload, receiver, expected event, expected payload (subset)]
    const cases = [
      [dm, 'set_user_color', { name: 'Ana', color: '#112233' }, bo, 'user_color_changed', { name: 'Ana', color: '#112233' }],
      [dm, 'set_combat', { sessionId, active: true, tokenIds: [ids[0], ids[1]] }, ana, 'combat_changed', { active: true, currentTurn: 0, tokenIds: [ids[0], ids[1]] }],
      [dm, 'add_tokens_to_combat', { sessionId, tokenIds: [ids[2]] }, ana, 'tokens_added_to_combat', { tokenIds: [ids[2]] }],
      [dm, 'next_combat_turn', { sessionId, currentTurn: '2' }, bo, 'combat_turn_changed', { currentTurn: 2 }],
      [ana, 'measure_update', { meas: { x1: 0, y1: 0, x2: 3, y2: 4 }, color: '#60a5fa' }, dm, 'measure_update', { meas: { x1: 0, y1: 0, x2: 3, y2: 4 }, color: '#60a5fa', name: 'Ana' }],
      [ana, 'measure_update', { meas: null, color: '#60a5fa' }, bo, 'measure_update', { meas: null, name: 'Ana' }],
      [dm, 'send_handout', { target: 'Bo', title: 'Map scrap', body: '', imageUrl: '' }, bo, 'handout_received', { title: 'Map scrap', body: '', imageUrl: '' }],
      [dm, 'send_handout', { target: 'all', title: '', body: 'A chill wind', imageUrl: '' }, ana, 'handout_received', { body: 'A chill wind' }],
      [dm, 'send_treasure', { creatureId, items: [{ name: 'Ruby', id: 99 }] }, ana, 'treasure_received', { creatureId, items: [{ name: 'Ruby', id: 5 }], newInventory: [{ id: 4, name: 'Rope' }, { name: 'Ruby', id: 5 }] }],
      [dm, 'send_currency', { creatureId, gp: 10, sp: 0, cp: '3' }, ana, 'currency_received', { creatureId, gp: 10, sp: 0, cp: 3, newGp: 15, newSp: 0, newCp: 3 }],
      [dm, 'play_sound', { filename: 'sfx/door.mp3', volume: 0.8 }, ana, 'play_sound', { filename: 'sfx/door.mp3', volume: 0.8 }],
      [dm, 'stop_sounds', undefined, bo, 'stop_sounds', undefined],
      [dm, 'play_ambient', { filename: 'rain.ogg', volume: 0.4 }, ana, 'play_ambient', { filename: 'rain.ogg', volume: 0.4 }],
      [dm, 'stop_ambient', undefined, ana, 'stop_ambient', undefined],
      [bo, 'plugin_event', { pluginId: 'initiative-plus', type: 'ping', payload: { n: [1, 2] } }, dm, 'plugin_event', { pluginId: 'initiative-plus', type: 'ping', payload: { n: [1, 2] } }],
      [dm, 'set_active_srd_edition', { sessionId, edition: 2014 }, dm, 'active_srd_edition_changed', { edition: '2014' }],
    ];
    const matching = (fields) => (got) =>
      fields === undefined || Object.entries(fields).every(([key, value]) => JSON.stringify(got?.[key]) === JSON.stringify(value));
    for (const [sender, event, payload, receiver, expected, fields] of cases) {
      const arrived = nextEvent(receiver.socket, expected, matching(fields));
      if (payload === undefined) sender.socket.emit(event);
      else sender.socket.emit(event, payload);
      const got = await arrived;
      if (fields === undefined) assert.equal(got, undefined, event);
      else for (const [key, value] of Object.entries(fields)) assert.deepEqual(got[key], value, `${event}.${key}`);
    }

    const stored = game.db.prepare('SELECT inventory, currency_gp, currency_cp FROM creatures WHERE id = ?').get(creatureId);
    assert.deepEqual(JSON.parse(stored.inventory).map((item) => item.name), ['Rope', 'Ruby']);
    assert.deepEqual([stored.currency_gp, stored.currency_cp], [15, 3]);
    const session = game.db.prepare('SELECT combat_active, combat_turn, active_srd_edition FROM sessions WHERE id = ?').get(sessionId);
    assert.deepEqual({ ...session }, { combat_active: 1, combat_turn: 2, active_srd_edition: '2014' });
  });

  it('rolls dice on the server within the dice bounds', async (t) => {
    const { dm, ana } = await table(t);
    for (let i = 0; i < 5; i++) {
      const rolled = nextEvent(dm.socket, 'dice_rolled');
      ana.socket.emit('roll_dice', { dice: 'd6', count: 4, modifier: -2, label: 'Fireball' });
      const result = await rolled;
      assert.equal(result.userName, 'Ana');
      assert.equal(result.role, 'player');
      assert.equal(result.rolls.length, 4);
      assert.ok(result.rolls.every((r) => Number.isInteger(r) && r >= 1 && r <= 6));
      assert.equal(result.total, result.rolls.reduce((a, b) => a + b, -2));
      assert.equal(result.label, 'Fireball');
    }
  });

  it('ends combat for every token', async (t) => {
    const { game, sessionId, dm, ana } = await table(t);
    const { ids } = seedMap(game.db, sessionId, [{ name: 'A' }, { name: 'B' }]);
    dm.socket.emit('set_combat', { sessionId, active: true, tokenIds: ids });
    await nextEvent(ana.socket, 'combat_changed');
    const ended = nextEvent(ana.socket, 'combat_changed');
    dm.socket.emit('set_combat', { sessionId, active: false });
    assert.deepEqual(await ended, { active: false, currentTurn: 0, tokenIds: [] });
    assert.equal(game.db.prepare('SELECT COUNT(*) AS n FROM tokens WHERE in_combat = 1').get().n, 0);
  });

  it('queues a whisper for an offline player and hands it over when they join', async (t) => {
    const { game, code, dm, ana } = await table(t);
    const online = nextEvent(ana.socket, 'whisper_received');
    const sentOnline = nextEvent(dm.socket, 'whisper_sent');
    dm.socket.emit('dm_whisper', { targetName: 'Ana', message: 'The idol is fake.' });
    assert.equal((await online).message, 'The idol is fake.');
    assert.deepEqual(await sentOnline, { targetName: 'Ana', message: 'The idol is fake.', delivered: 1 });

    const sentOffline = nextEvent(dm.socket, 'whisper_sent');
    dm.socket.emit('dm_whisper', { targetName: 'Cy', message: 'You hear bells.' });
    assert.equal((await sentOffline).delivered, 0);

    const cy = game.connect();
    const whisper = nextEvent(cy, 'whisper_received');
    cy.emit('join_session', { sessionCode: code, role: 'player', name: 'Cy' });
    const received = await whisper;
    assert.equal(received.message, 'You hear bells.');
    assert.equal(typeof received.ts, 'number');
    assert.equal(game.db.prepare('SELECT COUNT(*) AS n FROM pending_whispers').get().n, 0, 'delivered once');
  });

  it('keeps ambience per map and tells the DM which maps play', async (t) => {
    const { game, code, sessionId, dm } = await table(t);
    const { mapId } = seedMap(game.db, sessionId, []);
    const changed = nextEvent(dm.socket, 'session_ambients_changed');
    dm.socket.emit('play_ambient', { filename: 'cave.ogg', volume: 0.3 });
    assert.deepEqual(await changed, { [mapId]: { filename: 'cave.ogg', volume: 0.3 } });

    // A player joining later hears the current map's ambience.
    const late = game.connect();
    const ambience = nextEvent(late, 'play_ambient');
    late.emit('join_session', { sessionCode: code, role: 'player', name: 'Dee' });
    assert.deepEqual(await ambience, { filename: 'cave.ogg', volume: 0.3 });

    const stopped = nextEvent(dm.socket, 'session_ambients_changed');
    dm.socket.emit('stop_ambient_on_map', { mapId });
    assert.deepEqual(await stopped, {});
  });

  it('rotating the code disconnects everyone else and retires the old code', async (t) => {
    const { game, code, sessionId, dm, ana, tv } = await table(t);
    const told = nextEvent(ana.socket, 'session_code_changed');
    const dropped = nextEvent(tv.socket, 'disconnect');
    const dmTold = nextEvent(dm.socket, 'session_code_changed');
    dm.socket.emit('rotate_session_code', { sessionId });
    const { newCode } = await dmTold;
    assert.match(newCode, /^[A-Z0-9]{6}$/);
    assert.notEqual(newCode, code);
    assert.ok(await told);
    await dropped;
    assert.equal(dm.socket.connected, true);
    assert.equal(await joinError(game, { sessionCode: code, role: 'player', name: 'Ana' }), 'Session not found');
    assert.equal((await join(game, newCode, 'player', 'Ana')).joined.state.session.id, sessionId);
  });
});

describe('access', () => {
  const DM_ONLY = (sessionId, ids, creatureId) => [
    ['rotate_session_code', { sessionId }],
    ['set_user_color', { name: 'Bo', color: '#000000' }],
    ['set_combat', { sessionId, active: true, tokenIds: ids }],
    ['add_tokens_to_combat', { sessionId, tokenIds: ids }],
    ['next_combat_turn', { sessionId, currentTurn: 1 }],
    ['dm_whisper', { targetName: 'Bo', message: 'psst' }],
    ['send_handout', { target: 'all', title: 'Forged', body: '', imageUrl: '' }],
    ['send_treasure', { creatureId, items: [{ name: 'Gem' }] }],
    ['send_currency', { creatureId, gp: 100, sp: 0, cp: 0 }],
    ['play_sound', { filename: 'boom.mp3', volume: 1 }],
    ['stop_sounds', undefined],
    ['play_ambient', { filename: 'storm.ogg', volume: 1 }],
    ['stop_ambient', undefined],
    ['stop_ambient_on_map', { mapId: 1 }],
    ['set_active_srd_edition', { sessionId, edition: '2024' }],
    ['set_tv_camera', { mode: 'party' }],
  ];

  it('drops DM-only requests from players and spectators: no broadcast, nothing changed', async (t) => {
    const { game, sessionId, dm, ana, bo, tv } = await table(t);
    const { ids } = seedMap(game.db, sessionId, [{ name: 'Ogre' }]);
    const creatureId = seedCreature(game.db, sessionId);
    const before = dump(game.db);
    const heard = [dm, ana, bo, tv].map((member) => recorder(member.socket));

    for (const sender of [ana, tv]) {
      for (const [event, payload] of DM_ONLY(sessionId, ids, creatureId)) sender.socket.emit(event, payload);
    }
    // Spectators send nothing but their join; a DM acts only on their own session.
    tv.socket.emit('roll_dice', { dice: 'd20', count: 1, modifier: 0 });
    tv.socket.emit('measure_update', { meas: { a: 1 }, color: '#ffffff' });
    tv.socket.emit('plugin_event', { pluginId: 'p', type: 't', payload: 1 });
    dm.socket.emit('set_active_srd_edition', { sessionId: sessionId + 1, edition: '2024' });
    dm.socket.emit('next_combat_turn', { sessionId: sessionId + 1, currentTurn: 3 });
    await settle(400);

    assert.deepEqual(heard.flat(), []);
    assert.deepEqual(dump(game.db), before);
    assert.ok(ana.socket.connected && tv.socket.connected);
  });

  it('accepts nothing from a socket that has not joined', async (t) => {
    const { game, sessionId, dm } = await table(t);
    const before = dump(game.db);
    const heard = recorder(dm.socket);
    const stranger = game.connect();
    await nextEvent(stranger, 'connect');
    stranger.emit('set_active_srd_edition', { sessionId, edition: '2024' });
    stranger.emit('roll_dice', { dice: 'd20', count: 1, modifier: 0 });
    stranger.emit('rotate_session_code', { sessionId });
    await settle(300);
    assert.deepEqual(heard, []);
    assert.deepEqual(dump(game.db), before);
  });

  it('refuses coins a character does not have', async (t) => {
    const { game, sessionId, dm, ana } = await table(t);
    const creatureId = seedCreature(game.db, sessionId, { gp: 3 });
    const heard = recorder(ana.socket);
    dm.socket.emit('send_currency', { creatureId, gp: -4, sp: 0, cp: 0 });
    dm.socket.emit('send_treasure', { creatureId: creatureId + 50, items: [{ name: 'Ghost gem' }] });
    await settle(300);
    assert.deepEqual(heard, []);
    assert.equal(game.db.prepare('SELECT currency_gp FROM creatures WHERE id = ?').get(creatureId).currency_gp, 3);
  });
});

describe('bad input', () => {
  const JUNK = [
    undefined,
    null,
    42,
    'text',
    [],
    [1, 2, 3],
    {},
    { sessionId: 'x'.repeat(100_000) },
    { sessionId: -1, active: 'yes', tokenIds: 'all' },
    { dice: 'd0', count: 1e9, modifier: Number.MAX_VALUE },
    { filename: '../../etc/passwd', volume: 'loud' },
    { name: { $gt: '' }, color: ['#fff'] },
    { __proto__: { polluted: true }, constructor: { prototype: { bad: 1 } } },
    JSON.parse('{"__proto__": {"isAdmin": true}}'),
    { deep: JSON.parse('['.repeat(500) + ']'.repeat(500)) },
    { creatureId: 1, items: Array.from({ length: 1000 }, () => ({ name: 'x' })) },
    { pluginId: 'p', type: 't', payload: 'y'.repeat(200_000) },
  ];
  // Every request the server knows, and one it does not.
  const EVENTS = [...Object.keys(clientEventSchemas), 'no_such_event'];


  it('no payload crashes the server or changes anything', async (t) => {
    const { game, code, sessionId, dm, ana, tv } = await table(t);
    const { mapId } = seedMap(game.db, sessionId, [{ name: 'Ogre' }]);
    game.db.prepare("INSERT INTO walls (map_id, type, points) VALUES (?, 'line', '[0,0,1,1]')").run(mapId);
    seedCreature(game.db, sessionId);
    const before = dump(game.db);
    for (const sender of [dm, ana, tv]) {
      for (const event of EVENTS) for (const junk of JUNK) sender.socket.emit(event, junk, junk);
    }
    // Each socket's requests are handled in order: a valid roll behind the junk
    // from the DM and from a player marks the end of theirs.
    const barrier = (listener, rollerName) =>
      nextEvent(listener.socket, 'dice_rolled', (r) => r.label === 'barrier' && r.userName === rollerName, 60_000);
    const barriers = [barrier(ana, 'Game Master'), barrier(dm, 'Ana')];
    for (const roller of [dm, ana]) roller.socket.emit('roll_dice', { dice: 'd20', count: 1, modifier: 0, label: 'barrier' });
    await Promise.all(barriers);
    await settle(300);
    assert.deepEqual(dump(game.db), before);
    assert.equal(Object.prototype.polluted, undefined);
    assert.ok(dm.socket.connected && ana.socket.connected && tv.socket.connected);

    // Still serving: a new join works.
    assert.ok((await join(game, code, 'player', 'Late')).joined.state);
  });
});
