// Bundles the game server's TypeScript, the shared pure modules of frontend/
// and its npm libraries into one CommonJS file that src/index.js loads (and a
// second one for the import worker), then writes V8's code cache for the first. Native and optional native modules stay
// external and are resolved from node_modules at run time.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { convertSrdAssets } from './scripts/convert-srd.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const outfile = join(here, 'dist', 'server.js');

rmSync(`${outfile}.cache`, { force: true });
await build({
  // The import worker is a bundle of its own, loaded from beside the server's.
  entryPoints: { server: join(here, 'src', 'server.ts'), 'import-worker': join(here, 'src', 'imports', 'worker.ts') },
  outdir: join(here, 'dist'),
  bundle: true,
  platform: 'node',
  target: 'node20',
  format: 'cjs',
  external: ['better-sqlite3', 'bufferutil', 'utf-8-validate', 'uWebSockets.js'],
  // Smaller to read and parse at start-up; names stay, so logged stack traces still read.
  minifyWhitespace: true,
  minifySyntax: true,
  legalComments: 'none',
  logLevel: 'warning',
});

// The cache belongs to this node binary; another one just compiles afresh.
execFileSync(process.execPath, [
  '-e',
  `require(${JSON.stringify(join(here, 'src', 'load-bundle.js'))}).loadBundle(${JSON.stringify(outfile)}, { writeCache: true })`,
]);

// The built-in spell and creature libraries, converted from the SRD dataset.
convertSrdAssets();
