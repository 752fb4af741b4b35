import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { createSession, dump, startGame } from './game.mjs';
import { jpeg, png, pngHeader, SVG } from './image-fixtures.mjs';

async function dmCookie(base, name = 'Crypt of Ash') {
  const { res, body } = await createSession(base, name);
  return { sessionId: body.id, cookie: res.headers.get('set-cookie').split(';')[0] };
}

async function send(base, method, url, { cookie, form, json, text } = {}) {
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  if (json !== undefined || text !== undefined) headers['Content-Type'] = 'application/json';
  const body = json !== undefined ? JSON.stringify(json) : text ?? form;
  const res = await fetch(`${base}${url}`, { method, headers, body });
  const raw = await res.text();
  return { status: res.status, headers: res.headers, text: raw, body: raw ? JSON.parse(raw) : undefined };
}

function pieceForm(fields, image = png(8, 4), filename = 'pillar.png', type = 'image/png') {
  const data = new FormData();
  for (const [name, value] of Object.entries(fields)) data.append(name, value);
  if (image) data.append('image', new Blob([image], { type }), filename);
  return data;
}

const terrainFiles = (game) => {
  const dir = path.join(game.dataDir, 'uploads', 'terrain');
  return existsSync(dir) ? readdirSync(dir).sort() : [];
};

async function createPiece(game, cookie, fields = {}, image) {
  const res = await send(game.base, 'POST', '/api/terrain/library', {
    cookie,
    form: pieceForm({ name: 'Crumbling Pillar', default_w: '2', default_h: '1.5', hide_until_revealed: 'false', ...fields }, image),
  });
  assert.equal(res.status, 201, res.text);
  return res.body;
}

const SQUARE = [
  { col: 0.1, row: 0.1 },
  { col: 0.9, row: 0.1 },
  { col: 0.5, row: 0.9 },
];

describe('terrain library: create', () => {
  it('stores the image under a generated name and answers the piece, which the open list then holds', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmCookie(game.base);
    const bytes = png(8, 4);
    const piece = await createPiece(game, cookie, { name: '  Old Oak  ', hide_until_revealed: 'true' }, bytes);
    assert.deepEqual({ ...piece, image_path: undefined, lib_image_path: undefined }, {
      id: piece.id,
      name: 'Old Oak',
      image_path: undefined,
      lib_image_path: undefined,
      default_w: 2,
      default_h: 1.5,
      hide_until_revealed: true,
      custom_walls: null,
    });
    assert.match(piece.image_path, /^terrain\/[0-9a-f]{32}\.png$/);
    assert.equal(piece.lib_image_path, piece.image_path);
    assert.deepEqual(readFileSync(path.join(game.dataDir, 'uploads', piece.image_path)), bytes);
    const served = await fetch(`${game.base}/uploads/${piece.image_path}`);
    assert.equal(served.status, 200);

    const list = await send(game.base, 'GET', '/api/terrain/library');
    assert.equal(list.status, 200);
    assert.deepEqual(list.body, [piece]);
  });

  it('sizes left out default to one cell and a JPEG keeps its type', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmCookie(game.base);
    const form = pieceForm({ name: 'Rubble' }, jpeg(5, 5), 'rubble.jpg', 'image/jpeg');
    const res = await send(game.base, 'POST', '/api/terrain/library', { cookie, form });
    assert.equal(res.status, 201, res.text);
    assert.equal(res.body.default_w, 1);
    assert.equal(res.body.default_h, 1);
    assert.equal(res.body.hide_until_revealed, false);
    assert.match(res.body.image_path, /\.jpg$/);
  });

  const refused = [
    ['no DM cookie', { cookie: null }, 403, /DM login required/],
    ['a forged DM cookie', { cookie: 'wyrmhold_dm_1=forged' }, 403, /DM login required/],
    ['no image', { image: null }, 400, /No image/],
    ['an SVG image', { image: Buffer.from(SVG), filename: 'x.svg', type: 'image/svg+xml' }, 400, /not a PNG/],
    ['a text file', { image: Buffer.from('hello'), filename: 'x.png' }, 400, /not a PNG/],
    ['an image of too many pixels', { image: pngHeader(20000, 20000) }, 400, /pixels|large/i],
    ['an empty name', { fields: { name: '   ' } }, 400, /Name cannot be empty/],
    ['a name of 121 characters', { fields: { name: 'x'.repeat(121) } }, 400, /too long/],
    ['a width that is no number', { fields: { default_w: 'wide' } }, 400, /default_w must be a number/],
    ['a zero height', { fields: { default_h: '0' } }, 400, /default_h must be at least/],
    ['a hidden flag of "yes"', { fields: { hide_until_revealed: 'yes' } }, 400, /"true" or "false"/],
    ['a second file', { extraFile: true }, 400, /Unexpected file field/],
  ];
  for (const [what, c, status, error] of refused) {
    it(`refuses ${what} and stores nothing`, async (t) => {
      const game = await startGame(t);
      const { cookie } = await dmCookie(game.base);
      const before = dump(game.db);
      const form = pieceForm(
        { name: 'Pillar', default_w: '2', default_h: '2', ...(c.fields ?? {}) },
        c.image === undefined ? png(4, 4) : c.image,
        c.filename,
        c.type,
      );
      if (c.extraFile) form.append('other', new Blob([png(2, 2)], { type: 'image/png' }), 'b.png');
      const res = await send(game.base, 'POST', '/api/terrain/library', { cookie: c.cookie === undefined ? cookie : c.cookie ?? undefined, form });
      assert.equal(res.status, status, res.text);
      assert.match(res.body.error, error);
      assert.deepEqual(dump(game.db), before);
      assert.deepEqual(terrainFiles(game), []);
    });
  }
});

