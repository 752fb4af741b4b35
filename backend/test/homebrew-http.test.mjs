import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createSession, dump, startGame } from './game.mjs';

async function dmCookie(base) {
  const { res } = await createSession(base);
  return res.headers.get('set-cookie').split(';')[0];
}

async function send(base, method, url, { cookie, json, raw } = {}) {
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  if (json !== undefined || raw !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(`${base}${url}`, { method, headers, body: raw ?? (json !== undefined ? JSON.stringify(json) : undefined) });
  const text = await res.text();
  return { status: res.status, headers: res.headers, body: text ? JSON.parse(text) : undefined };
}

const race = {
  name: 'Stormborn',
  edition: 'srd2024',
  parent_id: null,
  data: {
    name: 'Stormborn',
    creature_type: 'Humanoid',
    subraceLabel: 'Lineage',
    setsSpeed: 35,
    setsSenses: [{ type: 'darkvision', range: 60 }],
    addsSpells: [{ name: 'Thunderwave', minLevel: 3, prepared: true }],
    traits: [{ name: 'Static', desc: 'Zap', category: 'reaction' }],
    description: 'Born of "lightning" ⚡',
  },
};
const background = {
  name: 'Storm Chaser',
  data: { abilities: ['strength', 'dexterity', 'wisdom'], feat: { name: 'Alert', desc: '' }, equipment_a_items: [{ name: 'Rope', qty: 1 }], equipment_b_gp: 50 },
};
const klass = {
  name: 'Tempest Knight',
  data: { hitDie: 'd10', saves: ['STR', 'CON'], subclasses: ['Path of Gales'], features: [{ at_level: 3, subclass: '', name: 'Gust', desc: '', spells: [{ name: 'Gust', prepared: true }] }] },
};

describe('homebrew origins over HTTP', () => {
  it('creates, lists, updates and deletes each kind with the record unchanged', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    for (const [kind, body, expected] of [
      ['races', race, { name: race.name, edition: 'srd2024', parent_id: null, data: race.data }],
      ['backgrounds', background, { name: background.name, data: background.data }],
      ['classes', klass, { name: klass.name, data: klass.data }],
    ]) {
      const created = await send(game.base, 'POST', `/api/custom/${kind}`, { cookie, json: body });
      assert.equal(created.status, 201, kind);
      const { id, ...rest } = created.body;
      assert.ok(Number.isInteger(id) && id > 0);
      assert.deepEqual(rest, expected, kind);
      assert.deepEqual((await send(game.base, 'GET', `/api/custom/${kind}`)).body, [created.body]);

      const changed = { ...body, name: `${body.name} II`, data: { ...body.data, description: 'changed' } };
      const updated = await send(game.base, 'PUT', `/api/custom/${kind}/${id}`, { cookie, json: changed });
      assert.equal(updated.status, 200);
      assert.equal(updated.body.name, `${body.name} II`);
      assert.deepEqual(updated.body.data, changed.data);
      assert.deepEqual((await send(game.base, 'GET', `/api/custom/${kind}`)).body, [updated.body]);

      assert.equal((await send(game.base, 'DELETE', `/api/custom/${kind}/${id}`, { cookie })).status, 204);
      assert.deepEqual((await send(game.base, 'GET', `/api/custom/${kind}`)).body, []);
    }
  });

  it('keeps sub-races one level under an existing race, and deletes them with their parent', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const parent = (await send(game.base, 'POST', '/api/custom/races', { cookie, json: race })).body;
    const sub = await send(game.base, 'POST', '/api/custom/races', { cookie, json: { name: 'Thunderkin', edition: '', parent_id: parent.id, data: {} } });
    assert.equal(sub.status, 201);
    assert.equal(sub.body.parent_id, parent.id);
    assert.equal(sub.body.edition, 'custom');

    const before = dump(game.db);
    for (const [label, url, body, status] of [
      ['unknown parent', '/api/custom/races', { ...race, parent_id: 999 }, 400],
      ['sub-race of a sub-race', '/api/custom/races', { ...race, parent_id: sub.body.id }, 400],
      ['its own parent', `/api/custom/races/${parent.id}`, { ...race, parent_id: parent.id }, 400],
      ['a parent made a sub-race', `/api/custom/races/${parent.id}`, { ...race, parent_id: sub.body.id }, 400],
    ]) {
      const method = url.endsWith('races') ? 'POST' : 'PUT';
      const answer = await send(game.base, method, url, { cookie, json: body });
      assert.equal(answer.status, status, label);
      assert.equal(typeof answer.body.error, 'string', label);
    }
    assert.deepEqual(dump(game.db), before);

    assert.equal((await send(game.base, 'DELETE', `/api/custom/races/${parent.id}`, { cookie })).status, 204);
    assert.deepEqual((await send(game.base, 'GET', '/api/custom/races')).body, []);
  });

  it('refuses bad bodies, unknown kinds and ids, storing nothing', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const stored = (await send(game.base, 'POST', '/api/custom/classes', { cookie, json: klass })).body;
    const before = dump(game.db);
    const cases = [
      ['blank name', 'POST', '/api/custom/classes', { json: { name: '  ', data: {} } }, 400, /Name is required/],
      ['name not text', 'POST', '/api/custom/backgrounds', { json: { name: 5, data: {} } }, 400, /Name/],
      ['data a list', 'POST', '/api/custom/classes', { json: { name: 'X', data: [] } }, 400, /data/],
      ['data a text', 'PUT', `/api/custom/classes/${stored.id}`, { json: { name: 'X', data: '{}' } }, 400, /data/],
      ['prototype key', 'POST', '/api/custom/classes', { raw: '{"name":"X","data":{"__proto__":{"a":1}}}' }, 400, /data/],
      ['bad edition', 'POST', '/api/custom/races', { json: { ...race, edition: 'srd2099' } }, 400, /edition/],
      ['parent id a text', 'POST', '/api/custom/races', { json: { ...race, parent_id: '1' } }, 400, /parent_id/],
      ['broken JSON', 'POST', '/api/custom/classes', { raw: '{"name":' }, 400, /./],
      ['no JSON', 'POST', '/api/custom/classes', {}, 400, /JSON object/],
      ['unknown kind', 'POST', '/api/custom/feats', { json: klass }, 404, /kind/],
      ['unknown id', 'PUT', '/api/custom/classes/999', { json: klass }, 404, /not found/],
      ['id not a number', 'DELETE', '/api/custom/classes/abc', {}, 404, /not found/],
      ['other kind id', 'DELETE', `/api/custom/races/${stored.id}`, {}, 404, /not found/],
    ];
    for (const [label, method, url, options, status, error] of cases) {
      const answer = await send(game.base, method, url, { cookie, ...options });
      assert.equal(answer.status, status, label);
      assert.match(answer.body.error, error, label);
    }
    assert.deepEqual(dump(game.db), before);
  });

  it('needs the DM cookie for every change; reads and export stay open', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const stored = (await send(game.base, 'POST', '/api/custom/backgrounds', { cookie, json: background })).body;
    const before = dump(game.db);
    const forged = cookie.replace(/=.*/, '=forged');
    for (const [method, url, json] of [
      ['POST', '/api/custom/backgrounds', background],
      ['PUT', `/api/custom/backgrounds/${stored.id}`, background],
      ['DELETE', `/api/custom/backgrounds/${stored.id}`],
    ]) {
      for (const who of [undefined, forged]) {
        const answer = await send(game.base, method, url, { cookie: who, json });
        assert.equal(answer.status, 403, `${method} ${url} ${who}`);
        assert.equal(answer.body.error, 'DM login required');
      }
    }
    assert.deepEqual(dump(game.db), before);
    assert.equal((await send(game.base, 'GET', '/api/custom/backgrounds')).body.length, 1);
  });

  it('exports the chosen entries as a download and refuses bad id lists', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const a = (await send(game.base, 'POST', '/api/custom/classes', { cookie, json: klass })).body;
    const b = (await send(game.base, 'POST', '/api/custom/classes', { cookie, json: { ...klass, name: 'Ashen Monk' } })).body;
    await send(game.base, 'POST', '/api/custom/classes', { cookie, json: { ...klass, name: 'Left out' } });

    const file = await send(game.base, 'GET', `/api/custom/classes/export?ids=${encodeURIComponent(`${b.id},${a.id}`)}`);
    assert.equal(file.status, 200);
    assert.match(file.headers.get('content-disposition'), /filename="custom-classes\.json"/);
    assert.deepEqual(file.body.entries, [b, a]);
    assert.equal(file.body.kind, 'classes');

    for (const [ids, status] of [['', 400], ['1,x', 400], ['-1', 400], [`${a.id},999`, 404]]) {
      const answer = await send(game.base, 'GET', `/api/custom/classes/export?ids=${ids}`);
      assert.equal(answer.status, status, ids);
      assert.equal(typeof answer.body.error, 'string');
    }
  });

  it('keeps resource ids of a class unique, the first one unchanged', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const resource = (id, label) => ({ id, label, action: 'spend', rest: 'long', total_formula: '1', die: '', note: '' });
    const body = {
      name: 'Stormcaller',
      data: { resources: [resource('s', 'Storm Surge'), resource('s', 'Static'), resource('', 'Unnamed'), resource('s', 'Squall'), resource('s-2', 'Sleet')] },
    };
    const saved = (await send(game.base, 'POST', '/api/custom/classes', { cookie, json: body })).body;
    assert.deepEqual(saved.data.resources.map((r) => r.id), ['s', 's-2', '', 's-3', 's-2-2']);
    assert.deepEqual(saved.data.resources.map((r) => r.label), ['Storm Surge', 'Static', 'Unnamed', 'Squall', 'Sleet']);
  });

  it('imports an export file into another server whole, sub-races under their new parents', async (t) => {
    const from = await startGame(t);
    const fromCookie = await dmCookie(from.base);
    const parent = (await send(from.base, 'POST', '/api/custom/races', { cookie: fromCookie, json: race })).body;
    const sub = (await send(from.base, 'POST', '/api/custom/races', { cookie: fromCookie, json: { ...race, name: 'Thunder-touched', parent_id: parent.id } })).body;
    const file = (await send(from.base, 'GET', `/api/custom/races/export?ids=${sub.id},${parent.id}`)).body;

    const to = await startGame(t);
    const cookie = await dmCookie(to.base);
    // An unrelated race first, so the new ids differ from the file's.
    await send(to.base, 'POST', '/api/custom/races', { cookie, json: { ...race, name: 'Ashborn' } });
    const imported = await send(to.base, 'POST', '/api/custom/races/import', { cookie, json: file });
    assert.equal(imported.status, 201, JSON.stringify(imported.body));
    const byName = Object.fromEntries((await send(to.base, 'GET', '/api/custom/races')).body.map((e) => [e.name, e]));
    assert.deepEqual(byName.Stormborn.data, race.data);
    assert.equal(byName['Thunder-touched'].parent_id, byName.Stormborn.id);
    assert.notEqual(byName.Stormborn.id, parent.id);
  });

  it('refuses a bad or clashing file whole, storing nothing', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    await send(game.base, 'POST', '/api/custom/classes', { cookie, json: klass });
    const file = (entries, extra = {}) => ({ format: 'wyrmhold-custom', version: 1, kind: 'classes', entries, ...extra });
    const before = dump(game.db);
    for (const [what, body, status, message] of [
      ['no entries list', { kind: 'classes' }, 400, /no list of entries/],
      ['another kind', file([{ name: 'X', data: {} }], { kind: 'races' }), 400, /holds races, not classes/],
      ['an empty file', file([]), 400, /no entries/],
      ['a good entry then a nameless one', file([{ name: 'Fine', data: {} }, { name: ' ', data: {} }]), 400, /^Entry 2: Name is required/],
      ['a name already in the library', file([{ name: 'Fresh', data: {} }, { name: 'tempest knight', data: {} }]), 409, /Already in the library: tempest knight/],
      ['the same name twice', file([{ name: 'Twin', data: {} }, { name: 'Twin', data: {} }]), 400, /comes twice/],
    ]) {
      const answer = await send(game.base, 'POST', '/api/custom/classes/import', { cookie, json: body });
      assert.equal(answer.status, status, what);
      assert.match(answer.body.error, message, what);
    }
    const orphan = await send(game.base, 'POST', '/api/custom/races/import', { cookie, json: { entries: [{ id: 5, name: 'Lost', parent_id: 4, data: {} }] } });
    assert.equal(orphan.status, 400);
    assert.match(orphan.body.error, /parent race/);
    assert.equal((await send(game.base, 'POST', '/api/custom/classes/import', { json: file([{ name: 'Sneaky', data: {} }]) })).status, 403);
    assert.deepEqual(dump(game.db), before);
  });
});
