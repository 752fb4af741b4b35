// Spectate: the read-only view for a screen at the table.
import type { FormEvent } from 'react';
import { CodeInput, Field } from './fields';

export function SpectateForm({ code, onChange, onSubmit }: { code: string; onChange: (code: string) => void; onSubmit: () => void }) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form className="landing-form" onSubmit={submit}>
      <p className="landing-muted">
        Read-only audience view for a TV at the table. Combines the line-of-sight of every player on the current map and follows whichever
        map the GM is showing. No password, no controls — just the map.
      </p>
      <Field label="Session Code">
        <CodeInput value={code} onChange={onChange} maxLength={12} />
      </Field>
      <button type="submit" className="landing-primary">
        Open Spectator View
      </button>
    </form>
  );
}
