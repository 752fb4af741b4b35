import { describe, expect, it } from 'vitest';
import {
  createSpell,
  deleteAllSpells,
  exportSpells,
  importSpells,
  listSpellLibrary,
  renameSpell,
  reviewSpellNames,
  spellExportFileName,
  spellImportText,
} from './spells-http';
import { json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

const FIREBALL = { id: 3, name: 'Fireball', level: 3 };

describe('spell library requests', () => {
  it('sends only the filters that are set and counts a non-list answer as empty', async () => {
    server.answer = json(200, [FIREBALL, { name: 'no id' }]);
    expect(await listSpellLibrary({ search: 'fire', level: '', klass: 'Wizard' }, { origin })).toEqual({ ok: true, status: 200, data: [FIREBALL] });
    expect(seen[0]?.url).toBe('/api/spell-library?search=fire&klass=Wizard');
    server.answer = json(200, { error: '' });
    expect((await listSpellLibrary({ level: 0 }, { origin })).ok).toBe(true);
    expect(seen[1]?.url).toBe('/api/spell-library?level=0');
  });

  it('creates a spell as manual and reads _created', async () => {
    server.answer = json(200, { ...FIREBALL, _created: false });
    const result = await createSpell({ name: 'Fireball', source: 'SRD 5.1' }, { origin });
    expect(result).toEqual({ ok: true, status: 200, data: { ...FIREBALL, _created: false } });
    expect(JSON.parse(seen[0]!.text)).toEqual({ name: 'Fireball', source: 'manual' });
  });

  it('renames, wipes with confirm=yes, and reports the error text', async () => {
    server.answer = json(409, { error: 'Another spell is already named "Fireball"' });
    expect(await renameSpell(3, 'Fireball', { origin })).toEqual({ ok: false, kind: 'http', status: 409, error: 'Another spell is already named "Fireball"' });
    expect([seen[0]?.method, seen[0]?.url]).toEqual(['PATCH', '/api/spell-library/3/rename']);
    server.answer = json(200, { deleted: 4 });
    expect((await deleteAllSpells({ origin })).ok).toBe(true);
    expect([seen[1]?.method, seen[1]?.url]).toEqual(['DELETE', '/api/spell-library?confirm=yes']);
  });

  it('reads review items, exports by ids and imports a file', async () => {
    server.answer = json(200, { items: [{ id: 2, currentName: 'FIREBALL', suggestedName: 'Fireball', reasons: ['Letter case'], conflict: true }, 'junk'] });
    expect(await reviewSpellNames({ origin })).toMatchObject({
      ok: true,
      data: [{ id: 2, currentName: 'FIREBALL', suggestedName: 'Fireball', reasons: ['Letter case'], conflict: true }],
    });
    server.answer = json(404, { error: 'Spell 9 not found' });
    expect(await exportSpells([1, 9], { origin })).toMatchObject({ ok: false, error: 'HTTP 404' });
    expect(seen[seen.length - 1]?.url).toBe('/api/spell-library/export?ids=1%2C9');
    server.answer = json(200, { imported: 3, total: 5, skipped: 2 });
    const result = await importSpells(new Blob(['[]']), { origin });
    expect(result).toEqual({ ok: true, status: 200, data: { imported: 3, total: 5, skipped: 2 } });
    expect(result.ok && spellImportText(result.data)).toBe('Imported 3 of 5 (2 skipped — duplicates or invalid).');
    expect(spellExportFileName(new Date(2026, 0, 5))).toBe('spells-export-2026-01-05.json');
  });
});
