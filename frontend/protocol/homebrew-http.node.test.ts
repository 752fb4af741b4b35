import { describe, expect, it } from 'vitest';
import { deleteHomebrew, homebrewExportPath, listHomebrew, saveHomebrew } from './homebrew-http';
import { recordingServer } from './recording-server.node';

const server = await recordingServer({ status: 200, body: '[]' });
const { origin, seen } = server;

describe('homebrew requests', () => {
  it.each([
    ['not a list', '{"entries":[]}', []],
    ['entries without id or name dropped', '[{"id":1,"name":"Elf","data":{"a":1}},{"name":"x"},5]', [{ id: 1, name: 'Elf', data: { a: 1 } }]],
    ['race fields kept', '[{"id":2,"name":"Kin","edition":"custom","parent_id":null,"data":null}]', [{ id: 2, name: 'Kin', edition: 'custom', parent_id: null, data: {} }]],
  ])('lists: %s', async (_label, body, expected) => {
    server.answer = { status: 200, body };
    const result = await listHomebrew('races', { origin });
    expect(result).toEqual({ ok: true, status: 200, data: expected });
    expect(seen[0]).toMatchObject({ method: 'GET', url: '/api/custom/races' });
  });

  it('creates without an id and updates with one, sending JSON', async () => {
    server.answer = { status: 201, body: '{"id":4,"name":"Sage","data":{}}' };
    const body = { name: 'Sage', data: { tool: 'Ink' } };
    expect((await saveHomebrew('backgrounds', body, undefined, { origin })).ok).toBe(true);
    await saveHomebrew('backgrounds', body, 4, { origin });
    expect(seen.map((s) => [s.method, s.url, s.headers['content-type'], JSON.parse(s.text)])).toEqual([
      ['POST', '/api/custom/backgrounds', 'application/json', body],
      ['PUT', '/api/custom/backgrounds/4', 'application/json', body],
    ]);
  });

  it('reports the error text of a refused save or delete', async () => {
    server.answer = { status: 400, body: '{"error":"Name is required"}' };
    expect(await saveHomebrew('classes', { name: '', data: {} }, undefined, { origin })).toMatchObject({ ok: false, error: 'Name is required' });
    server.answer = { status: 403, body: '' };
    expect(await deleteHomebrew('classes', 3, { origin })).toMatchObject({ ok: false, error: 'HTTP 403' });
    expect(seen[1]).toMatchObject({ method: 'DELETE', url: '/api/custom/classes/3' });
  });

  it('builds the export address with the ids encoded', () => {
    expect(homebrewExportPath('classes', [3, 1])).toBe('/api/custom/classes/export?ids=3%2C1');
  });
});
