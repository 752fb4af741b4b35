// The typed hit point change of one token: Enter applies it, a bad text says
// why and changes nothing. The letters N and P never belong to an amount, so
// they step the turn from here; the arrow keys move to the entry above or below.
import { useState, type KeyboardEvent } from 'react';
import { useDmConsole } from '../console/context';
import { applyHpText } from './actions';
import { combatRuntime } from './runtime';

export const ENTRY_SELECTOR = '[data-hp-entry]';

export interface HpEntryProps {
  tokenId: number;
  name: string;
  onStep?: (direction: 1 | -1) => void;
}

function moveFocus(from: HTMLElement, by: 1 | -1) {
  const scope = from.closest('[data-hp-entries]') ?? document;
  const entries = [...scope.querySelectorAll<HTMLInputElement>(ENTRY_SELECTOR)];
  entries[entries.indexOf(from as HTMLInputElement) + by]?.focus();
}

export function HpEntry({ tokenId, name, onStep }: HpEntryProps) {
  const { session } = useDmConsole();
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const apply = async () => {
    if (busy) return;
    setBusy(true);
    const outcome = await applyHpText(session, combatRuntime(session).rolls, tokenId, text);
    setBusy(false);
    if (outcome.ok) {
      setText('');
      setError(null);
      setDone(outcome.text);
    } else {
      setError(outcome.error);
      setDone(null);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const key = event.key;
    if (key === 'Enter') {
      event.preventDefault();
      void apply();
    } else if (key === 'Escape' && text !== '') {
      event.preventDefault();
      event.stopPropagation();
      setText('');
      setError(null);
    } else if ((key === 'n' || key === 'N' || key === 'p' || key === 'P') && onStep) {
      event.preventDefault();
      onStep(key.toLowerCase() === 'n' ? 1 : -1);
    } else if (key === 'ArrowDown' || key === 'ArrowUp') {
      event.preventDefault();
      moveFocus(event.currentTarget, key === 'ArrowDown' ? 1 : -1);
    }
  };

  return (
    <span className="combat-entry">
      <input
        className={`ui-input combat-entry-input${error ? ' combat-entry-bad' : ''}`}
        data-hp-entry={tokenId}
        aria-label={`Damage or healing for ${name}`}
        aria-invalid={error ? true : undefined}
        placeholder="-7, +2d4, half"
        value={text}
        readOnly={busy}
        aria-busy={busy || undefined}
        onChange={(e) => {
          setText(e.target.value);
          setError(null);
        }}
        onKeyDown={onKeyDown}
      />
      {error && (
        <span className="combat-entry-error" role="alert">
          {error}
        </span>
      )}
      {!error && done && (
        <span className="combat-entry-done" role="status">
          {done}
        </span>
      )}
    </span>
  );
}
