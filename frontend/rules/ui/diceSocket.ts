// Connects the dice views to the page's shared socket.

import type { DiceRollResult } from '../../protocol/records';
import { emit, type GameSocket } from '../../protocol/socket';
import type { RollRequest } from '../dice';

export interface DiceBindings {
  emitRoll(request: RollRequest): void;
  onDiceRolled(handler: (result: DiceRollResult) => void): () => void;
}

/** Create once per socket (for example in a memo) so the toast list does not resubscribe on every render. */
export function diceSocketBindings(socket: GameSocket): DiceBindings {
  return {
    emitRoll: (request) => emit(socket, 'roll_dice', request),
    onDiceRolled: (handler) => {
      socket.on('dice_rolled', handler);
      return () => {
        socket.off('dice_rolled', handler);
      };
    },
  };
}
