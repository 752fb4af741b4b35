// Runs imports in a worker thread: parsing, base64 decoding and inflating a
// file of a hundred megabytes takes the CPU for a while, and the table's
// realtime events must not wait for it. One worker, started on the first
// import (loading it takes a moment) and let go after a quiet minute.
import path from 'node:path';
import { Worker } from 'node:worker_threads';
import { asBuffer, IMPORT_JOBS, type ImportInput, type ImportJobName, type ImportResult } from './jobs';
import { fromWire, movableBuffers, type WireAnswer } from './wire';

/** Beside the server bundle; build.mjs makes both. */
export const IMPORT_WORKER_FILE = path.join(__dirname, 'import-worker.js');
const IDLE_MS = 60_000;

// Bytes arrive as plain Uint8Arrays: made Buffers again where the routes expect them.
const REVIVE: { [N in ImportJobName]: (result: ImportResult<N>) => ImportResult<N> } = {
  dd2vtt: (scene) => ({ ...scene, image: asBuffer(scene.image) }),
  pluginArchive: (pkg) => ({ ...pkg, files: pkg.files.map((file) => ({ name: file.name, data: asBuffer(file.data) })) }),
  terrainFile: (pieces) => pieces.map((piece) => ({ ...piece, bytes: asBuffer(piece.bytes) })),
};

interface Pending {
  job: ImportJobName;
  resolve: (result: unknown) => void;
  reject: (err: Error) => void;
}

let inPlace = false;
let worker: Worker | undefined;
let idle: NodeJS.Timeout | undefined;
let nextId = 1;
const pending = new Map<number, Pending>();

function failAll(err: Error): void {
  for (const job of pending.values()) job.reject(err);
  pending.clear();
}

function startWorker(): Worker {
  const started = new Worker(IMPORT_WORKER_FILE);
  started.on('message', (answer: WireAnswer) => {
    const job = pending.get(answer.id);
    if (!job) return;
    pending.delete(answer.id);
    if (answer.ok) job.resolve(REVIVE[job.job](answer.result as never));
    else job.reject(fromWire(answer.error));
    if (pending.size === 0) idle = setTimeout(stopImportWorker, IDLE_MS).unref();
  });
  // A crash (out of memory on a hostile file, say) fails the jobs in flight; the next import starts afresh.
  started.on('error', (err) => {
    if (worker === started) worker = undefined;
    failAll(err);
  });
  started.on('exit', (code) => {
    if (worker === started) worker = undefined;
    failAll(new Error(`the import worker stopped (exit code ${code})`));
  });
  // Never what keeps the process alive (the HTTP request waiting on it does); after the listeners, which ref it.
  started.unref();
  return started;
}

/**
 * The job's result, or the same error it throws when run in place. Input
 * buffers that own their memory are moved to the worker: the caller must not
 * read them afterwards.
 */
export function runImport<N extends ImportJobName>(job: N, input: ImportInput<N>): Promise<ImportResult<N>> {
  if (inPlace) return Promise.resolve().then(() => (IMPORT_JOBS[job] as (input: ImportInput<N>) => ImportResult<N>)(input));
  clearTimeout(idle);
  worker ??= startWorker();
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { job, resolve: resolve as (result: unknown) => void, reject });
    worker!.postMessage({ id, job, input }, movableBuffers(input));
  });
}

/** Ends the worker; a later import starts another. */
export function stopImportWorker(): void {
  const current = worker;
  worker = undefined;
  if (current) void current.terminate();
}

/** Runs imports on the server thread instead: the baseline a benchmark measures the worker against. */
export function runImportsInPlace(enabled: boolean): void {
  inPlace = enabled;
}
