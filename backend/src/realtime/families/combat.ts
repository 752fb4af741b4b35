import { visibleList } from '../../../../frontend/protocol/visibility';
import { tokenById, type TokenRow } from '../../store/elements';
import type { Db } from '../../store/db';
import { addToCombat, endCombat, sessionTokenIds, setCombatTurn, startCombat } from '../../store/sessions';
import { byRole, toSession, type Handler, type Participant } from '../types';

/** The ids of `tokenIds` a viewer may know of: a hidden combatant stays the DM's. */
function visibleIds(db: Db, tokenIds: readonly number[]): (viewer: Participant) => number[] {
  const tokens = tokenIds.map((id) => tokenById(db, id)).filter((t): t is TokenRow => t !== undefined);
  return byRole((viewer) => visibleList('token', tokens, viewer).map((t) => t.id));
}

export const setCombat: Handler<'set_combat'> = {
  roles: ['dm'],
  apply({ db }, binding, payload) {
    if (!payload.active) {
      endCombat(db, binding.sessionId);
      return [toSession('combat_changed', { active: false, currentTurn: 0, tokenIds: [] })];
    }
    const tokenIds = sessionTokenIds(db, binding.sessionId, payload.tokenIds);
    startCombat(db, binding.sessionId, tokenIds);
    const ids = visibleIds(db, tokenIds);
    return [{ to: { kind: 'session' }, event: 'combat_changed', perViewer: (v) => ({ active: true, currentTurn: 0, tokenIds: ids(v) }) }];
  },
};

export const addTokensToCombat: Handler<'add_tokens_to_combat'> = {
  roles: ['dm'],
  apply({ db }, binding, payload) {
    const tokenIds = sessionTokenIds(db, binding.sessionId, payload.tokenIds);
    if (tokenIds.length === 0) return [];
    addToCombat(db, tokenIds);
    const ids = visibleIds(db, tokenIds);
    return [
      {
        to: { kind: 'session' },
        event: 'tokens_added_to_combat',
        perViewer: (v) => {
          const shown = ids(v);
          return shown.length === 0 ? undefined : { tokenIds: shown };
        },
      },
    ];
  },
};

export const nextCombatTurn: Handler<'next_combat_turn'> = {
  roles: ['dm'],
  apply({ db }, binding, { currentTurn }) {
    setCombatTurn(db, binding.sessionId, currentTurn);
    return [toSession('combat_turn_changed', { currentTurn })];
  },
};
