// The page's realtime socket and the join lifecycle of a game view. Client
// only: the server never imports this module.

import { io, type ManagerOptions, type Socket, type SocketOptions } from 'socket.io-client';
import type { ClientToServerEvents, ServerToClientEvents } from './events';
import type { SessionJoinedPayload } from './records';
import type { ClientEventName, JoinSessionRequest } from './schemas';

export type GameSocket = Socket<ServerToClientEvents, ClientToServerEvents>;

export const SOCKET_OPTIONS = Object.freeze({
  // Views connect explicitly when they open.
  autoConnect: false,
  reconnection: true,
  reconnectionAttempts: Infinity,
  reconnectionDelay: 500,
  reconnectionDelayMax: 5000,
  randomizationFactor: 0.5,
  timeout: 20000,
} satisfies Partial<ManagerOptions & SocketOptions>);

/** A socket with the page's options; without a URL it uses the page's origin and the default path. */
export function createSocket(url?: string): GameSocket {
  return url === undefined ? io({ ...SOCKET_OPTIONS }) : io(url, { ...SOCKET_OPTIONS });
}

let shared: GameSocket | undefined;

/** The one socket of the page, created on first use. */
export function getSharedSocket(): GameSocket {
  shared ??= createSocket();
  return shared;
}

/** Sends a request; never asks for an acknowledgement. */
export function emit<E extends ClientEventName>(
  socket: GameSocket,
  event: E,
  ...payload: Parameters<ClientToServerEvents[E]>
): void {
  // socket.io's own overloads cannot follow a generic event name.
  (socket.emit as (event: string, ...args: unknown[]) => unknown)(event, ...payload);
}

type ViewEventName = Exclude<keyof ServerToClientEvents, 'session_joined' | 'error'>;

export type ViewEventHandlers = { [E in ViewEventName]?: ServerToClientEvents[E] };

export interface JoinHandlers {
  /** The snapshot that replaces the view's whole copy of the session (after every join). */
  onJoined(payload: SessionJoinedPayload): void;
  /** A failed request or join; the view shows the message full screen. */
  onError?(message: string): void;
  onConnect?(): void;
  onDisconnect?(reason: string): void;
  onReconnectAttempt?(attempt: number): void;
  onReconnectFailed?(): void;
  /** The view's handlers of the session's broadcasts. */
  events?: ViewEventHandlers;
}

type Listener = (...args: never[]) => void;
type Emitter = { on(event: string, fn: Listener): unknown; off(event: string, fn: Listener): unknown };

/**
 * Registers the view's handlers, connects, and sends `join_session` on every
 * connect, reconnects included: the `session_joined` that follows replaces
 * whatever the view missed. Returns `leave`, which removes exactly the
 * handlers added here and disconnects.
 */
export function joinSession(socket: GameSocket, request: JoinSessionRequest, handlers: JoinHandlers): () => void {
  const joinPayload: JoinSessionRequest = { ...request };
  const removals: Array<() => void> = [];
  // Fresh wrappers so that `off` removes these registrations and no one else's.
  const listen = (emitter: Emitter, event: string, handler: (...args: never[]) => void) => {
    const wrapper = (...args: never[]) => handler(...args);
    emitter.on(event, wrapper);
    removals.push(() => emitter.off(event, wrapper));
  };
  const socketEmitter = socket as unknown as Emitter;
  const managerEmitter = socket.io as unknown as Emitter;

  for (const [event, handler] of Object.entries(handlers.events ?? {})) {
    if (typeof handler === 'function') listen(socketEmitter, event, handler as Listener);
  }
  listen(socketEmitter, 'session_joined', (payload: SessionJoinedPayload) => handlers.onJoined(payload));
  listen(socketEmitter, 'error', (payload: unknown) => {
    const message = typeof payload === 'object' && payload !== null ? (payload as { message?: unknown }).message : undefined;
    handlers.onError?.(typeof message === 'string' ? message : String(message ?? 'Unknown error'));
  });
  listen(socketEmitter, 'disconnect', (reason: string) => handlers.onDisconnect?.(reason));
  listen(managerEmitter, 'reconnect_attempt', (attempt: number) => handlers.onReconnectAttempt?.(attempt));
  listen(managerEmitter, 'reconnect_failed', () => handlers.onReconnectFailed?.());

  const sendJoin = () => {
    handlers.onConnect?.();
    emit(socket, 'join_session', joinPayload);
  };
  listen(socketEmitter, 'connect', sendJoin);

  if (socket.connected) sendJoin();
  else socket.connect();

  let left = false;
  return function leave() {
    if (left) return;
    left = true;
    for (const remove of removals) remove();
    socket.disconnect();
  };
}
