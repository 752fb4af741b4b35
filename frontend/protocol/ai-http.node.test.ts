import { describe, expect, it } from 'vitest';
import {
  dataUrlFile,
  generateCreature,
  generateImage,
  GENERATION_TIMED_OUT,
  getAiSettings,
  playerAiStatus,
  playerGenerateImage,
  testAiConnection,
  testImageConnection,
} from './ai-http';
import { AI_SETTINGS_DEFAULTS } from './ai-settings';
import { refreshAllSpellsFromSrd, refreshSpellFromSrd, scanSpellPdf, type ScanLine } from './spell-scan-http';
import { json, recordingServer } from './recording-server.node';

const server = await recordingServer();
const { origin, seen } = server;

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const BRIEF = { name: 'Imp', cr: '1', creature_type: 'Fiend', size: 'tiny', appearance: '', personality: '', environment: '', special_notes: '', has_legendary_actions: false };
const GENERATE = { provider: 'lmstudio' as const, baseUrl: 'http://h:1234', apiKey: '', model: '', promptData: BRIEF };

describe('AI requests', () => {
  it('reads the stored settings over the defaults with the key hints, and nothing when none are stored', async () => {
    server.answer = json(200, { value: { provider: 'ollama', apiKey: '', imageWidth: 'wide' }, keys: { apiKey: { set: true, last4: 'cdef' }, imageApiKey: { set: 'yes' } } });
    const stored = await getAiSettings({ origin });
    expect(stored).toEqual({
      ok: true,
      status: 200,
      data: { settings: { ...AI_SETTINGS_DEFAULTS, provider: 'ollama' }, keys: { apiKey: { set: true, last4: 'cdef' }, imageApiKey: { set: false } } },
    });
    server.answer = json(200, {});
    expect(await getAiSettings({ origin })).toEqual({ ok: true, status: 200, data: undefined });
  });

  it.each([
    ['a creature', json(200, { name: 'Imp', hit_points: 7 }), { ok: true, data: { name: 'Imp', hit_points: 7 } }],
    ['a 504 that is not JSON', { status: 504, body: '<html>Gateway Timeout</html>' }, { ok: false, error: GENERATION_TIMED_OUT }],
    ['a 502 that is not JSON', { status: 502, body: 'Bad Gateway' }, { ok: false, error: 'Server error 502: unexpected response' }],
    ['a failure with an error', json(504, { error: 'LM Studio did not answer within 180 s' }), { ok: false, error: 'LM Studio did not answer within 180 s' }],
    ['a failure without one', json(500, {}), { ok: false, error: 'Generation failed' }],
  ])('generation: %s', async (_name, reply, expected) => {
    server.answer = reply;
    expect(await generateCreature(GENERATE, { origin })).toMatchObject(expected);
    expect(JSON.parse(seen[0]!.text)).toEqual(GENERATE);
  });

  it.each([
    ['no preview', json(200, {}), { ok: true, data: 'Connected' }],
    ['a preview', json(200, { preview: '2 models' }), { ok: true, data: '2 models' }],
    ['a failure', json(502, {}), { ok: false, error: 'Connection failed' }],
  ])('connection test: %s', async (_name, reply, expected) => {
    server.answer = reply;
    expect(await testAiConnection(AI_SETTINGS_DEFAULTS, { origin })).toMatchObject(expected);
  });

  it('image test keeps only model names', async () => {
    server.answer = json(200, { preview: 'SwarmUI', models: ['a', 3, 'b'] });
    expect(await testImageConnection({ provider: 'swarmui', baseUrl: 'x', apiKey: '' }, { origin })).toMatchObject({ ok: true, data: { preview: 'SwarmUI', models: ['a', 'b'] } });
  });

  it.each([
    ['a data URL', json(200, { image: PNG }), undefined, { ok: true, data: PNG }],
    ['a failure without error', json(500, {}), undefined, { ok: false, error: 'Image generation failed (500)' }],
    ['a regeneration failure', json(500, {}), (s: number) => `Image gen ${s}`, { ok: false, error: 'Image gen 500' }],
    ['no image data', json(200, { image: 'https://x/y.png' }), undefined, { ok: false, error: 'Image gen returned no image data' }],
  ])('portrait: %s', async (_name, reply, failure, expected) => {
    server.answer = reply;
    const request = { provider: 'swarmui' as const, baseUrl: '', model: '', name: 'Imp', rawPrompt: 'imp', negativePrompt: '', allowNsfw: false, width: 768, height: 768, steps: 25, cfgScale: 6 };
    expect(await generateImage(request, { origin, failure })).toMatchObject(expected);
  });

  it.each([
    ['a data URL', json(200, { image: PNG }), { ok: true, data: PNG }],
    ['no image', json(200, {}), { ok: false, error: 'No image returned' }],
    ['not a data URL', json(200, { image: '/uploads/x.png' }), { ok: false, error: 'Generated image was not a data URL' }],
    ['a failure', json(429, {}), { ok: false, error: 'Image gen failed (429)' }],
  ])('player portrait: %s', async (_name, reply, expected) => {
    server.answer = reply;
    expect(await playerGenerateImage({ name: '  ', appearance: 'red cloak' }, { origin })).toMatchObject(expected);
    expect(JSON.parse(seen[0]!.text)).toEqual({ name: 'Adventurer', appearance: 'red cloak' });
  });

  it('player status is false on anything but imageEnabled true', async () => {
    server.answer = json(200, { imageEnabled: true });
    expect(await playerAiStatus({ origin })).toBe(true);
    server.answer = json(500, { imageEnabled: true });
    expect(await playerAiStatus({ origin })).toBe(false);
  });

  it('turns a data URL into a file named by its type', async () => {
    const file = dataUrlFile('data:image/webp;base64,UklGRg==', 'portrait')!;
    expect([file.name, file.type, file.size]).toEqual(['portrait.webp', 'image/webp', 4]);
    expect(dataUrlFile('not a data url', 'x')).toBeUndefined();
  });
});

