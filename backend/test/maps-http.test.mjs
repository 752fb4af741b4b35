import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { createSession, startGame } from './game.mjs';
import { battleMapExport, jpeg, png, pngHeader, SVG } from './image-fixtures.mjs';
import { startMapsApp } from './maps-app.mjs';

/** A session and its DM's proof-of-login cookie, as the browser would send it back. */
async function dmSession(base, name = 'Crypt of Ash') {
  const { res, body } = await createSession(base, name);
  return { sessionId: body.id, cookie: res.headers.get('set-cookie').split(';')[0] };
}

function form(fields, files = {}) {
  const data = new FormData();
  for (const [key, value] of Object.entries(fields)) data.append(key, String(value));
  for (const [key, { bytes, filename, type }] of Object.entries(files)) {
    data.append(key, new Blob([bytes], { type }), filename);
  }
  return data;
}

async function send(base, method, url, { cookie, body, json } = {}) {
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  if (json !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(`${base}${url}`, { method, headers, body: json !== undefined ? JSON.stringify(json) : body });
  const text = await res.text();
  return { status: res.status, body: text ? JSON.parse(text) : undefined };
}

const upload = (game, cookie, fields, image) =>
  send(game.base, 'POST', '/api/maps', { cookie, body: form(fields, image ? { image } : {}) });

function storedFiles(game) {
  const dir = path.join(game.dataDir, 'uploads', 'maps');
  return existsSync(dir) ? readdirSync(dir) : [];
}
const mapCount = (game) => game.db.prepare('SELECT COUNT(*) AS n FROM maps').get().n;

/** What is left of received exports once the answer went out; their removal follows the answer. */
async function leftoverExports(game) {
  const dir = path.join(game.dataDir, 'incoming');
  for (let i = 0; i < 50 && readdirSync(dir).length > 0; i++) await new Promise((resolve) => setTimeout(resolve, 20));
  return readdirSync(dir);
}

function seedElements(db, mapId) {
  const now = new Date().toISOString();
  db.prepare("INSERT INTO walls (map_id, type, points) VALUES (?, 'polygon', '[1,2,3,4,5,6]')").run(mapId);
  db.prepare("INSERT INTO doors (map_id, points, is_open, open_dir) VALUES (?, '[10,10,60,10]', 1, -1)").run(mapId);
  db.prepare("INSERT INTO lights (map_id, x, y, flicker, label) VALUES (?, 5, 6, 0, 'brazier')").run(mapId);
  db.prepare("INSERT INTO zones (map_id, shape, poly_points) VALUES (?, 'polygon', '[0,0,10,0,10,10]')").run(mapId);
  db.prepare("INSERT INTO dm_markers (map_id, marker_type, label, grid_col, grid_row) VALUES (?, 'trap', 'pit', 2, 3)").run(mapId);
  const columns = db.prepare("SELECT name FROM pragma_table_info('tokens')").all().map((c) => c.name);
  const token = (name, hidden) => {
    const values = { map_id: mapId, name, is_hidden: hidden ? 1 : 0, created_at: now };
    // Tokens may also belong to the session directly.
    if (columns.includes('session_id')) {
      values.session_id = db.prepare('SELECT session_id FROM maps WHERE id = ?').get(mapId).session_id;
    }
    const keys = Object.keys(values);
    db.prepare(`INSERT INTO tokens (${keys.join(', ')}) VALUES (${keys.map(() => '?').join(', ')})`).run(...Object.values(values));
  };
  token('Goblin', false);
  token('Lurker', true);
  db.prepare('UPDATE maps SET spawn_col = 4, spawn_row = 5, spawn_radius = 2 WHERE id = ?').run(mapId);
}

const elementCounts = (db, mapId) =>
  ['walls', 'doors', 'lights', 'zones', 'dm_markers', 'tokens'].map(
    (table) => db.prepare(`SELECT COUNT(*) AS n FROM ${table} WHERE map_id = ?`).get(mapId).n,
  );

describe('map images over HTTP', () => {
  it('stores a real PNG under a generated name, reads its size and serves it', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const bytes = png(40, 30);
    const res = await upload(game, cookie, { session_id: sessionId, name: 'Old Keep', grid_size: 70 }, {
      bytes,
      filename: '../../escape.png',
      type: 'image/png',
    });
    assert.equal(res.status, 201);
    const map = res.body;
    assert.match(map.image_path, /^maps\/[0-9a-f]{32}\.png$/);
    assert.deepEqual({ ...map, id: 0, image_path: '' }, {
      id: 0,
      name: 'Old Keep',
      image_path: '',
      width: 40,
      height: 30,
      grid_size: 70,
      floor_label: '',
    });
    assert.deepEqual(readFileSync(path.join(game.dataDir, 'uploads', map.image_path)), bytes);
    assert.deepEqual(storedFiles(game), [path.basename(map.image_path)]);

    const served = await fetch(`${game.base}/uploads/${map.image_path}`);
    assert.equal(served.status, 200);
    assert.equal(served.headers.get('content-type'), 'image/png');
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), bytes);

    const jpg = await upload(game, cookie, { session_id: sessionId, name: 'Cellar' }, {
      bytes: jpeg(1200, 900),
      filename: 'cellar.jpeg',
      type: 'image/jpeg',
    });
    assert.equal(jpg.status, 201);
    assert.match(jpg.body.image_path, /^maps\/[0-9a-f]{32}\.jpg$/);
    assert.equal(jpg.body.grid_size, 50, 'grid size defaults to 50');

    const list = await send(game.base, 'GET', `/api/maps?session_id=${sessionId}`);
    assert.deepEqual(list.body, [map, jpg.body]);
    const other = await dmSession(game.base, 'Other table');
    assert.deepEqual((await send(game.base, 'GET', `/api/maps?session_id=${other.sessionId}`)).body, []);
    assert.equal((await send(game.base, 'GET', '/api/maps?session_id=999')).status, 404);
    assert.match((await send(game.base, 'GET', '/api/maps')).body.error, /session_id/);
  });

  it('refuses bad uploads with a clear error and stores nothing', async (t) => {
    const game = await startMapsApp(t, { maxUploadBytes: 64 * 1024 });
    const { sessionId, cookie } = await dmSession(game.base);
    const other = await dmSession(game.base, 'Other table');
    const image = { bytes: png(4, 4), filename: 'map.png', type: 'image/png' };
    const fields = { session_id: sessionId, name: 'Map', grid_size: 50 };
    const cases = [
      ['text named .png', cookie, fields, { ...image, bytes: Buffer.from('not really a picture') }, 400, /not a PNG, JPEG, WebP or GIF/],
      ['svg', cookie, fields, { bytes: SVG, filename: 'map.svg', type: 'image/svg+xml' }, 400, /not a PNG, JPEG, WebP or GIF/],
      ['truncated png', cookie, fields, { ...image, bytes: png(4, 4).subarray(0, 20) }, 400, /truncated/],
      ['over 100 megapixels', cookie, fields, { ...image, bytes: pngHeader(20000, 6000) }, 400, /too large: 20000 × 6000 pixels/],
      ['over the byte limit', cookie, fields, { ...image, bytes: Buffer.concat([png(4, 4), Buffer.alloc(70 * 1024)]) }, 413, /^The file is too large \(at most 64 KB\)$/],
      ['no cookie', undefined, fields, image, 403, /^DM login required$/],
      ["another session's cookie", other.cookie, fields, image, 403, /^DM login required$/],
      ['a forged cookie', `wyrmhold_dm_${sessionId}=forged`, fields, image, 403, /^DM login required$/],
      ['no image', cookie, fields, undefined, 400, /No image was sent/],
      ['no session id', cookie, { name: 'Map' }, image, 400, /session_id is required/],
      ['unknown session', cookie, { ...fields, session_id: 999 }, image, 404, /Session not found/],
      ['long name', cookie, { ...fields, name: 'x'.repeat(121) }, image, 400, /too long \(at most 120/],
      ['bad grid size', cookie, { ...fields, grid_size: 'big' }, image, 400, /grid_size/],
      ['negative grid size', cookie, { ...fields, grid_size: -5 }, image, 400, /grid_size/],
    ];
    for (const [label, sender, body, file, status, message] of cases) {
      const res = await upload(game, sender, body, file);
      assert.equal(res.status, status, label);
      assert.match(res.body.error, message, label);
      assert.equal(mapCount(game), 0, label);
      assert.deepEqual(storedFiles(game), [], label);
    }

    const wrongField = await send(game.base, 'POST', '/api/maps', {
      cookie,
      body: form(fields, { picture: image }),
    });
    assert.equal(wrongField.status, 400);
    assert.match(wrongField.body.error, /Unexpected file field "picture"/);
    const json = await send(game.base, 'POST', '/api/maps', { cookie, json: fields });
    assert.equal(json.status, 400);
    assert.match(json.body.error, /multipart\/form-data/);
    assert.equal(mapCount(game), 0);
    assert.deepEqual(storedFiles(game), []);
  });
});

