// Installation-wide powers against the real server: the owner (the machine
// itself, or a DM who proved the master password) may use them; a DM of a
// session may not, and a refused request changes nothing and calls nothing.
// API keys never leave the server.
import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { makeZip } from '../../e2e/lib/zip.mjs';
import { chatService, imageService } from './ai-fakes.mjs';
import { createSession, dump, MASTER, requester, startGame } from './game.mjs';
import { tempDir } from './helpers.mjs';
import { loadSource } from './src-module.mjs';

const { isLoopback } = loadSource('auth/owner');

const KEY = 'sk-test-Secret-0123456789abcdef';
const IMAGE_KEY = 'swarm-Secret-token-98765';
const OWNER_ONLY = 'Only the owner of this installation can do this.';
const DM_REQUIRED = 'DM login required';
const NOT_SET_UP = 'The AI provider is not set up yet: the owner of this installation sets it up.';

const DRAKE = '```json\n' + JSON.stringify({ name: 'Ash Drake', size: 'Large', type: 'dragon', armor_class: 15, hit_points: 45 }) + '\n```';

const pluginZip = () =>
  makeZip([
    ['plugin.json', JSON.stringify({ id: 'loot', name: 'Loot Tables', version: '1.2.0', description: 'Rolls loot', author: 'Ann' })],
    ['client.js', 'export default { register() {} };\n'],
  ]);

function pluginForm() {
  const form = new FormData();
  form.append('file', new Blob([pluginZip()], { type: 'application/zip' }), 'loot.zip');
  return form;
}

const cookieOf = (res) => res.headers.get('set-cookie')?.split(';')[0];

/**
 * A server that sees every test request as coming from another device on the
 * network (unless `options` says otherwise), and the identities a request can carry.
 */
async function installation(t, options = {}) {
  const game = await startGame(t, { isOwnerAddress: () => false, aiTimeouts: { textMs: 2000, imageMs: 2000, testMs: 2000, visionMs: 2000, srdMs: 2000 }, ...options });
  const a = await createSession(game.base, 'Table A', 'alpha');
  const b = await createSession(game.base, 'Table B', 'beta');
  const verify = async (code, dmPassword) => {
    const res = await fetch(`${game.base}/api/sessions/${code}/verify-dm`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ dmPassword }),
    });
    assert.equal((await res.json()).valid, true);
    return cookieOf(res);
  };
  const bySessionPassword = await verify(a.body.session_code, 'alpha');
  const byMaster = await verify(b.body.session_code, options.masterPassword ?? MASTER);
  const send = requester(game.base, undefined);
  return {
    ...game,
    send,
    identities: {
      nobody: undefined,
      creator: cookieOf(a.res),
      bySessionPassword,
      // A session DM's cookie with an owner's mark made up.
      forgedMark: `${bySessionPassword}.${'A'.repeat(43)}`,
      // The owner's mark of session B moved onto session A's cookie.
      movedMark: `${bySessionPassword}.${byMaster.split('.')[1]}`,
      byMaster,
    },
  };
}

/** Every installation-wide request, in an order the owner can run them one after another. */
function ownerTable(outside, outsideImages) {
  return [
    ['POST', '/api/plugins/upload', () => ({ form: pluginForm() }), 200],
    ['POST', '/api/plugins/loot/disable', () => ({}), 200],
    ['POST', '/api/plugins/loot/enable', () => ({}), 200],
    ['POST', '/api/plugins/cleanup-orphans', () => ({}), 200],
    ['DELETE', '/api/plugins/loot', () => ({}), 200],
    ['PUT', '/api/settings/ai_config', () => ({ json: { value: { provider: 'custom', baseUrl: outside.url, apiKey: KEY } } }), 204],
    ['GET', '/api/settings/ai_config', () => ({}), 200],
    ['POST', '/api/ai/test', () => ({ json: { provider: 'custom', baseUrl: outside.url, model: 'model-a' } }), 200],
    ['POST', '/api/ai/test-image', () => ({ json: { provider: 'auto1111', baseUrl: outsideImages.url } }), 200],
  ];
}

const pluginFiles = (dataDir) => {
  const dir = path.join(dataDir, 'plugins');
  return existsSync(dir) ? readdirSync(dir, { recursive: true }).sort() : [];
};

