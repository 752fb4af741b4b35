// Lookups that also check the element belongs to the sender's session, so a
// request can never reach into another table's maps or tokens.
import { currentMapId } from '../../store/sessions';
import { elementById, elementSession, tokenById, type ElementRecord, type Kind, type TokenRow } from '../../store/elements';
import type { Db } from '../../store/db';
import type { Binding } from '../types';

export function sessionMap(db: Db, sessionId: number, mapId: number | null): number | undefined {
  if (mapId === null) return undefined;
  const row = db.prepare('SELECT id FROM maps WHERE id = ? AND session_id = ?').get(mapId, sessionId) as
    | { id: number }
    | undefined;
  return row?.id;
}

/** The given map of the session, or its current map when none is named. */
export function targetMap(db: Db, sessionId: number, mapId: number | null | undefined): number | undefined {
  return mapId === null || mapId === undefined ? (currentMapId(db, sessionId) ?? undefined) : sessionMap(db, sessionId, mapId);
}

export function sessionElement<K extends Kind>(db: Db, binding: Binding, kind: K, id: number): ElementRecord<K> | undefined {
  const scope = elementSession(db, kind, id);
  if (!scope || scope.sessionId !== binding.sessionId) return undefined;
  return elementById(db, kind, id);
}

/** A token the sender may act on: any of the session's for the DM, only their own for a player. */
export function actingToken(db: Db, binding: Binding, tokenId: number): TokenRow | undefined {
  const token = tokenById(db, tokenId);
  if (!token || token.session_id !== binding.sessionId) return undefined;
  if (binding.role === 'dm') return token;
  return token.is_player && token.player_name === binding.name ? token : undefined;
}

/** A creature the session may use: its own or one of the shared library. */
export function usableCreature(db: Db, sessionId: number, creatureId: number | null): { id: number; name: string } | undefined {
  if (creatureId === null) return undefined;
  return db
    .prepare('SELECT id, name FROM creatures WHERE id = ? AND (session_id = ? OR session_id IS NULL)')
    .get(creatureId, sessionId) as { id: number; name: string } | undefined;
}
