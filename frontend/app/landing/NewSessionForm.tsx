// New Session: a name and the DM password that guards it.
import type { FormEvent } from 'react';
import { Field } from './fields';

export interface NewSessionDraft {
  name: string;
  password: string;
}

export interface NewSessionFormProps {
  draft: NewSessionDraft;
  onChange: (draft: NewSessionDraft) => void;
  busy: boolean;
  onSubmit: () => void;
}

export function NewSessionForm({ draft, onChange, busy, onSubmit }: NewSessionFormProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form className="landing-form" onSubmit={submit}>
      <Field label="Session Name">
        <input
          value={draft.name}
          onChange={(e) => onChange({ ...draft, name: e.target.value })}
          placeholder="The Lost Mines of Phandelver"
          required
        />
      </Field>
      <Field label="GM Password">
        <input
          type="password"
          value={draft.password}
          onChange={(e) => onChange({ ...draft, password: e.target.value })}
          placeholder="Choose a strong password"
          minLength={4}
          required
        />
      </Field>
      <button type="submit" className="landing-primary" disabled={busy}>
        {busy ? 'Creating...' : 'Create Session'}
      </button>
    </form>
  );
}