describe('SRD refresh and scan requests', () => {
  it('refresh keeps a 404 apart and reads the summary', async () => {
    server.answer = json(404, { error: 'not there' });
    expect(await refreshSpellFromSrd(3, '2024', { origin })).toEqual({ ok: false, kind: 'http', status: 404, error: 'not there' });
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/spell-library/3/refresh-from-open5e', text: '{"ruleset":"2024"}' });
    server.answer = json(200, { updated: 2, unchanged: 1, missing: 0, failed: 0, ruleset: '2014', examples: [{ name: 'Light', oldLen: 0, newLen: 90 }] });
    expect(await refreshAllSpellsFromSrd('2014', { origin })).toMatchObject({
      ok: true,
      data: { updated: 2, unchanged: 1, ruleset: '2014', examples: [{ name: 'Light', oldLen: 0, newLen: 90 }] },
    });
  });

  it('scan sends the fields that are set and applies lines as they arrive', async () => {
    server.answer = { status: 200, chunks: ['{"kind":"start","pages":1}\n{"kind":"pa', 'ge","page":1,"total":1}\nnot json\n'], body: '{"kind":"done","pages":1}\n' };
    const lines: ScanLine[] = [];
    const result = await scanSpellPdf(
      { file: new Blob(['%PDF-1.7']), provider: '', baseUrl: 'http://h:1234', passes: 3, minConsensus: 2, ruleset: '2014', maxPages: '', apiKey: 'k' },
      (line) => lines.push(line),
      { origin },
    );
    expect(result.ok).toBe(true);
    expect(lines.map((l) => l.kind)).toEqual(['start', 'page', 'done']);
    const body = seen[0]!.text;
    for (const [name, value] of [['provider', 'lmstudio'], ['passes', '3'], ['minConsensus', '2'], ['apiKey', 'k']]) {
      expect(body).toContain(`name="${name}"\r\n\r\n${value}\r\n`);
    }
    expect(body).not.toContain('name="maxPages"');
    expect(body).not.toContain('name="model"');
    server.answer = json(403, { error: 'DM login required' });
    expect(await scanSpellPdf({ file: new Blob(['x']), provider: 'ollama', baseUrl: 'b', passes: 1, minConsensus: 1, ruleset: '2024' }, () => {}, { origin })).toMatchObject({
      ok: false,
      error: 'HTTP 403',
    });
  });
});
