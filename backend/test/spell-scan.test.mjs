import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { chatPrompt, chatService, fakeService, srdService, srdSpell } from './ai-fakes.mjs';
import { createSession, requester, silentLogger, startGame } from './game.mjs';
import { tempDir, writeTree } from './helpers.mjs';

const KEY = 'sk-vision-Secret-55555';

async function game(t, options = {}) {
  const logger = silentLogger();
  const g = await startGame(t, { logger, aiTimeouts: { visionMs: 2000, srdMs: 2000, textMs: 2000, imageMs: 2000, testMs: 2000 }, ...options });
  const { res } = await createSession(g.base);
  const cookie = res.headers.get('set-cookie').split(';')[0];
  const send = requester(g.base, cookie);
  const addSpell = async (spell) => {
    const res = await send('POST', '/api/spell-library', { json: { source: 'manual', ...spell } });
    assert.ok(res.status === 201, res.text);
    return res.body;
  };
  return { ...g, logger, cookie, send, addSpell };
}

/** A PDF whose pages carry the given lines of text. */
async function pdf(pages) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const lines of pages) {
    const page = doc.addPage([420, 595]);
    lines.forEach((line, i) => page.drawText(line, { x: 40, y: 540 - i * 18, size: 12, font }));
  }
  return Buffer.from(await doc.save());
}

function scanForm(file, fields) {
  const form = new FormData();
  form.append('file', new Blob([file], { type: 'application/pdf' }), 'book.pdf');
  for (const [k, v] of Object.entries(fields)) form.append(k, String(v));
  return form;
}

/** Reads a scan stream line by line as it arrives; `onLine` sees each parsed line. */
async function readStream(res, onLine) {
  const lines = [];
  const decoder = new TextDecoder();
  let buffer = '';
  for await (const chunk of res.body) {
    buffer += decoder.decode(chunk, { stream: true });
    let cut;
    while ((cut = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, cut);
      buffer = buffer.slice(cut + 1);
      if (!line.trim()) continue;
      const parsed = JSON.parse(line);
      lines.push(parsed);
      onLine?.(parsed);
    }
  }
  assert.equal(buffer, '', 'every line ends with a line feed');
  return lines;
}

const spellJson = (name, fields = {}) => ({
  name,
  level: 3,
  school: 'evocation',
  casting_time: '1 action',
  range: '150 feet',
  duration: 'Instantaneous',
  components: 'V, S, M (a tiny ball of bat guano)',
  classes: ['sorcerer', 'Wizard'],
  damage: [{ dice: '8d6', type: 'fire' }],
  save: 'Dexterity',
  description: `${name}: a bright streak flashes from your pointing finger to a point you choose within range.`,
  ...fields,
});
const answer = (...spells) => '```json\n' + JSON.stringify({ spells }) + '\n```';

