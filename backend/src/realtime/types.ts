import type { ClientEventName, ClientEventPayload } from '../../../frontend/protocol/schemas';
import type { Role, UserEntry } from '../../../frontend/protocol/records';
import type { ServerEventName } from '../../../frontend/protocol/events';
import type { Db } from '../store/db';

/** Who a socket is, fixed when it joins. */
export interface Binding {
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
  /** Everyone who shows that map (null: tokens on no map, shown to all); hidden things to the DM only. */
  | { kind: 'map'; mapId: number | null; dmOnly?: boolean };

export type Outgoing =
  | {
      to: Target;
      event: ServerEventName;
      payload?: unknown;
      /** A payload per role instead of `payload`; undefined sends nothing to that role. */
      perRole?: (role: Role) => unknown;
      /** Only these roles receive it. */
      roles?: readonly Role[];
    }
  | { disconnectOthers: true };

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

export const toMap = (mapId: number | null, event: ServerEventName, payload?: unknown, dmOnly = false): Outgoing => ({
  to: { kind: 'map', mapId, dmOnly },
  event,
  payload,
});

/** To the DM and the players, not to spectators. */
export const toDmAndPlayers = (event: ServerEventName, payload?: unknown): Outgoing => ({
  to: { kind: 'session' },
  event,
  payload,
  roles: ['dm', 'player'],
});

export const toSession = (event: ServerEventName, payload?: unknown): Outgoing => ({
  to: { kind: 'session' },
  event,
  payload,
});
export const toDm = (event: ServerEventName, payload?: unknown): Outgoing => ({ to: { kind: 'dm' }, event, payload });
