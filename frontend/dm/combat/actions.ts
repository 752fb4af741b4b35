// The tracker's requests that take more than one step: a typed HP change
// (its dice rolled by the server first) and an initiative roll. Everything
// goes out through the session's commands.

import type { TokenRecord } from '../../map/model/records';
import { turnOrder, type Session } from '../../session';
import { roundAfter, stepTurn } from '../../rules/turn-order';
import { applyHpChange, hpAmount, readHpExpression } from './hp-expression';
import { carriesBonus, effectiveBonus, initiativeRoll, shownName } from './logic';
import type { CombatRuntime } from './runtime';
import type { ServerRolls } from './server-rolls';

export type Outcome = { ok: true; text: string } | { ok: false; error: string };

const tokenOf = (session: Session, id: number): TokenRecord | undefined => session.store.get().tokens.find((t) => t.id === id);

/**
 * Applies a typed change to a token. A bad text changes nothing. Dice are
 * rolled by the server, then the change is worked out from the token's hit
 * points as they are when the dice are back.
 */
export async function applyHpText(session: Session, rolls: ServerRolls, tokenId: number, text: string): Promise<Outcome> {
  const read = readHpExpression(text);
  if (!read.ok) return { ok: false, error: read.error };
  const { expression } = read;
  const before = tokenOf(session, tokenId);
  if (!before) return { ok: false, error: 'The token is no longer on the map' };
  const verb = expression.kind === 'heal' ? 'Healing' : expression.kind === 'set' ? 'Hit points' : 'Damage';
  const label = before.is_hidden ? verb : `${verb}: ${shownName(before)}`;
  let totals: number[];
  try {
    totals = (await Promise.all(expression.dice.map((d) => rolls.roll({ dice: d.dice, count: d.count, modifier: 0, label })))).map(
      (r) => r.total,
    );
  } catch (err) {
    return { ok: false, error: (err as Error).message };
  }
  const amount = hpAmount(expression, totals);
  if (!amount.ok) return { ok: false, error: amount.error };
  const token = tokenOf(session, tokenId);
  if (!token) return { ok: false, error: 'The token is no longer on the map' };
  const next = applyHpChange(token, expression.kind, amount.value);
  if (next.tempHp !== (token.temp_hp || 0)) session.commands.request('update_token_temp_hp', { tokenId, tempHp: next.tempHp });
  if (next.currentHp !== token.current_hp) session.commands.request('update_token_hp', { tokenId, currentHp: next.currentHp });
  const rolled = totals.length > 0 ? ` (rolled ${totals.join(', ')})` : '';
  return {
    ok: true,
    text: `${shownName(token)}: ${next.currentHp}/${token.max_hp}${next.tempHp > 0 ? ` +${next.tempHp} temp` : ''}${rolled}`,
  };
}

/** Rolls a token's initiative on the server with its bonus (its creature's, loaded first, when the token has none) and stores the total. */
export async function rollInitiative(session: Session, runtime: CombatRuntime, token: TokenRecord, name: string): Promise<Outcome> {
  try {
    if (!carriesBonus(token) && token.creature_id !== null) await runtime.loadBonuses([token.creature_id]);
    const result = await runtime.rolls.roll(initiativeRoll(token, name, effectiveBonus(token, runtime.bonuses.get())));
    session.commands.request('update_token_initiative', { tokenId: token.id, initiative: result.total });
    return { ok: true, text: `${name}: ${result.total}` };
  } catch (err) {
    return { ok: false, error: (err as Error).message };
  }
}

/**
 * Next or previous turn, passing over fallen monsters; the round is counted
 * here. A step taken before the last one's echo is back steps on from it.
 */
export function stepCombat(session: Session, runtime: Pick<CombatRuntime, 'round' | 'sentTurn'>, direction: 1 | -1): void {
  const state = session.store.get();
  if (!state.session?.combat_active) return;
  const from = runtime.sentTurn.get() ?? state.session.combat_turn;
  const step = stepTurn(turnOrder(state), from, direction);
  if (session.commands.request('next_combat_turn', { sessionId: state.session.id, currentTurn: step.turn })) {
    runtime.sentTurn.set(step.turn === state.session.combat_turn ? null : step.turn);
    runtime.round.set(roundAfter(runtime.round.get(), step, direction));
  }
}

/** A row's add-to-combat: the token shows as fighting at once, before the server's echo (which changes nothing more). */
export function addTokenToCombat(session: Session, tokenId: number): void {
  const sessionId = session.store.get().session?.id;
  if (sessionId === undefined) return;
  if (session.commands.request('add_tokens_to_combat', { sessionId, tokenIds: [tokenId] })) {
    session.store.apply('tokens_added_to_combat', { tokenIds: [tokenId] });
  }
}
