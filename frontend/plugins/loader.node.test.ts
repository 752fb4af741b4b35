// The loader against the real game server: plugins installed over HTTP, their
// modules fetched from it, events relayed through its socket.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { io, type Socket } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
// @ts-expect-error: a plain ES module without type declarations
import { makeZip } from '../../e2e/lib/zip.mjs';
import type { GameSocket } from '../protocol/socket';
import { createPluginLoader, NO_REGISTER, type CallerContext, type PluginLoader } from './loader';
import { createPluginRegistry, readDmTabs, waterOverlayTemplateIds, type PluginRegistry } from './registry';

interface GameServer {
  port: number;
  listen(): Promise<number>;
  close(): Promise<void>;
}
const require = createRequire(import.meta.url);
const { createServer } = require('../../backend/dist/server.js') as { createServer(options: object): GameServer };

/** Records what each copy of the example plugin saw, per loader ("page"). */
const ALPHA = `
const seen = (globalThis.__alpha ??= { registers: [], events: [], unregisters: 0, apis: {} });
export default {
  register(api) {
    const page = api.page;
    seen.registers.push(page);
    seen.apis[page] = api;
    api.registries.dmTabs.set('alpha', { label: 'Alpha', render: () => 'alpha-tab' });
    api.registries.templateOverlays.set('9', { kind: 'water', pluginId: 'alpha' });
    api.registries.templateOverlays.set('10', { kind: 'water', pluginId: 'someone-else' });
    api.context.subscribe((event) => seen.events.push({ page, ...event }));
  },
  unregister() { seen.unregisters += 1; },
};
`;

type Seen = {
  registers: string[];
  events: { page: string; type: string; payload: unknown }[];
  unregisters: number;
  apis: Record<string, { context: { data: { write(k: string, v: unknown): Promise<boolean>; read(k: string): Promise<unknown>; delete(k: string): Promise<boolean> }; emitEvent(t: string, p: unknown): void } }>;
};
const seen = () => (globalThis as unknown as { __alpha: Seen }).__alpha;

const manifest = (id: string, extra = {}) => JSON.stringify({ id, name: id, version: '1.0.0', ...extra });

let server: GameServer;
let origin: string;
let dataDir: string;
let cookie: string;
let code: string;
const sockets: Socket[] = [];

async function api(method: string, route: string, body?: FormData): Promise<Response> {
  return fetch(`${origin}/api${route}`, { method, body, headers: { cookie } });
}

async function install(zip: Buffer): Promise<void> {
  const form = new FormData();
  form.append('file', new Blob([new Uint8Array(zip)]), 'plugin.zip');
  const res = await api('POST', '/plugins/upload', form);
  expect(res.status, await res.clone().text()).toBe(200);
}

/** The browser's import(url), done the Node way: fetch the text, import it as a data URL. */
async function importOverHttp(url: string): Promise<unknown> {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`HTTP ${res.status} for ${url}`);
  expect(res.headers.get('content-type')).toMatch(/^text\/javascript/);
  const text = await res.text();
  return import(/* @vite-ignore */ `data:text/javascript;base64,${Buffer.from(text).toString('base64')}#${encodeURIComponent(url)}`);
}

async function joined(role: 'dm' | 'player', name: string): Promise<Socket> {
  const socket = io(origin, { forceNew: true, reconnection: false, transports: ['websocket'] });
  sockets.push(socket);
  await new Promise<void>((resolve, reject) => {
    socket.once('session_joined', () => resolve());
    socket.once('error', (e: { message: string }) => reject(new Error(e.message)));
    socket.emit('join_session', { sessionCode: code, role, name, ...(role === 'dm' ? { dmPassword: 'dragon' } : {}) });
  });
  return socket;
}

function page(name: string, log = vi.fn()): { loader: PluginLoader; registry: PluginRegistry; log: typeof log } {
  const registry = createPluginRegistry();
  const loader = createPluginLoader({ registry, libraries: { page: name }, importModule: importOverHttp, origin, storage: null, log });
  return { loader, registry, log };
}

