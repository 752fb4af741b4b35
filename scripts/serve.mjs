// `make serve`: the game server alone, for a machine without a display. Prints
// the addresses to read out to the players once the server listens.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';

const entry = path.resolve(import.meta.dirname, '..', 'backend', 'src', 'index.js');
const server = spawn(process.execPath, [entry], {
  env: { PORT: '3001', ...process.env },
  stdio: ['ignore', 'pipe', 'inherit'],
});

createInterface({ input: server.stdout }).on('line', (line) => {
  console.log(line);
  let record;
  try {
    record = JSON.parse(line);
  } catch {
    return;
  }
  if (record.msg !== 'listening') return;
  const lan = record.urls?.lan ?? [];
  console.log(`\n  Wyrmhold is running.\n  This device:            ${record.urls?.local}`);
  console.log(`  Other devices on Wi-Fi: ${lan.length ? lan.join('  ') : 'no LAN address detected'}\n`);
});

for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.kill(signal));
server.on('exit', (code, signal) => process.exit(code ?? (signal ? 1 : 0)));
