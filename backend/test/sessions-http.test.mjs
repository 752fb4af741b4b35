import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import { createSession, join, nextEvent, seedMap, startGame } from './game.mjs';

const require = createRequire(import.meta.url);
const { LoginThrottle } = require('../dist/server.js');

const post = (url, body, headers = {}) =>
  fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: JSON.stringify(body) });

describe('sessions over HTTP', () => {
  it('creates a session with a fresh code, a hashed password and the DM cookie', async (t) => {
    const game = await startGame(t);
    const codes = new Set();
    for (let i = 0; i < 5; i++) {
      const { res, body } = await createSession(game.base, `Table ${i}`, 'hunter2');
      assert.equal(res.status, 201);
      assert.match(body.session_code, /^[A-Z0-9]{6}$/);
      assert.equal(body.name, `Table ${i}`);
      codes.add(body.session_code);
      const cookie = res.headers.get('set-cookie');
      assert.match(cookie, new RegExp(`^wyrmhold_dm_${body.id}=`));
      assert.match(cookie, /HttpOnly/);
      assert.match(cookie, /SameSite=Strict/);
    }
    assert.equal(codes.size, 5);
    const stored = game.db.prepare('SELECT dm_password_hash FROM sessions').all();
    for (const { dm_password_hash: hash } of stored) {
      assert.match(hash, /^scrypt\$/);
      assert.ok(!hash.includes('hunter2'));
    }
    assert.notEqual(stored[0].dm_password_hash, stored[1].dm_password_hash, 'salted');
  });

  it('rejects a bad create request with an error member', async (t) => {
    const game = await startGame(t);
    const cases = [
      [{ name: '', dmPassword: 'x' }, 'Session name is required'],
      [{ name: 'A', dmPassword: '' }, 'DM password is required'],
      [{ name: 'A'.repeat(101), dmPassword: 'x' }, 'Session name is too long'],
      [{ name: 42, dmPassword: 'x' }, null],
    ];
    for (const [body, message] of cases) {
      const res = await post(`${game.base}/api/sessions`, body);
      assert.equal(res.status, 400);
      const answer = await res.json();
      assert.equal(typeof answer.error, 'string');
      if (message) assert.equal(answer.error, message);
    }
    const broken = await fetch(`${game.base}/api/sessions`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"name": ',
    });
    assert.equal(broken.status, 400);
    assert.equal(typeof (await broken.json()).error, 'string');
    assert.equal(game.db.prepare('SELECT COUNT(*) AS n FROM sessions').get().n, 0);
  });

  it('verifies the DM password, the master password, and looks sessions up', async (t) => {
    const game = await startGame(t);
    const { body } = await createSession(game.base, 'Night Market', 'lantern');
    const verify = async (code, dmPassword) => {
      const res = await post(`${game.base}/api/sessions/${encodeURIComponent(code)}/verify-dm`, { dmPassword });
      return { status: res.status, body: await res.json(), cookie: res.headers.get('set-cookie') };
    };
    const good = await verify(body.session_code.toLowerCase(), 'lantern');
    assert.equal(good.body.valid, true);
    assert.match(good.cookie, /HttpOnly/);
    assert.equal((await verify(body.session_code, 'master-words')).body.valid, true);
    const bad = await verify(body.session_code, 'Lantern');
    assert.deepEqual(bad.body, { valid: false });
    assert.equal(bad.cookie, null);
    assert.deepEqual((await verify('ZZZZZZ', 'lantern')).body, { valid: false });

    const found = await fetch(`${game.base}/api/sessions/${body.session_code}`);
    assert.equal((await found.json()).name, 'Night Market');
    const missing = await fetch(`${game.base}/api/sessions/NOPE00`);
    assert.equal(missing.status, 404);
    assert.equal((await missing.json()).error, 'Session not found');
  });

  it("lists the named spawn points of every map of a session to that session's DM only", async (t) => {
    const game = await startGame(t);
    const { res, body } = await createSession(game.base);
    const cookie = res.headers.get('set-cookie').split(';')[0];
    const { mapId } = seedMap(game.db, body.id, []);
    game.db
      .prepare('INSERT INTO spawn_points (map_id, label, grid_col, grid_row, radius, shape_points) VALUES (?, ?, ?, ?, ?, ?)')
      .run(mapId, 'Gate', 3, 4, 1, JSON.stringify([{ col: 1, row: 1 }]));
    const url = `${game.base}/api/sessions/${body.id}/spawn-points`;
    assert.deepEqual(await (await fetch(url)).json(), [], 'nothing without the DM proof');
    const list = await (await fetch(url, { headers: { cookie } })).json();
    assert.deepEqual(list, [
      { id: 1, map_id: mapId, label: 'Gate', grid_col: 3, grid_row: 4, radius: 1, shape_points: [{ col: 1, row: 1 }] },
    ]);
    assert.equal((await fetch(`${game.base}/api/sessions/999/spawn-points`)).status, 404);
    assert.equal((await fetch(`${game.base}/api/sessions/abc/spawn-points`)).status, 404);
  });

  it('serves the default player portrait from the data directory', async (t) => {
    const game = await startGame(t);
    const res = await fetch(`${game.base}/uploads/creatures/default_player.png`);
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'image/png');
    const bytes = Buffer.from(await res.arrayBuffer());
    assert.deepEqual([...bytes.subarray(1, 4)], [...Buffer.from('PNG')]);
    for (const p of ['/uploads/../wyrmhold.db', '/uploads/%2e%2e/wyrmhold.db', '/sounds/nothing.mp3', '/uploads/']) {
      assert.equal((await fetch(`${game.base}${p}`)).status, 404, p);
    }
  });
});