beforeAll(async () => {
  dataDir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-loader-'));
  const logger = { info() {}, warn() {}, error() {} };
  server = createServer({ port: 0, host: '127.0.0.1', webRoot: dataDir, dataDir, logger });
  await server.listen();
  origin = `http://127.0.0.1:${server.port}`;
  const res = await fetch(`${origin}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Loader', dmPassword: 'dragon' }),
  });
  cookie = (res.headers.get('set-cookie') ?? '').split(';')[0]!;
  code = ((await res.json()) as { session_code: string }).session_code;

  await install(makeZip([['plugin.json', manifest('alpha')], ['client.js', ALPHA]]));
  await install(makeZip([['plugin.json', manifest('beta')], ['client.js', 'export const nothing = 1;\n']]));
  await install(makeZip([['plugin.json', manifest('gamma')], ['client.js', 'export function register() { throw new Error("never loaded"); }\n']]));
  await api('POST', '/plugins/gamma/disable');
});

afterAll(async () => {
  for (const socket of sockets) socket.disconnect();
  await server.close();
  rmSync(dataDir, { recursive: true, force: true });
});

describe('plugin loader', () => {
  it('loads only enabled plugins, reports one without register and never registers a plugin twice', async () => {
    const { loader, registry, log } = page('dm');
    const context: CallerContext = { sessionId: 1, role: 'dm' };
    const first = await loader.loadPlugins(context);
    expect(first).toEqual({ loaded: ['alpha'], errors: [{ id: 'beta', error: NO_REGISTER }] });
    expect(log).toHaveBeenCalledWith('Plugin "beta" failed to load:', expect.any(Error));
    expect(registry.version()).toBe(1);
    expect(readDmTabs(registry).map((tab) => tab.label)).toEqual(['Alpha']);

    // Overlapping and repeated loads: alpha is taken, beta is tried again.
    const [second, third] = await Promise.all([loader.loadPlugins(context), loader.loadPlugins(context)]);
    expect([...second.loaded, ...third.loaded]).toEqual([]);
    expect(seen().registers.filter((p) => p === 'dm')).toHaveLength(1);

    loader.unloadPlugin('alpha');
    expect(seen().unregisters).toBe(1);
    expect(readDmTabs(registry)).toEqual([]);
    expect(waterOverlayTemplateIds(registry), "another plugin's overlay survives").toEqual(new Set(['10']));
    expect(loader.isLoaded('alpha')).toBe(false);
  });

  it('relays events and data-store writes to the same plugin in the other console only', async () => {
    const dm = page('dm-relay');
    const player = page('player-relay');
    const dmSocket = await joined('dm', 'DM');
    const playerSocket = await joined('player', 'Ann');
    await dm.loader.loadPlugins({ sessionId: 1, role: 'dm', socket: dmSocket as unknown as GameSocket });
    await player.loader.loadPlugins({ sessionId: 1, role: 'player', socket: playerSocket as unknown as GameSocket });

    const arrived = (pageName: string, type: string) =>
      vi.waitFor(() => {
        const event = seen().events.find((e) => e.page === pageName && e.type === type);
        if (!event) throw new Error(`no ${type} event in ${pageName} yet`);
        return event;
      });
    const dmApi = seen().apis['dm-relay']!.context;
    expect(await dmApi.data.write('loot/chest', { gold: 40 })).toBe(true);
    expect(await arrived('player-relay', 'data')).toMatchObject({ payload: { op: 'write', key: 'loot/chest', value: { gold: 40 } } });
    expect(await seen().apis['player-relay']!.context.data.read('loot/chest')).toEqual({ gold: 40 });

    seen().apis['player-relay']!.context.emitEvent('ping', { from: 'Ann' });
    expect(await arrived('dm-relay', 'ping')).toMatchObject({ payload: { from: 'Ann' } });
    expect(await dmApi.data.delete('loot/chest')).toBe(true);
    await vi.waitFor(() => expect(seen().events.some((e) => e.page === 'player-relay' && (e.payload as { op?: string }).op === 'delete')).toBe(true));
    // The server does not echo: the sender's own handlers saw none of its events.
    expect(seen().events.filter((e) => e.page === 'dm-relay' && e.type === 'data')).toEqual([]);
  });

  it('reloads an enabled plugin with a fresh module and refuses a disabled one', async () => {
    const { loader, registry } = page('reload', vi.fn());
    const context: CallerContext = { sessionId: 1, role: 'dm' };
    await loader.loadPlugins(context);
    const before = registry.version();
    expect(await loader.reloadPlugin('alpha', context)).toEqual({ ok: true });
    expect(registry.version()).toBeGreaterThan(before);
    expect(seen().registers.filter((p) => p === 'reload')).toHaveLength(2);
    expect(await loader.reloadPlugin('gamma', context)).toEqual({ ok: false, reason: 'Not enabled' });
    expect(await loader.reloadPlugin('beta', context)).toEqual({ ok: false, reason: 'No register()' });
  });

  it('reports an unreachable plugin list as one error and loads nothing', async () => {
    const registry = createPluginRegistry();
    const log = vi.fn();
    const loader = createPluginLoader({ registry, libraries: {}, origin: 'http://127.0.0.1:9', storage: null, log });
    const result = await loader.loadPlugins({ sessionId: 1, role: 'player' });
    expect(result.loaded).toEqual([]);
    expect(result.errors).toHaveLength(1);
    expect(result.errors[0]!.id).toBe('-');
    expect(log.mock.calls[0]![0]).toBe('Plugin loader: failed to fetch plugin list:');
    expect(registry.version()).toBe(0);
  });

  it('hands plugins the DM AI settings from browser storage, or null when unreadable', async () => {
    const settings = (text: string | null) => {
      let captured: unknown;
      const registry = createPluginRegistry();
      const loader = createPluginLoader({
        registry,
        libraries: {},
        origin,
        storage: { getItem: (key: string) => (key === 'corvane_ai_settings' ? text : null) },
        importModule: async () => ({ register: (a: { context: { getAiSettings(): unknown } }) => (captured = a.context.getAiSettings()) }),
      });
      return loader.loadPlugins({ sessionId: 1, role: 'dm' }).then(() => captured);
    };
    expect(await settings('{"provider":"ollama"}')).toEqual({ provider: 'ollama' });
    expect(await settings('{broken')).toBeNull();
    expect(await settings(null)).toBeNull();
  });
});
