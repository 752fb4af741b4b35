// Entry of the import worker (bundled as dist/import-worker.js): runs the jobs
// it is sent, one at a time, and answers each with its id.
import { parentPort } from 'node:worker_threads';
import { IMPORT_JOBS, type ImportJobName } from './jobs';
import { movableBuffers, toWire, type WireAnswer } from './wire';

const port = parentPort;
if (!port) throw new Error('the import worker runs only as a worker thread');

port.on('message', ({ id, job, input }: { id: number; job: ImportJobName; input: unknown }) => {
  let answer: WireAnswer;
  try {
    if (!Object.hasOwn(IMPORT_JOBS, job)) throw new Error(`unknown import job ${String(job)}`);
    const result = (IMPORT_JOBS[job] as (input: unknown) => unknown)(input);
    answer = { id, ok: true, result };
  } catch (err) {
    answer = { id, ok: false, error: toWire(err) };
  }
  port.postMessage(answer, answer.ok ? movableBuffers(answer.result) : []);
});