describe('the owner rule', () => {
  it('takes only this machine’s loopback addresses for the owner’s seat', () => {
    const cases = [
      ['127.0.0.1', true],
      ['127.8.9.10', true],
      ['::1', true],
      ['::ffff:127.0.0.1', true],
      ['10.0.0.5', false],
      ['::ffff:192.168.1.20', false],
      ['fe80::1', false],
      ['::', false],
      ['128.0.0.1', false],
      ['127.0.0.1.example', false],
      ['', false],
      [undefined, false],
    ];
    for (const [address, owner] of cases) assert.equal(isLoopback(address), owner, String(address));
  });

  it('refuses every installation-wide request to anyone but the owner, changing and calling nothing', async (t) => {
    const g = await installation(t);
    const outside = await chatService(t, 'openai', () => 'pong');
    const outsideImages = await imageService(t, 'auto1111');
    const table = ownerTable(outside, outsideImages);
    const { byMaster, ...others } = g.identities;

    // Something for the refused requests to change: an installed plugin and stored settings.
    assert.equal((await g.send('POST', '/api/plugins/upload', { form: pluginForm(), as: byMaster })).status, 200);
    assert.equal((await g.send('PUT', '/api/settings/ai_config', { json: { value: { provider: 'lmstudio', baseUrl: 'http://127.0.0.1:9' } }, as: byMaster })).status, 204);
    const before = dump(g.db);
    const filesBefore = pluginFiles(g.dataDir);

    for (const [who, as] of Object.entries(others)) {
      for (const [method, url, body] of table) {
        const res = await g.send(method, url, { ...body(), as });
        assert.equal(res.status, 403, `${who}: ${method} ${url} → ${res.text}`);
        assert.equal(res.body.error, as ? OWNER_ONLY : DM_REQUIRED, `${who}: ${method} ${url}`);
      }
    }
    assert.deepEqual(dump(g.db), before, 'nothing changed');
    assert.deepEqual(pluginFiles(g.dataDir), filesBefore);
    assert.equal(outside.seen.length, 0, 'the outside text service was never called');
    assert.equal(outsideImages.seen.length, 0, 'the outside image service was never called');

    for (const [method, url, body, status] of table) {
      const res = await g.send(method, url, { ...body(), as: byMaster });
      assert.equal(res.status, status, `owner: ${method} ${url} → ${res.text}`);
    }
    assert.ok(outside.seen.length > 0 && outsideImages.seen.length > 0, 'the owner’s tests reached the services');
  });

  it('the machine itself is the owner’s seat: a session DM over loopback may; changing the master password withdraws a mark', async (t) => {
    const dataDir = tempDir(t);
    const outside = await chatService(t, 'openai', () => 'pong');
    const local = await installation(t, { isOwnerAddress: undefined, dataDir });
    assert.equal((await local.send('POST', '/api/ai/test', { json: { provider: 'custom', baseUrl: outside.url }, as: local.identities.creator })).status, 200);
    assert.equal((await local.send('GET', '/api/settings/ai_config', { as: local.identities.creator })).status, 200);
    assert.equal((await local.send('GET', '/api/settings/ai_config')).status, 403, 'still a DM login first');
    assert.equal(outside.seen.length, 1);
    const mark = local.identities.byMaster;
    await local.server.close();

    // The same data, another master password: the old mark no longer makes an owner.
    const moved = await installation(t, { dataDir, masterPassword: 'new master words' });
    const res = await moved.send('GET', '/api/settings/ai_config', { as: mark });
    assert.equal(res.status, 403);
    assert.equal(res.body.error, OWNER_ONLY);
  });
});

