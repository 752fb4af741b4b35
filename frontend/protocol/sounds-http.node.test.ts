import { describe, expect, it } from 'vitest';
import { customSoundCategory, deleteSound, listAmbience, listSounds, uploadCategory, uploadSound } from './sounds-http';
import { formOf, recordingServer } from './recording-server.node';

const server = await recordingServer({ status: 200, body: '[]' });
const { origin, seen } = server;

describe('sound requests', () => {
  it.each([
    ['Battle Drums!', 'battle-drums'],
    ['Boss Fights!', 'boss-fights'],
    ['  Traps\tand  Tricks ', 'traps-and-tricks'],
    ['?!…', 'other'],
    ['under_score-ok', 'under_score-ok'],
  ])('custom category %j uploads to %j', (typed, folder) => {
    expect(customSoundCategory(typed)).toBe(folder);
    expect(uploadCategory('oneshot', 'custom', typed)).toBe(folder);
  });

  it('sends ambience as "ambient" and a chosen category as it is', () => {
    expect(uploadCategory('ambient', 'combat', 'x')).toBe('ambient');
    expect(uploadCategory('oneshot', 'spells')).toBe('spells');
  });

  it('lists only texts; anything that is not a list is empty', async () => {
    server.answer = { status: 200, body: '["combat/a.mp3", 3, null, "b.ogg"]' };
    expect(await listSounds({ origin })).toEqual({ ok: true, status: 200, data: ['combat/a.mp3', 'b.ogg'] });
    server.answer = { status: 200, body: '{"files":[]}' };
    expect(await listAmbience({ origin })).toEqual({ ok: true, status: 200, data: [] });
    expect(seen.map((s) => s.url)).toEqual(['/api/sounds', '/api/sounds/ambient']);
  });

  it('uploads category and file as multipart and reports the error text or "Upload failed"', async () => {
    server.answer = { status: 201, body: '{"path":"combat/Hit.mp3"}' };
    const file = new Blob([new Uint8Array([0x49, 0x44, 0x33])], { type: 'audio/mpeg' });
    expect(await uploadSound('combat', file, 'Hit.mp3', { origin })).toEqual({ ok: true, status: 201, data: { path: 'combat/Hit.mp3' } });
    const form = await formOf(seen[0]);
    expect(form.get('category')).toBe('combat');
    expect((form.get('file') as File).name).toBe('Hit.mp3');

    server.answer = { status: 400, body: '{"error":"The file is not audio"}' };
    expect(await uploadSound('combat', file, 'x', { origin })).toMatchObject({ ok: false, error: 'The file is not audio' });
    server.answer = { status: 500, body: 'oops' };
    expect(await uploadSound('combat', file, 'x', { origin })).toMatchObject({ ok: false, status: 500, error: 'Upload failed' });
  });

  it('deletes with each path segment encoded', async () => {
    server.answer = { status: 204, body: '' };
    await deleteSound('boss fights/Roar #1.mp3', { origin });
    await deleteSound('ambient/Rain?.ogg', { origin });
    expect(seen.map((s) => [s.method, s.url])).toEqual([
      ['DELETE', '/api/sounds/boss%20fights/Roar%20%231.mp3'],
      ['DELETE', '/api/sounds/ambient/Rain%3F.ogg'],
    ]);
  });
});
