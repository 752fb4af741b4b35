import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { describe, it } from 'node:test';
import { createSession, startGame } from './game.mjs';
import { png } from './image-fixtures.mjs';

async function dmCookie(base) {
  const { res } = await createSession(base);
  return res.headers.get('set-cookie').split(';')[0];
}

const bytes = (...parts) =>
  Buffer.concat(parts.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : Buffer.from(p))).concat(Buffer.alloc(64, 0x55)));

// The first bytes of each kind of audio file the board takes, and their stored extension.
const AUDIO = [
  ['mp3 with a tag', bytes('ID3', [3, 0, 0, 0, 0, 0, 0]), 'mp3'],
  ['mp3 frame', bytes([0xff, 0xfb, 0x90, 0x64]), 'mp3'],
  ['aac stream', bytes([0xff, 0xf1, 0x50, 0x80, 0x02, 0x1f, 0xfc]), 'aac'],
  ['ogg', bytes('OggS', [0, 2], Buffer.alloc(22)), 'ogg'],
  ['wav', bytes('RIFF', [0x24, 0, 0, 0], 'WAVEfmt '), 'wav'],
  ['flac', bytes('fLaC', [0, 0, 0, 0x22]), 'flac'],
  ['m4a', bytes([0, 0, 0, 0x20], 'ftypM4A ', [0, 0, 0, 0]), 'm4a'],
  ['webm', bytes([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01, 0x42, 0x82, 0x84], 'webm'), 'webm'],
];
const NOT_AUDIO = [
  ['png image', png(4, 4)],
  ['text', Buffer.from('ID3 is what the tag is called, but this is a note')],
  ['empty', Buffer.alloc(0)],
  ['avi video', bytes('RIFF', [0x24, 0, 0, 0], 'AVI LIST')],
  ['matroska video', bytes([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x82, 0x88], 'matroska')],
  ['mp4 with an unknown brand', bytes([0, 0, 0, 0x20], 'ftypqt  ')],
  ['bare frame sync with a bad bit rate', bytes([0xff, 0xfb, 0xf0, 0x64])],
  ['html', Buffer.from('<!doctype html><script>alert(1)</script>')],
];

async function upload(base, { cookie, category, file, filename = 'Goblin Scream.mp3', field = 'file' }) {
  const form = new FormData();
  if (category !== undefined) form.append('category', category);
  if (file) form.append(field, new Blob([file], { type: 'audio/mpeg' }), filename);
  const res = await fetch(`${base}/api/sounds/upload`, { method: 'POST', headers: cookie ? { Cookie: cookie } : {}, body: form });
  return { status: res.status, body: await res.json() };
}

async function get(base, url) {
  const res = await fetch(`${base}${url}`);
  return { status: res.status, body: await res.json() };
}

/** Sends the path exactly as written: fetch would resolve "..", which is what a hostile client does not do. */
function remove(base, url, cookie) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${base}/api/sounds/${url}`, { method: 'DELETE', path: `/api/sounds/${url}`, headers: cookie ? { Cookie: cookie } : {} }, (res) => {
      let text = '';
      res.on('data', (chunk) => (text += chunk));
      res.on('end', () => resolve({ status: res.statusCode, body: text ? JSON.parse(text) : undefined }));
    });
    req.on('error', reject);
    req.end();
  });
}

/** Every file under the data directory, relative, for "nothing changed" checks. */
function tree(dir, prefix = '') {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? tree(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`],
  ).filter((f) => !f.startsWith('wyrmhold.db')).sort();
}

