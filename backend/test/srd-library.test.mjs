import assert from 'node:assert/strict';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it } from 'node:test';
import { srdService, srdSpell } from './ai-fakes.mjs';
import { createSession, startGame } from './game.mjs';
import { makeTempDir, removeDir, tempDir } from './helpers.mjs';
import { loadSource } from './src-module.mjs';

const require = createRequire(import.meta.url);
const { openDatabase, MIGRATIONS } = require('../dist/server.js');
const Database = require('better-sqlite3');
const { convertSrd } = loadSource('library/srd/convert.ts');
const { creatureRowHash, spellRowHash } = loadSource('library/srd/seed.ts');
const { jsonChanges } = loadSource('content/creature-fields.ts');
const { spellFields } = loadSource('content/spells.ts');
const { creatureFormData } = loadSource('../../frontend/rules/creature.ts');

const backend = path.resolve(import.meta.dirname, '..');
const ASSETS = path.join(backend, 'assets', 'srd');
const BUILT_SEED = path.join(backend, 'dist', 'srd');
const readAsset = (file) => JSON.parse(readFileSync(path.join(ASSETS, file), 'utf8'));
const SPELL_DATA = readAsset('spells-2014.json');
const MONSTER_DATA = readAsset('monsters-2014.json');
const conversion = convertSrd(SPELL_DATA, MONSTER_DATA);

const creature = (name) => {
  const found = conversion.creatures.find((c) => c.creature.name === name);
  assert.ok(found, `${name} is converted`);
  return found.creature;
};
const spell = (name) => {
  const found = conversion.spells.find((s) => s.spell.name === name);
  assert.ok(found, `${name} is converted`);
  return { ...found.spell.rest, name: found.spell.name, level: found.spell.level, edition: found.spell.edition };
};
const action = (record, list, name) => record[list].find((a) => a.name === name);
const sense = (record, type) => record.senses.find((s) => s.type === type);