describe('a store failure during an upload or import', () => {
  it('leaves no row and no file behind', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const fields = { session_id: sessionId, name: 'Keep' };
    const attempts = [
      ['maps', () => upload(game, cookie, fields, { bytes: png(8, 8), filename: 'keep.png', type: 'image/png' })],
      // The last rows of an import: the map and its walls and doors must go with them.
      [
        'lights',
        () =>
          send(game.base, 'POST', '/api/dd2vtt/import', {
            cookie,
            body: form(fields, { file: { bytes: Buffer.from(JSON.stringify(battleMapExport())), filename: 'k.dd2vtt' } }),
          }),
      ],
    ];
    const stored = () => ({
      rows: ['maps', 'walls', 'doors', 'lights'].map((name) => game.db.prepare(`SELECT COUNT(*) AS n FROM ${name}`).get().n),
      files: storedFiles(game),
    });
    for (const [table, attempt] of attempts) {
      const before = stored();
      game.db.exec(`CREATE TRIGGER refuse BEFORE INSERT ON ${table} BEGIN SELECT RAISE(ABORT, 'disk on fire'); END`);
      const res = await attempt();
      assert.equal(res.status, 500, table);
      assert.equal(typeof res.body.error, 'string', table);
      assert.deepEqual(stored(), before, table);
      game.db.exec('DROP TRIGGER refuse');
      assert.equal((await attempt()).status, 201, `${table} works again`);
    }
  });
});

