import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { createSession, dump, seedCreature, startGame } from './game.mjs';
import { png, SVG } from './image-fixtures.mjs';
import { loadSource } from './src-module.mjs';

const rules = loadSource('../../frontend/rules/creature');

/** A session and its DM's proof-of-login cookie, as the browser would send it back. */
async function dmSession(base, name = 'Crypt of Ash') {
  const { res, body } = await createSession(base, name);
  return { sessionId: body.id, cookie: res.headers.get('set-cookie').split(';')[0] };
}

async function send(base, method, url, { cookie, form, json } = {}) {
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  if (json !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(`${base}${url}`, { method, headers, body: json !== undefined ? JSON.stringify(json) : form });
  const text = await res.text();
  return { status: res.status, headers: res.headers, body: text ? JSON.parse(text) : undefined };
}

/** A multipart body of text parts, in order, and optional files. */
function parts(fields, files = {}) {
  const data = new FormData();
  for (const [name, value] of fields) data.append(name, value);
  for (const [name, { bytes, filename = 'portrait.png', type = 'image/png' }] of Object.entries(files)) {
    data.append(name, new Blob([bytes], { type }), filename);
  }
  return data;
}

const portrait = (bytes = png(6, 6)) => new Blob([bytes], { type: 'image/png' });

function portraits(game) {
  return readdirSync(path.join(game.dataDir, 'uploads', 'creatures')).filter((f) => f !== 'default_player.png').sort();
}

/** A player character with every field set away from its new-record value, nulls and an unknown field included. */
function fullRecord(overrides = {}) {
  return {
    ...rules.newCreatureRecord({ playerCharacter: true }),
    name: 'Ana the Bold',
    is_player_character: true,
    player_owner: 'Ana',
    player_notes: 'Owes the smith 5 gp.\nLikes "quotes" & ünïcode ⚔',
    size: 'small',
    subtype: 'Halfling',
    alignment: 'Chaotic Good',
    armor_class: 15,
    shield_equipped: true,
    hit_points: 27,
    hit_dice_used_by_type: { d8: 2 },
    speed_fly: 0,
    initiative_bonus: -1,
    proficiency_bonus: 3,
    concentrating_on: 'Bless',
    dexterity: 18,
    save_dex: 7,
    save_wis: null,
    skill_stealth: 10,
    skill_expertise: { skill_stealth: true },
    prof_light_armor: true,
    senses: [{ type: 'darkvision', range: 60 }],
    passive_perception: 13,
    languages: 'Common, Halfling, Elvish (understands but cannot speak)',
    challenge_rating: '1/4',
    loot: [{ id: 1, name: 'Gem', qty: '1d4', chance: 50, desc: 'blue' }],
    char_class: 'Rogue',
    char_level: 5,
    multiclasses: [{ id: 'mc-1700000000000-abcde', class: 'Bard', subclass: '', level: 1, class_state: { songs: ['a'] } }],
    class_state: { expertise: ['skill_stealth'] },
    race_state: { applied: 'halfling-2014' },
    feats: [{ name: 'Lucky', desc: 'Reroll', __source: 'background:sage' }],
    resource_state: { 'bardic-inspiration': { used: 1 } },
    inspiration_die: 'd8',
    heroic_inspiration: true,
    death_save_failures: 1,
    actions: [{ name: 'Dagger', desc: 'Melee' }],
    spells: [{ id: 3, name: 'Bless', level: 1, prepared: true, damage_entries: [], __source: 'cls:primary:Bard:spells:bless' }],
    spell_slots: { 1: { total: 4, used: 1 }, 2: { total: 2, used: 0 } },
    inventory: [{ id: 'i1', item_type: 'weapon', name: 'Dagger', qty: 2, equipped: true, ac_bonus: null, _source: 'library:2014:Dagger' }],
    currency_gp: 12,
    currency_sp: 3,
    currency_cp: 40,
    homebrew_marker: 'kept as it came',
    ...overrides,
  };
}

describe('creature records over HTTP', () => {
  it('round-trips every field through create, read, list and a full save', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmSession(game.base);
    const record = fullRecord();
    const bytes = png(8, 6);

    const created = await send(game.base, 'POST', '/api/creatures', { cookie, form: rules.creatureFormData(record, portrait(bytes)) });
    assert.equal(created.status, 201);
    const { id, image_path: imagePath, ...stored } = created.body;
    assert.ok(Number.isInteger(id) && id > 0);
    assert.match(imagePath, /^creatures\/[0-9a-f]{32}\.png$/);
    assert.deepEqual(stored, record);
    assert.deepEqual(readFileSync(path.join(game.dataDir, 'uploads', imagePath)), bytes);
    assert.deepEqual((await send(game.base, 'GET', `/api/creatures/${id}`)).body, created.body);
    assert.deepEqual((await send(game.base, 'GET', '/api/creatures')).body, [created.body]);

    // The editor sends the record as loaded; a cleared proficiency travels as a null.
    const edited = { ...created.body, name: 'Ana the Brave', save_dex: null, skill_stealth: null, armor_class: '' };
    const saved = await send(game.base, 'PUT', `/api/creatures/${id}`, { cookie, form: rules.creatureFormData(edited) });
    assert.equal(saved.status, 200);
    assert.deepEqual(saved.body, edited);
    assert.deepEqual((await send(game.base, 'GET', `/api/creatures/${id}`)).body, edited);
    assert.deepEqual(portraits(game), [path.basename(imagePath)]);
  });

  it('keeps every field a partial save does not carry', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmSession(game.base);
    const created = await send(game.base, 'POST', '/api/creatures', { cookie, form: rules.creatureFormData(fullRecord(), portrait()) });
    const id = created.body.id;
    const oldPortrait = created.body.image_path;
    const inventory = [{ id: 'i9', name: 'Rope', qty: 1 }];
    const cases = [
      ['inventory and coins', { form: parts([['inventory', JSON.stringify(inventory)], ['currency_gp', '0'], ['currency_sp', '7'], ['currency_cp', '1']]) }, { inventory, currency_gp: 0, currency_sp: 7, currency_cp: 1 }],
      ['notes', { form: parts([['player_notes', 'new notes']]) }, { player_notes: 'new notes' }],
      ['concentration dropped', { form: parts([['concentrating_on', '']]) }, { concentrating_on: '' }],
      ['quick references', { form: parts([['spell_slots', JSON.stringify({ 1: { total: 4, used: 4 } })], ['death_save_successes', '2']]) }, { spell_slots: { 1: { total: 4, used: 4 } }, death_save_successes: 2 }],
      ['inspiration die used', { json: { inspiration_die: '' } }, { inspiration_die: '' }],
    ];
    let expected = created.body;
    for (const [label, body, change] of cases) {
      const res = await send(game.base, 'PUT', `/api/creatures/${id}`, { cookie, ...body });
      assert.equal(res.status, 200, label);
      expected = { ...expected, ...change };
      assert.deepEqual(res.body, expected, label);
    }

    const replaced = await send(game.base, 'PUT', `/api/creatures/${id}`, { cookie, form: parts([], { image: { bytes: png(3, 3) } }) });
    assert.equal(replaced.status, 200);
    assert.notEqual(replaced.body.image_path, oldPortrait);
    assert.deepEqual({ ...replaced.body, image_path: oldPortrait }, expected);
    assert.deepEqual(portraits(game), [path.basename(replaced.body.image_path)], 'the old portrait is removed');
  });

  it('refuses bad fields and uploads with a clear error and stores nothing', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmSession(game.base);
    const stored = await send(game.base, 'POST', '/api/creatures', { cookie, form: rules.creatureFormData(fullRecord()) });
    const id = stored.body.id;
    const base = [['name', 'Goblin']];
    const cases = [
      ['bad JSON list', [...base, ['spells', '[{"name": "Bless",']], {}, 400, /^spells is not valid JSON text$/],
      ['bad JSON object', [...base, ['spell_slots', '{1: 2}']], {}, 400, /^spell_slots is not valid JSON text$/],
      ['a list where an object belongs', [...base, ['skill_expertise', '[]']], {}, 400, /skill_expertise must be a JSON object/],
      ['an object where a list belongs', [...base, ['inventory', '{}']], {}, 400, /inventory must be a JSON list/],
      ['negative coins', [...base, ['currency_gp', '-1']], {}, 400, /currency_gp must be a whole number/],
      ['text coins', [...base, ['currency_cp', 'lots']], {}, 400, /currency_cp must be a whole number/],
      ['text number', [...base, ['armor_class', 'ten']], {}, 400, /armor_class must be a number/],
      ['bad boolean', [...base, ['prof_shields', 'maybe']], {}, 400, /prof_shields must be true or false/],
      ['bad null list', [...base, ['__null_fields', 'save_str']], {}, 400, /__null_fields is not valid JSON/],
      ['name set to null', [...base, ['__null_fields', '["name"]']], {}, 400, /^Name is required$/],
      ['blank name', [['name', '  ']], {}, 400, /^Name is required$/],
      ['field sent twice', [...base, ['hit_points', '3'], ['hit_points', '4']], {}, 400, /Send "hit_points" once/],
      ['field name with brackets', [...base, ['loot[0]', 'x']], {}, 400, /loot/],
      ['portrait that is no image', base, { image: { bytes: SVG, filename: 'p.svg', type: 'image/svg+xml' } }, 400, /not a PNG, JPEG, WebP or GIF/],
      ['oversized portrait', base, { image: { bytes: Buffer.concat([png(4, 4), Buffer.alloc(11 * 1024 * 1024)]) } }, 413, /too large \(at most 10 MB\)/],
      ['oversized body', [...base, ...Array.from({ length: 10 }, (_, i) => [`notes_${i}`, 'x'.repeat(1900 * 1024)])], {}, 413, /^The request is too large \(at most 18 MB\)$/],
      ['second file field', base, { picture: { bytes: png(2, 2) } }, 400, /Unexpected file field "picture"/],
    ];
    const before = dump(game.db);
    for (const [label, fields, files, status, message] of cases) {
      for (const [method, url] of [['POST', '/api/creatures'], ['PUT', `/api/creatures/${id}`]]) {
        if (label === 'blank name' && method === 'PUT') continue;
        const res = await send(game.base, method, url, { cookie, form: parts(fields, files) });
        assert.equal(res.status, status, `${label} (${method})`);
        assert.match(res.body.error, message, `${label} (${method})`);
        assert.deepEqual(dump(game.db), before, `${label} (${method})`);
        assert.deepEqual(portraits(game), [], `${label} (${method})`);
      }
    }
    const missingName = await send(game.base, 'POST', '/api/creatures', { cookie, form: parts([['hit_points', '4']]) });
    assert.deepEqual([missingName.status, missingName.body.error], [400, 'Name is required']);
    const plain = await send(game.base, 'PUT', `/api/creatures/${id}`, { cookie, json: 'just text' });
    assert.equal(plain.status, 400);
    const unknown = await send(game.base, 'PUT', '/api/creatures/999', { cookie, json: { name: 'x' } });
    assert.deepEqual([unknown.status, unknown.body.error], [404, 'Creature not found']);
    assert.deepEqual(dump(game.db), before);
  });

  it('lists with search, filter and player_owner', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmSession(game.base);
    const add = (fields) => send(game.base, 'POST', '/api/creatures', { cookie, form: parts(Object.entries(fields)) });
    await add({ name: 'Goblin Boss' });
    await add({ name: '100% Goblin' });
    await add({ name: 'Ana the Bold', is_player_character: 'true', player_owner: 'Ana' });
    await add({ name: 'Bo the Quiet', is_player_character: 'true', player_owner: 'Bo' });
    await add({ name: 'Ana Hireling', is_player_character: 'false', player_owner: 'Ana' });
    const names = async (query) => {
      const res = await send(game.base, 'GET', `/api/creatures${query}`);
      assert.equal(res.status, 200, query);
      return res.body.map((c) => c.name);
    };
    const cases = [
      ['', ['100% Goblin', 'Ana Hireling', 'Ana the Bold', 'Bo the Quiet', 'Goblin Boss']],
      ['?search=goblin', ['100% Goblin', 'Goblin Boss']],
      ['?search=%25', ['100% Goblin']],
      ['?search=_', []],
      ['?search=', ['100% Goblin', 'Ana Hireling', 'Ana the Bold', 'Bo the Quiet', 'Goblin Boss']],
      ['?filter=monsters', ['100% Goblin', 'Ana Hireling', 'Goblin Boss']],
      ['?filter=characters', ['Ana the Bold', 'Bo the Quiet']],
      [`?filter=characters&player_owner=${encodeURIComponent(' Ana ')}`, ['Ana the Bold']],
      ['?filter=characters&player_owner=Cy', []],
      ['?filter=characters&search=quiet', ['Bo the Quiet']],
    ];
    for (const [query, expected] of cases) assert.deepEqual(await names(query), expected, query);
    const bad = await send(game.base, 'GET', '/api/creatures?filter=dragons');
    assert.deepEqual([bad.status, bad.body.error], [400, 'filter must be "monsters" or "characters"']);
  });
});

