// The dice toast list: every `dice_rolled` for 5 s, bottom right, no pointer input.

import { useEffect, useState } from 'react';
import type { DiceRollResult } from '../../protocol/records';
import { DiceToastList, diceToastLines, type DiceToast } from '../dice';

export interface DiceToastsProps {
  /** Subscribes to `dice_rolled`; returns the unsubscribe. See `diceSocketBindings`. */
  onDiceRolled(handler: (result: DiceRollResult) => void): () => void;
}

const GOLD = '#c9a84c';
const BLUE = '#60a5fa';

export function DiceToasts({ onDiceRolled }: DiceToastsProps) {
  const [toasts, setToasts] = useState<readonly DiceToast[]>([]);
  // One list for the view's life: a new subscription must not drop the pending removals.
  const [list] = useState(() => new DiceToastList(setToasts));
  useEffect(() => () => list.dispose(), [list]);
  useEffect(() => onDiceRolled((result) => list.add(result)), [onDiceRolled, list]);

  return (
    <div style={{
      position: 'fixed', right: 16, bottom: 16, zIndex: 1000, pointerEvents: 'none',
      display: 'flex', flexDirection: 'column', gap: 8, alignItems: 'flex-end',
    }}>
      {toasts.map(({ id, result }) => {
        const lines = diceToastLines(result);
        return (
          <div key={id} className="dice-toast" style={{
            background: '#16213e', border: `1px solid ${GOLD}`, borderRadius: 8, padding: '8px 12px',
            color: '#e2e8f0', display: 'flex', gap: 10, alignItems: 'center', minWidth: 180,
          }}>
            <span aria-hidden="true" style={{ fontSize: 24 }}>🎲</span>
            <div>
              <div style={{ fontSize: 12 }}>
                {lines.prefix}
                <span style={{ color: result.role === 'dm' ? GOLD : BLUE, fontWeight: 600 }}>{result.userName}</span>
                {' rolls '}
                {lines.roll}
              </div>
              <div style={{ fontSize: 22, fontWeight: 700 }}>{lines.total}</div>
            </div>
          </div>
        );
      })}
    </div>
  );
}
