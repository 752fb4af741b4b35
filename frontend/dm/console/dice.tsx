// Recent dice rolls: each stays 5 seconds, in the corner as a toast and in the
// dice popover's log.
import type { DiceRollResult } from '../../protocol/records';
import { useSlice, type Effects } from '../../session';
import { createStore, type ReadableStore } from '../../shared/store';
import { TimedList, type Timed } from '../../shared/timed-list';
import { useDmConsole } from './context';

export const ROLL_MS = 5000;

/** Rolls as they arrive, each kept `ROLL_MS`; one list per console so the log and the toasts agree. */
export function recentRolls(effects: Effects): { rolls: ReadableStore<readonly Timed<DiceRollResult>[]>; dispose(): void } {
  const rolls = createStore<readonly Timed<DiceRollResult>[]>([]);
  const list = new TimedList<DiceRollResult>((entries) => rolls.set(entries));
  const off = effects.on('dice_rolled', (roll) => {
    if (roll) list.add(roll, ROLL_MS);
  });
  return {
    rolls,
    dispose() {
      off();
      list.dispose();
    },
  };
}

function useRecentRolls(): readonly Timed<DiceRollResult>[] {
  const { rolls } = useDmConsole();
  return useSlice(rolls, (r) => r);
}

export const rollText = (r: DiceRollResult) =>
  `${r.label ? `${r.label}: ` : ''}${r.count}${r.dice}${r.modifier ? (r.modifier > 0 ? `+${r.modifier}` : r.modifier) : ''}`;

function RollLine({ roll }: { roll: DiceRollResult }) {
  return (
    <>
      <strong>{roll.userName}</strong> {rollText(roll)} → <span className="dm-roll-total">{roll.total}</span>
      {roll.rolls.length > 1 && <span className="dm-muted"> ({roll.rolls.join(', ')})</span>}
    </>
  );
}

export function DiceLog() {
  const rolls = useRecentRolls();
  if (rolls.length === 0) return <p className="dm-muted">No rolls in the last few seconds.</p>;
  return (
    <ul className="dm-dice-log">
      {[...rolls].reverse().map((r) => (
        <li key={r.id}>
          <RollLine roll={r.value} />
        </li>
      ))}
    </ul>
  );
}

export function RollToasts() {
  const rolls = useRecentRolls();
  return (
    <div className="dm-roll-toasts" role="status" aria-live="polite">
      {rolls.map((r) => (
        <div key={r.id} className="dm-roll-toast">
          <RollLine roll={r.value} />
        </div>
      ))}
    </div>
  );
}