describe('password guessing', () => {
  it('locks an address out after repeated failures, over HTTP and over joins', async (t) => {
    let clock = 1_000_000;
    const throttle = new LoginThrottle(() => clock);
    const game = await startGame(t, { throttle });
    const { body } = await createSession(game.base, 'Vault', 'correct horse');
    const verify = (dmPassword) => post(`${game.base}/api/sessions/${body.session_code}/verify-dm`, { dmPassword });

    // Five failures are free; the sixth locks the address.
    for (let i = 0; i < 6; i++) assert.equal((await verify(`guess ${i}`)).status, 200);
    const locked = await verify('correct horse');
    assert.equal(locked.status, 429, 'even the right password waits');
    assert.match((await locked.json()).error, /^Too many failed attempts — try again in \d+ s$/);

    const socket = game.connect();
    const refused = nextEvent(socket, 'error');
    socket.emit('join_session', { sessionCode: body.session_code, role: 'dm', name: 'Game Master', dmPassword: 'correct horse' });
    assert.match((await refused).message, /^Too many failed attempts/);

    clock += 60_000;
    assert.equal((await (await verify('correct horse')).json()).valid, true);
    assert.ok((await join(game, body.session_code, 'dm', 'Game Master', 'correct horse')).joined.state);
  });

  it('doubles the wait with each further failure, up to a cap, per session and per address', () => {
    let clock = 0;
    const throttle = new LoginThrottle(() => clock, { freeFailures: 2, addressFreeFailures: 4, baseLockMs: 1000, maxLockMs: 5000, windowMs: 60_000 });
    const waits = [];
    for (let i = 0; i < 6; i++) {
      const attempt = throttle.begin('10.0.0.9', 'session:1');
      waits.push(attempt.ok ? 0 : attempt.retryAfterMs);
      if (i < 5) clock += attempt.ok ? 0 : attempt.retryAfterMs;
    }
    assert.deepEqual(waits, [0, 0, 0, 1000, 0, 2000], 'two free failures, then a wait before each further one');
    assert.ok(throttle.begin('10.0.0.10', 'session:1').ok, 'other addresses are not affected');
    assert.ok(throttle.begin('::ffff:10.0.0.9', 'session:1').ok === false, 'one address however it is written');

    // A success clears its own pair only.
    const other = throttle.begin('10.0.0.9', 'session:2');
    assert.ok(other.ok);
    other.succeed();
    const again = throttle.begin('10.0.0.9', 'session:1');
    assert.equal(again.ok, false, 'the success at session 2 did not clear session 1');

    // Failures are forgotten after the window without another.
    clock += 62_000;
    assert.ok(throttle.begin('10.0.0.9', 'session:1').ok);
  });
});
