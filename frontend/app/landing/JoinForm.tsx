// Join as Player, step 1: who is playing and in which session.
import type { FormEvent } from 'react';
import { CodeInput, Field } from './fields';

export interface JoinDraft {
  name: string;
  code: string;
}

export function JoinForm({ draft, onChange, onNext }: { draft: JoinDraft; onChange: (draft: JoinDraft) => void; onNext: () => void }) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (draft.name.trim() && draft.code.trim()) onNext();
  };
  return (
    <form className="landing-form" onSubmit={submit}>
      <Field label="Your Name">
        <input
          value={draft.name}
          onChange={(e) => onChange({ ...draft, name: e.target.value })}
          placeholder="Thorin Oakenshield"
          required
        />
      </Field>
      <Field label="Session Code">
        <CodeInput value={draft.code} onChange={(code) => onChange({ ...draft, code })} maxLength={10} />
      </Field>
      <button type="submit" className="landing-primary">
        Next →
      </button>
    </form>
  );
}
