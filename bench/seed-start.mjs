// Cold start with the built-in library seed: spawn of `node backend/src/index.js`
// on an empty data directory until it accepts a TCP connection. A first start
// copies the seeded database image the build made (319 spells, 334 creatures).
// Baseline, alternating in the same run: the same start with seeding switched
// off (VTT_SRD_SEED=off), which migrates an empty database. Also a restart on
// a seeded data directory (the version check only), and in this process the
// road without the image: migrating, then seeding row by row in one
// transaction, against migrating alone.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { freePort, REPO_ROOT } from '../e2e/lib/backend.mjs';
import { loadSource } from '../backend/test/src-module.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 9);
const ENTRY = path.join(REPO_ROOT, 'backend', 'src', 'index.js');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });
}

/** Milliseconds from spawn to the first accepted connection; the process is stopped after. */
async function coldStart(dataDir, env = {}) {
  const port = await freePort();
  const started = performance.now();
  const child = spawn(process.execPath, [ENTRY], {
    env: { ...process.env, PORT: String(port), VTT_DATA_DIR: dataDir, DM_MASTER_PASSWORD: '', ...env },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  while (!(await accepts(port))) await new Promise((r) => setTimeout(r, 2));
  const ms = performance.now() - started;
  child.kill('SIGTERM');
  await new Promise((r) => child.once('exit', r));
  return ms;
}

const seeded = [];
const unseeded = [];
const restarted = [];
for (let run = 0; run < RUNS; run++) {
  const dirs = [0, 1].map(() => mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-seed-bench-')));
  try {
    unseeded.push(await coldStart(dirs[0], { VTT_SRD_SEED: 'off' }));
    seeded.push(await coldStart(dirs[1]));
    restarted.push(await coldStart(dirs[1]));
  } finally {
    for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
  }
}

const { openDatabase } = loadSource('store/db.ts');
const { seedBuiltins } = loadSource('library/srd/seed.ts');
const migrateOnly = [];
const migrateAndSeed = [];
for (let run = 0; run < RUNS; run++) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-seed-bench-'));
  try {
    for (const [name, times, seed] of [['a.db', migrateOnly, false], ['b.db', migrateAndSeed, true]]) {
      const started = performance.now();
      const db = openDatabase(path.join(dir, name));
      if (seed) seedBuiltins(db, path.join(REPO_ROOT, 'backend', 'dist', 'srd'), new Date().toISOString());
      times.push(performance.now() - started);
      db.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const f = (ms) => `${ms.toFixed(0)} ms`;
console.log(`runs: ${RUNS}`);
console.log(`empty data directory, seeding off (baseline): median ${f(median(unseeded))}`);
console.log(`empty data directory, seeding on:             median ${f(median(seeded))}`);
console.log(`restart on a seeded data directory:           median ${f(median(restarted))}`);
console.log(`in process, migrating an empty database:     median ${f(median(migrateOnly))}`);
console.log(`in process, migrating and seeding row by row: median ${f(median(migrateAndSeed))}`);
console.log(`ratio seeded / baseline: ${(median(seeded) / median(unseeded)).toFixed(2)}`);
