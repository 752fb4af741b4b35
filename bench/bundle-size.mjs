// Gzipped size of the web client's entry (script + style sheet, what a phone
// fetches for the landing page) and of each on-demand piece, against the
// 150 KB budget for the entry and the 90 KB budget for the creature editor
// form (a phone loads it to make a character), and the DM console's own piece. Run after `npm run build`.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const DIST = path.resolve(import.meta.dirname, '..', 'frontend', 'dist');
const ENTRY_BUDGET = 150 * 1024;
const FORM_BUDGET = 90 * 1024;

const html = await readFile(path.join(DIST, 'index.html'), 'utf8');
const entryFiles = [...html.matchAll(/(?:src|href)="\/(assets\/index-[\w-]+\.(?:js|css))"/g)].map((m) => m[1]);
if (!entryFiles.some((f) => f.endsWith('.js'))) throw new Error('index.html names no entry script; build first');

const sizes = async (file) => {
  const bytes = await readFile(path.join(DIST, file));
  return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
};
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

const entry = await Promise.all(entryFiles.map(sizes));
const pieces = await Promise.all(
  (await readdir(path.join(DIST, 'assets')))
    .filter((name) => !entryFiles.includes(`assets/${name}`))
    .sort()
    .map((name) => sizes(`assets/${name}`)),
);

console.log('bundle size (gzip -9)');
for (const { file, raw, gzip } of [...entry, ...pieces]) {
  const role = entryFiles.includes(file) ? 'entry' : 'piece';
  console.log(`  ${role.padEnd(5)} ${file.padEnd(44)} ${kb(raw).padStart(10)} raw ${kb(gzip).padStart(9)} gzip`);
}
const entryGzip = entry.reduce((sum, f) => sum + f.gzip, 0);
console.log(`  entry total ${kb(entryGzip)} gzip; budget ${kb(ENTRY_BUDGET)}`);
console.log(`ratio entry / budget: ${(entryGzip / ENTRY_BUDGET).toFixed(2)}`);
if (entryGzip > ENTRY_BUDGET) {
  console.error('the entry is over its budget');
  process.exitCode = 1;
}

/** Gzipped bytes of the pieces (script and style sheet) named `name`. */
function pieceGzip(name) {
  const files = pieces.filter((p) => new RegExp(`^assets/${name}-[\\w-]+\\.(?:js|css)$`).test(p.file));
  if (files.length === 0) throw new Error(`no ${name} piece in the build`);
  return files.reduce((sum, f) => sum + f.gzip, 0);
}

const formGzip = pieceGzip('CreatureForm');
console.log(`  creature editor form ${kb(formGzip)} gzip; budget ${kb(FORM_BUDGET)}`);
console.log(`ratio form / budget: ${(formGzip / FORM_BUDGET).toFixed(2)}`);
if (formGzip > FORM_BUDGET) {
  console.error('the creature editor form is over its budget');
  process.exitCode = 1;
}

// The DM console's piece holds Konva too (it shares the canvas library with no other
// piece yet); the whole library minified and gzipped bounds its share from above.
const konvaGzip = gzipSync(await readFile(path.resolve(import.meta.dirname, '..', 'node_modules', 'konva', 'konva.min.js')), { level: 9 }).length;
const dmGzip = pieceGzip('DMView');
console.log(`  DM console ${kb(dmGzip)} gzip with Konva; without it at least ${kb(dmGzip - konvaGzip)} (konva.min.js ${kb(konvaGzip)})`);