describe('SRD conversion', () => {
  it('converts every entry of the dataset', () => {
    assert.equal(SPELL_DATA.length, 319);
    assert.equal(MONSTER_DATA.length, 334);
    assert.equal(conversion.spells.length, 319);
    assert.equal(conversion.creatures.length, 334);
    const keys = new Set([...conversion.spells.map((s) => s.key), ...conversion.creatures.map((c) => c.key)]);
    assert.equal(keys.size, 653, 'every entry has a key of its own');
  });

  // entry | what must hold, as a reader of the record sees it
  const WELL_KNOWN = [
    ['Goblin', (g) => [g.armor_class, g.armor_desc, g.hit_points, g.hit_dice, g.challenge_rating, g.xp], [15, 'leather armor, shield', 7, '2d6', '1/4', 50]],
    ['Goblin', (g) => action(g, 'actions', 'Scimitar'), {
      name: 'Scimitar',
      desc: 'Melee Weapon Attack: +4 to hit, reach 5 ft., one target. Hit: 5 (1d6 + 2) slashing damage.',
      attack_bonus: 4,
      damage_entries: [{ damage: '1d6+2', damage_type: 'Slashing' }],
    }],
    ['Goblin', (g) => [g.size, g.creature_type, g.subtype, g.alignment, g.skill_stealth, g.passive_perception, g.languages, g.speed_walk, g.source], ['small', 'Humanoid', 'goblinoid', 'Neutral Evil', 6, 9, 'Common, Goblin', 30, 'SRD 5.1']],
    ['Adult Red Dragon', (d) => [d.challenge_rating, d.xp, d.damage_immunities, sense(d, 'blindsight'), sense(d, 'darkvision'), d.legendary_action_count], ['17', 18000, 'fire', { type: 'blindsight', range: 60 }, { type: 'darkvision', range: 120 }, 3]],
    ['Adult Red Dragon', (d) => d.legendary_actions.map((a) => a.name), ['Detect', 'Tail Attack', 'Wing Attack (Costs 2 Actions)']],
    ['Adult Red Dragon', (d) => [d.armor_class, d.armor_desc, d.hit_points, d.hit_dice, d.speed_walk, d.speed_climb, d.speed_fly, d.save_dex, d.skill_perception], [19, 'natural armor', 256, '19d12+133', 40, 40, 80, 6, 13]],
    ['Adult Red Dragon', (d) => action(d, 'actions', 'Fire Breath (Recharge 5–6)'), {
      name: 'Fire Breath (Recharge 5–6)',
      desc: 'The dragon exhales fire in a 60-foot cone. Each creature in that area must make a DC 21 Dexterity saving throw, taking 63 (18d6) fire damage on a failed save, or half as much damage on a successful one.',
      damage_entries: [{ damage: '18d6', damage_type: 'Fire' }],
      save_dc: 21,
      save_ability: 'DEX',
    }],
    ['Adult Red Dragon', (d) => action(d, 'special_abilities', 'Legendary Resistance (3/Day)')?.name, 'Legendary Resistance (3/Day)'],
    // Two armour classes, qualified senses, resistances that hold commas, conditions, spellcasting.
    ['Archmage', (a) => [a.armor_class, a.armor_desc, a.alignment], [12, '15 with mage armor', 'any alignment']],
    ['Archmage', (a) => a.damage_resistances, 'damage from spells; bludgeoning, piercing, and slashing from nonmagical attacks (from stoneskin)'],
    ['Mage', (m) => [m.spell_slots, m.spells.length, m.spells.find((s) => s.name === 'Fireball')], [
      { 1: { total: 4, used: 0 }, 2: { total: 3, used: 0 }, 3: { total: 3, used: 0 }, 4: { total: 3, used: 0 }, 5: { total: 1, used: 0 } },
      16,
      { id: 12, name: 'Fireball', level: 3, type: 'combat', prepared: true, casting_ability: 'INT' },
    ]],
    ['Azer', (a) => [a.armor_class, a.armor_desc], [17, 'natural armor, shield']],
    ['Gray Ooze', (o) => [sense(o, 'blindsight'), o.condition_immunities, o.languages], [{ type: 'blindsight', range: 60, note: '(blind beyond this radius)' }, 'blinded, charmed, deafened, exhaustion, frightened, prone', '']],
    ['Swarm of Rats', (s) => [s.size, s.creature_type, s.subtype], ['medium', 'Beast', 'swarm of Tiny beasts']],
    ['Lich', (l) => { const gaze = action(l, 'legendary_actions', 'Frightening Gaze (Costs 2 Actions)'); return [gaze.save_dc, gaze.save_ability]; }, [18, 'WIS']],
    ['Lich', (l) => [l.skill_arcana, l.spells.find((s) => s.name === 'Power Word Kill')?.level, l.spell_slots[9]], [18, 9, { total: 1, used: 0 }]],
    ['Octopus', (o) => [o.speed_walk, o.speed_swim, 'attack_bonus' in action(o, 'actions', 'Ink Cloud (Recharges after a Short or Long Rest)')], [5, 30, false]],
    ['Black Bear', (b) => [b.skill_perception, b.passive_perception], [3, 13]],
    ['Dretch', (d) => [d.challenge_rating, d.xp], ['1/4', 50]],
  ];
  for (const [name, read, expected] of WELL_KNOWN) {
    it(`${name}: ${String(read).replace(/^\(\w\) => /, '').slice(0, 70)}`, () => {
      assert.deepEqual(read(creature(name)), expected);
    });
  }

  const WELL_KNOWN_SPELLS = [
    ['Fireball', (s) => [s.level, s.school, s.type, s.attack_save, s.save_ability, s.damage_entries], [3, 'Evocation', 'combat', 'save', 'DEX', [{ damage: '8d6', damage_type: 'Fire' }]]],
    ['Fireball', (s) => [s.damage_at_slot_level, s.higher_level], [
      { 3: '8d6', 4: '9d6', 5: '10d6', 6: '11d6', 7: '12d6', 8: '13d6', 9: '14d6' },
      'When you cast this spell using a spell slot of 4th level or higher, the damage increases by 1d6 for each slot level above 3rd.',
    ]],
    ['Fireball', (s) => [s.casting_time, s.range_area, s.duration, s.comp_v, s.comp_s, s.comp_m, s.comp_m_text, s.concentration, s.ritual], ['1 action', '150 feet (20-foot-radius sphere)', 'Instantaneous', true, true, true, 'A tiny ball of bat guano and sulfur.', false, false]],
    ['Fireball', (s) => [s.allowed_classes, s.source, s.edition, /make a Dexterity saving throw/.test(s.description), s.description.endsWith('At Higher Levels. When you cast this spell using a spell slot of 4th level or higher, the damage increases by 1d6 for each slot level above 3rd.')], [['Sorcerer', 'Wizard'], 'SRD 5.1', '2014', true, true]],
    ['Cure Wounds', (s) => [s.level, s.school, s.type, s.range_area, s.heal_at_slot_level[1], s.heal_at_slot_level[9], s.allowed_classes], [1, 'Evocation', 'utility', 'Touch', '1d8 + MOD', '9d8 + MOD', ['Bard', 'Cleric', 'Druid', 'Paladin', 'Ranger']]],
    ['Wish', (s) => [s.level, s.school, s.casting_time, s.range_area, s.duration, s.comp_v, s.comp_s, s.comp_m, s.allowed_classes], [9, 'Conjuration', '1 action', 'Self', 'Instantaneous', true, false, false, ['Sorcerer', 'Wizard']]],
    ['Fire Bolt', (s) => [s.level, s.attack_save, s.damage_entries, s.damage_at_character_level], [0, 'ranged', [{ damage: '1d10', damage_type: 'Fire' }], { 1: '1d10', 5: '2d10', 11: '3d10', 17: '4d10' }]],
    ['Detect Magic', (s) => [s.ritual, s.concentration, s.duration], [true, true, 'Concentration, up to 10 minutes']],
    ['Burning Hands', (s) => s.range_area, 'Self (15-foot cone)'],
  ];
  for (const [name, read, expected] of WELL_KNOWN_SPELLS) {
    it(`${name}: ${String(read).replace(/^\(\w\) => /, '').slice(0, 70)}`, () => {
      assert.deepEqual(read(spell(name)), expected);
    });
  }

  it('every record is one the DM could have saved: the save checks change nothing', () => {
    for (const { creature: record } of conversion.creatures) {
      assert.deepEqual(jsonChanges(record), record, record.name);
    }
    for (const { spell: fields } of conversion.spells) {
      const again = spellFields({ ...fields.rest, name: fields.name, level: fields.level, edition: fields.edition });
      assert.deepEqual(again, fields, fields.name);
    }
  });

  it('reports only the fields nothing can hold, and the dataset slips it corrected', () => {
    const lines = (list) => list.map((l) => `${l.kind} ${l.field}: ${l.entries.length}`).sort();
    assert.deepEqual(lines(conversion.report.unmapped), [
      'creature alignment: 25',
      'creature forms: 18',
      'creature image: 334',
      'creature url: 334',
      'spell subclasses: 319',
      'spell url: 319',
    ]);
    assert.deepEqual(lines(conversion.report.fixed), [
      'creature actions.attack_bonus: 1',
      'creature legendary_actions.attack_bonus: 4',
      'creature skill_perception: 3',
      'creature xp: 1',
      'creature xp: 1',
      'creature xp: 2',
      'spell description: 108',
      'spell name: 1',
      'spell name: 1',
      'spell name: 1',
    ]);
  });

  it('reports what it does not know instead of dropping it', () => {
    const goblin = structuredClone(MONSTER_DATA.find((m) => m.index === 'goblin'));
    goblin.lair_actions = [{ name: 'Rumble', desc: 'The cave shakes.' }];
    goblin.speed.teleport = '30 ft.';
    goblin.senses.echolocation = '30 ft.';
    goblin.actions[0].usage = { type: 'per moon', times: 1 };
    goblin.proficiencies.push({ value: 2, proficiency: { name: 'Tool: Dice' } });
    const fireball = structuredClone(SPELL_DATA.find((s) => s.index === 'fireball'));
    fireball.attack_type = 'psychic';
    fireball.area_of_effect = { type: 'torus', size: 5 };
    const { report } = convertSrd([fireball], [goblin]);
    const known = new Set(['url', 'image', 'subclasses']);
    assert.deepEqual(
      report.unmapped.filter((l) => !known.has(l.field)).map((l) => `${l.kind} ${l.field}: ${l.reason}`),
      [
        'spell area_of_effect: unknown area {"type":"torus","size":5}',
        'spell attack_type: unknown attack "psychic"',
        'creature lair_actions: not converted',
        'creature speed.teleport: unknown speed',
        'creature proficiencies: unknown proficiency "Tool: Dice"',
        'creature senses.echolocation: unknown sense',
        'creature actions.usage: unknown usage {"type":"per moon","times":1}',
      ],
    );
  });
});

