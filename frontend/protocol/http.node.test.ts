import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { describe, expect, it } from 'vitest';
import { createSession, getSession, getSpawnPoints, requestJson, verifyDm } from './http';
import { json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

/** An origin where nothing listens: a port that was just released. */
async function deadOrigin(): Promise<string> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address() as AddressInfo;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return `http://127.0.0.1:${port}`;
}

describe('requestJson', () => {
  it.each([
    ['an error member on a success', json(200, { error: 'Name taken' }), { ok: false, kind: 'http', status: 200, error: 'Name taken' }],
    ['an error member on a 4xx', json(403, { error: 'Not the DM' }), { ok: false, kind: 'http', status: 403, error: 'Not the DM' }],
    ['a failure without JSON', { status: 502, body: '<h1>Bad gateway</h1>', type: 'text/html' }, { ok: false, kind: 'http', status: 502, error: 'HTTP 502' }],
    ['a failure without error member', json(404, { missing: true }), { ok: false, kind: 'http', status: 404, error: 'HTTP 404' }],
    ['an error member that is not text', json(500, { error: 5 }), { ok: false, kind: 'http', status: 500, error: 'HTTP 500' }],
    ['a JSON success', json(200, { valid: true }), { ok: true, status: 200, data: { valid: true } }],
    ['a success without body', { status: 204, body: '' }, { ok: true, status: 204, data: undefined }],
    ['a success that is not JSON', { status: 200, body: 'hello', type: 'text/plain' }, { ok: true, status: 200, data: undefined }],
  ])('reads %s', async (_what, reply, expected) => {
    server.answer = reply;
    expect(await requestJson('/api/thing', { origin })).toEqual(expected);
  });

  it('sends a JSON body with its content type and nothing of its own beyond it', async () => {
    server.answer = json(200, {});
    await requestJson('/api/thing', { origin, method: 'PUT', body: { a: [1, 'b'] } });
    const [request] = seen;
    expect(request).toMatchObject({ method: 'PUT', url: '/api/thing', text: '{"a":[1,"b"]}' });
    expect(request?.headers['content-type']).toBe('application/json');
    expect(request?.headers).not.toHaveProperty('cookie');
    expect(request?.headers).not.toHaveProperty('authorization');
  });

  it('sends a GET without body or content type', async () => {
    server.answer = json(200, []);
    await requestJson('/api/list', { origin });
    expect(seen[0]).toMatchObject({ method: 'GET', text: '' });
    expect(seen[0]?.headers).not.toHaveProperty('content-type');
  });

  it('tells a network failure apart from an answer', async () => {
    const result = await requestJson('/api/thing', { origin: await deadOrigin() });
    expect(result).toMatchObject({ ok: false, kind: 'network', status: 0 });
    if (!result.ok) expect(result.error).toMatch(/\S/);
  });
});

describe('session requests', () => {
  it('creates a session and falls back to the typed name', async () => {
    server.answer = json(201, { session_code: 'AB12', name: 'Keep' });
    expect(await createSession({ name: 'typed', dmPassword: 'pw' }, { origin })).toEqual({
      ok: true, status: 201, data: { session_code: 'AB12', name: 'Keep' },
    });
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/sessions', text: '{"name":"typed","dmPassword":"pw"}' });
    expect(seen[0]?.headers['content-type']).toBe('application/json');

    server.answer = json(200, { session_code: 'CD34' });
    expect(await createSession({ name: 'typed', dmPassword: 'pw' }, { origin })).toMatchObject({
      ok: true, data: { session_code: 'CD34', name: 'typed' },
    });
  });

  it.each([
    ['an error member', json(200, { error: 'Password too short' }), { kind: 'http', error: 'Password too short' }],
    ['no session code', json(200, { name: 'Keep' }), { kind: 'invalid', error: 'HTTP 200' }],
    ['a body that is not JSON', { status: 200, body: 'ok', type: 'text/plain' }, { kind: 'invalid' }],
  ])('refuses a creation answer with %s', async (_what, reply, expected) => {
    server.answer = reply;
    expect(await createSession({ name: 'x', dmPassword: 'y' }, { origin })).toMatchObject({ ok: false, ...expected });
  });

  it.each([
    [' ab12 ', '/api/sessions/AB12/verify-dm'],
    ['a/b?c', '/api/sessions/A%2FB%3FC/verify-dm'],
  ])('verifies the DM of %o at %s', async (code, path) => {
    server.answer = json(200, { valid: true });
    expect(await verifyDm(code, 'secret', { origin })).toEqual({ ok: true, status: 200, data: true });
    expect(seen[0]).toMatchObject({ method: 'POST', url: path, text: '{"dmPassword":"secret"}' });
  });

  it.each([
    ['valid false', json(200, { valid: false })],
    ['no valid member', json(200, {})],
    ['valid as text', json(200, { valid: 'true' })],
    ['an error answer', json(401, { error: 'Wrong password' })],
    ['a body that is not JSON', { status: 500, body: 'oops', type: 'text/plain' }],
  ])('counts %s as an invalid password', async (_what, reply) => {
    server.answer = reply;
    expect(await verifyDm('AB12', 'pw', { origin })).toMatchObject({ ok: true, data: false });
  });

  it('reports a network failure of the DM check as a failure', async () => {
    expect(await verifyDm('AB12', 'pw', { origin: await deadOrigin() })).toMatchObject({ ok: false, kind: 'network' });
  });

  it('reads the name of a session', async () => {
    server.answer = json(200, { name: 'Keep', id: 3 });
    expect(await getSession(' xy9 ', { origin })).toEqual({ ok: true, status: 200, data: { name: 'Keep' } });
    expect(seen[0]).toMatchObject({ method: 'GET', url: '/api/sessions/XY9' });
    server.answer = json(200, { id: 3 });
    expect(await getSession('XY9', { origin })).toMatchObject({ ok: false, kind: 'invalid' });
  });

  it.each([
    ['a list', [{ id: 1, map_id: 2 }, 'junk'], [{ id: 1, map_id: 2 }]],
    ['an object', { id: 1 }, []],
    ['null', null, []],
  ])('reads spawn points from %s', async (_what, body, expected) => {
    server.answer = json(200, body);
    expect(await getSpawnPoints(7, { origin })).toEqual({ ok: true, status: 200, data: expected });
    expect(seen[0]?.url).toBe('/api/sessions/7/spawn-points');
  });
});
