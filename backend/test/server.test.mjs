import assert from 'node:assert/strict';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it, before, after } from 'node:test';
import { makeTempDir, removeDir, tempDir, writeTree } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { createServer, CLIENT_ROUTES } = require('../dist/server.js');

const INDEX = '<!doctype html><html><head><title>fixture</title></head><body><div id="root"></div></body></html>';
const FIXTURE = {
  'index.html': INDEX,
  'assets/index-abc123.js': 'console.log("entry");',
  'assets/index-abc123.css': 'body { color: red; }',
  'icons/icon-16.png': Buffer.from('89504e470d0a1a0a', 'hex'),
  'favicon.png': Buffer.from('89504e470d0a1a0a', 'hex'),
  'manifest.webmanifest': '{"name":"Wyrmhold"}',
  'loading.html': '<!doctype html><title>Wyrmhold</title>',
  'sw.js': 'self.addEventListener("fetch", () => {});',
};

function silentLogger() {
  const entries = [];
  const record = (level) => (msg, fields) => entries.push({ level, msg, ...fields });
  return { entries, info: record('info'), warn: record('warn'), error: record('error') };
}

async function startServer(webRoot) {
  const dataDir = makeTempDir();
  const server = createServer({ port: 0, host: '127.0.0.1', webRoot, dataDir, logger: silentLogger() });
  const close = server.close.bind(server);
  server.close = async () => {
    await close();
    removeDir(dataDir);
  };
  await server.listen();
  return { server, base: `http://127.0.0.1:${server.port}` };
}

/** A raw request, so the path reaches the server exactly as written (fetch would normalise it). */
function rawGet(base, rawPath) {
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    http
      .get({ hostname, port, path: rawPath }, (res) => {
        let body = '';
        res.on('data', (c) => (body += c));
        res.on('end', () => resolve({ status: res.statusCode, body }));
      })
      .on('error', reject);
  });
}

describe('serving the web client', () => {
  const root = makeTempDir();
  let base;
  let server;
  before(async () => {
    writeTree(root, { 'secret.txt': 'outside the web root' });
    writeTree(path.join(root, 'web'), FIXTURE);
    ({ server, base } = await startServer(path.join(root, 'web')));
  });
  after(async () => {
    await server?.close();
    removeDir(root);
  });

  it('answers index.html on every client route, also with a query or trailing slash', async () => {
    const paths = [...CLIENT_ROUTES, '/?host=1', '/dm?session=ABC123&host=1', '/play/', '/spectate?session=X'];
    assert.deepEqual(CLIENT_ROUTES, ['/', '/play', '/dm', '/spectate', '/edit-character']);
    for (const p of paths) {
      const res = await fetch(base + p);
      assert.equal(res.status, 200, p);
      assert.match(res.headers.get('content-type'), /^text\/html/, p);
      assert.equal(res.headers.get('cache-control'), 'no-cache', p);
      assert.equal(await res.text(), INDEX, p);
    }
  });

  // path, status, content type, cache control (null: not checked), body (null: not checked)
  const cases = [
    ['/assets/index-abc123.js', 200, /^text\/javascript/, 'public, max-age=31536000, immutable', FIXTURE['assets/index-abc123.js']],
    ['/assets/index-abc123.css', 200, /^text\/css/, 'public, max-age=31536000, immutable', FIXTURE['assets/index-abc123.css']],
    ['/icons/icon-16.png', 200, /^image\/png$/, 'no-cache', null],
    ['/favicon.png', 200, /^image\/png$/, 'no-cache', null],
    ['/manifest.webmanifest', 200, /^application\/manifest\+json/, 'no-cache', FIXTURE['manifest.webmanifest']],
    ['/loading.html', 200, /^text\/html/, 'no-cache', FIXTURE['loading.html']],
    ['/sw.js', 200, /^text\/javascript/, 'no-cache', FIXTURE['sw.js']],
    ['/assets/missing-000.js', 404, /^text\/plain/, null, 'Not found'],
    ['/assets/', 404, /^text\/plain/, null, 'Not found'],
    ['/nowhere', 404, /^text\/plain/, null, 'Not found'],
    ['/dm/extra', 404, /^text\/plain/, null, 'Not found'],
  ];

  it('opens the client for a page a browser asks for at an unknown path, never for files or the API', async () => {
    const asPage = (p) => fetch(base + p, { headers: { Accept: 'text/html,application/xhtml+xml,*/*;q=0.8' } });
    for (const p of ['/nowhere', '/dm/extra', '/play/old/link']) {
      const res = await asPage(p);
      assert.equal(res.status, 200, p);
      assert.equal(await res.text(), FIXTURE['index.html'], p);
    }
    for (const p of ['/assets/missing-000.js', '/uploads/x', '/api/nope', '/missing.png']) {
      assert.equal((await asPage(p)).status, 404, p);
    }
  });
  for (const [p, status, type, cache, body] of cases) {
    it(`GET ${p} → ${status}`, async () => {
      const res = await fetch(base + p);
      assert.equal(res.status, status);
      assert.match(res.headers.get('content-type') ?? '', type);
      if (cache !== null) assert.equal(res.headers.get('cache-control'), cache);
      const text = await res.text();
      if (body !== null) assert.equal(text, body);
      assert.notEqual(text, INDEX);
    });
  }

  for (const [method, p] of [['GET', '/api/nope'], ['PUT', '/api/sessions'], ['DELETE', '/api/nothing/1'], ['GET', '/api']]) {
    it(`${method} ${p} is a JSON 404`, async () => {
      const res = await fetch(base + p, { method });
      assert.equal(res.status, 404);
      assert.match(res.headers.get('content-type'), /^application\/json/);
      assert.deepEqual(await res.json(), { error: 'Not found' });
    });
  }

  it('never serves files outside the web root', async () => {
    for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt']) {
      const res = await rawGet(base, p);
      assert.notEqual(res.status, 200, p);
      assert.ok(!res.body.includes('outside the web root'), p);
    }
  });
});

