// A real HTTP server for the request helpers' tests: it records every request
// it receives and answers each with whatever the test last set.

import { createServer, type IncomingHttpHeaders } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeEach } from 'vitest';

export interface RecordedRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: Buffer;
  /** The body read as UTF-8. */
  text: string;
}

export interface Answer {
  status: number;
  body: string;
  /** Content type; JSON unless given. */
  type?: string;
  /** Written one by one, a few milliseconds apart, before `body`: a streamed reply. */
  chunks?: string[];
}

export interface RecordingServer {
  origin: string;
  /** Requests in arrival order; emptied (in place) before each test. */
  readonly seen: RecordedRequest[];
  answer: Answer;
}

export const json = (status: number, value: unknown): Answer => ({ status, body: JSON.stringify(value) });

/**
 * Starts the server for the calling test file (await it at the top level);
 * it is closed after the file's tests.
 */
export async function recordingServer(answer: Answer = json(200, {})): Promise<RecordingServer> {
  const seen: RecordedRequest[] = [];
  const server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on('data', (chunk: Buffer) => chunks.push(chunk));
    req.on('end', async () => {
      const body = Buffer.concat(chunks);
      seen.push({ method: req.method ?? '', url: req.url ?? '', headers: req.headers, body, text: body.toString('utf8') });
      const reply = recording.answer;
      res.writeHead(reply.status, { 'Content-Type': reply.type ?? 'application/json' });
      for (const chunk of reply.chunks ?? []) {
        res.write(chunk);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      res.end(reply.body);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const recording: RecordingServer = {
    origin: `http://127.0.0.1:${(server.address() as AddressInfo).port}`,
    seen,
    answer,
  };
  beforeEach(() => {
    seen.length = 0;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
  return recording;
}

/** The multipart body a request carried, read back as form data. */
export function formOf(request: RecordedRequest | undefined): Promise<FormData> {
  return new Response(request?.body, { headers: { 'Content-Type': String(request?.headers['content-type']) } }).formData();
}
