import { describe, expect, it } from 'vitest';
import { newCreatureRecord } from '../rules/creature';
import {
  addLanguage,
  createCreature,
  exportCreatures,
  getLanguages,
  getServerVersion,
  importCreatures,
  importedText,
  listCreatures,
  saveCreatureFields,
  setInspirationDie,
} from './creatures-http';
import { formOf, json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

describe('creature requests', () => {
  it.each([
    [{}, '/api/creatures'],
    [{ search: '' }, '/api/creatures'],
    [{ search: 'gob lin' }, '/api/creatures?search=gob+lin'],
    [{ filter: 'characters', playerOwner: ' Ana & Bo ' }, '/api/creatures?filter=characters&player_owner=Ana+%26+Bo'],
  ] as const)('lists with %o at %s', async (query, url) => {
    server.answer = json(200, [{ id: 1, name: 'Ana', inventory: '[{"name":"Rope"}]' }, 'junk']);
    const result = await listCreatures(query, { origin });
    expect(seen[0]?.url).toBe(url);
    expect(result).toEqual({ ok: true, status: 200, data: [{ id: 1, name: 'Ana', inventory: [{ name: 'Rope' }] }] });
  });

  it('creates with every field as a part, the portrait and the extra fields', async () => {
    server.answer = json(201, { id: 4, name: 'Ana' });
    const record = { ...newCreatureRecord({ playerCharacter: true }), name: 'Ana', save_dex: 5 };
    const result = await createCreature(record, new Blob(['png']), { is_player_character: 'true', player_owner: 'Ana' }, { origin });
    expect(result).toMatchObject({ ok: true, status: 201, data: { id: 4 } });
    const form = await formOf(seen[0]);
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/creatures' });
    expect(form.get('name')).toBe('Ana');
    expect(form.get('senses')).toBe('[{"type":"normal","range":0}]');
    expect(form.get('save_dex')).toBe('5');
    expect(JSON.parse(String(form.get('__null_fields')))).toContain('save_str');
    expect(form.get('player_owner')).toBe('Ana');
    expect(form.get('is_player_character')).toBe('true');
    expect(form.get('image')).toBeInstanceOf(Blob);
  });

  it.each([
    ['an HTML 500', { status: 500, body: `<h1>${'x'.repeat(300)}</h1>`, type: 'text/html' }, `Server returned 500 (<h1>${'x'.repeat(196)})`],
    ['an empty 502', { status: 502, body: '', type: 'text/plain' }, 'Server returned 502 (no body)'],
    ['an error member', json(400, { error: 'spells is not valid JSON text' }), 'spells is not valid JSON text'],
    ['a failure without error', json(500, {}), 'Save failed: 500'],
  ])('reports a save answered with %s', async (_what, reply, error) => {
    server.answer = reply;
    expect(await createCreature({ name: 'Ana' }, undefined, {}, { origin })).toMatchObject({ ok: false, error });
  });

  it('sends a partial save with only the changed fields and the player name', async () => {
    server.answer = json(200, { id: 4, name: 'Ana' });
    await saveCreatureFields(4, { player_notes: 'hi', inventory: [] }, { origin, playerOwner: ' Ana ' });
    const form = await formOf(seen[0]);
    expect(seen[0]).toMatchObject({ method: 'PUT', url: '/api/creatures/4' });
    expect([...form.keys()].sort()).toEqual(['inventory', 'player_notes', 'player_owner']);
    expect(form.get('player_owner')).toBe('Ana');
  });

  it('grants an inspiration die as JSON', async () => {
    server.answer = { status: 200, body: '{}' };
    expect(await setInspirationDie(4, 'd8', { origin })).toEqual({ ok: true, status: 200, data: undefined });
    expect(seen[0]).toMatchObject({ method: 'PUT', url: '/api/creatures/4' });
    expect(seen[0]?.text).toBe('{"inspiration_die":"d8"}');
  });

  it('exports under a dated file name and imports a file', async () => {
    server.answer = json(200, { creatures: [] });
    const exported = await exportCreatures([3, 5], { origin, now: new Date(2026, 0, 9) });
    expect(seen[0]?.url).toBe('/api/creatures/export?ids=3,5');
    expect(exported).toMatchObject({ ok: true, data: { filename: 'tokens-export-2026-01-09.json' } });
    server.answer = json(404, { error: 'Creature 5 not found' });
    expect(await exportCreatures([5], { origin })).toMatchObject({ ok: false, error: 'Export failed' });

    server.answer = json(200, { imported: 2 });
    expect(await importCreatures(new Blob(['[]']), { origin })).toEqual({ ok: true, status: 200, data: 2 });
    expect((await formOf(seen[2])).get('file')).toBeInstanceOf(Blob);
    server.answer = json(400, { error: 'The file is not JSON' });
    expect(await importCreatures(new Blob(['x']), { origin })).toMatchObject({ ok: false, error: 'The file is not JSON' });
    server.answer = { status: 500, body: 'oops', type: 'text/plain' };
    expect(await importCreatures(new Blob(['x']), { origin })).toMatchObject({ ok: false, error: 'Import failed' });
    expect([importedText(1), importedText(3)]).toEqual(['Imported 1 creature successfully.', 'Imported 3 creatures successfully.']);
  });
});

describe('language and version requests', () => {
  it('reads the known languages and reports a failure as its status', async () => {
    server.answer = json(200, [{ name: 'Elvish', slug: 'elvish', category: 'standard', script: 'Elvish' }, { name: 'X' }]);
    expect(await getLanguages({ origin })).toEqual({
      ok: true,
      status: 200,
      data: [{ name: 'Elvish', slug: 'elvish', category: 'standard', script: 'Elvish' }],
    });
    server.answer = json(503, { error: 'busy' });
    expect(await getLanguages({ origin })).toMatchObject({ ok: false, error: 'HTTP 503' });
  });

  it('adds a language, and reports a failure with the start of the body', async () => {
    server.answer = json(201, { name: 'Old Elvish', slug: 'old-elvish', category: 'custom', script: null });
    expect(await addLanguage('  Old Elvish ', { origin })).toMatchObject({ ok: true, data: { slug: 'old-elvish' } });
    expect(seen[0]?.text).toBe('{"name":"Old Elvish"}');
    const body = JSON.stringify({ error: 'y'.repeat(200) });
    server.answer = { status: 400, body };
    expect(await addLanguage('A, B', { origin })).toMatchObject({ ok: false, error: `HTTP 400 ${body.slice(0, 120)}` });
  });

  it('reads the version and the local network name and addresses', async () => {
    server.answer = json(200, { version: '1.9.20', mdnsName: 'table', mdnsHost: 'table.local', lanAddresses: ['192.168.1.20', 7, ''] });
    expect(await getServerVersion({ origin })).toEqual({
      ok: true,
      status: 200,
      data: { version: '1.9.20', mdnsName: 'table', mdnsHost: 'table.local', lanAddresses: ['192.168.1.20'] },
    });
    // An older server says nothing of its addresses.
    server.answer = json(200, { version: '1.9.19', mdnsName: 'table', mdnsHost: 'table.local' });
    expect(await getServerVersion({ origin })).toMatchObject({ ok: true, data: { lanAddresses: [] } });
  });
});
