// Storage failures that say so: a full disk over HTTP and over the realtime
// channel, and a data directory that cannot be written at start.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { smallDisk } from './disk.mjs';
import { createSession, dump, join, nextEvent, recorder, seedMap, settle, startGame, table } from './game.mjs';
import { freePort, runNode } from './helpers.mjs';
import { png } from './image-fixtures.mjs';

const DISK_FULL = 'The server could not save: its disk is full.';
const ENTRY = path.resolve(import.meta.dirname, '../src/index.js');

function diskOrSkip(t, size) {
  const disk = smallDisk(t, size);
  if (disk.skip) t.skip(disk.skip);
  return disk.skip ? undefined : disk;
}

async function dmOn(game) {
  const { res, body } = await createSession(game.base);
  return { code: body.session_code, sessionId: body.id, cookie: res.headers.get('set-cookie').split(';')[0] };
}

describe('a full disk', () => {
  it('answers HTTP writes with a clear text; nothing is stored and the server goes on', async (t) => {
    const disk = diskOrSkip(t, '16m');
    if (!disk) return;
    const game = await startGame(t, { dataDir: path.join(disk.dir, 'data') });
    t.after(disk.unmount);
    const { sessionId, cookie } = await dmOn(game);
    // An empty log: every write now needs new space, as after a restart.
    game.db.pragma('wal_checkpoint(TRUNCATE)');
    const full = disk.fill();
    const before = dump(game.db);

    const form = new FormData();
    form.append('session_id', String(sessionId));
    form.append('name', 'Keep');
    form.append('image', new Blob([png(64, 64)], { type: 'image/png' }), 'keep.png');
    const writes = [
      ['map upload (a file write)', () => fetch(`${game.base}/api/maps`, { method: 'POST', headers: { Cookie: cookie }, body: form })],
      [
        'new session (a database write)',
        () => fetch(`${game.base}/api/sessions`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name: 'Second', dmPassword: 'x' }) }),
      ],
    ];
    for (const [what, send] of writes) {
      const res = await send();
      assert.equal(res.status, 507, what);
      assert.deepEqual(await res.json(), { error: DISK_FULL }, what);
    }
    assert.deepEqual(dump(game.db), before);
    assert.deepEqual(readdirSync(path.join(game.dataDir, 'uploads', 'maps')), []);

    full.free();
    const again = await createSession(game.base, 'Second');
    assert.equal(again.res.status, 201);
  });

  it('tells only the sender of a realtime request that it was not stored, and broadcasts nothing', async (t) => {
    const disk = diskOrSkip(t, '16m');
    if (!disk) return;
    const game = await startGame(t, { dataDir: path.join(disk.dir, 'data') });
    t.after(disk.unmount);
    const { code, sessionId } = await dmOn(game);
    const { mapId, ids } = seedMap(game.db, sessionId, [{ name: 'Ana' }, { name: 'Ogre' }]);
    game.db.prepare("UPDATE tokens SET is_player = 1, player_name = 'Ana' WHERE id = ?").run(ids[0]);
    const dm = await join(game, code, 'dm', 'Game Master', 'dragon');
    const ana = await join(game, code, 'player', 'Ana');
    const bo = await join(game, code, 'player', 'Bo');
    await settle();
    const seen = { dm: recorder(dm.socket), ana: recorder(ana.socket), bo: recorder(bo.socket) };
    // An empty log: every write now needs new space, as after a restart.
    game.db.pragma('wal_checkpoint(TRUNCATE)');
    const full = disk.fill();
    const before = dump(game.db);

    const failures = [
      [ana, 'move_token', { tokenId: ids[0], gridCol: 7, gridRow: 3 }],
      [dm, 'add_wall', { mapId, type: 'line', points: [0, 0, 100, 0] }],
      [dm, 'update_token_hp', { tokenId: ids[1], currentHp: 3 }],
    ];
    for (const [sender, event, payload] of failures) {
      const failed = nextEvent(sender.socket, 'request_failed');
      sender.socket.emit(event, payload);
      assert.deepEqual(await failed, { event, message: DISK_FULL });
    }
    await settle();
    assert.deepEqual(dump(game.db), before);
    assert.deepEqual(seen.bo, [], 'a bystander hears nothing');
    assert.deepEqual(seen.ana.map((e) => e.event), ['request_failed']);
    assert.deepEqual(seen.dm.map((e) => e.event), ['request_failed', 'request_failed']);

    // Space again: the same request goes through and reaches everyone.
    full.free();
    const moved = nextEvent(bo.socket, 'token_moved');
    ana.socket.emit('move_token', { tokenId: ids[0], gridCol: 7, gridRow: 3 });
    assert.equal((await moved).gridCol, 7);
  });
});