describe('terrain library: update', () => {
  it('saves walls, keeps the old name for a blank one, and clears walls with null', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmCookie(game.base);
    const piece = await createPiece(game, cookie);
    const walls = [SQUARE, [{ col: 0, row: 1 }, { col: 1, row: 1 }]];
    const saved = await send(game.base, 'PATCH', `/api/terrain/library/${piece.id}`, {
      cookie,
      json: { name: '  ', default_w: 3.25, default_h: 0.25, hide_until_revealed: true, custom_walls: walls },
    });
    assert.equal(saved.status, 200, saved.text);
    assert.deepEqual(saved.body, { ...piece, default_w: 3.25, default_h: 0.25, hide_until_revealed: true, custom_walls: walls });
    assert.deepEqual((await send(game.base, 'GET', '/api/terrain/library')).body, [saved.body]);

    const renamed = await send(game.base, 'PATCH', `/api/terrain/library/${piece.id}`, {
      cookie,
      json: { name: ' Broken Pillar ', custom_walls: null },
    });
    assert.equal(renamed.status, 200, renamed.text);
    assert.deepEqual(renamed.body, { ...saved.body, name: 'Broken Pillar', custom_walls: null });
  });

  const refused = [
    ['no DM cookie', { cookie: null, json: { name: 'X' } }, 403, /DM login required/],
    ['an unknown piece', { id: 999, json: { name: 'X' } }, 404, /not found/],
    ['a width that is text', { json: { default_w: '2' } }, 400, /default_w must be a number/],
    ['walls that are not a list', { json: { custom_walls: { col: 1 } } }, 400, /list of polygons/],
    ['a wall point beyond the image box', { json: { custom_walls: [[...SQUARE, { col: 1.5, row: 0 }]] } }, 400, /from 0 to 1/],
    ['a wall polygon of one point', { json: { custom_walls: [[{ col: 0, row: 0 }]] } }, 400, /at least 2 points/],
    ['a wall point without a row', { json: { custom_walls: [[{ col: 0 }, { col: 1, row: 1 }]] } }, 400, /numbers/],
    ['a hidden flag as text', { json: { hide_until_revealed: 'true' } }, 400, /true or false/],
    ['a name of 121 characters', { json: { name: 'n'.repeat(121) } }, 400, /too long/],
    ['a body that is a list', { json: [1] }, 400, /JSON object/],
  ];
  for (const [what, c, status, error] of refused) {
    it(`refuses ${what} and changes nothing`, async (t) => {
      const game = await startGame(t);
      const { cookie } = await dmCookie(game.base);
      const piece = await createPiece(game, cookie);
      const before = dump(game.db);
      const res = await send(game.base, 'PATCH', `/api/terrain/library/${c.id ?? piece.id}`, {
        cookie: c.cookie === null ? undefined : cookie,
        json: c.json,
      });
      assert.equal(res.status, status, res.text);
      assert.match(res.body.error, error);
      assert.deepEqual(dump(game.db), before);
    });
  }
});

