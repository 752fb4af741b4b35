import { addToCombat, endCombat, sessionTokenIds, setCombatTurn, startCombat } from '../../store/sessions';
import { toSession, type Handler } from '../types';

export const setCombat: Handler<'set_combat'> = {
  roles: ['dm'],
  apply({ db }, binding, payload) {
    if (!payload.active) {
      endCombat(db, binding.sessionId);
      return [toSession('combat_changed', { active: false, currentTurn: 0, tokenIds: [] })];
    }
    const tokenIds = sessionTokenIds(db, binding.sessionId, payload.tokenIds);
    startCombat(db, binding.sessionId, tokenIds);
    return [toSession('combat_changed', { active: true, currentTurn: 0, tokenIds })];
  },
};

export const addTokensToCombat: Handler<'add_tokens_to_combat'> = {
  roles: ['dm'],
  apply({ db }, binding, payload) {
    const tokenIds = sessionTokenIds(db, binding.sessionId, payload.tokenIds);
    if (tokenIds.length === 0) return [];
    addToCombat(db, tokenIds);
    return [toSession('tokens_added_to_combat', { tokenIds })];
  },
};

export const nextCombatTurn: Handler<'next_combat_turn'> = {
  roles: ['dm'],
  apply({ db }, binding, { currentTurn }) {
    setCombatTurn(db, binding.sessionId, currentTurn);
    return [toSession('combat_turn_changed', { currentTurn })];
  },
};
