import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CONTENT_ATTRIBUTIONS, fetchAttributions, SRD_51_ATTRIBUTION } from './attribution';

let server: Server;
let origin: string;
let answer = { status: 200, body: '{}' };
const paths: string[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    paths.push(req.url ?? '');
    res.writeHead(answer.status, { 'Content-Type': 'application/json' });
    res.end(answer.body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

describe('attribution request', () => {
  it.each([
    ['the server’s list', JSON.stringify({ content: CONTENT_ATTRIBUTIONS }), [SRD_51_ATTRIBUTION]],
    ['entries without a text left out, missing details empty', JSON.stringify({ content: [{ source: 'X' }, { source: 'Y', text: 'Made by Y.' }] }), [
      { source: 'Y', text: 'Made by Y.', licence: '', licenceUrl: '', dataset: '' },
    ]],
    ['an answer without a list as none', JSON.stringify({ content: 'SRD' }), []],
  ])('reads %s', async (_what, body, expected) => {
    answer = { status: 200, body };
    const result = await fetchAttributions({ origin });
    expect(result).toEqual({ ok: true, status: 200, data: expected });
    expect(paths.at(-1)).toBe('/api/attribution');
  });

  it('reports a failure, so the caller keeps what it shows', async () => {
    answer = { status: 500, body: JSON.stringify({ error: 'broken' }) };
    expect(await fetchAttributions({ origin })).toMatchObject({ ok: false, status: 500 });
  });
});
