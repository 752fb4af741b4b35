// Loads game-server TypeScript modules that the server bundle does not export,
// bundled on the fly with the same esbuild settings, for tests of pure logic
// and of routers mounted in a test app.
import Module from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';

const backend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const cache = new Map();

/** One module instance exporting everything the named files under src/ export. */
export function loadSource(...files) {
  const key = files.join('|');
  if (cache.has(key)) return cache.get(key);
  const contents = files.map((file) => `export * from ${JSON.stringify(`./src/${file}`)};`).join('\n');
  const result = buildSync({
    stdin: { contents, resolveDir: backend, loader: 'ts' },
    bundle: true,
    platform: 'node',
    target: 'node20',
    format: 'cjs',
    write: false,
    external: ['better-sqlite3', 'bufferutil', 'utf-8-validate'],
    logLevel: 'error',
  });
  // Placed beside the real bundle so native packages resolve from node_modules.
  const filename = path.join(backend, 'dist', 'test-source.js');
  const mod = new Module(filename);
  mod.filename = filename;
  mod.paths = Module._nodeModulePaths(path.dirname(filename));
  mod._compile(result.outputFiles[0].text, filename);
  cache.set(key, mod.exports);
  return mod.exports;
}
