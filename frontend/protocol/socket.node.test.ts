import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket as ServerSocket } from 'socket.io';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Inbox } from '../shared/inbox';
import type { SessionJoinedPayload } from './records';
import { normaliseSnapshot } from './records';
import type { JoinSessionRequest } from './schemas';
import { createSocket, joinSession, SOCKET_OPTIONS, type GameSocket, type JoinHandlers } from './socket';

interface Join {
  socket: ServerSocket;
  payload: unknown;
}

const joined: SessionJoinedPayload = {
  state: { ...normaliseSnapshot({ session: { id: 3, name: 'Keep' } }), playerMapOverrides: {} },
  userColors: { Ann: '#ff0000' },
  users: [{ name: 'Ann', role: 'player' }],
};
const request: JoinSessionRequest = { sessionCode: 'AB12', role: 'player', name: 'Ann' };

let io: Server;
let url: string;
let joins: Inbox<Join>;
let pings: Inbox<{ socket: ServerSocket; joinsSoFar: number }>;
let joinCount: number;
let clients: GameSocket[];

beforeEach(async () => {
  const httpServer = createServer();
  io = new Server(httpServer);
  joins = new Inbox();
  pings = new Inbox();
  joinCount = 0;
  clients = [];
  io.on('connection', (socket) => {
    socket.on('join_session', (payload: unknown) => {
      joinCount += 1;
      joins.push({ socket, payload });
      socket.emit('session_joined', joined);
    });
    // Events on one socket arrive in order, so a ping shows whether a join came before it.
    socket.on('ping_test', () => pings.push({ socket, joinsSoFar: joinCount }));
  });
  await new Promise<void>((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  url = `http://127.0.0.1:${(httpServer.address() as AddressInfo).port}`;
});

afterEach(async () => {
  for (const client of clients) client.disconnect();
  await new Promise<void>((resolve) => io.close(() => resolve()));
});

function client(): GameSocket {
  const socket = createSocket(url);
  clients.push(socket);
  return socket;
}

/** Records every callback of the lifecycle. */
function recorder() {
  const log = {
    joined: new Inbox<SessionJoinedPayload>(),
    errors: new Inbox<string>(),
    disconnects: [] as string[],
    attempts: [] as number[],
    dice: new Inbox<unknown>(),
  };
  const handlers: JoinHandlers = {
    onJoined: (payload) => log.joined.push(payload),
    onError: (message) => log.errors.push(message),
    onDisconnect: (reason) => log.disconnects.push(reason),
    onReconnectAttempt: (attempt) => log.attempts.push(attempt),
    events: { dice_rolled: (roll) => log.dice.push(roll) },
  };
  return { log, handlers };
}

function countListeners(socket: GameSocket) {
  const socketEvents = ['connect', 'disconnect', 'session_joined', 'error', 'dice_rolled'] as const;
  const managerEvents = ['reconnect_attempt', 'reconnect_failed'] as const;
  return {
    ...Object.fromEntries(socketEvents.map((event) => [event, socket.listeners(event).length])),
    ...Object.fromEntries(managerEvents.map((event) => [event, socket.io.listeners(event).length])),
  };
}

describe('the shared socket', () => {
  it('uses the connection options of the page', () => {
    const socket = client();
    expect(socket.io.opts).toMatchObject(SOCKET_OPTIONS);
    expect(socket.io.opts.path).toBe('/socket.io');
    expect(socket.connected).toBe(false);
  });
});

describe('joining a session', () => {
  it('joins on connect and joins again after the connection drops and comes back', async () => {
    const socket = client();
    const { log, handlers } = recorder();
    const leave = joinSession(socket, request, handlers);

    const first = await joins.next();
    expect(first.payload).toEqual(request);
    expect(await log.joined.next()).toEqual(joined);

    // Dropping the transport is a lost connection, which socket.io retries.
    first.socket.conn.close();
    const second = await joins.next();
    expect(second.payload).toEqual(request);
    expect(second.socket.id).not.toBe(first.socket.id);
    expect(await log.joined.next()).toEqual(joined);
    expect(log.disconnects).toEqual(['transport close']);
    expect(log.attempts).toEqual([1]);
    leave();
  });

  it("hands the session's broadcasts and errors to the view", async () => {
    const socket = client();
    const { log, handlers } = recorder();
    const leave = joinSession(socket, { sessionCode: 'AB12', role: 'dm', name: 'Game Master', dmPassword: 'pw' }, handlers);
    const { socket: server, payload } = await joins.next();
    expect(payload).toEqual({ sessionCode: 'AB12', role: 'dm', name: 'Game Master', dmPassword: 'pw' });

    const roll = { userName: 'Ann', role: 'player', dice: 'd20', count: 1, modifier: 2, total: 15, rolls: [13] };
    server.emit('dice_rolled', roll);
    expect(await log.dice.next()).toEqual(roll);
    server.emit('error', { message: 'Session not found' });
    expect(await log.errors.next()).toBe('Session not found');
    leave();
  });

  it('leaves by removing exactly its own handlers and disconnecting', async () => {
    const socket = client();
    const others = new Inbox<unknown>();
    socket.on('dice_rolled', (roll) => others.push(roll));
    socket.io.on('reconnect_attempt', () => undefined);
    const before = countListeners(socket);

    const { log, handlers } = recorder();
    const leave = joinSession(socket, request, handlers);
    const { socket: server } = await joins.next();
    expect(countListeners(socket)).not.toEqual(before);
    const gone = new Promise<string>((resolve) => server.once('disconnect', resolve));

    leave();
    leave();
    expect(countListeners(socket)).toEqual(before);
    expect(socket.connected).toBe(false);
    expect(await gone).toBe('client namespace disconnect');

    // Connected again by someone else, the socket no longer joins or feeds the old view.
    const probe = socket as unknown as { emit(event: string): void };
    socket.once('connect', () => probe.emit('ping_test'));
    socket.connect();
    const ping = await pings.next();
    expect(ping.joinsSoFar).toBe(1);
    ping.socket.emit('dice_rolled', { userName: 'GM', role: 'dm', dice: 'd4', count: 1, modifier: 0, total: 1, rolls: [1] });
    expect(await others.next()).toMatchObject({ dice: 'd4' });
    expect(log.dice.size).toBe(0);
    expect(log.disconnects).toEqual([]);

    // A view that opens on a socket that is already connected joins at once.
    const again = joinSession(socket, request, recorder().handlers);
    expect((await joins.next()).socket.id).toBe(ping.socket.id);
    again();
  });
});
