// The realtime channel: binds each socket to (session, role, name) at its join,
// then runs every request through the same steps — binding, access, schema,
// one transaction, broadcast. A rejected request changes and sends nothing.
import type http from 'node:http';
import { Server, type Socket } from 'socket.io';
import type { RequestFailedPayload } from '../../../frontend/protocol/records';
import { isClientEventName, parseClientEvent } from '../../../frontend/protocol/schemas';
import type { Logger } from '../log';
import { errorMessage } from '../log';
import { addressKey, type CodeThrottle, type LoginThrottle, throttleMessage } from '../auth/throttle';
import { checkDmPassword } from '../auth/passwords';
import { cookieProvesDm } from '../auth/dm-cookie';
import type { Db } from '../store/db';
import { NOT_SAVED, storageFailure } from '../store/failures';
import {
  ambients,
  currentMapId,
  ensureUserColor,
  playerMapOverrides,
  sessionByCode,
  stateSnapshot,
  takeWhispers,
  userColors,
} from '../store/sessions';
import { normaliseSessionCode } from '../../../frontend/protocol/http';
import { HANDLERS } from './handlers';
import { Presence } from './presence';
import { EVENT_AUDIENCE, mayReceive, visibleTo } from '../../../frontend/protocol/visibility';
import { GAME_REQUEST_RATE, PRESENCE_RATE, TokenBucket, type Rate } from './rate-limit';
import { toDm, toSender, toSession, type Binding, type Emit, type HandlerDeps, type Message, type Outgoing, type Target } from './types';

export interface RealtimeOptions {
  db: Db;
  logger: Logger;
  throttle: LoginThrottle;
  /** Unknown session codes per address; shared with the HTTP lookups. */
  codeThrottle: CodeThrottle;
  /** Proves the DM's login cookie, which the socket's handshake carries on the same origin. */
  cookieSecret: Buffer;
  masterPassword: string | undefined;
  now: () => number;
  randomInt: (min: number, max: number) => number;
  newSessionCode: () => string;
  /** Per-connection budgets; the defaults sit well above real play. */
  requestRate?: Rate;
  presenceRate?: Rate;
}

const room = {
  session: (id: number) => `s:${id}`,
  dm: (id: number) => `s:${id}:dm`,
  players: (id: number) => `s:${id}:players`,
  player: (id: number, name: string) => `s:${id}:p:${name}`,
};

const JOIN_FAILED = {
  invalid: 'Invalid join request',
  unknown: 'Session not found',
  password: 'Invalid DM password',
} as const;