// ---- against the real server ----

async function dm(game) {
  const { res } = await createSession(game.base);
  const cookie = res.headers.get('set-cookie').split(';')[0];
  return async (method, url, json) => {
    const headers = { Cookie: cookie };
    if (json !== undefined) headers['Content-Type'] = 'application/json';
    const r = await fetch(`${game.base}${url}`, { method, headers, body: json === undefined ? undefined : JSON.stringify(json) });
    const text = await r.text();
    return { status: r.status, body: text ? JSON.parse(text) : undefined };
  };
}

const list = async (game, what) => (await fetch(`${game.base}/api/${what}`)).json();
const byName = (records, name) => records.filter((r) => r.name === name);

/** A copy of the built seed with entries changed and added, under a new version: the next release. */
function newerSeed(t, { spells = {}, creatures = {}, addSpell }) {
  const dir = tempDir(t);
  cpSync(BUILT_SEED, dir, { recursive: true });
  const seed = JSON.parse(readFileSync(path.join(dir, 'seed.json'), 'utf8'));
  const change = (rows, edits, hash) => {
    for (const row of rows) {
      const edit = edits[row.name];
      if (!edit) continue;
      row.data = JSON.stringify({ ...JSON.parse(row.data), ...edit });
      row.hash = hash(row);
    }
  };
  change(seed.spells, spells, spellRowHash);
  change(seed.creatures, creatures, creatureRowHash);
  if (addSpell) {
    const row = { key: `srd-2014/spells/${addSpell.toLowerCase()}`, name: addSpell, edition: '2014', level: 1, data: JSON.stringify({ type: 'utility', source: 'SRD 5.1' }) };
    seed.spells.push({ ...row, hash: spellRowHash(row) });
  }
  seed.version = `next-${seed.version}`;
  writeFileSync(path.join(dir, 'seed.json'), JSON.stringify(seed));
  writeFileSync(path.join(dir, 'manifest.json'), JSON.stringify({ version: seed.version, spells: seed.spells.length, creatures: seed.creatures.length }));
  return dir;
}

