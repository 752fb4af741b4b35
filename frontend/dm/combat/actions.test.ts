import { describe, expect, it } from 'vitest';
import { capabilitiesOf, createCommands, createEffects, createSessionStore, type Session } from '../../session';
import { createStore } from '../../shared/store';
import { addTokenToCombat, applyHpText, stepCombat } from './actions';
import { combatRuntime } from './runtime';

/** A DM's real session store, commands and effects over a recording socket. */
function dmSession(turn = 0) {
  const store = createSessionStore('dm');
  store.apply('session_joined', {
    state: {
      session: { id: 7, name: 'Keep', map_id: 1, grid_size: 50, combat_active: true, combat_turn: turn },
      tokens: [
        { id: 1, name: 'Aria', map_id: 1, is_player: true, in_combat: true, initiative: 20, current_hp: 20, max_hp: 30, temp_hp: 5 },
        { id: 2, name: 'Goblin', map_id: 1, in_combat: true, initiative: 15, current_hp: 7, max_hp: 7 },
        { id: 3, name: 'Orc', map_id: 1, in_combat: true, initiative: 10, current_hp: 15, max_hp: 15 },
      ],
    },
  });
  const sent: [string, Record<string, unknown>][] = [];
  const effects = createEffects();
  const commands = createCommands({
    store,
    capabilities: capabilitiesOf('dm'),
    send: (event, ...p) => sent.push([event, p[0] as Record<string, unknown>]),
  });
  const session: Session = {
    store,
    effects,
    commands,
    status: createStore({ phase: 'joined' }) as unknown as Session['status'],
    leave: () => {},
  };
  return { session, store, effects, sent, runtime: combatRuntime(session) };
}

const turnsSent = (sent: [string, Record<string, unknown>][]) =>
  sent.filter(([e]) => e === 'next_combat_turn').map(([, p]) => p.currentTurn);

describe('stepping the turn', () => {
  it('steps on from the last index sent while the echoes are still out, counting the round', () => {
    const { session, store, sent, runtime } = dmSession();
    for (let i = 0; i < 3; i++) stepCombat(session, runtime, 1);
    expect(turnsSent(sent)).toEqual([1, 2, 0]);
    expect(runtime.round.get()).toBe(2);
    // The echoes arrive; the last one ends the wait and steps count from the server's turn again.
    for (const currentTurn of [1, 2, 0]) store.apply('combat_turn_changed', { currentTurn });
    expect(runtime.sentTurn.get()).toBeNull();
    stepCombat(session, runtime, -1);
    expect(turnsSent(sent).at(-1)).toBe(2);
    expect(runtime.round.get()).toBe(1);
  });

  it('passes over a fallen monster and starts a new combat at round 1', () => {
    const { session, store, sent, runtime } = dmSession();
    store.apply('token_hp_changed', { tokenId: 2, currentHp: 0 });
    stepCombat(session, runtime, 1);
    expect(turnsSent(sent)).toEqual([2]);
    stepCombat(session, runtime, 1);
    expect(runtime.round.get()).toBe(2);
    store.apply('combat_changed', { active: false, currentTurn: 0, tokenIds: [] });
    stepCombat(session, runtime, 1);
    expect(turnsSent(sent)).toHaveLength(2);
    store.apply('combat_changed', { active: true, currentTurn: 0, tokenIds: [1, 2, 3] });
    expect([runtime.round.get(), runtime.sentTurn.get()]).toEqual([1, null]);
  });
});

describe('a typed hit point change', () => {
  it('takes temporary hit points first and sends both changes', async () => {
    const { session, sent, runtime } = dmSession();
    expect(await applyHpText(session, runtime.rolls, 1, '-7')).toEqual({ ok: true, text: 'Aria: 18/30' });
    expect(sent).toEqual([
      ['update_token_temp_hp', { tokenId: 1, tempHp: 0 }],
      ['update_token_hp', { tokenId: 1, currentHp: 18 }],
    ]);
  });

  it('sends nothing for a bad text or a change that changes nothing', async () => {
    const { session, sent, runtime } = dmSession();
    const bad = await applyHpText(session, runtime.rolls, 2, '-7 goblins');
    expect(bad.ok).toBe(false);
    expect(await applyHpText(session, runtime.rolls, 2, '+3')).toEqual({ ok: true, text: 'Goblin: 7/7' });
    expect(sent).toEqual([]);
  });

  it('has the server roll the dice, then applies the total to the hit points as they are by then', async () => {
    const { session, store, effects, sent, runtime } = dmSession();
    const done = applyHpText(session, runtime.rolls, 3, '-2d6+1');
    expect(sent).toEqual([['roll_dice', { dice: 'd6', count: 2, modifier: 0, label: 'Damage: Orc' }]]);
    // Someone else's change lands before the roll is back.
    store.apply('token_hp_changed', { tokenId: 3, currentHp: 12 });
    effects.emit({
      type: 'dice_rolled',
      payload: { userName: 'DM', role: 'dm', dice: 'd6', count: 2, modifier: 0, label: 'Damage: Orc', total: 8, rolls: [3, 5] },
    });
    expect(await done).toEqual({ ok: true, text: 'Orc: 3/15 (rolled 8)' });
    expect(sent.at(-1)).toEqual(['update_token_hp', { tokenId: 3, currentHp: 3 }]);
  });
});

describe('a row added to the running combat', () => {
  it('fights at once and the echo changes nothing more', () => {
    const { session, store, sent } = dmSession();
    store.apply('token_added', { token: { id: 9, name: 'Wolf', map_id: 1, initiative: 25 } });
    addTokenToCombat(session, 9);
    expect(sent).toEqual([['add_tokens_to_combat', { sessionId: 7, tokenIds: [9] }]]);
    const after = store.get();
    expect(after.tokens.find((t) => t.id === 9)?.in_combat).toBe(true);
    store.apply('tokens_added_to_combat', { tokenIds: [9] });
    expect(store.get()).toBe(after);
  });
});
