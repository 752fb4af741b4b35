import type { ClientEventName, ClientEventPayload } from '../../../frontend/protocol/schemas';
import type { Role, UserEntry } from '../../../frontend/protocol/records';
import type { ServerEventName, ServerEventPayload } from '../../../frontend/protocol/events';
import type { Participant } from '../../../frontend/protocol/visibility';

export type { Participant };
import type { Db } from '../store/db';

/** Who a socket is, fixed when it joins. */
export interface Binding extends Participant {
  sessionId: number;
  role: Role;
  name: string;
}

/** Where a broadcast goes, relative to the sender's session. */
export type Target =
  | { kind: 'session' }
  | { kind: 'others' }
  | { kind: 'dm' }
  | { kind: 'players' }
  | { kind: 'player'; name: string }
  | { kind: 'sender' }
  /** Everyone who shows that map (null: tokens on no map, shown to all). */
  | { kind: 'map'; mapId: number | null };

/** One event with its payload, typed by name. */
export type Message<E extends ServerEventName = ServerEventName> = E extends ServerEventName
  ? undefined extends ServerEventPayload<E>
    ? { event: E; payload?: ServerEventPayload<E> }
    : { event: E; payload: ServerEventPayload<E> }
  : never;

/** What an event carries: one payload, or one per recipient (undefined sends that one nothing). */
type Content<E extends ServerEventName> =
  | Message<E>
  | { event: E; payload?: undefined; perViewer: (viewer: Participant) => ServerEventPayload<E> | undefined };

/**
 * A broadcast. Every recipient is checked against the visibility policy
 * before it is sent; `subject` is the record the event is about when the
 * payload carries only its id.
 */
export type Emit<E extends ServerEventName = ServerEventName> = E extends ServerEventName
  ? Content<E> & {
      to: Target;
      subject?: unknown;
      /**
       * The subject before the change: a viewer who could not see it and now
       * can receives `appear` instead; one who could and no longer can
       * receives `vanish`.
       */
      before?: unknown;
      appear?: Message;
      vanish?: Message;
    }
  : never;

export type Outgoing = Emit | { disconnectOthers: true };

/** Read-only view of who is connected, for handlers that route by presence. */
export interface PresenceView {
  users(sessionId: number): UserEntry[];
  socketsOf(sessionId: number, name: string, role: Role): number;
}

export interface HandlerDeps {
  db: Db;
  presence: PresenceView;
  now: () => number;
  /** An integer in [min, max], from a cryptographic source in production. */
  randomInt: (min: number, max: number) => number;
  newSessionCode: () => string;
}

export interface Handler<E extends ClientEventName> {
  roles: readonly Role[];
  /** A pure relay reads and writes nothing stored, so it needs no transaction. */
  relay?: true;
  /** Runs inside one transaction (unless a relay); returns what to send once it committed. */
  apply(deps: HandlerDeps, binding: Binding, payload: ClientEventPayload<E>): Outgoing[];
}

export type HandlerTable = { [E in Exclude<ClientEventName, 'join_session'>]: Handler<E> };

/** Arguments of an event: its name, then its payload unless it carries none. */
export type EventArgs<E extends ServerEventName> = undefined extends ServerEventPayload<E>
  ? [event: E, payload?: ServerEventPayload<E>]
  : [event: E, payload: ServerEventPayload<E>];

function message<E extends ServerEventName>(...args: EventArgs<E>): Message<E> {
  const [event, payload] = args as [E, unknown];
  return (payload === undefined ? { event } : { event, payload }) as Message<E>;
}

/** To everyone who shows `mapId`, about `subject` (a token, a terrain piece …) when the payload names only its id. */
export function toMap<E extends ServerEventName>(mapId: number | null, subject: unknown, ...args: EventArgs<E>): Emit {
  return { to: { kind: 'map', mapId }, subject, ...message<E>(...args) } as Emit;
}

export function toSession<E extends ServerEventName>(...args: EventArgs<E>): Emit {
  return { to: { kind: 'session' }, ...message<E>(...args) } as Emit;
}

export function toDm<E extends ServerEventName>(...args: EventArgs<E>): Emit {
  return { to: { kind: 'dm' }, ...message<E>(...args) } as Emit;
}

export function toSender<E extends ServerEventName>(...args: EventArgs<E>): Emit {
  return { to: { kind: 'sender' }, ...message<E>(...args) } as Emit;
}

export function toPlayer<E extends ServerEventName>(name: string, ...args: EventArgs<E>): Emit {
  return { to: { kind: 'player', name }, ...message<E>(...args) } as Emit;
}

/** A per-viewer payload that depends only on the role, made once per role and shared by its recipients. */
export function byRole<P>(payloadFor: (viewer: Participant) => P): (viewer: Participant) => P {
  const made = new Map<Role, P>();
  return (viewer) => {
    if (!made.has(viewer.role)) made.set(viewer.role, payloadFor({ role: viewer.role, name: '' }));
    return made.get(viewer.role)!;
  };
}
