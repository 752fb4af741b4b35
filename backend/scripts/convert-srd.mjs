// Converts the SRD 5.1 dataset in assets/srd/ into the built-in spell and
// creature rows the server seeds its libraries with: dist/srd/seed.json, its
// manifest (version and counts), library.db (a new database already seeded,
// which a first start copies) and report.json (what could not be mapped, and
// the dataset slips corrected). Run by build.mjs; the output is generated,
// never committed. Run alone: node scripts/convert-srd.mjs
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import Module from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildSync } from 'esbuild';

const backend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

/** The conversion module, bundled in memory like the server. */
function loadConverter() {
  const result = buildSync({
    entryPoints: [path.join(backend, 'src', 'library', 'srd', 'convert.ts')],
    bundle: true,
    platform: 'node',
    target: 'node20',
    format: 'cjs',
    write: false,
    external: ['better-sqlite3'],
    logLevel: 'error',
  });
  const filename = path.join(backend, 'scripts', 'convert-srd.bundle.js');
  const mod = new Module(filename);
  mod.filename = filename;
  mod.paths = Module._nodeModulePaths(path.dirname(filename));
  mod._compile(result.outputFiles[0].text, filename);
  return mod.exports;
}

export function convertSrdAssets({ outDir = path.join(backend, 'dist', 'srd'), log = console.log } = {}) {
  const { convertSrd, seedFile, reportText, buildSeededImage } = loadConverter();
  const read = (file) => JSON.parse(readFileSync(path.join(backend, 'assets', 'srd', file), 'utf8'));
  const conversion = convertSrd(read('spells-2014.json'), read('monsters-2014.json'));
  const seed = seedFile(conversion);
  mkdirSync(outDir, { recursive: true });
  writeFileSync(path.join(outDir, 'seed.json'), JSON.stringify(seed));
  writeFileSync(path.join(outDir, 'report.json'), `${JSON.stringify(conversion.report, null, 2)}\n`);
  writeFileSync(
    path.join(outDir, 'manifest.json'),
    JSON.stringify({ version: seed.version, spells: seed.spells.length, creatures: seed.creatures.length }),
  );
  buildSeededImage(path.join(outDir, 'library.db'), outDir, new Date().toISOString());
  log(`SRD 5.1: ${seed.spells.length} spells, ${seed.creatures.length} creatures (seed ${seed.version})`);
  log(reportText(conversion.report));
  return { seed, report: conversion.report };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) convertSrdAssets();
