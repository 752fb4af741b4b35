// Bundles the game server's TypeScript (and, later, the shared pure modules of
// frontend/) into one CommonJS file that src/index.js loads. npm packages stay
// external and are resolved from node_modules at run time.
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

await build({
  entryPoints: [join(here, 'src', 'server.ts')],
  outfile: join(here, 'dist', 'server.js'),
  bundle: true,
  platform: 'node',
  target: 'node20',
  format: 'cjs',
  packages: 'external',
  logLevel: 'warning',
});