describe('map library changes over HTTP', () => {
  it('renames, sets the floor label and refuses bad changes', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const other = await dmSession(game.base, 'Other table');
    const { body: map } = await upload(game, cookie, { session_id: sessionId, name: 'Keep' }, {
      bytes: png(8, 8),
      filename: 'keep.png',
      type: 'image/png',
    });
    const patch = (json, sender, id) => send(game.base, 'PATCH', `/api/maps/${id}`, { cookie: sender, json });

    const renamed = await patch({ name: '  Upper Keep  ' }, cookie, map.id);
    assert.equal(renamed.status, 200);
    assert.equal(renamed.body.name, 'Upper Keep');
    assert.equal((await patch({ floor_label: 'Level 2' }, cookie, map.id)).body.floor_label, 'Level 2');
    assert.equal((await patch({ name: 'x'.repeat(120) }, cookie, map.id)).status, 200, '120 characters are allowed');

    const refusals = [
      [{ name: 'x'.repeat(121) }, cookie, map.id, 400, /too long/],
      [{ name: '   ' }, cookie, map.id, 400, /cannot be empty/],
      [{ name: 42 }, cookie, map.id, 400, /./],
      [{}, cookie, map.id, 400, /name or a floor_label/],
      [{ name: 'Stolen' }, undefined, map.id, 403, /^DM login required$/],
      [{ name: 'Stolen' }, other.cookie, map.id, 403, /^DM login required$/],
      [{ name: 'Nowhere' }, cookie, 999, 404, /Map not found/],
      [{ name: 'Nowhere' }, cookie, 'abc', 404, /Map not found/],
    ];
    for (const [json, sender, id, status, message] of refusals) {
      const res = await patch(json, sender, id);
      assert.equal(res.status, status, JSON.stringify(json));
      assert.match(res.body.error, message, JSON.stringify(json));
    }
    const stored = game.db.prepare('SELECT name, floor_label FROM maps WHERE id = ?').get(map.id);
    assert.deepEqual({ ...stored }, { name: 'x'.repeat(120), floor_label: 'Level 2' });
  });

  it('deletes a map with its elements and image; the session shows no map', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const image = { bytes: png(8, 8), filename: 'a.png', type: 'image/png' };
    const { body: doomed } = await upload(game, cookie, { session_id: sessionId, name: 'Doomed' }, image);
    const { body: kept } = await upload(game, cookie, { session_id: sessionId, name: 'Kept' }, image);
    seedElements(game.db, doomed.id);
    seedElements(game.db, kept.id);
    game.db.prepare('UPDATE sessions SET map_id = ? WHERE id = ?').run(doomed.id, sessionId);

    assert.equal((await send(game.base, 'DELETE', `/api/maps/${doomed.id}`)).status, 403);
    assert.equal(mapCount(game), 2);

    const res = await send(game.base, 'DELETE', `/api/maps/${doomed.id}`, { cookie });
    assert.equal(res.status, 204);
    assert.deepEqual(elementCounts(game.db, doomed.id), [0, 0, 0, 0, 0, 0]);
    assert.deepEqual(elementCounts(game.db, kept.id), [1, 1, 1, 1, 1, 2]);
    assert.equal(game.db.prepare('SELECT map_id FROM sessions WHERE id = ?').get(sessionId).map_id, null);
    assert.ok(!existsSync(path.join(game.dataDir, 'uploads', doomed.image_path)));
    assert.deepEqual(storedFiles(game), [path.basename(kept.image_path)]);
    assert.deepEqual((await send(game.base, 'GET', `/api/maps?session_id=${sessionId}`)).body, [kept]);
    assert.equal((await send(game.base, 'DELETE', `/api/maps/${doomed.id}`, { cookie })).status, 404);
  });

  it('answers the map state bundle, without the DM secrets for anyone else', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const other = await dmSession(game.base, 'Other table');
    const { body: map } = await upload(game, cookie, { session_id: sessionId, name: 'Vault', grid_size: 64 }, {
      bytes: png(16, 12),
      filename: 'vault.png',
      type: 'image/png',
    });
    seedElements(game.db, map.id);
    const url = `/api/maps/${map.id}/state?session_id=${sessionId}`;

    const dm = await send(game.base, 'GET', url, { cookie });
    assert.equal(dm.status, 200);
    const state = dm.body;
    assert.deepEqual(state.map, map);
    // Records also carry their map id; the shape checked here is the rest.
    const withoutId = (list) =>
      list.map((item) => {
        const shape = { ...item, id: undefined };
        delete shape.map_id;
        return shape;
      });
    assert.ok(state.walls.every((w) => Number.isInteger(w.id)));
    assert.deepEqual(withoutId(state.walls), [{ id: undefined, type: 'polygon', points: [1, 2, 3, 4, 5, 6] }]);
    assert.deepEqual(withoutId(state.doors), [{ id: undefined, points: [10, 10, 60, 10], is_open: true, open_dir: -1, style: 'standard' }]);
    assert.deepEqual(withoutId(state.lights), [
      { id: undefined, x: 5, y: 6, bright_radius: 60, dim_radius: 120, color: '#fbbf24', direction: 0, spread_angle: 360, flicker: false, label: 'brazier' },
    ]);
    assert.deepEqual(state.magicalDarkness.map((z) => [z.shape, z.poly_points]), [['polygon', [0, 0, 10, 0, 10, 10]]]);
    assert.deepEqual(state.dmMarkers.map((m) => [m.marker_type, m.label, m.grid_col, m.grid_row]), [['trap', 'pit', 2, 3]]);
    assert.deepEqual(state.tokens.map((tk) => [tk.name, tk.is_hidden, tk.map_id]), [['Goblin', false, map.id], ['Lurker', true, map.id]]);
    assert.ok(state.tokens.every((tk) => Array.isArray(tk.conditions ?? []) && tk.in_combat === false));
    assert.deepEqual(state.spawnPoint, { col: 4, row: 5, radius: 2 });

    const player = (await send(game.base, 'GET', url)).body;
    assert.deepEqual(player.tokens.map((tk) => tk.name), ['Goblin']);
    assert.deepEqual(player.dmMarkers, []);
    assert.deepEqual(player.walls, state.walls);
    assert.equal((await send(game.base, 'GET', url, { cookie: other.cookie })).body.dmMarkers.length, 0);

    const misses = [
      [`/api/maps/${map.id}/state?session_id=${other.sessionId}`, 404, /not found in this session/],
      [`/api/maps/999/state?session_id=${sessionId}`, 404, /not found in this session/],
      [`/api/maps/${map.id}/state`, 400, /session_id is required/],
    ];
    for (const [address, status, message] of misses) {
      const res = await send(game.base, 'GET', address, { cookie });
      assert.equal(res.status, status, address);
      assert.match(res.body.error, message, address);
    }
  });
});

