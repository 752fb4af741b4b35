import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';

export function makeTempDir() {
  return mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-test-'));
}

export function removeDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}

/** A temporary directory removed when test `t` ends. */
export function tempDir(t) {
  const dir = makeTempDir();
  t.after(() => removeDir(dir));
  return dir;
}

/** Writes `files` (relative path → content) under `root`. */
export function writeTree(root, files) {
  for (const [name, content] of Object.entries(files)) {
    const target = path.join(root, name);
    mkdirSync(path.dirname(target), { recursive: true });
    writeFileSync(target, content);
  }
}

/** A port that was free a moment ago: bind port 0 on every interface, read it, let go. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '0.0.0.0', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/**
 * Runs `node <entry>` and collects its output. `waitFor(predicate)` resolves with the
 * first stdout JSON line matching it; `exited` resolves with the exit code and stderr.
 */
export function runNode(entry, env) {
  const child = spawn(process.execPath, [entry], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines = [];
  const waiters = [];
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  createInterface({ input: child.stdout }).on('line', (line) => {
    let record;
    try {
      record = JSON.parse(line);
    } catch {
      return;
    }
    lines.push(record);
    for (const w of waiters.splice(0)) {
      if (w.predicate(record)) w.resolve(record);
      else waiters.push(w);
    }
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal, stderr })));
  return {
    child,
    lines,
    exited,
    waitFor(predicate) {
      const seen = lines.find(predicate);
      if (seen) return Promise.resolve(seen);
      return Promise.race([
        new Promise((resolve) => waiters.push({ predicate, resolve })),
        exited.then(({ code, stderr: err }) => {
          throw new Error(`process exited (${code}) before the expected line; stderr: ${err}`);
        }),
      ]);
    },
  };
}
