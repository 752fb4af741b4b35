// Start-up of the desktop shell: from launching `wyrmhold` to the loading page
// committed, and to the hand-over to the real game server. The baseline, run in
// the same process, is the game server started alone (`node backend/src/index.js`
// until it logs that it listens), the floor under any hand-over time.
import { startBackend } from '../e2e/lib/backend.mjs';
import { launchShell, shellBuilt, startXvfb } from '../e2e/lib/desktop.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 7);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(0)} ms`;

if (!shellBuilt) {
  console.error('the shell is not built: run `make build` first');
  process.exit(1);
}

const xvfb = await startXvfb();
const loading = [];
const handover = [];
const serverAlone = [];
try {
  for (let run = 0; run < RUNS; run++) {
    const started = performance.now();
    const backend = await startBackend();
    serverAlone.push(performance.now() - started);
    await backend.stop();

    const shell = await launchShell({ display: xvfb.display });
    try {
      loading.push((await shell.waitFor(/^\[shell\] navigated wyrmhold:\/\/localhost\/loading\.html$/)).at);
      handover.push((await shell.waitFor(/^\[shell\] navigated http:\/\/127\.0\.0\.1:\d+\/\?host=1$/)).at);
    } finally {
      await shell.kill();
      await shell.cleanup();
    }
  }
} finally {
  await xvfb.stop();
}

console.log(`runs: ${RUNS}`);
console.log(`game server alone, launch to listening (baseline): median ${ms(median(serverAlone))}`);
console.log(`wyrmhold, launch to loading page committed:         median ${ms(median(loading))}`);
console.log(`wyrmhold, launch to hand-over committed:            median ${ms(median(handover))}`);
console.log(`ratio hand-over / server alone: ${(median(handover) / median(serverAlone)).toFixed(2)}`);
