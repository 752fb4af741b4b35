import { describe, expect, it } from 'vitest';
import { deleteMap, getMapState, importMapExport, listMaps, updateMap, uploadMap } from './maps-http';
import { formOf, json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

const MAP = { id: 7, name: 'Crypt', image_path: 'maps/a.png', width: 1000, height: 800, grid_size: 70, floor_label: 'Ground' };

describe('map requests', () => {
  it('lists the session maps, dropping entries without an id and reading a non-list as empty', async () => {
    server.answer = json(200, [MAP, { name: 'no id' }]);
    expect(await listMaps(3, { origin })).toEqual({ ok: true, status: 200, data: [MAP] });
    expect(seen[0]?.url).toBe('/api/maps?session_id=3');
    server.answer = json(200, { error: undefined });
    expect(await listMaps(3, { origin })).toEqual({ ok: true, status: 200, data: [] });
  });

  it('uploads an image as multipart with its name, grid size and session', async () => {
    server.answer = json(201, { ...MAP, id: 9 });
    const image = new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' });
    const result = await uploadMap({ image, fileName: 'Forest Clearing.final.png', name: 'Forest Clearing.final', gridSize: 50, sessionId: 3 }, { origin });
    expect(result).toEqual({ ok: true, status: 201, data: { id: 9 } });
    const form = await formOf(seen[0]);
    expect(seen[0]?.method).toBe('POST');
    expect([form.get('name'), form.get('grid_size'), form.get('session_id')]).toEqual(['Forest Clearing.final', '50', '3']);
    const file = form.get('image') as File;
    expect([file.name, file.size]).toEqual(['Forest Clearing.final.png', 4]);
  });

  it.each([
    ['the server refuses with its text', json(400, { error: 'Not an image' }), { ok: false, kind: 'http', status: 400, error: 'Not an image' }],
    ['a bare failure status', { status: 500, body: '' }, { ok: false, kind: 'http', status: 500, error: 'HTTP 500' }],
    ['a success without an id', json(200, { name: 'x' }), { ok: false, kind: 'invalid', status: 200, error: 'HTTP 200' }],
  ])('upload fails when %s', async (_, answer, expected) => {
    server.answer = answer;
    const result = await uploadMap({ image: new Blob(['x']), fileName: 'a.png', name: 'a', gridSize: 50, sessionId: 1 }, { origin });
    expect(result).toEqual(expected);
  });

  it('imports a map export and reads the new map with its grid size (none when absent)', async () => {
    server.answer = json(200, { map: { id: 12, grid_size: 64 } });
    const file = new Blob(['{}'], { type: 'application/octet-stream' });
    expect(await importMapExport({ file, fileName: 'Crypt.DD2VTT', name: 'Crypt', sessionId: 3 }, { origin })).toEqual({
      ok: true,
      status: 200,
      data: { id: 12, gridSize: 64 },
    });
    const form = await formOf(seen[0]);
    expect(seen[0]?.url).toBe('/api/dd2vtt/import');
    expect([form.get('name'), form.get('session_id'), (form.get('file') as File).name]).toEqual(['Crypt', '3', 'Crypt.DD2VTT']);
    server.answer = json(200, { map: { id: 13 } });
    expect(await importMapExport({ file, fileName: 'b.dd2vtt', name: 'b', sessionId: 3 }, { origin })).toMatchObject({ data: { id: 13, gridSize: null } });
  });

  it('renames, sets a floor and deletes by id, reporting only the status', async () => {
    server.answer = { status: 204, body: '' };
    expect(await updateMap(7, { name: 'Crypt II' }, { origin })).toEqual({ ok: true, status: 204, data: undefined });
    expect(await updateMap(7, { floor_label: 'Upper' }, { origin })).toMatchObject({ ok: true });
    expect(await deleteMap(7, { origin })).toMatchObject({ ok: true });
    expect(seen.map((r) => [r.method, r.url, r.text])).toEqual([
      ['PATCH', '/api/maps/7', '{"name":"Crypt II"}'],
      ['PATCH', '/api/maps/7', '{"floor_label":"Upper"}'],
      ['DELETE', '/api/maps/7', ''],
    ]);
    server.answer = json(403, { error: 'DM login required' });
    expect(await deleteMap(7, { origin })).toEqual({ ok: false, kind: 'http', status: 403, error: 'DM login required' });
  });

  it("reads one map's state bundle through the record normalisers", async () => {
    server.answer = json(200, { map: MAP, tokens: [{ id: 1, name: 'Aria', grid_col: 2, grid_row: 3 }, { bad: true }], walls: 'nope' });
    const result = await getMapState(7, 3, { origin });
    expect(seen[0]?.url).toBe('/api/maps/7/state?session_id=3');
    if (!result.ok) throw new Error(result.error);
    expect(result.data.map).toEqual(MAP);
    expect(result.data.tokens.map((t) => [t.id, t.grid_col, t.grid_row])).toEqual([[1, 2, 3]]);
    expect(result.data.walls).toEqual([]);
  });
});