describe('who may change a creature', () => {
  it('lets the DM change anything and a player only their own character', async (t) => {
    const game = await startGame(t);
    const dm = await dmSession(game.base);
    const other = await dmSession(game.base, 'Other table');
    const monster = (await send(game.base, 'POST', '/api/creatures', { cookie: dm.cookie, form: parts([['name', 'Ogre']]) })).body.id;
    const ana = await send(game.base, 'POST', '/api/creatures', {
      form: rules.creatureFormData({ ...rules.newCreatureRecord({ playerCharacter: true }), name: 'Ana the Bold', is_player_character: true, player_owner: 'Ana' }),
    });
    assert.equal(ana.status, 201, 'a player creates their own character without a login');
    const pc = ana.body.id;
    const ownSession = seedCreature(game.db, dm.sessionId, { name: 'Crypt Lich' });

    const put = (id, form) => ['PUT', `/api/creatures/${id}`, { form: parts(form) }];
    const refused = [
      ['player creates a monster', 'POST', '/api/creatures', { form: parts([['name', 'Dragon']]) }, 403],
      ['player creates a character without owner', 'POST', '/api/creatures', { form: parts([['name', 'X'], ['is_player_character', 'true']]) }, 403],
      ['forged cookie creates a monster', 'POST', '/api/creatures', { cookie: `wyrmhold_dm_${dm.sessionId}=forged`, form: parts([['name', 'Dragon']]) }, 403],
      ['save without naming the owner', ...put(pc, [['player_notes', 'mine now']]), 403],
      ['another player saves', ...put(pc, [['player_owner', 'Bo'], ['player_notes', 'mine now']]), 403],
      ['owner turns it into a DM creature', ...put(pc, [['player_owner', 'Ana'], ['is_player_character', 'false']]), 403],
      ['player saves a monster', ...put(monster, [['player_owner', 'Ana'], ['name', 'Pet Ogre']]), 403],
      ['grant on a monster', 'PUT', `/api/creatures/${monster}`, { json: { inspiration_die: 'd6' } }, 403],
      ['grant of a die that is none', 'PUT', `/api/creatures/${pc}`, { json: { inspiration_die: 'd20' } }, 400],
      ['grant with more fields', 'PUT', `/api/creatures/${pc}`, { json: { inspiration_die: 'd6', hit_points: 99 } }, 403],
      ['player deletes', 'DELETE', `/api/creatures/${pc}`, {}, 403],
      ['player imports', 'POST', '/api/creatures/import', { form: parts([], { file: { bytes: Buffer.from('[{"name":"x"}]'), filename: 'x.json', type: 'application/json' } }) }, 403],
      ["another session's DM saves that session's creature", 'PUT', `/api/creatures/${ownSession}`, { cookie: other.cookie, form: parts([['name', 'Mine']]) }, 403],
      ["another session's DM deletes it", 'DELETE', `/api/creatures/${ownSession}`, { cookie: other.cookie }, 403],
    ];
    const before = dump(game.db);
    for (const [label, method, url, options, status] of refused) {
      const res = await send(game.base, method, url, options);
      assert.equal(res.status, status, label);
      assert.equal(typeof res.body.error, 'string', label);
      assert.deepEqual(dump(game.db), before, label);
    }

    const allowed = [
      ['owner saves notes', ...put(pc, [['player_owner', ' Ana '], ['player_notes', 'mine']]), { player_notes: 'mine' }],
      ['any player grants a die', 'PUT', `/api/creatures/${pc}`, { json: { inspiration_die: 'd10' } }, { inspiration_die: 'd10' }],
      ['DM of any session edits the shared library', 'PUT', `/api/creatures/${pc}`, { cookie: other.cookie, form: parts([['hit_points', '31']]) }, { hit_points: 31 }],
      ["the session's DM edits its creature", 'PUT', `/api/creatures/${ownSession}`, { cookie: dm.cookie, form: parts([['name', 'Crypt Lich II']]) }, { name: 'Crypt Lich II' }],
    ];
    for (const [label, method, url, options, change] of allowed) {
      const id = Number(url.split('/').pop());
      const was = (await send(game.base, 'GET', `/api/creatures/${id}`)).body;
      const res = await send(game.base, method, url, options);
      assert.equal(res.status, 200, label);
      assert.deepEqual(res.body, { ...was, ...change }, label);
    }
    assert.equal((await send(game.base, 'DELETE', `/api/creatures/${pc}`, { cookie: other.cookie })).status, 204);
    assert.equal((await send(game.base, 'GET', `/api/creatures/${pc}`)).status, 404);
  });
});

