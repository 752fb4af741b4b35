// GM Login: a session's code and its DM password.
import type { FormEvent } from 'react';
import { CodeInput, Field } from './fields';

export interface GmLoginDraft {
  code: string;
  password: string;
}

export interface GmLoginFormProps {
  draft: GmLoginDraft;
  onChange: (draft: GmLoginDraft) => void;
  busy: boolean;
  onSubmit: () => void;
}

export function GmLoginForm({ draft, onChange, busy, onSubmit }: GmLoginFormProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form className="landing-form" onSubmit={submit}>
      <Field label="Session Code">
        <CodeInput value={draft.code} onChange={(code) => onChange({ ...draft, code })} maxLength={10} />
      </Field>
      <Field label="GM Password">
        <input
          type="password"
          value={draft.password}
          onChange={(e) => onChange({ ...draft, password: e.target.value })}
          placeholder="••••••••"
          required
        />
      </Field>
      <button type="submit" className="landing-primary" disabled={busy}>
        {busy ? 'Verifying...' : 'Enter as Game Master'}
      </button>
    </form>
  );
}
