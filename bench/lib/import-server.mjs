// The built game server for the import benchmark, in a process of its own:
// `node import-server.mjs worker|main`. Prints {port} once it listens.
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { createServer } = require('../../backend/dist/server.js');

const dataDir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-bench-import-'));
const webRoot = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-bench-web-'));
const quiet = { info() {}, warn() {}, error: (msg, fields) => console.error(msg, fields) };
const server = createServer({
  port: 0,
  host: '127.0.0.1',
  webRoot,
  dataDir,
  logger: quiet,
  maxPluginBytes: 200 * 1024 * 1024,
  importsInPlace: process.argv[2] === 'main',
});
await server.listen();
console.log(JSON.stringify({ port: server.port }));
process.on('SIGTERM', async () => {
  await server.close();
  rmSync(dataDir, { recursive: true, force: true });
  rmSync(webRoot, { recursive: true, force: true });
  process.exit(0);
});
