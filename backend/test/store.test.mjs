import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it } from 'node:test';
import { io } from 'socket.io-client';
import { nextEvent } from './game.mjs';
import { freePort, runNode, tempDir, writeTree } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { openDatabase, schemaVersion, SchemaTooNewError, MIGRATIONS } = require('../dist/server.js');
const ENTRY = path.resolve(import.meta.dirname, '../src/index.js');

const tables = (db) =>
  db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").all().map((r) => r.name);

describe('database', () => {
  it('applies every migration once, with WAL and foreign keys on', (t) => {
    const file = path.join(tempDir(t), 'wyrmhold.db');
    const db = openDatabase(file);
    const latest = Math.max(...MIGRATIONS.map((m) => m.version));
    assert.equal(schemaVersion(db), latest);
    assert.equal(db.pragma('journal_mode', { simple: true }), 'wal');
    assert.equal(db.pragma('foreign_keys', { simple: true }), 1);
    for (const name of ['sessions', 'maps', 'tokens', 'creatures', 'user_colors', 'pending_whispers', 'ambients', 'spawn_points']) {
      assert.ok(tables(db).includes(name), name);
    }
    // Deleting a session takes its maps and tokens with it.
    db.prepare("INSERT INTO sessions (code, name, dm_password_hash, created_at) VALUES ('AB12CD', 'S', 'h', 'now')").run();
    db.prepare("INSERT INTO maps (session_id, name, created_at) VALUES (1, 'M', 'now')").run();
    db.prepare("INSERT INTO tokens (session_id, map_id, name, created_at) VALUES (1, 1, 'T', 'now')").run();
    db.prepare('DELETE FROM sessions WHERE id = 1').run();
    assert.equal(db.prepare('SELECT COUNT(*) AS n FROM tokens').get().n, 0);
    db.close();

    const again = openDatabase(file);
    assert.equal(schemaVersion(again), latest, 'reopening applies nothing twice');
    again.close();
  });

  it('refuses a database newer than the code and leaves it as it was', (t) => {
    const file = path.join(tempDir(t), 'wyrmhold.db');
    const db = openDatabase(file);
    db.pragma('user_version = 99');
    db.close();
    assert.throws(() => openDatabase(file), (err) => err instanceof SchemaTooNewError && /schema version 99/.test(err.message));
    const reopened = openDatabase(file, [{ version: 99, description: 'future', sql: '' }]);
    assert.equal(schemaVersion(reopened), 99);
    reopened.close();
  });

  it("keeps a token's owner when its column takes the record's name", (t) => {
    const file = path.join(tempDir(t), 'wyrmhold.db');
    const before = MIGRATIONS.filter((m) => m.version < 9);
    const old = openDatabase(file, before);
    old.prepare("INSERT INTO sessions (code, name, dm_password_hash, created_at) VALUES ('AB12CD', 'S', 'h', 'now')").run();
    old.prepare("INSERT INTO tokens (session_id, name, owner_name, is_player, created_at) VALUES (1, 'Ana', 'toString', 1, 'now')").run();
    old.close();
    const db = openDatabase(file);
    assert.deepEqual({ ...db.prepare('SELECT name, player_name FROM tokens').get() }, { name: 'Ana', player_name: 'toString' });
    const columns = db.prepare('PRAGMA table_info(tokens)').all().map((c) => c.name);
    assert.ok(!columns.includes('owner_name'));
    assert.ok(db.prepare("SELECT 1 FROM sqlite_master WHERE name = 'tokens_by_owner' AND sql LIKE '%player_name%'").get(), 'index follows');
    db.close();
  });

  it('rolls back a failing migration whole', (t) => {
    const file = path.join(tempDir(t), 'wyrmhold.db');
    const broken = [
      ...MIGRATIONS,
      { version: 1000, description: 'half', sql: 'CREATE TABLE half_done (x); INSERT INTO nowhere VALUES (1);' },
    ];
    assert.throws(() => openDatabase(file, broken), /no such table: nowhere/);
    const db = openDatabase(file);
    assert.equal(schemaVersion(db), Math.max(...MIGRATIONS.map((m) => m.version)));
    assert.ok(!tables(db).includes('half_done'));
    db.close();
  });
});

describe('durability', () => {
  it('keeps every broadcast write across a SIGKILL of the server', async (t) => {
    const root = tempDir(t);
    writeTree(root, { 'web/index.html': '<div id="root"></div>' });
    const dataDir = path.join(root, 'data');
    const env = { VTT_DATA_DIR: dataDir, VTT_WEB_ROOT: path.join(root, 'web'), DM_MASTER_PASSWORD: '' };
    const start = async () => {
      const port = await freePort();
      const run = runNode(ENTRY, { ...env, PORT: String(port) });
      t.after(() => run.child.kill('SIGKILL'));
      await run.waitFor((r) => r.msg === 'listening');
      return { run, base: `http://127.0.0.1:${port}` };
    };
    const joinDm = async (base, code) => {
      const socket = io(base, { forceNew: true, reconnection: false, transports: ['websocket'] });
      t.after(() => socket.disconnect());
      const joined = nextEvent(socket, 'session_joined');
      socket.emit('join_session', { sessionCode: code, role: 'dm', name: 'Game Master', dmPassword: 'keep' });
      return { socket, joined: await joined };
    };

    const first = await start();
    const created = await fetch(`${first.base}/api/sessions`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Durable', dmPassword: 'keep' }),
    });
    const { session_code: code } = await created.json();
    const { socket } = await joinDm(first.base, code);
    const N = 40;
    const last = nextEvent(socket, 'user_color_changed', ({ name }) => name === `Player ${N}`, 10_000);
    for (let i = 1; i <= N; i++) {
      const hex = i.toString(16).padStart(2, '0');
      socket.emit('set_user_color', { name: `Player ${i}`, color: `#${hex}${hex}${hex}` });
    }
    await last;
    first.run.child.kill('SIGKILL');
    await first.run.exited;

    const second = await start();
    const { joined } = await joinDm(second.base, code);
    assert.equal(Object.keys(joined.userColors).length, N);
    assert.equal(joined.userColors[`Player ${N}`], '#282828');
  });
});
