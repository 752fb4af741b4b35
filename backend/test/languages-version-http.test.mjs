import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { dump, startGame } from './game.mjs';
import { makeTempDir, removeDir } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { openDatabase, MIGRATIONS } = require('../dist/server.js');

async function send(base, method, url, json) {
  const init = { method };
  if (json !== undefined) {
    init.headers = { 'Content-Type': 'application/json' };
    init.body = typeof json === 'string' ? json : JSON.stringify(json);
  }
  const res = await fetch(`${base}${url}`, init);
  return { status: res.status, body: await res.json() };
}

describe('known languages over HTTP', () => {
  it('lists the SRD languages of both editions, grouped by category', async (t) => {
    const game = await startGame(t);
    const { status, body } = await send(game.base, 'GET', '/api/languages');
    assert.equal(status, 200);
    const bySlug = Object.fromEntries(body.map((l) => [l.slug, l]));
    assert.equal(Object.keys(bySlug).length, body.length, 'slugs are unique');
    const expected = [
      ['common', 'Common', 'standard', 'Common'],
      ['common-sign-language', 'Common Sign Language', 'standard', null],
      ['dwarvish', 'Dwarvish', 'standard', 'Dwarvish'],
      ['elvish', 'Elvish', 'standard', 'Elvish'],
      ['giant', 'Giant', 'standard', 'Dwarvish'],
      ['gnomish', 'Gnomish', 'standard', 'Dwarvish'],
      ['goblin', 'Goblin', 'standard', 'Dwarvish'],
      ['halfling', 'Halfling', 'standard', 'Common'],
      ['orc', 'Orc', 'standard', 'Dwarvish'],
      ['abyssal', 'Abyssal', 'exotic', 'Infernal'],
      ['celestial', 'Celestial', 'exotic', 'Celestial'],
      ['deep-speech', 'Deep Speech', 'exotic', null],
      ['draconic', 'Draconic', 'exotic', 'Draconic'],
      ['infernal', 'Infernal', 'exotic', 'Infernal'],
      ['primordial', 'Primordial', 'exotic', 'Dwarvish'],
      ['sylvan', 'Sylvan', 'exotic', 'Elvish'],
      ['undercommon', 'Undercommon', 'exotic', 'Elvish'],
      ['druidic', 'Druidic', 'rare', null],
      ['thieves-cant', "Thieves' Cant", 'rare', null],
    ];
    for (const [slug, name, category, script] of expected) {
      assert.deepEqual(bySlug[slug], { name, slug, category, script }, slug);
    }
    const order = ['standard', 'exotic', 'rare', 'custom'];
    const ranks = body.map((l) => order.indexOf(l.category));
    assert.deepEqual(ranks, [...ranks].sort((a, b) => a - b), 'standard first, custom last');
  });

  it('adds a custom language once, and refuses names the text list cannot hold', async (t) => {
    const game = await startGame(t);
    const added = await send(game.base, 'POST', '/api/languages', { name: '  Elvish   Old ' });
    assert.deepEqual(added, { status: 201, body: { name: 'Elvish Old', slug: 'elvish-old', category: 'custom', script: null } });
    const again = await send(game.base, 'POST', '/api/languages', { name: 'elvish old' });
    assert.deepEqual(again, { status: 200, body: added.body }, 'the same slug is not stored twice');
    const known = await send(game.base, 'POST', '/api/languages', { name: 'Thieves’ Cant' });
    assert.equal(known.body.category, 'rare', 'an SRD language is answered as it is');
    const accented = await send(game.base, 'POST', '/api/languages', { name: 'Élan' });
    assert.equal(accented.body.slug, 'elan');
    const list = (await send(game.base, 'GET', '/api/languages')).body;
    assert.deepEqual(list.filter((l) => l.category === 'custom').map((l) => l.name), ['Élan', 'Elvish Old']);

    const before = dump(game.db);
    const cases = [
      [{ name: '' }, /Language name is required/],
      [{ name: '   ' }, /Language name is required/],
      [{ name: 'Orcish, Old' }, /commas or parentheses/],
      [{ name: 'Orcish (old)' }, /commas or parentheses/],
      [{ name: '!!!' }, /a letter or a digit/],
      [{ name: 'x'.repeat(61) }, /too long/],
      [{ name: 7 }, /as text/],
      [{}, /as text/],
      ['[1]', /JSON object/],
    ];
    for (const [body, message] of cases) {
      const res = await send(game.base, 'POST', '/api/languages', body);
      assert.equal(res.status, 400, JSON.stringify(body));
      assert.match(res.body.error, message, JSON.stringify(body));
    }
    assert.deepEqual(dump(game.db), before);
  });
});

describe('server version', () => {
  it('answers the package version and the local network name and addresses, without a multicast responder', async (t) => {
    const game = await startGame(t);
    const { version } = JSON.parse(readFileSync(path.resolve(import.meta.dirname, '../package.json'), 'utf8'));
    const res = await send(game.base, 'GET', '/api/version');
    const lanAddresses = Object.values(os.networkInterfaces())
      .flat()
      .filter((i) => i.family === 'IPv4' && !i.internal && !i.address.startsWith('169.254.'))
      .map((i) => i.address);
    assert.deepEqual(res, { status: 200, body: { version, mdnsName: os.hostname(), mdnsHost: `${os.hostname()}.local`, lanAddresses } });
  });
});

describe('migration 3', () => {
  it('keeps creatures stored before it, readable as records', async (t) => {
    const dataDir = makeTempDir();
    const db = openDatabase(path.join(dataDir, 'wyrmhold.db'), MIGRATIONS.filter((m) => m.version <= 2));
    db.prepare(
      "INSERT INTO creatures (name, inventory, currency_gp, currency_sp, currency_cp, created_at) VALUES ('Old Ogre', '[{\"name\":\"Club\"}]', 4, 5, 6, 'then')",
    ).run();
    db.close();
    const game = await startGame(t, { dataDir });
    t.after(() => removeDir(dataDir));
    const res = await send(game.base, 'GET', '/api/creatures/1');
    assert.deepEqual(res.body, { id: 1, name: 'Old Ogre', inventory: [{ name: 'Club' }], currency_gp: 4, currency_sp: 5, currency_cp: 6 });
    assert.ok((await send(game.base, 'GET', '/api/languages')).body.length >= 19);
  });
});
