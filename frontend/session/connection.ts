// Connects a view to its session over the shared socket: joins on every
// connect (reconnects included), feeds every server event into the view's
// store in arrival order, passes one-shot events to the effects channel, and
// keeps the connection's state for the view's banners and error screen.

import { ClientEvent, ServerEvent } from '../protocol/events';
import type { JoinSessionRequest } from '../protocol/schemas';
import { emit, joinSession, type GameSocket, type ViewEventHandlers } from '../protocol/socket';
import { createStore, type ReadableStore } from '../shared/store';
import { capabilitiesOf } from './capabilities';
import { createCommands, type Commands } from './commands';
import { createEffects, isEffectEvent, type Effect, type Effects, type RequestFailedPayload } from './effects';
import { createSessionStore, type SessionStore } from './store';

export type ConnectionStatus =
  | { phase: 'connecting' }
  | { phase: 'joining' }
  | { phase: 'joined' }
  | { phase: 'reconnecting'; attempt: number }
  | { phase: 'gave-up' }
  /** The server refused the join or a request failed badly; the view shows the message full screen. */
  | { phase: 'error'; message: string };

export interface Session {
  store: SessionStore;
  effects: Effects;
  commands: Commands;
  status: ReadableStore<ConnectionStatus>;
  /** Removes the view's handlers from the socket and disconnects it. */
  leave(): void;
}

const REQUESTS: ReadonlySet<unknown> = new Set(Object.values(ClientEvent));

/** A refusal as a hostile server might send it: anything but a known request is dropped. */
function readRefusal(payload: unknown): RequestFailedPayload | undefined {
  if (typeof payload !== 'object' || payload === null) return undefined;
  const { event, message } = payload as Record<string, unknown>;
  return REQUESTS.has(event) ? { event: event as RequestFailedPayload['event'], message: typeof message === 'string' ? message : '' } : undefined;
}

/**
 * Opens a view's session: its store and commands for the join's role, wired
 * to the socket. The store exists before the first event arrives, so a view
 * can render it at once.
 */
export interface ConnectOptions {
  /** Called after each server event has been applied, for the work a view does beside its copy (reloads). */
  onEvent?: (event: string, payload: unknown) => void;
}

export function connectSession(socket: GameSocket, join: JoinSessionRequest, options: ConnectOptions = {}): Session {
  const role = join.role;
  const store = createSessionStore(role);
  const effects = createEffects();
  const status = createStore<ConnectionStatus>({ phase: 'connecting' });
  const commands = createCommands({
    store,
    capabilities: capabilitiesOf(role),
    send: (event, ...payload) => emit(socket, event, ...payload),
    name: join.name,
  });

  const receive = (event: string) => (payload?: unknown) => {
    store.apply(event, payload);
    commands.received(event, payload);
    if (isEffectEvent(event)) effects.emit({ type: event, payload } as Effect);
    options.onEvent?.(event, payload);
  };

  const events: Record<string, (payload?: unknown) => void> = {};
  for (const event of Object.values(ServerEvent)) {
    if (event !== 'session_joined' && event !== 'error') events[event] = receive(event);
  }
  // A refused request: a notice for the view, and its change of the copy taken back.
  events[ServerEvent.RequestFailed] = (payload) => {
    const refusal = readRefusal(payload);
    if (!refusal) return;
    commands.failed(refusal);
    effects.emit({ type: 'request_failed', payload: refusal });
  };

  const leave = joinSession(socket, join, {
    onConnect: () => status.set({ phase: 'joining' }),
    onJoined: (payload) => {
      receive('session_joined')(payload);
      status.set({ phase: 'joined' });
    },
    onError: (message) => status.set({ phase: 'error', message }),
    onDisconnect: () => status.set({ phase: 'reconnecting', attempt: 0 }),
    onReconnectAttempt: (attempt) => status.set({ phase: 'reconnecting', attempt }),
    onReconnectFailed: () => status.set({ phase: 'gave-up' }),
    events: events as ViewEventHandlers,
  });

  return { store, effects, commands, status, leave };
}
