// The small pieces every landing form is made of.
import type { ReactNode } from 'react';

const DEFAULT_PORTRAIT = '/uploads/creatures/default_player.png';

/** A character's portrait address from its upload-relative path. */
export const portrait = (imagePath: string | null | undefined) => (imagePath ? `/uploads/${imagePath}` : DEFAULT_PORTRAIT);

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="landing-field">
      <span>{label}</span>
      {children}
    </label>
  );
}

/** A session code field: upper-cased as typed, monospace, required. */
export function CodeInput({ value, onChange, maxLength }: { value: string; onChange: (value: string) => void; maxLength: number }) {
  return (
    <input
      className="landing-code"
      value={value}
      onChange={(e) => onChange(e.target.value.toUpperCase())}
      placeholder="ABC123"
      maxLength={maxLength}
      autoCapitalize="characters"
      autoComplete="off"
      spellCheck={false}
      required
    />
  );
}

export function ErrorBox({ error }: { error: string }) {
  if (!error) return null;
  return (
    <div className="landing-error" role="alert">
      {error}
    </div>
  );
}
