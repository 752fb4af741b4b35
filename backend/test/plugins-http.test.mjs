import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { makeZip } from '../../e2e/lib/zip.mjs';
import { createSession, startGame } from './game.mjs';

async function dmCookie(base) {
  const { res } = await createSession(base);
  return res.headers.get('set-cookie').split(';')[0];
}

const CLIENT = 'export default { register(api) { api.registries.dmTabs.set("loot", { label: "Loot", render: () => null }); } };\n';

function manifest(extra = {}) {
  return JSON.stringify({ id: 'loot', name: 'Loot Tables', version: '1.2.0', description: 'Rolls loot', author: 'Ann', ...extra });
}

const SPELLS = JSON.stringify([
  { name: 'Frost Lance', level: 2, school: 'Evocation', source: 'plugin' },
  { name: 'Shield', level: 1, edition: '2014', source: 'plugin' },
]);
const CREATURES = JSON.stringify({ creatures: [{ name: 'Loot Goblin', type: 'monster', hp_max: 9 }] });

function lootZip(extra = {}, files = []) {
  return makeZip([
    ['plugin.json', manifest({ content: { spells: 'data/spells.json', creatures: 'data/creatures.json', languages: 'data/languages.json' }, ...extra })],
    ['client.js', CLIENT],
    ['data/spells.json', SPELLS],
    ['data/creatures.json', CREATURES],
    ['data/languages.json', JSON.stringify(['Goblin Cant'])],
    ['assets/icon.svg', '<svg xmlns="http://www.w3.org/2000/svg"/>'],
    ...files,
  ]);
}

async function upload(base, cookie, zip, name = 'plugin.zip') {
  const form = new FormData();
  form.append('file', new Blob([zip], { type: 'application/zip' }), name);
  const res = await fetch(`${base}/api/plugins/upload`, { method: 'POST', body: form, headers: cookie ? { cookie } : {} });
  return { status: res.status, body: await res.json() };
}