describe('creature export and import', () => {
  it('exports by ids and imports the file whole, or not at all', async (t) => {
    const game = await startGame(t);
    const { cookie } = await dmSession(game.base);
    const a = (await send(game.base, 'POST', '/api/creatures', { cookie, form: rules.creatureFormData(fullRecord(), portrait()) })).body;
    const b = (await send(game.base, 'POST', '/api/creatures', { cookie, form: parts([['name', 'Ogre'], ['loot', '[]']]) })).body;

    const exported = await fetch(`${game.base}/api/creatures/export?ids=${b.id},${a.id}`);
    assert.equal(exported.status, 200);
    assert.match(exported.headers.get('content-disposition'), /attachment; filename="tokens-export-\d{4}-\d{2}-\d{2}\.json"/);
    const file = Buffer.from(await exported.arrayBuffer());
    assert.deepEqual(JSON.parse(file.toString()).creatures, [b, a]);
    for (const [query, status] of [['', 400], ['?ids=', 400], ['?ids=1,x', 400], [`?ids=${a.id},999`, 404]]) {
      assert.equal((await send(game.base, 'GET', `/api/creatures/export${query}`)).status, status, query);
    }

    const importFile = (bytes) =>
      send(game.base, 'POST', '/api/creatures/import', { cookie, form: parts([], { file: { bytes, filename: 'e.json', type: 'application/json' } }) });
    const before = dump(game.db);
    const withBad = (bad) => Buffer.from(JSON.stringify({ creatures: [a, bad, b] }));
    const refused = [
      ['one entry with bad JSON text', withBad({ name: 'Imp', spells: '[oops' }), /^Creature 2 of the file: spells is not valid JSON text$/],
      ['one entry without a name', withBad({ hit_points: 3 }), /^Creature 2 of the file: Name is required$/],
      ['one entry that is no object', withBad(7), /Creature 2 of the file/],
      ['not JSON', Buffer.from('name,hp\nOgre,59'), /^The file is not JSON$/],
      ['no creatures', Buffer.from('{"creatures": []}'), /^The file holds no creatures$/],
    ];
    for (const [label, bytes, message] of refused) {
      const res = await importFile(bytes);
      assert.equal(res.status, 400, label);
      assert.match(res.body.error, message, label);
      assert.deepEqual(dump(game.db), before, label);
    }

    const imported = await importFile(file);
    assert.deepEqual([imported.status, imported.body], [200, { imported: 2 }]);
    const all = (await send(game.base, 'GET', '/api/creatures')).body;
    assert.equal(all.length, 4);
    const copies = all.filter((c) => c.id !== a.id && c.id !== b.id);
    const withoutId = (record) => ({ ...record, id: 0 });
    assert.deepEqual(copies.map(withoutId).sort((x, y) => x.name.localeCompare(y.name)), [a, b].map(withoutId));
    const bare = await importFile(Buffer.from(JSON.stringify([{ name: 'Imp', image_path: '../../wyrmhold.db' }])));
    assert.equal(bare.status, 200);
    const imp = (await send(game.base, 'GET', '/api/creatures?search=imp')).body[0];
    assert.equal(imp.image_path, undefined, 'a path that is no stored portrait is dropped');

    // The copy shares the portrait: it goes only with the last creature showing it.
    const copyOfA = copies.find((c) => c.name === a.name);
    assert.equal((await send(game.base, 'DELETE', `/api/creatures/${a.id}`, { cookie })).status, 204);
    assert.ok(existsSync(path.join(game.dataDir, 'uploads', a.image_path)));
    assert.equal((await send(game.base, 'DELETE', `/api/creatures/${copyOfA.id}`, { cookie })).status, 204);
    assert.ok(!existsSync(path.join(game.dataDir, 'uploads', a.image_path)));
    assert.ok(existsSync(path.join(game.dataDir, 'uploads', 'creatures', 'default_player.png')));
  });
});