describe('sounds over HTTP', () => {
  it('stores each kind of audio under its category and lists it', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    for (const [label, file, ext] of AUDIO) {
      const answer = await upload(game.base, { cookie, category: 'combat', file, filename: `sfx_${label.replace(/ /g, '-')}.bin` });
      assert.equal(answer.status, 201, label);
      const stored = `combat/sfx_${label.replace(/ /g, '-')}.${ext}`;
      assert.equal(answer.body.path, stored, label);
      assert.deepEqual(readFileSync(path.join(game.dataDir, 'sounds', stored)), file, label);
    }
    const list = (await get(game.base, '/api/sounds')).body;
    assert.equal(list.length, AUDIO.length);
    assert.ok(list.every((p) => p.startsWith('combat/sfx_')));
    assert.deepEqual((await get(game.base, '/api/sounds/ambient')).body, []);

    const served = await fetch(`${game.base}/sounds/${list[0]}`);
    assert.equal(served.status, 200);
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), readFileSync(path.join(game.dataDir, 'sounds', list[0])));
  });

  it('applies the category rules and keeps names apart', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    const mp3 = AUDIO[0][1];
    for (const [category, filename, expected] of [
      ['Battle Drums!', 'drums.mp3', 'battle-drums/drums.mp3'],
      ['  Boss   Fights ', 'boss.mp3', 'boss-fights/boss.mp3'],
      ['?!', 'odd.mp3', 'other/odd.mp3'],
      [undefined, 'none.mp3', 'other/none.mp3'],
      ['../../etc', 'up.mp3', 'etc/up.mp3'],
      ['spells', '..\\..\\Fire Ball.wav', 'spells/Fire_Ball.mp3'],
      ['spells', '.hidden', 'spells/sound.mp3'],
      ['music', '!!!.mp3', 'music/sound.mp3'],
    ]) {
      const answer = await upload(game.base, { cookie, category, file: mp3, filename });
      assert.equal(answer.status, 201, `${category} ${filename}`);
      assert.equal(answer.body.path, expected, `${category} ${filename}`);
    }
    const again = await upload(game.base, { cookie, category: 'battle-drums', file: mp3, filename: 'drums.mp3' });
    assert.match(again.body.path, /^battle-drums\/drums-[0-9a-f]{8}\.mp3$/);
    assert.equal((await upload(game.base, { cookie, category: 'Ambient', file: AUDIO[3][1], filename: 'Rain Loop.ogg' })).body.path, 'Rain_Loop.ogg');

    assert.deepEqual((await get(game.base, '/api/sounds/ambient')).body, ['Rain_Loop.ogg']);
    const list = (await get(game.base, '/api/sounds')).body;
    assert.ok(list.includes('battle-drums/drums.mp3') && list.includes('other/none.mp3') && !list.some((p) => p.startsWith('ambient')));
    assert.deepEqual(tree(game.dataDir).filter((f) => !f.startsWith('sounds/') && !f.startsWith('uploads/')), []);
  });

  it('refuses what is not audio, too large, or not from the DM, storing nothing', async (t) => {
    const game = await startGame(t, { maxSoundBytes: 1024 });
    const cookie = await dmCookie(game.base);
    const before = tree(game.dataDir);
    for (const [label, file] of NOT_AUDIO) {
      const answer = await upload(game.base, { cookie, category: 'combat', file: file.length ? file : Buffer.alloc(0), filename: 'x.mp3' });
      assert.equal(answer.status, 400, label);
      assert.match(answer.body.error, /not audio/, label);
    }
    for (const [label, options, status, error] of [
      ['too large', { cookie, category: 'combat', file: Buffer.concat([AUDIO[0][1], Buffer.alloc(2048)]) }, 413, /too large/],
      ['no file', { cookie, category: 'combat' }, 400, /No file/],
      ['wrong field', { cookie, category: 'combat', file: AUDIO[0][1], field: 'image' }, 400, /Unexpected file field/],
      ['no DM cookie', { category: 'combat', file: AUDIO[0][1] }, 403, /DM login required/],
      ['forged cookie', { cookie: cookie.replace(/=.*/, '=forged'), category: 'combat', file: AUDIO[0][1] }, 403, /DM login required/],
    ]) {
      const answer = await upload(game.base, options);
      assert.equal(answer.status, status, label);
      assert.match(answer.body.error, error, label);
    }
    assert.deepEqual(tree(game.dataDir), before);
  });

  it('deletes by relative path and refuses paths that leave the sounds folder', async (t) => {
    const game = await startGame(t);
    const cookie = await dmCookie(game.base);
    await upload(game.base, { cookie, category: 'combat', file: AUDIO[0][1], filename: 'Sword Hit.mp3' });
    await upload(game.base, { cookie, category: 'ambient', file: AUDIO[3][1], filename: 'Rain.ogg' });
    // Files the traversals aim at: each must survive.
    writeFileSync(path.join(game.dataDir, 'secret.txt'), 'keep');
    mkdirSync(path.join(game.dataDir, 'sounds', '.hidden'), { recursive: true });
    writeFileSync(path.join(game.dataDir, 'sounds', '.hidden', 'a.mp3'), 'keep');
    const before = tree(game.dataDir);

    for (const [label, url, status] of [
      ['dot-dot segment', '%2E%2E/secret.txt', 400],
      ['plain dot-dot', '../secret.txt', 400],
      ['plain dot-dot inside', 'combat/../../secret.txt', 400],
      ['dot-dot inside a category', 'combat/%2E%2E/%2E%2E/secret.txt', 400],
      ['encoded slash', 'combat%2F..%2F..%2Fsecret.txt', 400],
      ['backslash', '..%5Csecret.txt', 400],
      ['backslash in a file name', 'combat/..%5C..%5Csecret.txt', 400],
      ['absolute', '%2Fetc%2Fpasswd', 400],
      ['hidden folder', '.hidden/a.mp3', 400],
      ['too deep', 'a/b/c.mp3', 400],
      ['a folder', 'combat', 404],
      ['missing file', 'combat/none.mp3', 404],
    ]) {
      const answer = await remove(game.base, url, cookie);
      assert.equal(answer.status, status, label);
      assert.equal(typeof answer.body.error, 'string', label);
    }
    assert.equal((await remove(game.base, 'combat/Sword_Hit.mp3')).status, 403);
    assert.deepEqual(tree(game.dataDir), before);

    assert.equal((await remove(game.base, 'combat/Sword_Hit.mp3', cookie)).status, 204);
    assert.equal((await remove(game.base, `ambient/${encodeURIComponent('Rain.ogg')}`, cookie)).status, 204);
    assert.deepEqual((await get(game.base, '/api/sounds')).body, []);
    assert.deepEqual((await get(game.base, '/api/sounds/ambient')).body, []);
    assert.ok(existsSync(path.join(game.dataDir, 'secret.txt')));
  });
});
