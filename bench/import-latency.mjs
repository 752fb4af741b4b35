// Event-loop latency a participant sees while a 100 MB map export is imported.
// Two players are joined; one sends a live ruler update every 10 ms and the
// time until the other receives it is that update's latency. The DM meanwhile
// uploads a map export of 100 MB (a large base64 image and 2000 walls).
// Measured with the import parsed in the import worker, against the baseline
// of the same import parsed on the server's event loop, alternating, each in a
// fresh server process. Reports, over the import, the worst and the 99th
// percentile latency and the import's duration; and the same latencies over
// two quiet seconds before it, the machine's own jitter.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { crc32 } from 'node:zlib';
import { io } from 'socket.io-client';
import { median, percentile } from './lib/stats.mjs';

const SERVER = path.join(import.meta.dirname, 'lib', 'import-server.mjs');
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
// Just under the upload limit of 100 MB unless BENCH_IMPORT_MB says otherwise.
const TARGET_BYTES = Number(process.env.BENCH_IMPORT_MB ?? 100) * 1024 * 1024 - 256 * 1024;
const PING_MS = 10;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** A PNG header of 4000 × 4000 pixels: the image's size is read from it alone. */
function pngHeader(width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const type = Buffer.from('IHDR', 'latin1');
  const head = Buffer.alloc(8);
  head.writeUInt32BE(13, 0);
  type.copy(head, 4);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([type, ihdr])) >>> 0, 0);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), head, ihdr, crc]);
}

function mapExport() {
  const walls = Array.from({ length: 2000 }, (_, i) => [
    { x: (i % 200) / 5, y: Math.floor(i / 200) / 5 },
    { x: (i % 200) / 5 + 0.1, y: Math.floor(i / 200) / 5 + 0.1 },
  ]);
  const skeleton = JSON.stringify({
    resolution: { map_origin: { x: 0, y: 0 }, map_size: { x: 40, y: 40 }, pixels_per_grid: 100 },
    line_of_sight: walls,
    portals: [],
    lights: [],
    image: '',
  });
  const imageBytes = Math.floor(((TARGET_BYTES - skeleton.length) * 3) / 4);
  const image = Buffer.alloc(imageBytes);
  for (let i = 0; i + 4 <= image.length; i += 4) image.writeUInt32LE((i * 2654435761) >>> 0, i);
  pngHeader(4000, 4000).copy(image);
  return Buffer.from(skeleton.replace('"image":""', `"image":"${image.toString('base64')}"`));
}

async function startServer(mode) {
  const child = spawn(process.execPath, [SERVER, mode], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const { port } = await new Promise((resolve) => lines.once('line', (line) => resolve(JSON.parse(line))));
  return {
    base: `http://127.0.0.1:${port}`,
    stop: () => new Promise((resolve) => (child.once('exit', resolve), child.kill('SIGTERM'))),
  };
}

function joined(base, code, name) {
  const socket = io(base, { forceNew: true, reconnection: false, transports: ['websocket'] });
  return new Promise((resolve, reject) => {
    socket.once('session_joined', () => resolve(socket));
    socket.once('error', (e) => reject(new Error(e.message)));
    socket.emit('join_session', { sessionCode: code, role: 'player', name });
  });
}

async function measure(mode, file) {
  const server = await startServer(mode);
  try {
    const created = await fetch(`${server.base}/api/sessions`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Bench', dmPassword: 'bench' }),
    });
    const session = await created.json();
    const cookie = created.headers.get('set-cookie').split(';')[0];
    const sender = await joined(server.base, session.session_code, 'Ana');
    const receiver = await joined(server.base, session.session_code, 'Bo');

    const sent = new Map();
    const samples = [];
    receiver.on('measure_update', ({ meas }) => {
      const at = sent.get(meas.seq);
      if (at !== undefined) samples.push({ sentAt: at, latency: performance.now() - at });
    });
    let seq = 0;
    const ticker = setInterval(() => {
      seq += 1;
      sent.set(seq, performance.now());
      sender.emit('measure_update', { meas: { seq }, color: '#336699' });
    }, PING_MS);
    await sleep(300);
    const quietFrom = performance.now();
    await sleep(2000);

    const form = new FormData();
    form.append('session_id', String(session.id));
    form.append('name', 'Huge');
    form.append('file', new Blob([file]), 'huge.dd2vtt');
    const started = performance.now();
    const res = await fetch(`${server.base}/api/dd2vtt/import`, { method: 'POST', headers: { Cookie: cookie }, body: form });
    const body = await res.json();
    const finished = performance.now();
    if (res.status !== 201) throw new Error(`import failed: ${res.status} ${JSON.stringify(body)}`);
    await sleep(300);
    clearInterval(ticker);
    sender.disconnect();
    receiver.disconnect();

    const during = samples.filter((s) => s.sentAt >= started && s.sentAt <= finished).map((s) => s.latency);
    // A ruler update that never came back within the import counts as waiting all of it.
    const lost = [...sent.entries()].filter(([, at]) => at >= started && at <= finished).length - during.length;
    for (let i = 0; i < lost; i++) during.push(finished - started);
    const quiet = samples.filter((s) => s.sentAt >= quietFrom && s.sentAt < started).map((s) => s.latency);
    return {
      max: Math.max(...during),
      p99: percentile(during, 99),
      importMs: finished - started,
      quietMax: Math.max(...quiet),
      quietP99: percentile(quiet, 99),
    };
  } finally {
    await server.stop();
  }
}

const file = mapExport();
const results = { worker: [], main: [] };
for (let run = 0; run < RUNS; run++) {
  for (const mode of run % 2 ? ['main', 'worker'] : ['worker', 'main']) results[mode].push(await measure(mode, file));
}
const summary = (mode) => ({
  max: median(results[mode].map((r) => r.max)),
  p99: median(results[mode].map((r) => r.p99)),
  importMs: median(results[mode].map((r) => r.importMs)),
  quietMax: median(results[mode].map((r) => r.quietMax)),
  quietP99: median(results[mode].map((r) => r.quietP99)),
});
const worker = summary('worker');
const main = summary('main');
const f = (x) => x.toFixed(1);
console.log(`runs: ${RUNS}; a ${(file.length / (1024 * 1024)).toFixed(1)} MB map export; a ruler update every ${PING_MS} ms; medians over runs`);
const all = [...results.worker, ...results.main];
console.log(`no import (the machine's own jitter): worst ${f(median(all.map((r) => r.quietMax)))} ms  p99 ${f(median(all.map((r) => r.quietP99)))} ms`);
console.log(`on the event loop (baseline): worst ${f(main.max)} ms  p99 ${f(main.p99)} ms  import ${main.importMs.toFixed(0)} ms`);
console.log(`in the import worker:         worst ${f(worker.max)} ms  p99 ${f(worker.p99)} ms  import ${worker.importMs.toFixed(0)} ms`);
console.log(`ratios worker/event loop: worst ${(worker.max / main.max).toFixed(2)}  p99 ${(worker.p99 / main.p99).toFixed(2)}  import ${(worker.importMs / main.importMs).toFixed(2)}`);
