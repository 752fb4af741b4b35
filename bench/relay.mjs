// Realtime relay: 10 clients in one session, the DM sends small events that the
// server relays to the other nine. Latency from emit to arrival at every client
// (p50, p99) at a steady rate, and sustained events per second in a burst; the
// same against a bare socket.io relay as the baseline. Also cold start: spawn to
// accepting connections with an empty data directory.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { io } from 'socket.io-client';
import { median, percentile } from './lib/stats.mjs';

const ROOT = path.resolve(import.meta.dirname, '..');
const GAME = path.join(ROOT, 'backend', 'src', 'index.js');
const BARE = path.join(import.meta.dirname, 'lib', 'bare-relay.mjs');
const CLIENTS = 10;
const STEADY_EVENTS = 2000;
const STEADY_RATE = 1000; // per second
const BURST_EVENTS = 5000;
const RUNS = Number(process.env.BENCH_RUNS ?? 3);


function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });
}

async function startProcess(entry) {
  const port = await freePort();
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-bench-'));
  const started = performance.now();
  const child = spawn(process.execPath, [entry], {
    env: { ...process.env, PORT: String(port), VTT_DATA_DIR: dataDir, DM_MASTER_PASSWORD: '' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  createInterface({ input: child.stdout }).on('line', () => {});
  while (!(await accepts(port))) await new Promise((r) => setTimeout(r, 2));
  const coldStartMs = performance.now() - started;
  return {
    port,
    coldStartMs,
    async stop() {
      child.kill('SIGKILL');
      await new Promise((r) => child.once('exit', r));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

function connect(port) {
  const socket = io(`http://127.0.0.1:${port}`, { forceNew: true, reconnection: false, transports: ['websocket'] });
  return new Promise((resolve, reject) => {
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

async function joinGame(port) {
  const res = await fetch(`http://127.0.0.1:${port}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Bench', dmPassword: 'bench' }),
  });
  const { session_code: code } = await res.json();
  const sockets = [];
  for (let i = 0; i < CLIENTS; i++) {
    const socket = await connect(port);
    const joined = new Promise((resolve) => socket.once('session_joined', resolve));
    socket.emit('join_session', i === 0
      ? { sessionCode: code, role: 'dm', name: 'Game Master', dmPassword: 'bench' }
      : { sessionCode: code, role: 'player', name: `Player ${i}` });
    await joined;
    sockets.push(socket);
  }
  return sockets;
}

async function joinBare(port) {
  const sockets = [];
  for (let i = 0; i < CLIENTS; i++) sockets.push(await connect(port));
  return sockets;
}

/** Sends `count` events from the first socket; resolves when all receivers have them all. */
function send(sockets, count, ratePerSecond) {
  const [sender, ...receivers] = sockets;
  const sentAt = new Array(count);
  const latencies = [];
  let broken = null;
  return new Promise((resolve) => {
    let done = 0;
    const t0 = performance.now();
    for (const receiver of receivers) {
      let expected = 0;
      const on = ({ payload }) => {
        if (payload.seq !== expected && !broken) broken = `expected ${expected}, got ${payload.seq}`;
        expected = payload.seq + 1;
        latencies.push(performance.now() - sentAt[payload.seq]);
        if (expected === count) {
          receiver.off('plugin_event', on);
          if (++done === receivers.length) resolve({ latencies, seconds: (performance.now() - t0) / 1000, broken });
        }
      };
      receiver.on('plugin_event', on);
    }
    let seq = 0;
    const emitOne = () => {
      sentAt[seq] = performance.now();
      // The size of a token move: an id and two cells.
      sender.emit('plugin_event', { pluginId: 'bench', type: 'move', payload: { seq, tokenId: 17, gridCol: seq % 40, gridRow: 3 } });
      seq++;
    };
    if (!ratePerSecond) {
      while (seq < count) emitOne();
      return;
    }
    const tick = () => {
      const due = Math.min(count, Math.floor(((performance.now() - t0) / 1000) * ratePerSecond) + 1);
      while (seq < due) emitOne();
      if (seq < count) setTimeout(tick, 1);
    };
    tick();
  });
}

async function measure(entry, join) {
  const proc = await startProcess(entry);
  const sockets = await join(proc.port);
  try {
    await send(sockets, 200, 0); // warm-up
    const steady = await send(sockets, STEADY_EVENTS, STEADY_RATE);
    const burst = await send(sockets, BURST_EVENTS, 0);
    for (const r of [steady, burst]) if (r.broken) throw new Error(`events out of order or lost: ${r.broken}`);
    return {
      coldStartMs: proc.coldStartMs,
      p50: percentile(steady.latencies, 50),
      p99: percentile(steady.latencies, 99),
      eventsPerSecond: BURST_EVENTS / burst.seconds,
    };
  } finally {
    for (const s of sockets) s.disconnect();
    await proc.stop();
  }
}

const results = { game: [], bare: [] };
for (let run = 0; run < RUNS; run++) {
  results.bare.push(await measure(BARE, joinBare));
  results.game.push(await measure(GAME, joinGame));
}
const summary = (rs) => ({
  coldStartMs: median(rs.map((r) => r.coldStartMs)),
  p50: median(rs.map((r) => r.p50)),
  p99: median(rs.map((r) => r.p99)),
  eventsPerSecond: median(rs.map((r) => r.eventsPerSecond)),
});
const game = summary(results.game);
const bare = summary(results.bare);
const f = (n) => n.toFixed(2);
console.log(`runs: ${RUNS}; ${CLIENTS} clients; ${STEADY_EVENTS} events at ${STEADY_RATE}/s, then a burst of ${BURST_EVENTS}`);
console.log(`bare relay (baseline): p50 ${f(bare.p50)} ms  p99 ${f(bare.p99)} ms  ${bare.eventsPerSecond.toFixed(0)} events/s  cold start ${bare.coldStartMs.toFixed(0)} ms`);
console.log(`game server:           p50 ${f(game.p50)} ms  p99 ${f(game.p99)} ms  ${game.eventsPerSecond.toFixed(0)} events/s  cold start ${game.coldStartMs.toFixed(0)} ms`);
console.log(`ratios game/bare: p99 ${f(game.p99 / bare.p99)}  throughput ${f(game.eventsPerSecond / bare.eventsPerSecond)}  cold start ${f(game.coldStartMs / bare.coldStartMs)}`);