describe('built-in library on the server', () => {
  it('a fresh data directory lists the 319 spells and 334 creatures, with the converted numbers', async (t) => {
    const game = await startGame(t, { builtinSeed: undefined });
    const spells = await list(game, 'spell-library');
    const creatures = await list(game, 'creatures');
    assert.equal(spells.length, 319);
    assert.equal(creatures.length, 334);
    assert.ok(spells.every((s) => s.source === 'SRD 5.1' && s.edition === '2014' && s.srd_key.startsWith('srd-2014/spells/')));
    assert.ok(creatures.every((c) => c.source === 'SRD 5.1' && c.srd_key.startsWith('srd-2014/monsters/')));
    const [goblin] = byName(creatures, 'Goblin');
    assert.deepEqual({ ...goblin, id: undefined }, { ...creature('Goblin'), id: undefined }, 'served as converted');
    const [fireball] = byName(spells, 'Fireball');
    assert.deepEqual({ ...fireball, id: undefined }, { ...spell('Fireball'), id: undefined });
    assert.deepEqual((await (await fetch(`${game.base}/api/spell-library/review`)).json()).items, [], 'the name review finds nothing to fix');
    const cantrips = await (await fetch(`${game.base}/api/spell-library?level=0&klass=wizard`)).json();
    assert.ok(cantrips.some((s) => s.name === 'Fire Bolt') && cantrips.every((s) => s.level === 0));

    // That start copied the seeded image; seeding row by row gives the same libraries.
    const withoutImage = tempDir(t);
    cpSync(BUILT_SEED, withoutImage, { recursive: true });
    rmSync(path.join(withoutImage, 'library.db'));
    const batch = await startGame(t, { builtinSeed: withoutImage });
    assert.deepEqual(await list(batch, 'spell-library'), spells);
    assert.deepEqual(await list(batch, 'creatures'), creatures);
  });

  it('saving a built-in creature back from the editor, as a form, changes nothing', async (t) => {
    const game = await startGame(t, { builtinSeed: undefined });
    const { res } = await createSession(game.base);
    const cookie = res.headers.get('set-cookie').split(';')[0];
    for (const name of ['Adult Red Dragon', 'Mage', 'Gray Ooze', "Will-o'-Wisp"]) {
      const [stored] = byName(await list(game, 'creatures'), name);
      const saved = await fetch(`${game.base}/api/creatures/${stored.id}`, { method: 'PUT', headers: { Cookie: cookie }, body: creatureFormData(stored) });
      assert.equal(saved.status, 200, name);
      assert.deepEqual(await saved.json(), stored, name);
    }
  });

  it('the seeded image holds the libraries and nothing of an installation: no secret, no session', () => {
    const image = new Database(path.join(BUILT_SEED, 'library.db'), { readonly: true });
    try {
      assert.deepEqual(image.prepare('SELECT key FROM server_settings').pluck().all(), ['builtin_seed_version']);
      assert.equal(image.prepare('SELECT COUNT(*) FROM sessions').pluck().get(), 0);
      assert.equal(image.pragma('user_version', { simple: true }), Math.max(...MIGRATIONS.map((m) => m.version)));
      assert.equal(image.pragma('journal_mode', { simple: true }), 'delete', 'one file, whole when copied');
    } finally {
      image.close();
    }
  });

  it('an upgrade keeps the DM’s edits and deletions and updates the entries nobody touched', async (t) => {
    const dataDir = makeTempDir();
    t.after(() => removeDir(dataDir));
    const srd = await srdService(t, [srdSpell('Shield', { level: 1, desc: 'The reference’s own text of Shield, longer than anything seeded here would be.' })]);
    const first = await startGame(t, { dataDir, builtinSeed: undefined, srdBaseUrl: srd.url });
    const send = await dm(first);
    const creatures = await list(first, 'creatures');
    const spells = await list(first, 'spell-library');
    const [goblin] = byName(creatures, 'Goblin');
    const [fireball] = byName(spells, 'Fireball');
    const [shield] = byName(spells, 'Shield');
    assert.equal((await send('PUT', `/api/creatures/${goblin.id}`, { hit_points: 12, subtype: 'goblinoid chieftain' })).status, 200);
    assert.equal((await send('DELETE', `/api/spell-library/${fireball.id}`)).status, 204);
    const refreshed = await send('POST', `/api/spell-library/${shield.id}/refresh-from-open5e`, { ruleset: '2014' });
    assert.equal(refreshed.status, 200, 'the reference service still refreshes a built-in spell');
    assert.match(refreshed.body.description, /^The reference’s own text of Shield/);
    await first.server.close();

    const next = newerSeed(t, {
      creatures: { Goblin: { hit_points: 8 }, Orc: { hit_points: 16 } },
      spells: { Fireball: { description: 'Newer text.' }, Shield: { description: 'Newer text.' }, Sleep: { description: 'Newer text.' } },
      addSpell: 'Brand New Spell',
    });
    const second = await startGame(t, { dataDir, builtinSeed: next });
    const after = await list(second, 'creatures');
    const afterSpells = await list(second, 'spell-library');
    assert.deepEqual(byName(after, 'Goblin').map((g) => [g.id, g.hit_points, g.subtype]), [[goblin.id, 12, 'goblinoid chieftain']], 'the edited goblin is kept');
    assert.equal(byName(after, 'Orc')[0].hit_points, 16, 'an untouched entry takes the newer seed');
    assert.deepEqual(byName(afterSpells, 'Fireball'), [], 'the deleted spell is not added again');
    assert.equal(byName(afterSpells, 'Shield')[0].description, refreshed.body.description, 'a refreshed spell is the DM’s');
    assert.equal(byName(afterSpells, 'Sleep')[0].description, 'Newer text.');
    assert.equal(byName(afterSpells, 'Brand New Spell').length, 1, 'a new entry is added');
    assert.deepEqual([afterSpells.length, after.length], [319, 334]);
    await second.server.close();

    // Emptying the library is deleting every entry: none comes back.
    const third = await startGame(t, { dataDir, builtinSeed: newerSeed(t, { addSpell: 'Another' }) });
    const wipe = await dm(third);
    assert.equal((await wipe('DELETE', '/api/spell-library?confirm=yes')).status, 200);
    await third.server.close();
    const fourth = await startGame(t, { dataDir, builtinSeed: newerSeed(t, { spells: { Sleep: { description: 'Even newer.' } } }) });
    assert.deepEqual(await list(fourth, 'spell-library'), []);
    assert.equal((await list(fourth, 'creatures')).length, 334);
  });

  it('serves the attribution that NOTICE.md asks to be shown', async (t) => {
    const game = await startGame(t);
    const notice = readFileSync(path.join(ASSETS, 'NOTICE.md'), 'utf8');
    const quoted = notice.split('\n').find((line) => line.startsWith('> ')).slice(2);
    const body = await (await fetch(`${game.base}/api/attribution`)).json();
    assert.equal(body.content.length, 1);
    assert.deepEqual([body.content[0].source, body.content[0].text, body.content[0].licence], ['SRD 5.1', quoted, 'CC-BY-4.0']);
  });
});

