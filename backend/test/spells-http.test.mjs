import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createSession, dump, startGame } from './game.mjs';

async function dmCookie(base) {
  const { res } = await createSession(base);
  return res.headers.get('set-cookie').split(';')[0];
}

async function send(base, method, url, { cookie, json, form } = {}) {
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  if (json !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(`${base}${url}`, { method, headers, body: json !== undefined ? JSON.stringify(json) : form });
  const raw = await res.text();
  return { status: res.status, headers: res.headers, text: raw, body: raw ? JSON.parse(raw) : undefined };
}

const fileForm = (value) => {
  const form = new FormData();
  form.append('file', new Blob([typeof value === 'string' ? value : JSON.stringify(value)], { type: 'application/json' }), 'spells.json');
  return form;
};

const FIREBALL = {
  name: 'Fireball',
  level: 3,
  type: 'combat',
  school: 'Evocation',
  casting_time: '1 action',
  range_area: '150 feet (20-foot radius)',
  duration: 'Instantaneous',
  comp_v: true,
  comp_s: true,
  comp_m: true,
  comp_m_text: 'A tiny ball of bat guano and sulfur',
  attack_save: 'save',
  save_ability: 'DEX',
  damage_entries: [{ damage: '8d6', damage_type: 'fire' }],
  extra_effects: 'Ignites flammable objects.',
  description: 'A bright streak flashes…',
  allowed_classes: ['Sorcerer', 'Wizard'],
  source: 'manual',
  edition: '',
};

const spell = (name, fields = {}) => ({ ...FIREBALL, name, ...fields });

async function library(t) {
  const game = await startGame(t);
  const cookie = await dmCookie(game.base);
  const add = async (body) => {
    const res = await send(game.base, 'POST', '/api/spell-library', { cookie, json: body });
    assert.ok(res.status === 201 || res.status === 200, res.text);
    return res.body;
  };
  return { game, cookie, add };
}

describe('spell library', () => {
  it('stores every field, answers _created, and overwrites a spell of the same name', async (t) => {
    const { game, add } = await library(t);
    const created = await add(FIREBALL);
    assert.deepEqual(created, { ...FIREBALL, id: created.id, _created: true });
    const again = await add({ name: ' fireball ', level: 3, description: 'Shorter.' });
    assert.equal(again._created, false);
    assert.equal(again.id, created.id);
    assert.equal(again.description, 'Shorter.');
    assert.equal(again.comp_v, false, 'fields left out take the new-spell values');
    assert.equal((await send(game.base, 'GET', '/api/spell-library')).body.length, 1);
  });

  it('a new spell takes the new-spell values', async (t) => {
    const { add } = await library(t);
    const made = await add({ name: 'Light' });
    assert.deepEqual(made, {
      id: made.id,
      name: 'Light',
      level: 0,
      type: 'utility',
      school: '',
      casting_time: '',
      range_area: '',
      duration: '',
      comp_v: false,
      comp_s: false,
      comp_m: false,
      comp_m_text: '',
      attack_save: '',
      save_ability: '',
      damage_entries: [],
      extra_effects: '',
      description: '',
      allowed_classes: [],
      source: '',
      edition: '',
      _created: true,
    });
  });

  it('filters by search, level and class', async (t) => {
    const { game, add } = await library(t);
    await add(FIREBALL);
    await add(spell('Fire Bolt', { level: 0, allowed_classes: ['Wizard', 'Artificer'] }));
    await add(spell('Cure Wounds', { level: 1, allowed_classes: ['Cleric', 'Bard'] }));
    await add(spell('100% Chance', { level: 1, allowed_classes: [] }));
    const names = async (query) => (await send(game.base, 'GET', `/api/spell-library${query}`)).body.map((s) => s.name);
    const cases = [
      ['', ['Fire Bolt', '100% Chance', 'Cure Wounds', 'Fireball']],
      ['?search=fire', ['Fire Bolt', 'Fireball']],
      ['?search=%25', ['100% Chance']],
      ['?level=1', ['100% Chance', 'Cure Wounds']],
      ['?klass=wizard', ['Fire Bolt', 'Fireball']],
      ['?klass=Wizard&level=3', ['Fireball']],
      ['?search=cure&klass=Wizard', []],
    ];
    for (const [query, expected] of cases) assert.deepEqual(await names(query), expected, query);
    assert.equal((await send(game.base, 'GET', '/api/spell-library?level=10')).status, 400);
  });

  it('saves, renames and deletes one spell; a clash of names is refused', async (t) => {
    const { game, cookie, add } = await library(t);
    const fireball = await add(FIREBALL);
    const bolt = await add(spell('Fire Bolt', { level: 0 }));
    const saved = await send(game.base, 'PUT', `/api/spell-library/${fireball.id}`, { cookie, json: { ...FIREBALL, level: 4 } });
    assert.equal(saved.status, 200, saved.text);
    assert.equal(saved.body.level, 4);

    const before = dump(game.db);
    const clash = await send(game.base, 'PATCH', `/api/spell-library/${bolt.id}/rename`, { cookie, json: { name: 'FIREBALL' } });
    assert.equal(clash.status, 409);
    assert.match(clash.body.error, /already named/);
    assert.deepEqual(dump(game.db), before);

    const renamed = await send(game.base, 'PATCH', `/api/spell-library/${bolt.id}/rename`, { cookie, json: { name: ' Firebolt ' } });
    assert.equal(renamed.status, 200);
    assert.equal(renamed.body.name, 'Firebolt');
    assert.equal((await send(game.base, 'DELETE', `/api/spell-library/${bolt.id}`, { cookie })).status, 204);
    assert.deepEqual((await send(game.base, 'GET', '/api/spell-library')).body.map((s) => s.name), ['Fireball']);
    assert.equal((await send(game.base, 'DELETE', `/api/spell-library/${bolt.id}`, { cookie })).status, 404);
  });

  it('wipes only with confirm=yes', async (t) => {
    const { game, cookie, add } = await library(t);
    await add(FIREBALL);
    const refused = await send(game.base, 'DELETE', '/api/spell-library', { cookie });
    assert.equal(refused.status, 400);
    assert.match(refused.body.error, /confirm=yes/);
    assert.equal((await send(game.base, 'GET', '/api/spell-library')).body.length, 1);
    const wiped = await send(game.base, 'DELETE', '/api/spell-library?confirm=yes', { cookie });
    assert.equal(wiped.status, 200);
    assert.deepEqual((await send(game.base, 'GET', '/api/spell-library')).body, []);
  });

  const refused = [
    ['a create without DM cookie', 'POST', '/api/spell-library', { json: FIREBALL, noCookie: true }, 403, /DM login required/],
    ['a wipe without DM cookie', 'DELETE', '/api/spell-library?confirm=yes', { noCookie: true }, 403, /DM login required/],
    ['a delete without DM cookie', 'DELETE', '/api/spell-library/:id', { noCookie: true }, 403, /DM login required/],
    ['a rename without DM cookie', 'PATCH', '/api/spell-library/:id/rename', { json: { name: 'X' }, noCookie: true }, 403, /DM login required/],
    ['an import without DM cookie', 'POST', '/api/spell-library/import', { form: () => fileForm([FIREBALL]), noCookie: true }, 403, /DM login required/],
    ['a spell without a name', 'POST', '/api/spell-library', { json: { level: 1 } }, 400, /name/i],
    ['a level of 10', 'POST', '/api/spell-library', { json: spell('X', { level: 10 }) }, 400, /level must be/],
    ['an unknown school', 'POST', '/api/spell-library', { json: spell('X', { school: 'Pyromancy' }) }, 400, /school/],
    ['damage entries as text', 'POST', '/api/spell-library', { json: spell('X', { damage_entries: '8d6' }) }, 400, /damage_entries must be a list/],
    ['a save of an unknown ability', 'PUT', '/api/spell-library/:id', { json: spell('Fireball', { save_ability: 'LUCK' }) }, 400, /save_ability/],
    ['a save of an unknown spell', 'PUT', '/api/spell-library/9999', { json: FIREBALL }, 404, /not found/],
    ['an empty rename', 'PATCH', '/api/spell-library/:id/rename', { json: { name: '  ' } }, 400, /Name is required/],
    ['an import that is not JSON', 'POST', '/api/spell-library/import', { form: () => fileForm('{"spells": [') }, 400, /not JSON/],
    ['an import without a list', 'POST', '/api/spell-library/import', { form: () => fileForm({ creatures: [] }) }, 400, /no list of spells/],
  ];
  for (const [what, method, url, c, status, error] of refused) {
    it(`refuses ${what} and changes nothing`, async (t) => {
      const { game, cookie, add } = await library(t);
      const stored = await add(FIREBALL);
      const before = dump(game.db);
      const res = await send(game.base, method, url.replace(':id', stored.id), {
        cookie: c.noCookie ? undefined : cookie,
        json: c.json,
        form: c.form?.(),
      });
      assert.equal(res.status, status, res.text);
      assert.match(res.body.error, error);
      assert.deepEqual(dump(game.db), before);
    });
  }

  it('exports by ids and imports the file elsewhere, skipping duplicates and invalid entries', async (t) => {
    const { game, add } = await library(t);
    const a = await add(FIREBALL);
    const b = await add(spell('Fire Bolt', { level: 0, edition: '2014', source: 'SRD 5.1' }));
    await add(spell('Not Exported'));
    const exported = await send(game.base, 'GET', `/api/spell-library/export?ids=${encodeURIComponent(`${b.id},${a.id}`)}`);
    assert.equal(exported.status, 200);
    assert.match(exported.headers.get('content-disposition'), /filename="spells-export-\d{4}-\d{2}-\d{2}\.json"/);
    assert.deepEqual(exported.body.spells.map((s) => s.name), ['Fire Bolt', 'Fireball']);
    assert.equal((await send(game.base, 'GET', '/api/spell-library/export?ids=1,x')).status, 400);

    const other = await library(t);
    await other.add(FIREBALL);
    const file = { ...exported.body, spells: [...exported.body.spells, { name: '', level: 2 }, spell('Shield', { level: 'one' }), spell('Bless', { level: 1 }), spell('bless', { level: 1 })] };
    const res = await send(other.game.base, 'POST', '/api/spell-library/import', { cookie: other.cookie, form: fileForm(file) });
    assert.equal(res.status, 200, res.text);
    assert.deepEqual(res.body, { imported: 2, total: 6, skipped: 4 });
    const list = (await send(other.game.base, 'GET', '/api/spell-library')).body;
    assert.deepEqual(list.map((s) => s.name), ['Fire Bolt', 'Bless', 'Fireball']);
    // The imported copy carries every field of the exported one.
    const { id: boltId, ...bolt } = list[0];
    const { id: sourceId, _created, ...original } = b;
    assert.notEqual(boltId, undefined);
    assert.notEqual(sourceId, undefined);
    assert.equal(_created, true);
    assert.deepEqual(bolt, original);
  });

  it('reviews names: suggests a fix with its reasons and marks a clash with another spell', async (t) => {
    const { game, add } = await library(t);
    const names = [
      'Fireball',
      'FIREBALL 2',
      'protection  from evil and good',
      'Mordenkainen\u2019s Faithful Hound',
      'Enlarge/reduce',
      'Find the Path',
      'Cure Wounds*',
    ];
    const ids = {};
    for (const name of names) ids[name] = (await add(spell(name))).id;
    const res = await send(game.base, 'GET', '/api/spell-library/review');
    assert.equal(res.status, 200);
    const byId = Object.fromEntries(res.body.items.map((item) => [item.id, item]));
    const cases = [
      ['Fireball', undefined],
      ['Find the Path', undefined],
      ['FIREBALL 2', { suggestedName: 'Fireball', reasons: ['Stray characters', 'Letter case'], conflict: true }],
      ['protection  from evil and good', { suggestedName: 'Protection from Evil and Good', reasons: ['Extra spaces', 'Letter case'], conflict: false }],
      ['Mordenkainen\u2019s Faithful Hound', { suggestedName: "Mordenkainen's Faithful Hound", reasons: ['Curly or odd apostrophe'], conflict: false }],
      ['Enlarge/reduce', { suggestedName: 'Enlarge/Reduce', reasons: ['Letter case'], conflict: false }],
      ['Cure Wounds*', { suggestedName: 'Cure Wounds', reasons: ['Stray characters'], conflict: false }],
    ];
    for (const [name, expected] of cases) {
      const item = byId[ids[name]];
      if (expected === undefined) assert.equal(item, undefined, name);
      else assert.deepEqual(item, { id: ids[name], currentName: name, ...expected }, name);
    }
  });
});
