import { describe, expect, it } from 'vitest';
import {
  createTerrainPiece,
  deleteTerrainPiece,
  exportTerrainLibrary,
  importTerrainLibrary,
  listTerrainLibrary,
  updateTerrainPiece,
} from './terrain-http';
import { formOf, json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

const PIECE = {
  id: 4,
  name: 'Pillar',
  image_path: 'terrain/a.png',
  lib_image_path: 'terrain/a.png',
  default_w: 2,
  default_h: 1.5,
  hide_until_revealed: true,
  custom_walls: [[{ col: 0, row: 0 }, { col: 1, row: 1 }]],
};

describe('terrain library requests', () => {
  it('lists pieces, counting a non-list answer as empty', async () => {
    server.answer = json(200, [PIECE, { name: 'no id' }]);
    expect(await listTerrainLibrary({ origin })).toEqual({ ok: true, status: 200, data: [PIECE] });
    server.answer = json(200, { nope: 1 });
    expect(await listTerrainLibrary({ origin })).toEqual({ ok: true, status: 200, data: [] });
  });

  it('uploads a new piece as multipart with a trimmed name and the flag as text', async () => {
    server.answer = json(201, PIECE);
    const result = await createTerrainPiece(
      { name: '  Pillar ', default_w: 2, default_h: 1.5, hide_until_revealed: true },
      new Blob([new Uint8Array([1, 2])], { type: 'image/png' }),
      { origin },
    );
    expect(result).toEqual({ ok: true, status: 201, data: PIECE });
    const form = await formOf(seen[0]);
    expect([seen[0]?.method, seen[0]?.url]).toEqual(['POST', '/api/terrain/library']);
    expect([form.get('name'), form.get('default_w'), form.get('default_h'), form.get('hide_until_revealed')]).toEqual([
      'Pillar',
      '2',
      '1.5',
      'true',
    ]);
    expect(form.get('image')).toBeInstanceOf(Blob);
  });

  it('reports the error text of a refused upload', async () => {
    server.answer = json(403, { error: 'DM login required' });
    const result = await createTerrainPiece({ name: 'X', default_w: 1, default_h: 1, hide_until_revealed: false }, new Blob(['x']), { origin });
    expect(result).toEqual({ ok: false, kind: 'http', status: 403, error: 'DM login required' });
  });

  it('saves an edit with the old name for a blank one, 1 for a size that is no number, and null for no walls', async () => {
    server.answer = json(200, PIECE);
    await updateTerrainPiece(4, { name: '  ', default_w: NaN, default_h: 3, hide_until_revealed: false, custom_walls: [] }, 'Pillar', { origin });
    expect([seen[0]?.method, seen[0]?.url]).toEqual(['PATCH', '/api/terrain/library/4']);
    expect(JSON.parse(seen[0]!.text)).toEqual({
      name: 'Pillar',
      default_w: 1,
      default_h: 3,
      hide_until_revealed: false,
      custom_walls: null,
    });
  });

  it('deletes, exports and imports', async () => {
    server.answer = { status: 204, body: '' };
    expect((await deleteTerrainPiece(4, { origin })).ok).toBe(true);
    expect(seen[0]?.method).toBe('DELETE');

    server.answer = json(500, { error: 'Internal Server Error' });
    expect(await exportTerrainLibrary({ origin })).toMatchObject({ ok: false, error: 'HTTP 500' });

    server.answer = json(200, { terrain: [PIECE] });
    const text = '{"terrain":[]}';
    expect(await importTerrainLibrary(text, { origin })).toEqual({ ok: true, status: 200, data: [PIECE] });
    const sent = seen[seen.length - 1]!;
    expect([sent.url, sent.headers['content-type'], sent.text]).toEqual(['/api/terrain/library/import', 'application/json', text]);

    server.answer = json(200, {});
    expect(await importTerrainLibrary(text, { origin })).toEqual({ ok: true, status: 200, data: [] });
  });
});
