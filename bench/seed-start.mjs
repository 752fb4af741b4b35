// Cold start with the built-in library seed: spawn of `node backend/src/index.js`
// on an empty data directory until it accepts a TCP connection, which on a
// first start includes the migrations and seeding 319 spells and 334 creatures
// in one transaction. Baseline, alternating in the same run: the same start
// with seeding switched off (VTT_SRD_SEED=off). Also a restart on a data
// directory already seeded (the version check only).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { freePort, REPO_ROOT } from '../e2e/lib/backend.mjs';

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

const f = (ms) => `${ms.toFixed(0)} ms`;
console.log(`runs: ${RUNS}`);
console.log(`empty data directory, seeding off (baseline): median ${f(median(unseeded))}`);
console.log(`empty data directory, seeding on:             median ${f(median(seeded))}`);
console.log(`restart on a seeded data directory:           median ${f(median(restarted))}`);
console.log(`ratio seeded / baseline: ${(median(seeded) / median(unseeded)).toFixed(2)}`);
