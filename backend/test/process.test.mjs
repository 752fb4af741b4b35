import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { describe, it } from 'node:test';
import { freePort, runNode, tempDir, writeTree } from './helpers.mjs';

const ENTRY = path.resolve(import.meta.dirname, '../src/index.js');

describe('node backend/src/index.js', () => {
  it('creates the data directory, logs where it listens, serves, and stops on SIGTERM', async (t) => {
    const root = tempDir(t);
    writeTree(root, { 'web/index.html': '<div id="root"></div>' });
    const dataDir = path.join(root, 'data', 'nested');
    const port = await freePort();
    const run = runNode(ENTRY, { PORT: String(port), VTT_DATA_DIR: dataDir, VTT_WEB_ROOT: path.join(root, 'web') });
    t.after(() => run.child.kill('SIGKILL'));

    const listening = await run.waitFor((r) => r.msg === 'listening');
    assert.equal(listening.level, 'info');
    assert.equal(listening.port, port);
    assert.equal(listening.host, '0.0.0.0');
    assert.equal(listening.urls.local, `http://127.0.0.1:${port}/`);
    assert.ok(Array.isArray(listening.urls.lan));
    for (const url of listening.urls.lan) {
      assert.match(url, new RegExp(`^http://\\d+\\.\\d+\\.\\d+\\.\\d+:${port}/$`));
      assert.doesNotMatch(url, /^http:\/\/(127\.|169\.254\.)/);
    }
    assert.equal(listening.dataDir, dataDir);
    assert.ok(existsSync(dataDir));

    const res = await fetch(`http://127.0.0.1:${port}/dm`);
    assert.equal(await res.text(), '<div id="root"></div>');

    run.child.kill('SIGTERM');
    const { code } = await run.exited;
    assert.equal(code, 0);
    assert.ok(run.lines.some((r) => r.msg === 'stopped' && r.signal === 'SIGTERM'));
  });

  it('refuses to start on a bad PORT or a port in use, with one clear error', async (t) => {
    const blocker = net.createServer();
    await new Promise((resolve) => blocker.listen(0, '0.0.0.0', resolve));
    t.after(() => blocker.close());
    const busy = blocker.address().port;

    const cases = [
      ['abc', /^PORT must be a TCP port number .*"abc"$/],
      ['70000', /^PORT must be a TCP port number .*"70000"$/],
      [String(busy), new RegExp(`port ${busy} is already in use`)],
    ];
    for (const [port, message] of cases) {
      const run = runNode(ENTRY, { PORT: port, VTT_DATA_DIR: tempDir(t) });
      const { code, stderr } = await run.exited;
      assert.equal(code, 1, port);
      const lines = stderr.trim().split('\n');
      assert.equal(lines.length, 1, port);
      const record = JSON.parse(lines[0]);
      assert.equal(record.level, 'error', port);
      assert.match(record.error, message, port);
      assert.ok(!run.lines.some((r) => r.msg === 'listening'), port);
    }
  });

  it('tells to run the build when the bundle is missing', async (t) => {
    const root = tempDir(t);
    mkdirSync(path.join(root, 'src'));
    copyFileSync(ENTRY, path.join(root, 'src', 'index.js'));
    copyFileSync(path.join(path.dirname(ENTRY), 'load-bundle.js'), path.join(root, 'src', 'load-bundle.js'));
    const { code, stderr } = await runNode(path.join(root, 'src', 'index.js'), {}).exited;
    assert.equal(code, 1);
    assert.match(stderr, /not built.*npm run build/);
    assert.equal(stderr.trim().split('\n').length, 1);
  });
});

describe('loading the bundle', () => {
  it('works with a damaged or foreign code cache, and without one', async (t) => {
    const { loadBundle } = await import('../src/load-bundle.js');
    const dist = path.resolve(import.meta.dirname, '../dist');
    for (const cache of [null, Buffer.from('not a V8 cache'), Buffer.alloc(0)]) {
      // Beside the real bundle, so its external modules resolve the same way.
      const file = path.join(dist, `test-copy-${cache?.length ?? 'none'}.js`);
      t.after(() => {
        rmSync(file, { force: true });
        rmSync(`${file}.cache`, { force: true });
      });
      copyFileSync(path.join(dist, 'server.js'), file);
      if (cache) writeFileSync(`${file}.cache`, cache);
      const exports = loadBundle(file);
      assert.equal(typeof exports.main, 'function');
      assert.equal(typeof exports.createServer, 'function');
    }
  });
});
