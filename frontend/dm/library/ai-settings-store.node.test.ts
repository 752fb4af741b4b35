import { describe, expect, it } from 'vitest';
import { AI_SETTINGS_DEFAULTS } from '../../protocol/ai-settings';
import { json, recordingServer } from '../../protocol/recording-server.node';
import { AI_STORAGE_KEY } from './ai-logic';
import { createAiSettingsStore } from './ai-settings-store';

const server = await recordingServer();
const { origin, seen } = server;

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return { getItem: (k: string) => values.get(k) ?? null, setItem: (k: string, v: string) => void values.set(k, v), values };
}

const until = async (test: () => boolean) => {
  for (let i = 0; i < 100 && !test(); i++) await new Promise((r) => setTimeout(r, 10));
};

describe('the DM’s AI settings for the page', () => {
  it('lays the server record over the stored one, drops old stored keys, and sends each later change with the key typed here', async () => {
    const storage = memoryStorage({ [AI_STORAGE_KEY]: JSON.stringify({ provider: 'ollama', model: 'local', apiKey: 'sk-old-stored' }) });
    server.answer = json(200, {
      value: { ...AI_SETTINGS_DEFAULTS, provider: 'custom', baseUrl: 'http://llm:1' },
      keys: { apiKey: { set: true, last4: 'abcd' } },
    });
    const store = createAiSettingsStore({ origin, storage });
    expect(store.get().settings).toMatchObject({ provider: 'ollama', model: 'local', apiKey: '' });
    await store.ready;
    expect(store.get()).toMatchObject({
      loaded: true,
      settings: { provider: 'custom', baseUrl: 'http://llm:1' },
      keys: { apiKey: { set: true, last4: 'abcd' } },
    });
    expect(JSON.parse(storage.values.get(AI_STORAGE_KEY)!)).not.toHaveProperty('apiKey');

    server.answer = json(200, {});
    store.change({ apiKey: 'sk-typed-here' });
    await until(() => seen.some((r) => r.method === 'PUT'));
    const put = seen.find((r) => r.method === 'PUT')!;
    expect(put.url).toBe('/api/settings/ai_config');
    expect(JSON.parse(put.text).value).toMatchObject({ provider: 'custom', apiKey: 'sk-typed-here' });
    expect(storage.values.get(AI_STORAGE_KEY)).not.toContain('sk-typed-here');
    expect(store.get().keys.apiKey.set).toBe(true);
  });

  it('changes before the server answered stay local; a failed load keeps the stored settings', async () => {
    server.answer = { status: 500, body: '{"error":"down"}' };
    const storage = memoryStorage({ [AI_STORAGE_KEY]: JSON.stringify({ baseUrl: 'http://mine:1234' }) });
    const store = createAiSettingsStore({ origin, storage });
    store.change({ model: 'early' });
    await store.ready;
    expect(store.get()).toMatchObject({ loaded: true, settings: { baseUrl: 'http://mine:1234', model: 'early' } });
    expect(seen.filter((r) => r.method === 'PUT')).toHaveLength(0);
  });
});
