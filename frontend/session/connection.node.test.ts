import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket as ServerSocket } from 'socket.io';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Inbox } from '../shared/inbox';
import { createSocket, type GameSocket } from '../protocol/socket';
import { connectSession, type Session } from './connection';
import type { Effect } from './effects';
import { JOINED } from './fixtures';

interface Received {
  socket: ServerSocket;
  event: string;
  payload: unknown;
}

let io: Server;
let url: string;
let received: Inbox<Received>;
let clients: GameSocket[];

beforeEach(async () => {
  const httpServer = createServer();
  io = new Server(httpServer);
  received = new Inbox();
  clients = [];
  io.on('connection', (socket) => {
    socket.onAny((event: string, payload: unknown) => received.push({ socket, event, payload }));
  });
  await new Promise<void>((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  url = `http://127.0.0.1:${(httpServer.address() as AddressInfo).port}`;
});

afterEach(async () => {
  for (const client of clients) client.disconnect();
  await new Promise<void>((resolve) => io.close(() => resolve()));
});

/** Resolves once the store (or the effects) shows what `check` waits for. */
function until<T>(session: Session, check: () => T | undefined): Promise<T> {
  return new Promise((resolve) => {
    const done = check();
    if (done !== undefined) return resolve(done);
    const stop = session.store.subscribe(() => {
      const now = check();
      if (now !== undefined) {
        stop();
        resolve(now);
      }
    });
  });
}

async function openPlayer() {
  const socket = createSocket(url);
  clients.push(socket);
  const session = connectSession(socket, { sessionCode: 'KEEP', role: 'player', name: 'Aria' });
  const effects = new Inbox<Effect>();
  session.effects.subscribe((e) => effects.push(e));
  const join = await received.next();
  join.socket.emit('session_joined', JOINED);
  join.socket.emit('player_token_ready', { tokenId: 1 });
  await until(session, () => (session.store.get().playerTokenId === 1 ? true : undefined));
  return { socket, session, effects, server: join.socket, join };
}

const cell = (session: Session, id: number) => {
  const t = session.store.get().tokens.find((tok) => tok.id === id);
  return t ? [t.grid_col, t.grid_row] : undefined;
};

describe('a session over a real socket', () => {
  it('joins with its role, fills the store from the join and the broadcasts, and passes one-shot events on', async () => {
    const { session, effects, server, join } = await openPlayer();
    expect([join.event, join.payload]).toEqual(['join_session', { sessionCode: 'KEEP', role: 'player', name: 'Aria' }]);
    expect(session.status.get()).toEqual({ phase: 'joined' });
    // The player's copy never holds the hidden ogre.
    expect(session.store.get().tokens.map((t) => t.id)).toEqual([1, 3, 4]);

    server.emit('token_moved', { tokenId: 3, gridCol: 9, gridRow: 9 });
    const roll = { userName: 'GM', role: 'dm', dice: 'd20', count: 1, modifier: 0, total: 17, rolls: [17] };
    server.emit('dice_rolled', roll);
    server.emit('whisper_received', { message: 'Psst', ts: 5 });
    expect(await effects.next()).toEqual({ type: 'dice_rolled', payload: roll });
    expect(await effects.next()).toEqual({ type: 'whisper_received', payload: { message: 'Psst', ts: 5 } });
    expect(cell(session, 3)).toEqual([9, 9]);
    session.leave();
  });

  it('sends an intent as the exact request, moves at once, and takes the move back when the server refuses it', async () => {
    const { session, effects, server } = await openPlayer();
    expect(session.commands.intent({ type: 'moveToken', tokenId: 1, col: 6, row: 7 })).toBe(true);
    expect(cell(session, 1)).toEqual([6, 7]);
    const request = await received.next();
    expect([request.event, request.payload]).toEqual(['move_token', { tokenId: 1, gridCol: 6, gridRow: 7 }]);

    // Another player's token is not this player's to move: nothing goes out.
    expect(session.commands.intent({ type: 'moveToken', tokenId: 3, col: 0, row: 0 })).toBe(false);

    server.emit('request_failed', { event: 'move_token', message: 'That is not your token.' });
    expect(await effects.next()).toEqual({ type: 'request_failed', payload: { event: 'move_token', message: 'That is not your token.' } });
    expect(cell(session, 1)).toEqual([2, 3]);

    // Nothing went out for the other player's token: the next request the server sees is this roll.
    session.commands.request('roll_dice', { dice: 'd20', count: 1, modifier: 0 });
    expect((await received.next()).event).toBe('roll_dice');
    session.leave();
  });

  it('joins again after the connection drops, and the new snapshot replaces what it missed', async () => {
    const { session, server } = await openPlayer();
    server.conn.close();
    const rejoin = await received.next();
    expect([rejoin.event, rejoin.payload]).toEqual(['join_session', { sessionCode: 'KEEP', role: 'player', name: 'Aria' }]);
    expect(rejoin.socket.id).not.toBe(server.id);
    const moved = { ...JOINED, state: { ...JOINED.state, tokens: JOINED.state.tokens.map((t) => (t.id === 3 ? { ...t, grid_col: 0, grid_row: 4 } : t)) } };
    rejoin.socket.emit('session_joined', moved);
    expect(await until(session, () => (cell(session, 3)?.[1] === 4 ? cell(session, 3) : undefined))).toEqual([0, 4]);
    expect(session.status.get()).toEqual({ phase: 'joined' });
    // The own token is the page's, not the snapshot's: it survives the rejoin.
    expect(session.store.get().playerTokenId).toBe(1);
    session.leave();
  });

  it('shows a refused join as an error, and leaving removes every handler it added', async () => {
    const socket = createSocket(url);
    clients.push(socket);
    const listeners = () => socket.listeners('token_moved').length + socket.listeners('session_joined').length + socket.listeners('connect').length;
    const before = listeners();
    const session = connectSession(socket, { sessionCode: 'NOPE', role: 'spectator', name: 'TV' });
    const join = await received.next();
    join.socket.emit('error', { message: 'Session not found' });
    await new Promise<void>((resolve) => {
      const stop = session.status.subscribe(() => {
        if (session.status.get().phase === 'error') {
          stop();
          resolve();
        }
      });
    });
    expect(session.status.get()).toEqual({ phase: 'error', message: 'Session not found' });
    session.leave();
    expect(listeners()).toBe(before);
    expect(socket.connected).toBe(false);
  });
});