describe('migration 8', () => {
  it('seeds a library kept before it, adopting the DM’s spell of the same name and never touching their creatures', async (t) => {
    const dataDir = makeTempDir();
    t.after(() => removeDir(dataDir));
    const db = openDatabase(path.join(dataDir, 'wyrmhold.db'), MIGRATIONS.filter((m) => m.version <= 7));
    db.prepare(
      `INSERT INTO spell_library (name, name_key, edition, level, data, created_at, updated_at)
       VALUES ('Fireball', 'fireball', '2014', 3, '{"description":"Mine."}', 'then', 'then')`,
    ).run();
    db.prepare("INSERT INTO creatures (name, data, created_at) VALUES ('Goblin', '{\"hit_points\":99}', 'then')").run();
    db.close();

    const game = await startGame(t, { dataDir, builtinSeed: undefined });
    const spells = await list(game, 'spell-library');
    assert.equal(spells.length, 319);
    assert.deepEqual(byName(spells, 'Fireball').map((s) => [s.id, s.description]), [[1, 'Mine.']]);
    const goblins = byName(await list(game, 'creatures'), 'Goblin');
    assert.deepEqual(goblins.map((g) => [g.id === 1, g.hit_points, g.source]), [[true, 99, undefined], [false, 7, 'SRD 5.1']]);

    // A deletion by any road clears the entry's row, so it is remembered as deleted.
    const send = await dm(game);
    const orc = byName(await list(game, 'creatures'), 'Orc')[0];
    assert.equal((await send('DELETE', `/api/creatures/${orc.id}`)).status, 204);
    assert.equal((await send('DELETE', '/api/spell-library/1')).status, 204);
    const entries = game.db.prepare("SELECT kind, row_id FROM builtin_entries WHERE key IN ('srd-2014/monsters/orc', 'srd-2014/spells/fireball') ORDER BY kind").all();
    assert.deepEqual(entries, [{ kind: 'creature', row_id: null }, { kind: 'spell', row_id: null }]);
  });
});