describe('PDF spell scan', () => {
  it('streams each page as it is done: consensus, hallucinations dropped, duplicates skipped, short bodies filled from the SRD, failing pages listed', async (t) => {
    const srd = await srdService(t, [srdSpell('Shield', { level: 1, school: { name: 'Abjuration' }, casting_time: 'reaction', desc: 'An invisible barrier of magical force appears and protects you.' })]);
    const g = await game(t, { srdBaseUrl: srd.url });
    await g.addSpell({ name: 'Magic Missile', level: 1, description: 'Kept as it was.' });

    const passes = 3;
    const order = [];
    let pageOneSeen;
    const pageOneLine = new Promise((resolve) => (pageOneSeen = resolve));
    const pages = [
      // page 1: Fireball in every pass, Magic Missile twice (already stored), a name that is not on the page twice, Wish once
      [answer(spellJson('Fireball'), spellJson('Magic Missile', { level: 1 }), spellJson("Dragon's Sneeze")),
        answer(spellJson('Fireball'), spellJson('Magic Missile', { level: 1 }), spellJson("Dragon's Sneeze")),
        answer(spellJson('Fireball', { school: 'Evocation' }), spellJson('Wish', { level: 9 }))],
      // page 2: one malformed pass; Shield twice with a body too short to keep, Light once
      ['I cannot read this page, sorry.',
        answer(spellJson('Shield', { level: 1, description: 'Barrier.', damage: [], save: '' })),
        answer(spellJson('Shield', { level: 1, description: 'Barrier.', damage: [], save: '' }), spellJson('Light', { level: 0 }))],
      // page 3: the model fails every pass
      [{ status: 500, json: { error: { message: `model crashed, key ${KEY}` } } }, { status: 500, json: {} }, { status: 500, json: {} }],
    ];
    const vision = await chatService(t, 'openai', async (request, n) => {
      const page = Math.floor(n / passes);
      if (page === 1 && n % passes === 0) {
        // Page two waits until page one's line reached the client: the stream is not held back.
        await Promise.race([pageOneLine, new Promise((r) => setTimeout(r, 3000))]);
        order.push('model asked about page 2');
      }
      return pages[page][n % passes];
    });
    const file = await pdf([
      ['Fireball', '3rd-level evocation', 'Magic Missile', '1st-level evocation', 'Wish'],
      ['Shield', '1st-level abjuration', 'Light', 'Evocation cantrip'],
      ['Appendix: monsters of the deep'],
    ]);
    const res = await fetch(`${g.base}/api/spell-library/scan-pdf`, {
      method: 'POST',
      headers: { Cookie: g.cookie },
      body: scanForm(file, { provider: 'custom', baseUrl: vision.url, apiKey: KEY, model: 'vision-1', passes, minConsensus: 2, ruleset: '2014' }),
    });
    assert.equal(res.status, 200);
    assert.match(res.headers.get('content-type'), /^application\/x-ndjson/);
    const lines = await readStream(res, (line) => {
      if (line.kind === 'page' && line.page === 1) {
        order.push('client read page 1');
        pageOneSeen();
      }
    });
    assert.deepEqual(order, ['client read page 1', 'model asked about page 2']);

    const [start, p1, p2, p3, done] = lines;
    assert.deepEqual(start, { kind: 'start', pages: 3 });
    const counts = (l) => [l.spellsFound, l.spellsImported, l.spellsSkippedDuplicates, l.hallucinationsDropped];
    assert.deepEqual([p1.page, p1.total, ...counts(p1), p1.newSpells, p1.error], [1, 3, 2, 1, 1, 1, ['Fireball'], null]);
    assert.equal(p1.mode, 'vision ×3');
    assert.deepEqual([...counts(p2), p2.newSpells, p2.error], [3, 2, 1, 1, ['Shield'], null]);
    assert.equal(p2.mode, 'vision ×3 (1 failed) + SRD');
    assert.deepEqual([...counts(p3), p3.newSpells], [3, 2, 1, 1, []]);
    assert.match(p3.error, /answered 500: model crashed, key \[key\]/);
    for (const line of [p1, p2, p3]) assert.equal(typeof line.durationMs, 'number');
    assert.deepEqual(done, {
      kind: 'done',
      pages: 3,
      spellsFound: 3,
      spellsImported: 2,
      spellsSkippedDuplicates: 1,
      pageErrors: [{ page: 3, error: p3.error }],
    });

    const library = (await g.send('GET', '/api/spell-library')).body;
    assert.deepEqual(library.map((s) => s.name).sort(), ['Fireball', 'Magic Missile', 'Shield']);
    const fireball = library.find((s) => s.name === 'Fireball');
    assert.deepEqual(
      [fireball.level, fireball.school, fireball.type, fireball.comp_m, fireball.comp_m_text, fireball.attack_save, fireball.save_ability, fireball.source],
      [3, 'Evocation', 'combat', true, 'a tiny ball of bat guano', 'save', 'DEX', 'PDF scan'],
    );
    assert.deepEqual(fireball.damage_entries, [{ damage: '8d6', damage_type: 'Fire' }]);
    assert.deepEqual(fireball.allowed_classes, ['Sorcerer', 'Wizard']);
    assert.equal(library.find((s) => s.name === 'Shield').description, 'An invisible barrier of magical force appears and protects you.');
    assert.equal(library.find((s) => s.name === 'Magic Missile').description, 'Kept as it was.');

    const call = vision.seen[0];
    assert.equal(call.headers.authorization, `Bearer ${KEY}`);
    assert.equal(call.json.model, 'vision-1');
    assert.match(chatPrompt(call).image, /^data:image\/jpeg;base64,\/9j\//, 'each page goes to the model as a JPEG');
    assert.equal(vision.seen.length, 9, 'every page was sent `passes` times');
    assert.deepEqual(readdirSync(path.join(g.dataDir, 'tmp')), [], 'the upload and page images are removed');
    assert.ok(!JSON.stringify(g.logger.entries).includes(KEY));
  });

  it('stops after maxPages, and a model that is too slow fails each page without ending the scan', async (t) => {
    const g = await game(t, { aiTimeouts: { visionMs: 300 } });
    const vision = await chatService(t, 'ollama', () => ({ delayMs: 1500, json: {} }));
    const file = await pdf([['Fireball'], ['Shield'], ['Light']]);
    const res = await fetch(`${g.base}/api/spell-library/scan-pdf`, {
      method: 'POST',
      headers: { Cookie: g.cookie },
      body: scanForm(file, { provider: 'ollama', baseUrl: vision.url, model: 'llava', passes: 1, minConsensus: 5, maxPages: 2, ruleset: '2024' }),
    });
    const lines = await readStream(res);
    assert.deepEqual(lines.map((l) => l.kind), ['start', 'page', 'page', 'done']);
    assert.equal(lines[0].pages, 2);
    assert.match(lines[1].error, /Ollama did not answer within 0\.3 s/);
    assert.deepEqual(lines[3].pageErrors.map((e) => e.page), [1, 2]);
    assert.deepEqual(vision.seen.map((r) => [r.path, r.json.model, r.json.messages[0].images.length]), [
      ['/api/chat', 'llava', 1],
      ['/api/chat', 'llava', 1],
    ]);
  });

  it('refuses without DM proof, a file that is not a PDF, and a bad address, before streaming and keeping nothing', async (t) => {
    const g = await game(t);
    const vision = await chatService(t, 'openai', () => answer());
    const file = await pdf([['Fireball']]);
    const cases = [
      [null, file, { baseUrl: vision.url }, 403, /^DM login required$/],
      ['wyrmhold_dm_1=forged', file, { baseUrl: vision.url }, 403, /^DM login required$/],
      [g.cookie, Buffer.from('<html>not a pdf</html>'), { baseUrl: vision.url }, 400, /^The file is not a PDF$/],
      [g.cookie, Buffer.from('%PDF-1.7 but broken'), { baseUrl: vision.url }, 200, /could not be read as a PDF/],
      [g.cookie, file, { baseUrl: 'ftp://example.com' }, 400, /must start with http/],
      [g.cookie, file, { baseUrl: '' }, 400, /Set the vision model base URL first/],
    ];
    for (const [as, body, fields, status, error] of cases) {
      const res = await g.send('POST', '/api/spell-library/scan-pdf', { as, form: scanForm(body, { provider: 'custom', passes: 2, minConsensus: 1, ruleset: '2014', ...fields }) });
      assert.equal(res.status, status, res.text);
      const message = status === 200 ? JSON.parse(res.text.trim().split('\n').at(-1)) : res.body;
      if (status === 200) assert.equal(message.kind, 'error');
      assert.match(message.error, error);
    }
    assert.equal(vision.seen.length, 0);
    assert.deepEqual(readdirSync(path.join(g.dataDir, 'tmp')), []);
    assert.deepEqual((await g.send('GET', '/api/spell-library')).body, []);
  });

  it('work folders a stopped server left behind are removed at start, other files kept', async (t) => {
    const dataDir = tempDir(t);
    writeTree(dataDir, { 'tmp/scan-0123456789abcdef/upload.pdf': '%PDF-', 'tmp/notes.txt': 'mine' });
    await game(t, { dataDir });
    assert.deepEqual(readdirSync(path.join(dataDir, 'tmp')), ['notes.txt']);
  });

  it('refuses a PDF above the size limit and keeps none of it', async (t) => {
    const g = await game(t, { maxScanPdfBytes: 4096 });
    const big = Buffer.concat([Buffer.from('%PDF-1.7\n'), Buffer.alloc(8192, 32)]);
    const res = await g.send('POST', '/api/spell-library/scan-pdf', { form: scanForm(big, { provider: 'custom', baseUrl: 'http://127.0.0.1:9', passes: 1, minConsensus: 1, ruleset: '2014' }) });
    assert.deepEqual([res.status, res.body.error], [413, 'The file is too large (at most 4 KB)']);
    assert.deepEqual(readdirSync(path.join(g.dataDir, 'tmp')), []);
  });
});

describe('spell refresh from the SRD reference', () => {
  const FIREBALL = srdSpell('Fireball', {
    level: 3,
    desc: 'A bright streak flashes from your pointing finger to a point you choose within range and then blossoms with a low roar into an explosion of flame.',
    higher_level: 'The damage increases by 1d6 for each slot level above 3rd.',
    range_text: '150 feet',
    material: true,
    material_specified: 'A tiny ball of bat guano and sulfur.',
    classes: [{ name: 'Sorcerer' }, { name: 'Wizard' }],
    saving_throw_ability: 'dexterity',
    damage_roll: '8d6',
    damage_types: ['fire'],
  });
  const LIGHT = srdSpell('Light', { level: 0, desc: 'You touch one object that is no larger than 10 feet in any dimension.', school: { name: 'Evocation' }, casting_time: 'action' });
  const FIREBALL_2024 = srdSpell('Fireball', { level: 3, desc: 'The 2024 text of the spell, different from the older one.' }, 'srd-2024');

  it('one spell: takes the reference’s body fields and stores them; 404 when the reference has no such spell', async (t) => {
    const srd = await srdService(t, [FIREBALL, LIGHT, FIREBALL_2024]);
    const g = await game(t, { srdBaseUrl: srd.url });
    const mine = await g.addSpell({ name: 'fireball', level: 2, description: 'Boom.', extra_effects: 'My note.' });
    const homebrew = await g.addSpell({ name: 'Homebrew Blast', level: 1 });

    const res = await g.send('POST', `/api/spell-library/${mine.id}/refresh-from-open5e`, { json: { ruleset: '2014' } });
    assert.equal(res.status, 200, res.text);
    const fresh = res.body;
    assert.deepEqual(
      [fresh.id, fresh.name, fresh.level, fresh.school, fresh.casting_time, fresh.range_area, fresh.duration, fresh.comp_v, fresh.comp_s, fresh.comp_m, fresh.comp_m_text],
      [mine.id, 'fireball', 3, 'Evocation', '1 action', '150 feet', 'Instantaneous', true, true, true, 'A tiny ball of bat guano and sulfur.'],
    );
    assert.equal(fresh.description, `${FIREBALL.desc}\n\nAt Higher Levels. ${FIREBALL.higher_level}`);
    assert.deepEqual([fresh.attack_save, fresh.save_ability, fresh.damage_entries], ['save', 'DEX', [{ damage: '8d6', damage_type: 'Fire' }]]);
    assert.deepEqual(fresh.allowed_classes, ['Sorcerer', 'Wizard']);
    assert.equal(fresh.extra_effects, 'My note.', 'fields the reference does not have are kept');
    assert.deepEqual((await g.send('GET', '/api/spell-library')).body.find((s) => s.id === mine.id), fresh, 'stored');
    assert.deepEqual(srd.seen[0].query, { document__key: 'srd-2014', name__iexact: 'fireball', limit: '5' });

    const newer = await g.send('POST', `/api/spell-library/${mine.id}/refresh-from-open5e`, { json: { ruleset: '2024' } });
    assert.equal(newer.body.description, FIREBALL_2024.desc);

    const missing = await g.send('POST', `/api/spell-library/${homebrew.id}/refresh-from-open5e`, { json: { ruleset: '2014' } });
    assert.deepEqual([missing.status, missing.body.error], [404, '"Homebrew Blast" is not in the SRD 2014 reference']);
    assert.equal((await g.send('POST', '/api/spell-library/999/refresh-from-open5e', { json: {} })).status, 404);
    assert.equal((await g.send('POST', `/api/spell-library/${mine.id}/refresh-from-open5e`, { json: {}, as: null })).status, 403);
  });

  it('a failing or unreachable reference is a clear error and changes nothing', async (t) => {
    const broken = await fakeService(t, () => ({ status: 503, text: 'maintenance' }));
    const g = await game(t, { srdBaseUrl: broken.url });
    const mine = await g.addSpell({ name: 'Fireball', level: 3, description: 'Boom.' });
    const one = await g.send('POST', `/api/spell-library/${mine.id}/refresh-from-open5e`, { json: { ruleset: '2014' } });
    assert.deepEqual([one.status, one.body.error], [502, 'The SRD reference service answered 503: maintenance']);
    const all = await g.send('POST', '/api/spell-library/refresh-all-from-open5e', { json: { ruleset: '2014' } });
    assert.deepEqual([all.status, all.body.error], [502, 'The SRD reference service answered 503: maintenance']);
    assert.equal((await g.send('GET', '/api/spell-library')).body[0].description, 'Boom.');
  });

  it('the whole library: backfills short bodies page by page, keeps what is there, and counts updated, unchanged and missing', async (t) => {
    const srd = await srdService(t, [FIREBALL, LIGHT, FIREBALL_2024], { pageSize: 1 });
    const g = await game(t, { srdBaseUrl: srd.url });
    await g.addSpell({ name: 'Fireball', level: 3, description: 'Boom.', comp_v: true, damage_entries: [{ damage: '10d6', damage_type: 'Fire' }] });
    await g.addSpell({ name: 'Light', level: 0, school: 'Evocation', casting_time: '1 action', range_area: '60 feet', duration: 'Instantaneous', comp_v: true, allowed_classes: ['Wizard'], description: LIGHT.desc });
    await g.addSpell({ name: 'Homebrew Blast', level: 1 });

    for (const as of [null, 'wyrmhold_dm_1=forged']) {
      assert.equal((await g.send('POST', '/api/spell-library/refresh-all-from-open5e', { json: { ruleset: '2014' }, as })).status, 403);
    }
    const res = await g.send('POST', '/api/spell-library/refresh-all-from-open5e', { json: { ruleset: '2014' } });
    assert.equal(res.status, 200, res.text);
    const newLen = FIREBALL.desc.length + '\n\nAt Higher Levels. '.length + FIREBALL.higher_level.length;
    assert.deepEqual(res.body, { updated: 1, unchanged: 1, missing: 1, failed: 0, ruleset: '2014', examples: [{ name: 'Fireball', oldLen: 5, newLen }] });
    assert.deepEqual(srd.seen.map((r) => r.query.page ?? '1'), ['1', '2'], 'every page of the document was read');

    const fireball = (await g.send('GET', '/api/spell-library?search=Fireball')).body[0];
    assert.equal(fireball.description.length, newLen);
    assert.deepEqual(fireball.damage_entries, [{ damage: '10d6', damage_type: 'Fire' }], 'damage already there is kept');
    assert.deepEqual([fireball.comp_v, fireball.comp_m], [true, false], 'components already there are kept');
    assert.equal(fireball.range_area, '150 feet', 'empty fields are filled');
  });
});
