// Starts the real game server the way the desktop shell does:
// `node backend/src/index.js` with PORT and VTT_DATA_DIR in its environment.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';

export const REPO_ROOT = path.resolve(import.meta.dirname, '..', '..');
const ENTRY = path.join(REPO_ROOT, 'backend', 'src', 'index.js');

/** A port that was free a moment ago (bind port 0, read it, let go). */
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
 * Resolves once the server has logged its "listening" line, with its URL, the
 * parsed line and stop(); rejects with its stderr if it exits first.
 */
export async function startBackend({ env = {} } = {}) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), 'wyrmhold-data-'));
  const port = await freePort();
  const child = spawn(process.execPath, [ENTRY], {
    cwd: dataDir,
    env: { ...process.env, PORT: String(port), VTT_DATA_DIR: dataDir, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const cleanup = () => rm(dataDir, { recursive: true, force: true });
  let listening;
  try {
    listening = await new Promise((resolve, reject) => {
      createInterface({ input: child.stdout }).on('line', (line) => {
        try {
          const record = JSON.parse(line);
          if (record.msg === 'listening') resolve(record);
        } catch {
          // not a log line
        }
      });
      exited.then(({ code, signal }) => reject(new Error(`game server exited (${code ?? signal}) before listening: ${stderr}`)));
    });
  } catch (err) {
    await cleanup();
    throw err;
  }

  return {
    url: `http://127.0.0.1:${listening.port}`,
    port: listening.port,
    listening,
    dataDir,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const result = await exited;
      await cleanup();
      return result;
    },
  };
}
