import { describe, expect, it } from 'vitest';
import { createEffects } from '../../session';
import type { DiceRollResult } from '../../protocol/records';
import type { RollRequest } from '../../rules/dice';
import { createServerRolls } from './server-rolls';

const result = (fields: Partial<DiceRollResult>): DiceRollResult => ({
  userName: 'DM',
  role: 'dm',
  dice: 'd20',
  count: 1,
  modifier: 0,
  total: 10,
  rolls: [10],
  ...fields,
});

/** A clock whose timers fire only when told. */
function manualClock() {
  const timers = new Map<number, () => void>();
  let next = 0;
  return {
    setTimeout: ((fn: () => void) => {
      timers.set(++next, fn);
      return next;
    }) as unknown as typeof setTimeout,
    clearTimeout: ((id: number) => timers.delete(id)) as unknown as typeof clearTimeout,
    fireAll: () => [...timers.values()].forEach((fn) => fn()),
    pending: () => timers.size,
  };
}

describe('rolls answered by the server', () => {
  it('gives each request the first matching answer, oldest first, and ignores the others', async () => {
    const effects = createEffects();
    const sent: RollRequest[] = [];
    const clock = manualClock();
    const rolls = createServerRolls(effects, (r) => (sent.push(r), true), clock);
    const a = rolls.roll({ dice: 'd20', count: 1, modifier: 2, label: 'Initiative: Goblin A' });
    const b = rolls.roll({ dice: 'd20', count: 1, modifier: 2, label: 'Initiative: Goblin A' });
    const c = rolls.roll({ dice: 'd6', count: 2, modifier: 0, label: 'Damage: Ana' });
    expect(sent).toHaveLength(3);
    // A player's roll, another label and another modifier answer nothing.
    effects.emit({ type: 'dice_rolled', payload: result({ role: 'player', modifier: 2, label: 'Initiative: Goblin A', total: 1 }) });
    effects.emit({ type: 'dice_rolled', payload: result({ modifier: 2, label: 'Initiative: Goblin B', total: 2 }) });
    effects.emit({ type: 'dice_rolled', payload: result({ modifier: 3, label: 'Initiative: Goblin A', total: 3 }) });
    expect(rolls.waiting()).toBe(3);
    effects.emit({ type: 'dice_rolled', payload: result({ dice: 'd6', count: 2, label: 'Damage: Ana', total: 9 }) });
    effects.emit({ type: 'dice_rolled', payload: result({ modifier: 2, label: 'Initiative: Goblin A', total: 14 }) });
    effects.emit({ type: 'dice_rolled', payload: result({ modifier: 2, label: 'Initiative: Goblin A', total: 7 }) });
    expect([(await a).total, (await b).total, (await c).total]).toEqual([14, 7, 9]);
    expect([rolls.waiting(), clock.pending()]).toEqual([0, 0]);
  });

  it('fails a request that was refused, not sent, or never answered', async () => {
    const effects = createEffects();
    const clock = manualClock();
    let accept = true;
    const rolls = createServerRolls(effects, () => accept, clock);
    const refused = rolls.roll({ dice: 'd20', count: 1, modifier: 0 });
    effects.emit({ type: 'request_failed', payload: { event: 'update_token_hp', message: 'other' } });
    expect(rolls.waiting()).toBe(1);
    effects.emit({ type: 'request_failed', payload: { event: 'roll_dice', message: 'Too many dice' } });
    await expect(refused).rejects.toThrow('Too many dice');
    accept = false;
    await expect(rolls.roll({ dice: 'd4', count: 1, modifier: 0 })).rejects.toThrow('could not be sent');
    accept = true;
    const lost = rolls.roll({ dice: 'd8', count: 1, modifier: 0 });
    clock.fireAll();
    await expect(lost).rejects.toThrow('did not come back');
    expect(rolls.waiting()).toBe(0);
  });
});
