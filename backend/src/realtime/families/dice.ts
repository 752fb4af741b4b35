import type { DiceRollResult } from '../../../../frontend/protocol/records';
import { toSession, type Handler } from '../types';

export const rollDice: Handler<'roll_dice'> = {
  roles: ['dm', 'player'],
  relay: true,
  apply({ randomInt }, binding, { dice, count, modifier, label }) {
    const faces = Number(dice.slice(1));
    const rolls = Array.from({ length: count }, () => randomInt(1, faces));
    const result: DiceRollResult = {
      userName: binding.name,
      role: binding.role,
      dice,
      count,
      modifier,
      ...(label ? { label } : {}),
      total: rolls.reduce((sum, roll) => sum + roll, modifier),
      rolls,
    };
    return [toSession('dice_rolled', result)];
  },
};