describe('terrain library: delete', () => {
  function place(db, sessionId, piece) {
    const mapId = Number(
      db.prepare('INSERT INTO maps (session_id, name, created_at) VALUES (?, ?, ?)').run(sessionId, 'Crypt', new Date().toISOString())
        .lastInsertRowid,
    );
    return Number(
      db
        .prepare('INSERT INTO terrain_pieces (map_id, library_id, lib_image_path, grid_col, grid_row) VALUES (?, ?, ?, 2, 3)')
        .run(mapId, piece.id, piece.lib_image_path).lastInsertRowid,
    );
  }

  it('leaves placed pieces on their maps, unlinked, with their image still served', async (t) => {
    const game = await startGame(t);
    const { sessionId, cookie } = await dmCookie(game.base);
    const piece = await createPiece(game, cookie);
    const other = await createPiece(game, cookie, { name: 'Tree' });
    const placedId = place(game.db, sessionId, piece);

    assert.equal((await send(game.base, 'DELETE', `/api/terrain/library/${piece.id}`)).status, 403);
    assert.equal((await send(game.base, 'GET', '/api/terrain/library')).body.length, 2);

    const res = await send(game.base, 'DELETE', `/api/terrain/library/${piece.id}`, { cookie });
    assert.equal(res.status, 204);
    assert.deepEqual((await send(game.base, 'GET', '/api/terrain/library')).body, [other]);
    const placed = game.db.prepare('SELECT library_id, lib_image_path, grid_col FROM terrain_pieces WHERE id = ?').get(placedId);
    assert.deepEqual({ ...placed }, { library_id: null, lib_image_path: piece.lib_image_path, grid_col: 2 });
    assert.equal((await fetch(`${game.base}/uploads/${piece.image_path}`)).status, 200);

    // A piece never placed takes its image with it.
    assert.equal((await send(game.base, 'DELETE', `/api/terrain/library/${other.id}`, { cookie })).status, 204);
    assert.deepEqual(terrainFiles(game), [path.basename(piece.image_path)]);
    assert.equal((await send(game.base, 'DELETE', `/api/terrain/library/${other.id}`, { cookie })).status, 404);
  });
});

