import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket as ServerSocket } from 'socket.io';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { MapStateBundle } from '../../map/model/records';
import { normaliseMapStateBundle } from '../../map/model/records';
import type { HttpResult } from '../../protocol/http';
import { createSocket, type GameSocket } from '../../protocol/socket';
import { createPluginRegistry } from '../../plugins/registry';
import type { CreatureRecord } from '../../rules/creature';
import { Inbox } from '../../shared/inbox';
import { ROTATED_CODE_TEXT, startPlayerRuntime, type PlayerRuntime, type PlayerRuntimeOptions } from './runtime';
import type { WyrmholdHost } from './player-global';

interface Received {
  socket: ServerSocket;
  event: string;
  payload: unknown;
}

let io: Server;
let url: string;
let received: Inbox<Received>;
let clients: GameSocket[];
let runtimes: PlayerRuntime[];

beforeEach(async () => {
  const httpServer = createServer();
  io = new Server(httpServer);
  received = new Inbox();
  clients = [];
  runtimes = [];
  io.on('connection', (socket) => socket.onAny((event: string, payload: unknown) => received.push({ socket, event, payload })));
  await new Promise<void>((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  url = `http://127.0.0.1:${(httpServer.address() as AddressInfo).port}`;
});

afterEach(async () => {
  for (const rt of runtimes) rt.dispose();
  for (const client of clients) client.disconnect();
  await new Promise<void>((resolve) => io.close(() => resolve()));
});

const JOINED = {
  state: {
    session: { id: 7, name: 'Keep', map_id: 1, map_image: 'maps/keep.png', map_width: 1000, map_height: 800, grid_size: 50 },
    tokens: [{ id: 5, name: 'Mira', map_id: 1, grid_col: 2, grid_row: 3, is_player: true }],
    playerMapOverrides: {},
  },
};

const cellar = (tokens: unknown[] = [{ id: 5, name: 'Mira', map_id: 2, grid_col: 4, grid_row: 4 }]) =>
  normaliseMapStateBundle({ map: { id: 2, name: 'Cellar', image_path: 'maps/cellar.png', width: 400, height: 400, grid_size: 40 }, tokens });

/** Requests the test answers by hand, in any order. */
function deferredHttp() {
  const mapStates: Array<{ mapId: number; resolve: (r: HttpResult<MapStateBundle>) => void }> = [];
  const saved: Array<Record<string, unknown>> = [];
  return {
    mapStates,
    saved,
    http: {
      getMapState: (mapId: number) => new Promise<HttpResult<MapStateBundle>>((resolve) => mapStates.push({ mapId, resolve })),
      getCreature: (id: number) =>
        Promise.resolve({ ok: true as const, status: 200, data: { id, name: 'Mira', inventory: [], currency_gp: 1, currency_sp: 2, currency_cp: 3 } as unknown as CreatureRecord }),
      saveCreatureFields: (id: number, fields: Readonly<Record<string, unknown>>, owner: string) => {
        saved.push({ id, owner, ...fields });
        return Promise.resolve({ ok: false as const, kind: 'http' as const, status: 403, error: 'Not yours' });
      },
    },
  };
}

/** Timers the test runs when it chooses. */
function manualTimers() {
  const queue: Array<{ fn: () => void; ms: number }> = [];
  return {
    queue,
    timers: { set: (fn: () => void, ms: number) => (queue.push({ fn, ms }), queue.length), clear: () => {} },
    runAll() {
      while (queue.length > 0) queue.shift()!.fn();
    },
  };
}

/** Waits until `check` answers; what it waits on may be the store, the character or a log. */
async function until<T>(_rt: PlayerRuntime, check: () => T | undefined): Promise<T> {
  for (;;) {
    const v = check();
    if (v !== undefined) return v;
    await new Promise((r) => setTimeout(r, 5));
  }
}

/** The next request the server got that is not the ones listed as noise. */
async function nextRequest(skip: readonly string[] = []): Promise<Received> {
  for (;;) {
    const r = await received.next();
    if (!skip.includes(r.event)) return r;
  }
}

async function open(overrides: Partial<PlayerRuntimeOptions> = {}) {
  const socket = createSocket(url);
  clients.push(socket);
  const http = deferredHttp();
  const clock = manualTimers();
  const warnings: unknown[][] = [];
  const host: WyrmholdHost = {};
  const went: string[] = [];
  const rt = startPlayerRuntime(socket, {
    code: 'KEEP',
    name: 'Mira',
    setup: { ready: true, name: 'Mira', creatureId: 9, maxHp: 20, size: 'medium' },
    previewTokenId: null,
    host,
    registry: createPluginRegistry(),
    http: http.http,
    timers: clock.timers,
    warn: (...args) => warnings.push(args),
    navigate: (to) => went.push(to),
    ...overrides,
  });
  runtimes.push(rt);
  const join = await nextRequest();
  expect([join.event, join.payload]).toEqual(['join_session', { sessionCode: 'KEEP', role: 'player', name: 'Mira' }]);
  join.socket.emit('session_joined', JOINED);
  return { rt, socket, server: join.socket, http, clock, warnings, host, went };
}

describe('the player console over a real socket', () => {
  it('asks for its token once, reports its map, and a rejoin after a drop asks for no second token', async () => {
    const { rt, server, host } = await open();
    const first = [await nextRequest(), await nextRequest()].map((r) => [r.event, r.payload]);
    expect(first).toEqual([
      ['set_player_active_map_id', { mapId: 1 }],
      ['create_player_token', { sessionId: 7, playerName: 'Mira', maxHp: 20, size: 'medium', creatureId: 9 }],
    ]);
    server.emit('player_token_ready', { tokenId: 5, mapId: 1 });
    const centre = await until(rt, () => rt.local.get().centreOn ?? undefined);
    // Cell (2, 3) of a 50 px grid: the middle of the token.
    expect(centre).toEqual({ x: 125, y: 175 });
    expect(host.__wyrmhold?.player?.getTokenId()).toBe(5);
    expect(host.__wyrmhold?.player?.getEffectiveMapId()).toBe(1);

    server.conn.close();
    const rejoin = await nextRequest();
    expect(rejoin.event).toBe('join_session');
    rejoin.socket.emit('session_joined', JOINED);
    // After the rejoin the map is reported to the new connection, and nothing asks for a token.
    const after = await nextRequest();
    expect([after.event, after.payload]).toEqual(['set_player_active_map_id', { mapId: 1 }]);
    rt.session.commands.request('roll_dice', { dice: 'd20', count: 1, modifier: 0 });
    expect((await nextRequest()).event).toBe('roll_dice');
    expect(rt.ownTokenId.get()).toBe(5);
  });

  it('loads plugins once for the session, and asks for a tap when the browser holds the sound back', async () => {
    const loads: number[] = [];
    let state = 'suspended';
    const fetched: string[] = [];
    const audio = {
      get state() {
        return state;
      },
      currentTime: 0,
      destination: { connect: () => {} },
      resume: () => Promise.resolve(),
      close: () => Promise.resolve(),
      createGain: () => ({ gain: { value: 1, setValueAtTime: () => {}, linearRampToValueAtTime: () => {}, cancelScheduledValues: () => {} }, connect: () => {} }),
      createBufferSource: () => ({ buffer: null, loop: false, onended: null, connect: () => {}, start: () => {}, stop: () => {} }),
      decodeAudioData: () => Promise.resolve({}),
    };
    const realFetch = globalThis.fetch;
    globalThis.fetch = ((url: string) => {
      fetched.push(url);
      return Promise.resolve(new Response(new ArrayBuffer(4)));
    }) as typeof fetch;
    try {
      const { rt, server } = await open({ loadPlugins: (id) => loads.push(id), createAudio: () => audio });
      await until(rt, () => (loads.length > 0 ? true : undefined));
      server.emit('play_sound', { filename: 'doors/creak 1.mp3', volume: 0.5 });
      await until(rt, () => (rt.local.get().soundBlocked ? true : undefined));
      expect(fetched).toEqual(['/sounds/doors/creak%201.mp3']);
      // The player's tap lets the browser play.
      state = 'running';
      rt.resumeAudio();
      await until(rt, () => (rt.local.get().soundBlocked ? undefined : true));
      server.conn.close();
      const rejoin = await nextRequest(['set_player_active_map_id', 'create_player_token']);
      rejoin.socket.emit('session_joined', JOINED);
      await nextRequest();
      expect(loads).toEqual([7]);
    } finally {
      globalThis.fetch = realFetch;
    }
  });

  it('waking the page connects a socket that stopped, and joins again without a second token', async () => {
    const { rt, socket } = await open();
    await nextRequest();
    expect((await nextRequest()).event).toBe('create_player_token');
    // As when the phone's browser closed the connection while it slept: nothing reconnects by itself.
    socket.disconnect();
    await until(rt, () => (rt.session.status.get().phase === 'reconnecting' ? true : undefined));
    rt.wake();
    const rejoin = await nextRequest();
    expect([rejoin.event, rejoin.payload]).toEqual(['join_session', { sessionCode: 'KEEP', role: 'player', name: 'Mira' }]);
    rejoin.socket.emit('session_joined', JOINED);
    expect((await nextRequest()).event).toBe('set_player_active_map_id');
    rt.session.commands.request('roll_dice', { dice: 'd4', count: 1, modifier: 0 });
    expect((await nextRequest()).event).toBe('roll_dice');
  });

  it('a preview views an existing token and creates none', async () => {
    const { rt } = await open({ previewTokenId: 5, setup: { ready: true, name: 'Mira', creatureId: null, maxHp: 20, size: 'medium' } });
    const first = await nextRequest();
    expect([first.event, first.payload]).toEqual(['set_player_active_map_id', { mapId: 1 }]);
    expect(rt.scene.get().playerTokenId).toBe(5);
  });

  it('follows the DM to another map behind the fade, and drops a bundle reply that came too late', async () => {
    const { rt, server, http, clock, host } = await open();
    await nextRequest();
    await nextRequest();
    server.emit('player_token_ready', { tokenId: 5, mapId: 1 });
    server.emit('player_map_override_changed', { playerName: 'Mira', mapId: 2 });
    await until(rt, () => (http.mapStates.length === 1 ? true : undefined));
    // Before that reply, the DM changes their mind: map 3.
    server.emit('player_map_override_changed', { playerName: 'Mira', mapId: 3 });
    await until(rt, () => (http.mapStates.length === 2 ? true : undefined));
    expect(http.mapStates.map((m) => m.mapId)).toEqual([2, 3]);
    const third = normaliseMapStateBundle({ map: { id: 3, name: 'Tower', image_path: 'maps/tower.png', width: 500, height: 500, grid_size: 50 }, tokens: [{ id: 5, name: 'Mira', map_id: 3, grid_col: 0, grid_row: 0 }] });
    http.mapStates[1]!.resolve({ ok: true, status: 200, data: third });
    await until(rt, () => (rt.local.get().faded ? true : undefined));
    http.mapStates[0]!.resolve({ ok: true, status: 200, data: cellar() });
    await new Promise((r) => setTimeout(r, 0));
    expect(rt.local.get().bundle).toBeNull();
    clock.runAll();
    expect(rt.local.get()).toMatchObject({ faded: false });
    expect(rt.local.get().bundle?.mapId).toBe(3);
    expect(rt.scene.get().mapUrl).toBe('/uploads/maps/tower.png');
    expect(host.__wyrmhold?.player?.getOverrideMapId()).toBe(3);
    // Centred again on the token where the new map has it.
    expect(rt.local.get().centreOn).toEqual({ x: 25, y: 25 });
    const reported = await nextRequest();
    expect([reported.event, reported.payload]).toEqual(['set_player_active_map_id', { mapId: 3 }]);

    // Walls added on the session's map stay off the shown map; its own appear.
    server.emit('wall_added', { wall: { id: 70, map_id: 1, type: 'line', points: [0, 0, 9, 9] } });
    server.emit('wall_added', { wall: { id: 71, map_id: 3, type: 'line', points: [0, 0, 9, 9] } });
    await until(rt, () => (rt.scene.get().walls.length === 1 ? true : undefined));
    expect(rt.scene.get().walls.map((w) => w.id)).toEqual([71]);
    expect(rt.session.store.get().walls.map((w) => w.id)).toEqual([70, 71]);

    // Cleared: back to the session's map, behind the fade.
    server.emit('player_map_overrides_cleared');
    await until(rt, () => (rt.local.get().faded ? true : undefined));
    clock.runAll();
    expect(rt.local.get().bundle).toBeNull();
    expect(rt.scene.get().mapUrl).toBe('/uploads/maps/keep.png');
  });

  it('shows the session map when the bundle cannot be fetched', async () => {
    const { rt, server, http, warnings } = await open();
    await nextRequest();
    await nextRequest();
    server.emit('player_token_ready', { tokenId: 5, mapId: 2 });
    await until(rt, () => (http.mapStates.length === 1 ? true : undefined));
    http.mapStates[0]!.resolve({ ok: false, kind: 'http', status: 404, error: 'Map not found in this session' });
    await until(rt, () => (warnings.length > 0 ? true : undefined));
    expect(warnings).toEqual([['Map-override fetch failed:', 'Map not found in this session']]);
    expect(rt.local.get().bundle).toBeNull();
  });

  it('keeps the character current with the DM\'s gifts, keeps it on a refused save, and leaves on a rotated code', async () => {
    const { rt, server, http, clock, warnings, went } = await open();
    await until(rt, () => rt.character.get() ?? undefined);
    server.emit('currency_received', { creatureId: 9, gp: 5, sp: 0, cp: 0, newGp: 6, newSp: 2, newCp: 3 });
    server.emit('treasure_received', { creatureId: 4, items: [], newInventory: [{ name: 'Not mine' }] });
    server.emit('treasure_received', { creatureId: 9, items: [{ name: 'Rope' }], newInventory: [{ name: 'Rope' }] });
    await until(rt, () => ((rt.character.get()?.inventory.length ?? 0) > 0 ? true : undefined));
    expect(rt.character.get()).toMatchObject({ currency_gp: 6, currency_sp: 2, currency_cp: 3, inventory: [{ name: 'Rope' }] });

    expect(await rt.saveCharacter({ player_notes: 'x' }, 'Notes save failed')).toBe(false);
    expect(http.saved).toEqual([{ id: 9, owner: 'Mira', player_notes: 'x' }]);
    expect(warnings).toEqual([['Notes save failed', 'Not yours']]);
    expect(rt.character.get()?.inventory).toEqual([{ name: 'Rope' }]);

    server.emit('session_code_changed', {});
    await until(rt, () => rt.local.get().error ?? undefined);
    expect(rt.local.get().error).toBe(ROTATED_CODE_TEXT);
    expect(went).toEqual([]);
    expect(clock.queue.map((t) => t.ms)).toContain(2500);
    clock.runAll();
    expect(went).toEqual(['/']);
  });
});