describe('an injected store failure', () => {
  // Runs without root too: the store fails the way SQLite reports a full disk.
  it('reaches only the sender, as request_failed, with every statement of the request undone', async (t) => {
    const { game, sessionId, dm, ana, bo, tv } = await table(t);
    const { mapId, ids } = seedMap(game.db, sessionId, [{ name: 'Ana' }]);
    game.db.prepare("UPDATE tokens SET is_player = 1, player_name = 'Ana' WHERE id = ?").run(ids[0]);
    game.db.function('disk_full', () => {
      throw Object.assign(new Error('database or disk is full'), { code: 'SQLITE_FULL' });
    });
    const failWhen = (name, on) => game.db.exec(`CREATE TEMP TRIGGER ${name} ${on} BEGIN SELECT disk_full(); END`);
    failWhen('full_moves', 'BEFORE UPDATE OF grid_col, grid_row ON tokens');
    failWhen('full_walls', 'BEFORE INSERT ON walls');
    // Starting combat marks the tokens first and the session last: the marks must be undone too.
    failWhen('full_combat', 'BEFORE UPDATE OF combat_active ON sessions');
    const before = dump(game.db);
    const seen = { bo: recorder(bo.socket), tv: recorder(tv.socket) };

    const failures = [
      [ana, 'move_token', { tokenId: ids[0], gridCol: 4, gridRow: 4 }],
      [dm, 'add_wall', { mapId, type: 'line', points: [0, 0, 100, 0] }],
      [dm, 'set_combat', { sessionId, active: true, tokenIds: ids }],
    ];
    for (const [sender, event, payload] of failures) {
      const failed = nextEvent(sender.socket, 'request_failed');
      sender.socket.emit(event, payload);
      assert.deepEqual(await failed, { event, message: DISK_FULL });
    }
    await settle();
    assert.deepEqual(dump(game.db), before);
    assert.deepEqual([...seen.bo, ...seen.tv], []);
    assert.equal(game.db.prepare('SELECT in_combat FROM tokens WHERE id = ?').get(ids[0]).in_combat, 0);
  });
});

describe('a data directory that cannot be written', () => {
  it('stops the server with one line naming the directory and why', async (t) => {
    const disk = diskOrSkip(t, '4m');
    if (!disk) return;
    t.after(disk.unmount);
    const installed = path.join(disk.dir, 'data');
    // Start once so that one case finds a real installation: folders and database in place.
    const first = runNode(ENTRY, { PORT: String(await freePort()), VTT_DATA_DIR: installed, VTT_WEB_ROOT: disk.dir });
    await first.waitFor((r) => r.msg === 'listening');
    first.child.kill('SIGTERM');
    await first.exited;
    disk.readOnly();

    const cases = [
      ['a fresh data directory that cannot be created', path.join(disk.dir, 'fresh')],
      ['an installation that can no longer be written', installed],
    ];
    for (const [what, dataDir] of cases) {
      const run = runNode(ENTRY, { PORT: String(await freePort()), VTT_DATA_DIR: dataDir });
      const { code, stderr } = await run.exited;
      assert.equal(code, 1, what);
      const lines = stderr.trim().split('\n');
      assert.equal(lines.length, 1, `${what}: ${stderr}`);
      const record = JSON.parse(lines[0]);
      assert.equal(record.msg, 'cannot write the data directory', what);
      assert.equal(record.directory, dataDir, what);
      assert.equal(record.error, `cannot write to ${dataDir}: the file system is mounted read-only (EROFS)`, what);
    }
  });
});