describe('without a client build', () => {
  for (const [name, layout] of [
    ['an empty web root', (root) => root],
    ['a web root that does not exist', (root) => path.join(root, 'missing')],
  ]) {
    it(`answers 503 on the client routes for ${name} and keeps running`, async (t) => {
      const { server, base } = await startServer(layout(tempDir(t)));
      t.after(() => server.close());
      for (const p of [...CLIENT_ROUTES, '/?host=1']) {
        const res = await fetch(base + p);
        assert.equal(res.status, 503, p);
        assert.match(res.headers.get('content-type'), /^text\/plain/);
        assert.match(await res.text(), /not built.*npm run build/);
      }
      const api = await fetch(`${base}/api/nope`);
      assert.equal(api.status, 404);
      assert.deepEqual(await api.json(), { error: 'Not found' });
      assert.equal((await fetch(`${base}/assets/index-abc123.js`)).status, 404);
    });
  }
});

describe('createServer', () => {
  it('binds a free port for port 0 and stops accepting connections on close', async (t) => {
    const root = tempDir(t);
    writeTree(root, { 'index.html': INDEX });
    const server = createServer({ port: 0, host: '127.0.0.1', webRoot: root, dataDir: tempDir(t), logger: silentLogger() });
    const port = await server.listen();
    assert.ok(port > 0);
    assert.equal(server.port, port);
    // A keep-alive connection left open must not hold up close().
    assert.equal((await fetch(`http://127.0.0.1:${port}/`)).status, 200);
    await server.close();
    await assert.rejects(fetch(`http://127.0.0.1:${port}/`));
  });
});

describe('response headers', () => {
  it('marks stored files nosniff and gives the client pages a script policy of their own origin', async (t) => {
    const { startGame } = await import('./game.mjs');
    const game = await startGame(t);
    writeTree(game.dataDir, {
      // Stored files whose bytes a browser might sniff into a page.
      'uploads/maps/0123456789abcdef0123456789abcdef.png': '<html><script>alert(1)</script></html>',
      'sounds/ambient/rain.ogg': '<html><script>alert(1)</script></html>',
      'sounds/effects/door.mp3': 'ID3',
    });
    for (const p of ['/uploads/maps/0123456789abcdef0123456789abcdef.png', '/sounds/ambient/rain.ogg', '/sounds/effects/door.mp3', '/uploads/nothing.png']) {
      const res = await fetch(game.base + p);
      assert.equal(res.headers.get('x-content-type-options'), 'nosniff', p);
      assert.equal(res.headers.get('content-security-policy'), null, p);
    }
    for (const p of ['/', '/dm?code=ABC', '/index.html', '/no-such-page']) {
      const res = await fetch(game.base + p, { headers: { Accept: 'text/html' } });
      assert.equal(res.status, 200, p);
      const policy = Object.fromEntries(
        res.headers.get('content-security-policy').split('; ').map((d) => [d.split(' ')[0], d.split(' ').slice(1).join(' ')]),
      );
      assert.equal(policy['script-src'], "'self'", p);
      assert.equal(policy['default-src'], "'self'", p);
      assert.equal(policy['object-src'], "'none'", p);
      assert.match(policy['connect-src'], /^'self' ws: wss:$/, p);
    }
  });
});