describe('AI keys', () => {
  it('are write-only: no answer carries one; the owner sees whether one is set and its last four characters', async (t) => {
    const g = await installation(t);
    const texts = await chatService(t, 'openai', () => DRAKE);
    const images = await imageService(t, 'swarmui');
    const owner = g.identities.byMaster;
    const answers = [];
    const send = async (...args) => {
      const res = await g.send(...args);
      answers.push(res.text);
      return res;
    };

    await send('PUT', '/api/settings/ai_config', {
      json: { value: { provider: 'custom', baseUrl: texts.url, apiKey: KEY, model: 'model-a', imageEnabled: true, imageProvider: 'swarmui', imageBaseUrl: images.url, imageApiKey: IMAGE_KEY } },
      as: owner,
    });
    const shown = await send('GET', '/api/settings/ai_config', { as: owner });
    assert.equal(shown.body.value.apiKey, '');
    assert.equal(shown.body.value.imageApiKey, '');
    assert.equal(shown.body.value.baseUrl, texts.url);
    assert.deepEqual(shown.body.keys, { apiKey: { set: true, last4: 'cdef' }, imageApiKey: { set: true, last4: '8765' } });

    // The console holds no key: saving with blank keys keeps the stored ones.
    await send('PUT', '/api/settings/ai_config', { json: { value: { ...shown.body.value, model: 'model-b' } }, as: owner });
    await send('POST', '/api/ai/test', { json: { ...shown.body.value }, as: owner });
    await send('POST', '/api/ai/generate', { json: { provider: 'custom', baseUrl: texts.url, apiKey: '', model: '', promptData: { name: 'Drake' } }, as: g.identities.creator });
    await send('POST', '/api/ai/generate-image', { json: { name: 'Drake', appearance: 'red' }, as: g.identities.creator });
    await send('GET', '/api/ai/player-status');
    await send('POST', '/api/ai/player-generate-image', { json: { name: 'Ana' } });
    assert.ok(texts.seen.filter((r) => r.method === 'POST').every((r) => r.headers.authorization === `Bearer ${KEY}`));
    assert.ok(images.seen.some((r) => r.headers.cookie === `swarm_user_token=${IMAGE_KEY}`));
    assert.equal(texts.seen.filter((r) => r.method === 'POST').at(-1).json.model, 'model-b');

    // null removes a key.
    await send('PUT', '/api/settings/ai_config', { json: { value: { ...shown.body.value, apiKey: null } }, as: owner });
    assert.deepEqual((await send('GET', '/api/settings/ai_config', { as: owner })).body.keys, { apiKey: { set: false }, imageApiKey: { set: true, last4: '8765' } });

    for (const text of answers) {
      assert.ok(!text.includes(KEY) && !text.includes(IMAGE_KEY), text.slice(0, 200));
      assert.ok(!text.includes(KEY.slice(0, -4)) && !text.includes(IMAGE_KEY.slice(0, -4)));
    }
  });
});

async function onePagePdf() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  doc.addPage([420, 595]).drawText('Fireball', { x: 40, y: 540, size: 12, font });
  return Buffer.from(await doc.save());
}

describe('AI work of a session DM', () => {
  it('uses the stored settings whatever address the request names, and needs them set up', async (t) => {
    const g = await installation(t);
    const stored = await chatService(t, 'openai', () => DRAKE);
    const storedImages = await imageService(t, 'swarmui');
    const elsewhere = await chatService(t, 'openai', () => DRAKE);
    const elsewhereImages = await imageService(t, 'swarmui');
    const dm = g.identities.creator;
    const generate = () =>
      g.send('POST', '/api/ai/generate', { json: { provider: 'custom', baseUrl: elsewhere.url, apiKey: 'mine', model: 'x', promptData: { name: 'Drake' } }, as: dm });
    const portrait = () =>
      g.send('POST', '/api/ai/generate-image', { json: { provider: 'swarmui', baseUrl: elsewhereImages.url, name: 'Drake', appearance: 'red' }, as: dm });
    const scan = async () => {
      const form = new FormData();
      form.append('file', new Blob([await onePagePdf()], { type: 'application/pdf' }), 'book.pdf');
      for (const [k, v] of Object.entries({ provider: 'custom', baseUrl: elsewhere.url, passes: 1, minConsensus: 1, ruleset: '2014' })) form.append(k, String(v));
      return g.send('POST', '/api/spell-library/scan-pdf', { form, as: dm });
    };

    for (const call of [generate, portrait, scan]) {
      const res = await call();
      assert.equal(res.status, 409, res.text);
      assert.equal(res.body.error, NOT_SET_UP);
    }

    await g.send('PUT', '/api/settings/ai_config', {
      json: { value: { provider: 'custom', baseUrl: stored.url, apiKey: KEY, model: 'model-a', imageProvider: 'swarmui', imageBaseUrl: storedImages.url, imageApiKey: IMAGE_KEY } },
      as: g.identities.byMaster,
    });
    const made = await generate();
    assert.equal(made.status, 200, made.text);
    assert.equal(made.body.name, 'Ash Drake');
    const chat = stored.seen.find((r) => r.method === 'POST');
    assert.equal(chat.headers.authorization, `Bearer ${KEY}`);
    assert.equal(chat.json.model, 'model-a');
    assert.equal((await portrait()).status, 200);
    assert.ok(storedImages.seen.some((r) => r.path === '/API/GenerateText2Image'));
    const scanned = await scan();
    assert.equal(scanned.status, 200, scanned.text);
    assert.ok(stored.seen.filter((r) => r.method === 'POST').length > 1, 'the scan asked the stored model');

    assert.equal(elsewhere.seen.length, 0, 'the address the DM named was never called');
    assert.equal(elsewhereImages.seen.length, 0);
  });
});