describe('map export import over HTTP', () => {
  const importFile = (game, cookie, fields, doc) =>
    send(game.base, 'POST', '/api/dd2vtt/import', {
      cookie,
      body: form(fields, doc === undefined ? {} : { file: { bytes: Buffer.from(typeof doc === 'string' ? doc : JSON.stringify(doc)), filename: 'Keep.dd2vtt', type: 'application/octet-stream' } }),
    });

  it('makes a map with its grid size, walls, doors and lights in map pixels', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const res = await importFile(game, cookie, { session_id: sessionId, name: 'Keep' }, battleMapExport());
    assert.equal(res.status, 201);
    const { map } = res.body;
    assert.match(map.image_path, /^maps\/[0-9a-f]{32}\.png$/);
    assert.deepEqual({ ...map, id: 0, image_path: '' }, {
      id: 0,
      name: 'Keep',
      image_path: '',
      width: 400,
      height: 300,
      grid_size: 100,
      floor_label: '',
    });
    assert.deepEqual(readFileSync(path.join(game.dataDir, 'uploads', map.image_path)), png(400, 300));

    const state = (await send(game.base, 'GET', `/api/maps/${map.id}/state?session_id=${sessionId}`, { cookie })).body;
    assert.deepEqual(state.map, map);
    assert.deepEqual(
      state.walls.map((w) => [w.type, w.points]),
      [['line', [100, 100, 300, 100]], ['line', [300, 100, 300, 250]], ['line', [0, 0, 25, 12.5]], ['line', [200, 200, 250, 200]]],
    );
    assert.deepEqual(
      state.doors.map((d) => [d.points, d.is_open, d.open_dir, d.style]),
      [[[150, 100, 250, 100], false, 1, 'standard'], [[300, 100, 300, 200], true, 1, 'standard']],
    );
    assert.deepEqual(
      state.lights.map((l) => [l.x, l.y, l.bright_radius, l.dim_radius, l.color, l.flicker]),
      [[200, 200, 150, 300, '#336699', false], [50, 50, 75, 150, '#abcdef', false]],
    );
    assert.deepEqual((await send(game.base, 'GET', `/api/maps?session_id=${sessionId}`)).body, [map]);
    assert.deepEqual(await leftoverExports(game), []);
  });

  it('refuses a malformed or image-less export, or a sender who is not the DM, and stores nothing', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmSession(game.base);
    const fields = { session_id: sessionId, name: 'Keep' };
    const cases = [
      ['not JSON', cookie, fields, 'PK\u0003\u0004 a zip, not an export', 400, /not valid JSON/],
      ['no resolution', cookie, fields, battleMapExport({ resolution: undefined }), 400, /no resolution/],
      ['no image', cookie, fields, battleMapExport({ image: undefined }), 400, /no map image/],
      ['image of text', cookie, fields, battleMapExport({ image: Buffer.from('hello').toString('base64') }), 400, /not a PNG/],
      ['image of SVG', cookie, fields, battleMapExport({ image: SVG.toString('base64') }), 400, /not a PNG/],
      ['a broken door', cookie, fields, battleMapExport({ portals: [{ bounds: [] }] }), 400, /portals\[0\]/],
      ['no file', cookie, fields, undefined, 400, /No export file was sent/],
      ['no cookie', undefined, fields, battleMapExport(), 403, /^DM login required$/],
      ['no session id', cookie, { name: 'Keep' }, battleMapExport(), 400, /session_id is required/],
    ];
    for (const [label, sender, body, doc, status, message] of cases) {
      const res = await importFile(game, sender, body, doc);
      assert.equal(res.status, status, label);
      assert.match(res.body.error, message, label);
      assert.equal(mapCount(game), 0, label);
      for (const table of ['walls', 'doors', 'lights']) {
        assert.equal(game.db.prepare(`SELECT COUNT(*) AS n FROM ${table}`).get().n, 0, `${label}: ${table}`);
      }
      assert.deepEqual(storedFiles(game), [], label);
      assert.deepEqual(await leftoverExports(game), [], label);
    }
  });
});