async function call(base, method, route, { cookie, body } = {}) {
  const headers = cookie ? { cookie } : {};
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(`${base}/api${route}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: res.status, body: json, text, headers: res.headers };
}

const spellNames = (db) => db.prepare('SELECT name FROM spell_library ORDER BY name').all().map((r) => r.name);
const creatureNames = (db) => db.prepare('SELECT name FROM creatures ORDER BY name').all().map((r) => r.name);
const customLanguages = (db) => db.prepare("SELECT name FROM languages WHERE category = 'custom'").all().map((r) => r.name);

/** Every file under `dir`, relative to it. */
function tree(dir, prefix = '') {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true }).flatMap((d) =>
    d.isDirectory() ? tree(path.join(dir, d.name), `${prefix}${d.name}/`) : [`${prefix}${d.name}`],
  );
}

describe('plugins over HTTP', () => {
  it('installs a plugin with its content, serves its module, and disables, enables and deletes it with removal summaries', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    // The DM's own Shield is already in the library: the plugin must neither overwrite nor later remove it.
    assert.equal((await call(game.base, 'POST', '/spell-library', { cookie, body: { name: 'Shield', level: 1, edition: '2014', source: 'manual' } })).status, 201);

    const installed = await upload(game.base, cookie, lootZip());
    assert.equal(installed.status, 200, JSON.stringify(installed.body));
    assert.deepEqual(installed.body, { installed: { id: 'loot', enabled: true } });

    const [entry] = (await call(game.base, 'GET', '/plugins')).body;
    assert.equal(entry.id, 'loot');
    assert.equal(entry.enabled, true);
    assert.equal(entry.source, 'installed');
    assert.ok(entry.installed_at);
    assert.deepEqual(
      { name: entry.manifest.name, version: entry.manifest.version, author: entry.manifest.author, requires: entry.manifest.requires, entry: entry.manifest.frontend_entry },
      { name: 'Loot Tables', version: '1.2.0', author: 'Ann', requires: [], entry: 'client.js' },
    );
    assert.deepEqual(spellNames(game.db), ['Frost Lance', 'Shield']);
    assert.deepEqual(creatureNames(game.db), ['Loot Goblin']);
    assert.deepEqual(customLanguages(game.db), ['Goblin Cant']);

    const module = await call(game.base, 'GET', `/plugins/loot/asset/client.js?v=${encodeURIComponent(entry.installed_at)}`);
    assert.equal(module.status, 200);
    assert.equal(module.text, CLIENT);
    assert.match(module.headers.get('content-type'), /^text\/javascript/);
    assert.equal(module.headers.get('x-content-type-options'), 'nosniff');
    const icon = await call(game.base, 'GET', '/plugins/loot/asset/assets/icon.svg');
    assert.equal(icon.status, 200);
    assert.equal(icon.headers.get('content-type'), 'image/svg+xml');
    for (const sneaky of ['/plugins/loot/asset/..%2F..%2Fwyrmhold.db', '/plugins/loot/asset/%2E%2E/%2E%2E/wyrmhold.db', '/plugins/loot/asset/missing.js']) {
      assert.equal((await call(game.base, 'GET', sneaky)).status, 404, sneaky);
    }

    const disabled = await call(game.base, 'POST', '/plugins/loot/disable', { cookie });
    assert.equal(disabled.status, 200);
    assert.deepEqual(disabled.body, { creatures: 1, spells: 1, terrain: 0, races: 0, backgrounds: 0, classes: 0, languages: 1 });
    assert.deepEqual(spellNames(game.db), ['Shield']);
    assert.deepEqual(creatureNames(game.db), []);
    assert.deepEqual(customLanguages(game.db), []);
    assert.equal((await call(game.base, 'GET', '/plugins/loot/asset/client.js')).status, 404, 'a disabled plugin serves no code');
    assert.deepEqual((await call(game.base, 'POST', '/plugins/loot/disable', { cookie })).body.creatures, 0, 'disabling twice removes nothing');

    assert.deepEqual((await call(game.base, 'POST', '/plugins/loot/enable', { cookie })).body, { ok: true, id: 'loot', enabled: true });
    assert.deepEqual(spellNames(game.db), ['Frost Lance', 'Shield']);
    assert.deepEqual(creatureNames(game.db), ['Loot Goblin']);

    const deleted = await call(game.base, 'DELETE', '/plugins/loot', { cookie });
    assert.deepEqual(deleted.body, { creatures: 1, spells: 1, terrain: 0, races: 0, backgrounds: 0, classes: 0, languages: 1 });
    assert.deepEqual((await call(game.base, 'GET', '/plugins')).body, []);
    assert.deepEqual(spellNames(game.db), ['Shield']);
    assert.equal(existsSync(path.join(game.dataDir, 'plugins', 'loot')), false);
    assert.equal((await call(game.base, 'GET', '/plugins/loot/asset/client.js')).status, 404);
  });

  it('accepts an archive of the plugin folder and replaces an installed version in place', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const nested = makeZip([
      ['loot/', ''],
      ['loot/plugin.json', manifest({ frontend_entry: 'dist/main.js' })],
      ['loot/dist/main.js', 'export function register() {}\n'],
    ]);
    assert.equal((await upload(game.base, cookie, nested)).status, 200);
    assert.equal((await call(game.base, 'GET', '/plugins/loot/asset/dist/main.js')).text, 'export function register() {}\n');
    await call(game.base, 'POST', '/plugins/loot/disable', { cookie });

    const v2 = makeZip([['plugin.json', manifest({ version: '2.0.0' })], ['client.js', CLIENT]]);
    assert.deepEqual((await upload(game.base, cookie, v2)).body, { installed: { id: 'loot', enabled: false } }, 'a replaced plugin keeps its state');
    const [entry] = (await call(game.base, 'GET', '/plugins')).body;
    assert.equal(entry.manifest.version, '2.0.0');
    assert.deepEqual(tree(path.join(game.dataDir, 'plugins')), ['loot/client.js', 'loot/plugin.json']);
  });

  it('refuses bad archives whole: nothing is written, imported or listed', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const cases = [
      ['not a zip', Buffer.from('PK but not really a zip archive at all'), /not a zip archive/],
      ['no plugin.json', makeZip([['client.js', CLIENT]]), /no plugin\.json/],
      ['plugin.json is not JSON', makeZip([['plugin.json', '{ id: loot'], ['client.js', CLIENT]]), /plugin\.json is not JSON/],
      ['an id that is a path', makeZip([['plugin.json', manifest({ id: '../loot' })], ['client.js', CLIENT]]), /plugin\.json is not valid: id/],
      ['no name', makeZip([['plugin.json', JSON.stringify({ id: 'loot' })], ['client.js', CLIENT]]), /name/],
      ['an entry climbing out', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['../../evil.js', 'boom']]), /climbs out of its folder/],
      ['a nested entry climbing out', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['assets/../../evil.js', 'boom']]), /climbs out/],
      ['a backslash entry climbing out', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['..\\evil.js', 'boom']]), /climbs out/],
      ['an absolute entry', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['/tmp/evil.js', 'boom']]), /absolute path/],
      ['a symbolic link', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['link.js', '/etc/passwd', { symlink: true }]]), /symbolic link/],
      ['a missing client module', makeZip([['plugin.json', manifest({ frontend_entry: 'main.js' })], ['client.js', CLIENT]]), /main\.js.*no such file/],
      ['a damaged entry', corrupt(makeZip([['plugin.json', manifest()], ['client.js', CLIENT, { store: true }]]), CLIENT), /checksum/],
      [
        'one invalid spell among valid ones',
        makeZip([
          ['plugin.json', manifest({ content: { spells: 'data/spells.json' } })],
          ['client.js', CLIENT],
          ['data/spells.json', JSON.stringify([{ name: 'Frost Lance', level: 2 }, { name: 'Broken', level: 12 }, { name: 'Ember', level: 0 }])],
        ]),
        /data\/spells\.json, entry 2: level/,
      ],
      ['a named content file that is missing', makeZip([['plugin.json', manifest({ content: { spells: 'data/spells.json' } })], ['client.js', CLIENT]]), /no such file/],
      ['content that is not a list', makeZip([['plugin.json', manifest({ content: { spells: 'data/spells.json' } })], ['client.js', CLIENT], ['data/spells.json', '{"x":1}']]), /no list of spells/],
      ['two files with one name', makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['./client.js', CLIENT]]), /twice/],
    ];
    for (const [name, zip, error] of cases) {
      const answer = await upload(game.base, cookie, zip);
      assert.equal(answer.status, 400, name);
      assert.match(answer.body.error, error, name);
    }
    assert.deepEqual(tree(path.join(game.dataDir, 'plugins')), []);
    assert.equal(existsSync(path.join(game.dataDir, 'evil.js')), false);
    assert.equal(existsSync(path.join(path.dirname(game.dataDir), 'evil.js')), false);
    assert.deepEqual((await call(game.base, 'GET', '/plugins')).body, []);
    assert.deepEqual(spellNames(game.db), []);
  });

  it('limits the archive size and keeps plugin management to the DM', async (t) => {
    const game = await startGame(t, { maxPluginBytes: 4096 });
    const cookie = await dmCookie(game.base);
    const big = makeZip([['plugin.json', manifest()], ['client.js', CLIENT], ['noise.bin', Buffer.alloc(8192, 7), { store: true }]]);
    const tooBig = await upload(game.base, cookie, big);
    assert.equal(tooBig.status, 413);
    assert.match(tooBig.body.error, /too large/);

    const small = makeZip([['plugin.json', manifest()], ['client.js', CLIENT]]);
    assert.equal((await upload(game.base, undefined, small)).status, 403);
    assert.equal((await upload(game.base, 'wyrmhold_dm_1=forged', small)).status, 403);
    assert.equal((await upload(game.base, cookie, small)).status, 200);
    for (const [method, route] of [
      ['POST', '/plugins/loot/disable'],
      ['POST', '/plugins/loot/enable'],
      ['DELETE', '/plugins/loot'],
      ['POST', '/plugins/cleanup-orphans'],
    ]) {
      assert.equal((await call(game.base, method, route)).status, 403, `${method} ${route}`);
    }
    // What every console needs stays open.
    assert.equal((await call(game.base, 'GET', '/plugins')).body.length, 1);
    assert.equal((await call(game.base, 'GET', '/plugins/loot/asset/client.js')).status, 200);
    assert.equal((await call(game.base, 'PUT', '/plugins/loot/data/seen', { body: { value: true } })).status, 200);
    assert.equal((await call(game.base, 'POST', '/plugins/nope/enable', { cookie })).status, 404);
  });

  it('keeps per-plugin key/value data, read by key or literal prefix, across a delete and reinstall', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    await upload(game.base, cookie, makeZip([['plugin.json', manifest()], ['client.js', CLIENT]]));
    const put = (key, body) => call(game.base, 'PUT', `/plugins/loot/data/${encodeURIComponent(key)}`, { body });

    assert.deepEqual((await put('table/goblins', { value: { rolls: [3, 5] } })).body, { ok: true });
    await put('table/orcs', { value: 'axe' });
    await put('tableXorcs', { value: 1 });
    await put('100%_done', { value: null });
    await put('table/orcs', { value: 'two axes' });

    const byKey = (await call(game.base, 'GET', `/plugins/loot/data?key=${encodeURIComponent('table/goblins')}`)).body;
    assert.equal(byKey.length, 1);
    assert.deepEqual(byKey[0].value, { rolls: [3, 5] });
    assert.deepEqual((await call(game.base, 'GET', '/plugins/loot/data?key=missing')).body, []);
    const byPrefix = (await call(game.base, 'GET', `/plugins/loot/data?prefix=${encodeURIComponent('table/')}`)).body;
    assert.deepEqual(byPrefix.map((e) => [e.key, e.value]), [['table/goblins', { rolls: [3, 5] }], ['table/orcs', 'two axes']]);
    const literal = (await call(game.base, 'GET', `/plugins/loot/data?prefix=${encodeURIComponent('100%_')}`)).body;
    assert.deepEqual(literal.map((e) => e.key), ['100%_done']);

    for (const [name, body, status] of [
      ['no value member', { other: 1 }, 400],
      ['a value nested too deep', { value: JSON.parse('['.repeat(40) + ']'.repeat(40)) }, 400],
    ]) {
      assert.equal((await put('bad', body)).status, status, name);
    }
    assert.equal((await call(game.base, 'GET', '/plugins/nope/data?key=a')).status, 404);
    assert.deepEqual((await call(game.base, 'DELETE', '/plugins/loot/data/tableXorcs')).body, { ok: true, deleted: true });

    await call(game.base, 'POST', '/plugins/loot/disable', { cookie });
    assert.equal((await put('table/elves', { value: 1 })).status, 409, 'a disabled plugin stores nothing');
    await call(game.base, 'DELETE', '/plugins/loot', { cookie });
    await upload(game.base, cookie, makeZip([['plugin.json', manifest()], ['client.js', CLIENT]]));
    const restored = (await call(game.base, 'GET', '/plugins/loot/data')).body;
    assert.deepEqual(restored.map((e) => e.key), ['100%_done', 'table/goblins', 'table/orcs']);
  });

  it('refuses to enable a plugin whose required plugins are missing or disabled', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const first = await upload(game.base, cookie, makeZip([['plugin.json', manifest({ id: 'dice', requires: ['loot'] })], ['client.js', CLIENT]]));
    assert.deepEqual(first.body, { installed: { id: 'dice', enabled: false } }, 'installed disabled while loot is missing');
    const refused = await call(game.base, 'POST', '/plugins/dice/enable', { cookie });
    assert.equal(refused.status, 409);
    assert.match(refused.body.error, /loot/);
    await upload(game.base, cookie, makeZip([['plugin.json', manifest()], ['client.js', CLIENT]]));
    assert.equal((await call(game.base, 'POST', '/plugins/dice/enable', { cookie })).status, 200);
  });

  it('follows the plugin folders at start-up and cleans up content orphaned by a folder removed by hand', async (t) => {
    const first = await startGame(t);
    const { dataDir } = first;
    const cookie = await dmCookie(first.base);
    await upload(first.base, cookie, lootZip());
    await first.server.close();

    rmSync(path.join(dataDir, 'plugins', 'loot'), { recursive: true });
    mkdirSync(path.join(dataDir, 'plugins', 'handmade'));
    writeFileSync(path.join(dataDir, 'plugins', 'handmade', 'plugin.json'), JSON.stringify({ id: 'handmade', name: 'By hand' }));
    mkdirSync(path.join(dataDir, 'plugins', 'broken'));
    writeFileSync(path.join(dataDir, 'plugins', 'broken', 'plugin.json'), '{');

    const second = await startGame(t, { dataDir });
    const list = (await call(second.base, 'GET', '/plugins')).body;
    assert.deepEqual(list.map((p) => [p.id, p.enabled]), [['handmade', false]]);
    assert.deepEqual(creatureNames(second.db), ['Loot Goblin'], 'content stays until the clean-up');

    const again = await dmCookie(second.base);
    const cleaned = await call(second.base, 'POST', '/plugins/cleanup-orphans', { cookie: again });
    assert.deepEqual(
      { c: cleaned.body.creaturesRemoved, s: cleaned.body.spellsRemoved, o: cleaned.body.orphanPlugins },
      { c: 1, s: 2, o: 1 },
    );
    assert.deepEqual(creatureNames(second.db), []);
    assert.deepEqual(spellNames(second.db), []);
    const nothing = await call(second.base, 'POST', '/plugins/cleanup-orphans', { cookie: again });
    assert.equal(nothing.body.orphanPlugins, 0);
  });
});

/** Flips one byte of a stored entry's data so its checksum no longer matches. */
function corrupt(zip, text) {
  const at = zip.indexOf(Buffer.from(text));
  const copy = Buffer.from(zip);
  copy[at] ^= 0xff;
  return copy;
}