export function attachRealtime(httpServer: http.Server, options: RealtimeOptions): Server {
  const { db, logger } = options;
  const io = new Server(httpServer, { serveClient: false, maxHttpBufferSize: 1e6 });
  const presence = new Presence();
  const bindings = new Map<string, Binding>();
  const deps: HandlerDeps = {
    db,
    presence,
    now: options.now,
    randomInt: options.randomInt,
    newSessionCode: options.newSessionCode,
  };

  const roomFor = (sessionId: number, target: Target): string => {
    switch (target.kind) {
      case 'dm':
        return room.dm(sessionId);
      case 'players':
        return room.players(sessionId);
      case 'player':
        return room.player(sessionId, target.name);
      default:
        return room.session(sessionId);
    }
  };

  // Which map each participant shows: a player their override, everyone else the current map.
  const shownMap = (member: Binding, current: number | null, overrides: ReadonlyMap<string, number>) =>
    member.role === 'player' ? (overrides.get(member.name) ?? current) : current;

  /** What `member` receives of `item`: the event itself, its appear/vanish form, or nothing. */
  const messageFor = (item: Emit, member: Binding, intern: (payload: unknown) => Message): Message | undefined => {
    const payload = 'perViewer' in item ? item.perViewer(member) : item.payload;
    if ('perViewer' in item && payload === undefined) return undefined;
    const sent = intern(payload);
    const sees = mayReceive(item.event, payload as never, member, item.subject);
    if (item.before === undefined) return sees ? sent : undefined;
    const kind = EVENT_AUDIENCE[item.event].about?.kind;
    const saw = kind !== undefined && visibleTo(kind, item.before, member);
    if (saw && sees) return sent;
    const change = sees ? item.appear : saw ? item.vanish : undefined;
    if (!change) return undefined;
    return mayReceive(change.event, change.payload as never, member, sees ? item.subject : item.before) ? change : undefined;
  };

  /**
   * Sends `out` for a request of `binding`'s session. Each recipient is
   * checked against the visibility policy; a check that throws sends nothing
   * to that recipient. Recipients of the same message share one encoding.
   */
  const deliver = (socket: Socket | undefined, binding: Binding, out: readonly Outgoing[]) => {
    const { sessionId } = binding;
    for (const item of out) {
      if ('disconnectOthers' in item) {
        for (const other of io.sockets.adapter.rooms.get(room.session(sessionId)) ?? []) {
          if (other !== socket?.id) io.sockets.sockets.get(other)?.disconnect(true);
        }
        continue;
      }
      const target = item.to;
      const members =
        target.kind === 'sender' ? (socket ? [socket.id] : []) : [...(io.sockets.adapter.rooms.get(roomFor(sessionId, target)) ?? [])];
      let current: number | null = null;
      let overrides: ReadonlyMap<string, number> = new Map();
      if (target.kind === 'map' && target.mapId !== null) {
        current = currentMapId(db, sessionId);
        overrides = playerMapOverrides(db, sessionId);
      }
      const groups = new Map<Message, string[]>();
      // One message per distinct payload, so that recipients of the same payload share one encoding.
      const interned = new Map<unknown, Message>();
      const intern = (payload: unknown) => {
        let message = interned.get(payload);
        if (!message) interned.set(payload, (message = { event: item.event, payload } as Message));
        return message;
      };
      for (const id of members) {
        const member = bindings.get(id);
        if (!member || member.sessionId !== sessionId) continue;
        if (target.kind === 'others' && id === socket?.id) continue;
        if (target.kind === 'map' && target.mapId !== null && shownMap(member, current, overrides) !== target.mapId) continue;
        let message: Message | undefined;
        try {
          message = messageFor(item, member, intern);
        } catch (err) {
          logger.error('delivery refused', { event: item.event, error: errorMessage(err) });
          continue;
        }
        if (!message) continue;
        const group = groups.get(message);
        if (group) group.push(id);
        else groups.set(message, [id]);
      }
      for (const [message, ids] of groups) {
        if (message.payload === undefined) io.to(ids).emit(message.event);
        else io.to(ids).emit(message.event, message.payload);
      }
    }
  };

  const usersUpdated = (sessionId: number) =>
    deliver(undefined, { sessionId, role: 'dm', name: '' }, [toDm('users_updated', { users: presence.users(sessionId) })]);

  const unbind = (socket: Socket) => {
    const binding = bindings.get(socket.id);
    if (!binding) return;
    bindings.delete(socket.id);
    presence.remove(socket.id, binding.sessionId);
    for (const name of [...socket.rooms]) if (name !== socket.id) void socket.leave(name);
    usersUpdated(binding.sessionId);
  };

  /** Whether a DM join proves the login: the session's DM cookie, else the password. */
  const provesDm = async (socket: Socket, session: { id: number; dm_password_hash: string }, password: string) => {
    if (cookieProvesDm(socket.handshake.headers.cookie, options.cookieSecret, session.id)) return true;
    if (password === '') return false;
    return (await checkDmPassword(password, session.dm_password_hash, options.masterPassword)).valid;
  };

  const join = async (socket: Socket, raw: unknown, misses: { count: number }) => {
    // Joins queued before a disconnect look nothing up.
    if (!socket.connected) return;
    const parsed = parseClientEvent('join_session', raw);
    if (!parsed.ok) {
      socket.emit('error', { message: JOIN_FAILED.invalid });
      return;
    }
    const { sessionCode, role, name } = parsed.value;
    const address = addressKey(socket.handshake.address);
    const codeWait = options.codeThrottle.retryAfter(address);
    if (codeWait > 0) {
      socket.emit('error', { message: throttleMessage(codeWait) });
      socket.disconnect(true);
      return;
    }
    const session = sessionByCode(db, normaliseSessionCode(sessionCode));
    if (!session) {
      options.codeThrottle.miss(address);
      socket.emit('error', { message: JOIN_FAILED.unknown });
      misses.count += 1;
      if (misses.count >= options.codeThrottle.socketMisses) {
        logger.warn('socket dropped after unknown session codes', { misses: misses.count });
        socket.disconnect(true);
      }
      return;
    }
    if (role === 'dm') {
      // Counted before the check, so joins sent at once meet the limit as they arrive.
      const attempt = options.throttle.begin(address, `session:${session.id}`);
      if (!attempt.ok) {
        socket.emit('error', { message: throttleMessage(attempt.retryAfterMs) });
        return;
      }
      if (!(await provesDm(socket, session, parsed.value.dmPassword ?? ''))) {
        socket.emit('error', { message: JOIN_FAILED.password });
        return;
      }
      attempt.succeed();
    }
    if (!socket.connected) return;

    unbind(socket);
    const binding: Binding = { sessionId: session.id, role, name };
    const joined = db.transaction(() => {
      const newColor = role === 'player' && !userColors(db, session.id).has(name) ? ensureUserColor(db, session.id, name) : undefined;
      return {
        newColor,
        state: stateSnapshot(db, session.id, binding)!,
        userColors: Object.fromEntries(userColors(db, session.id)),
        whispers: role === 'player' ? takeWhispers(db, session.id, name) : [],
        ambients: ambients(db, session.id),
        mapId: currentMapId(db, session.id),
      };
    })();

    bindings.set(socket.id, binding);
    presence.add(socket.id, binding);
    void socket.join(room.session(session.id));
    if (role === 'dm') void socket.join(room.dm(session.id));
    if (role === 'player') {
      void socket.join(room.players(session.id));
      void socket.join(room.player(session.id, name));
    }

    const out: Outgoing[] = [
      toSender('session_joined', { state: joined.state, userColors: joined.userColors, users: presence.users(session.id) }),
      ...joined.whispers.map((whisper) => toSender('whisper_received', whisper)),
    ];
    if (role === 'dm') out.push(toSender('session_ambients_changed', joined.ambients));
    const ambience = joined.ambients[String(joined.mapId ?? 0)];
    // Players and the television hear the current map's ambience from the start.
    if (role !== 'dm' && ambience) out.push(toSender('play_ambient', ambience));
    if (joined.newColor) out.push({ ...toSession('user_color_changed', { name, color: joined.newColor }), to: { kind: 'others' } } as Emit);
    deliver(socket, binding, out);
    usersUpdated(session.id);
    logger.info('joined', { sessionId: session.id, role, name });
  };

  io.on('connection', (socket) => {
    // Joins of one socket run one at a time: a password check is asynchronous.
    let joining = Promise.resolve();
    const misses = { count: 0 };
    const budgets = {
      game: new TokenBucket(options.requestRate ?? GAME_REQUEST_RATE, options.now),
      presence: new TokenBucket(options.presenceRate ?? PRESENCE_RATE, options.now),
    };

    socket.onAny((event: unknown, ...args: unknown[]) => {
      if (event === 'join_session') {
        joining = joining
          .then(() => join(socket, args[0], misses))
          .catch((err) => logger.error('join failed', { error: errorMessage(err) }));
        return;
      }
      if (!isClientEventName(event)) return;
      const binding = bindings.get(socket.id);
      if (!binding) return;
      const handler = HANDLERS[event as keyof typeof HANDLERS];
      if (!handler || !handler.roles.includes(binding.role)) return;
      const verdict = (handler.relay ? budgets.presence : budgets.game).take();
      if (verdict !== 'pass') {
        if (verdict === 'first-drop') {
          logger.warn('requests dropped: over the rate limit', {
            sessionId: binding.sessionId,
            role: binding.role,
            name: binding.name,
            kind: handler.relay ? 'presence' : 'game',
          });
        }
        return;
      }
      const parsed = parseClientEvent(event, args[0]);
      if (!parsed.ok) {
        logger.warn('rejected request', { event, role: binding.role, error: parsed.error });
        return;
      }
      const value = parsed.value as { sessionId?: number } | undefined;
      if (value?.sessionId !== undefined && value.sessionId !== binding.sessionId) return;
      const apply = () => (handler.apply as (d: HandlerDeps, b: Binding, p: unknown) => Outgoing[])(deps, binding, value);
      let out: Outgoing[];
      try {
        out = handler.relay ? apply() : db.transaction(apply)();
      } catch (err) {
        // Nothing was stored or broadcast; the sender alone hears why, to undo what it showed early.
        logger.error('request failed', { event, error: errorMessage(err) });
        const failed: RequestFailedPayload = { event, message: storageFailure(err)?.message ?? NOT_SAVED };
        deliver(socket, binding, [toSender('request_failed', failed)]);
        return;
      }
      deliver(socket, binding, out);
    });

    socket.on('disconnect', () => unbind(socket));
  });

  return io;
}