describe('terrain library: export and import', () => {
  it('carries every piece with its image into another server, and the list grows by what the answer names', async (t) => {
    const source = await startGame(t);
    const a = await dmCookie(source.base);
    const bytes = [png(8, 4, [1, 2, 3]), jpeg(6, 9)];
    const first = await createPiece(source, a.cookie, { name: 'Pillar', hide_until_revealed: 'true' }, bytes[0]);
    const second = await createPiece(source, a.cookie, { name: 'Tree', default_w: '4', default_h: '2.67' }, bytes[1]);
    await send(source.base, 'PATCH', `/api/terrain/library/${first.id}`, { cookie: a.cookie, json: { custom_walls: [SQUARE] } });

    const exported = await send(source.base, 'GET', '/api/terrain/library/export');
    assert.equal(exported.status, 200);
    assert.match(exported.headers.get('content-disposition'), /attachment; filename="terrain-library\.json"/);
    assert.equal(exported.body.terrain.length, 2);
    assert.match(exported.body.terrain[0].image, /^data:image\/png;base64,/);

    const target = await startGame(t);
    const b = await dmCookie(target.base);
    const existing = await createPiece(target, b.cookie, { name: 'Boulder' });
    const imported = await send(target.base, 'POST', '/api/terrain/library/import', { cookie: b.cookie, text: exported.text });
    assert.equal(imported.status, 200, imported.text);
    const pieces = imported.body.terrain;
    const fields = ({ name, default_w, default_h, hide_until_revealed, custom_walls }) => ({
      name,
      default_w,
      default_h,
      hide_until_revealed,
      custom_walls,
    });
    assert.deepEqual(pieces.map(fields), [
      { name: 'Pillar', default_w: 2, default_h: 1.5, hide_until_revealed: true, custom_walls: [SQUARE] },
      { name: 'Tree', default_w: 4, default_h: 2.67, hide_until_revealed: false, custom_walls: null },
    ]);
    pieces.forEach((piece, i) => {
      assert.notEqual(piece.id, existing.id);
      assert.deepEqual(readFileSync(path.join(target.dataDir, 'uploads', piece.image_path)), bytes[i]);
    });
    assert.deepEqual((await send(target.base, 'GET', '/api/terrain/library')).body, [existing, ...pieces]);
    assert.equal(second.name, 'Tree');
  });

  it('takes a file larger than the ordinary JSON limit', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmCookie(game.base);
    // Trailing bytes after the image's end: the file stays a PNG, the body passes 1 MB.
    const big = Buffer.concat([png(4, 4), Buffer.alloc(1024 * 1024, 7)]);
    const file = { terrain: [{ name: 'Big', image: `data:image/png;base64,${big.toString('base64')}` }] };
    const res = await send(game.base, 'POST', '/api/terrain/library/import', { cookie, json: file });
    assert.equal(res.status, 200, res.text);
    assert.equal(res.body.terrain.length, 1);
    assert.deepEqual(readFileSync(path.join(game.dataDir, 'uploads', res.body.terrain[0].image_path)), big);
  });

  it('answers an empty list for a file without pieces', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmCookie(game.base);
    const res = await send(game.base, 'POST', '/api/terrain/library/import', { cookie, json: { terrain: [] } });
    assert.equal(res.status, 200);
    assert.deepEqual(res.body, { terrain: [] });
  });

  const good = (name) => ({ name, default_w: 2, default_h: 2, image: `data:image/png;base64,${png(4, 4).toString('base64')}` });
  const refused = [
    ['no DM cookie', { cookie: null, json: { terrain: [good('A')] } }, 403, /DM login required/],
    ['a body that is not JSON', { text: '{"terrain": [' }, 400, /not JSON/],
    ['a file without a terrain list', { json: { creatures: [] } }, 400, /no "terrain" list/],
    ['an entry without a name among valid ones', { json: { terrain: [good('A'), { ...good('B'), name: '' }, good('C')] } }, 400, /Piece 2 of the file: Name cannot be empty/],
    ['an image that is not a data URL', { json: { terrain: [good('A'), { ...good('B'), image: '/uploads/terrain/x.png' }] } }, 400, /Piece 2 .*data URL/],
    ['an image that is an SVG', { json: { terrain: [good('A'), { ...good('B'), image: `data:image/svg+xml;base64,${Buffer.from(SVG).toString('base64')}` }] } }, 400, /Piece 2 .*not a PNG/],
    ['walls out of the box', { json: { terrain: [{ ...good('A'), custom_walls: [[{ col: 2, row: 0 }, { col: 0, row: 0 }]] }] } }, 400, /Piece 1 .*from 0 to 1/],
    ['a size that is text', { json: { terrain: [good('A'), { ...good('B'), default_w: 'big' }] } }, 400, /Piece 2 .*default_w must be a number/],
  ];
  for (const [what, c, status, error] of refused) {
    it(`refuses ${what} and stores nothing`, async (t) => {
      const game = await startGame(t);
      const { cookie } = await dmCookie(game.base);
      const before = dump(game.db);
      const res = await send(game.base, 'POST', '/api/terrain/library/import', {
        cookie: c.cookie === null ? undefined : cookie,
        json: c.json,
        text: c.text,
      });
      assert.equal(res.status, status, res.text);
      assert.match(res.body.error, error);
      assert.deepEqual(dump(game.db), before);
      assert.deepEqual(terrainFiles(game), []);
    });
  }
});
