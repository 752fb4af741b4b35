// The form's small controls. A typed field keeps what the user typed until
// they leave it; the form decides whether the text is accepted and, when not,
// the field shows the text with its reason.
import { useId, useState, type ReactNode } from 'react';
import { Field } from '../../ui/fields';

interface FrameProps {
  id: string;
  label: ReactNode;
  error?: string;
  hint?: ReactNode;
  children: ReactNode;
  wide?: boolean;
}

/** The shared field frame, laid out in the form's grid. */
function Frame({ wide, ...props }: FrameProps) {
  return <Field {...props} className={wide ? 'cf-field cf-wide' : 'cf-field'} />;
}

export interface TypedFieldProps {
  label: ReactNode;
  /** The accepted value, shown while nothing is being typed. */
  value: string | number;
  /** The refused text and why, from the form. */
  invalid?: { text: string; error: string };
  onCommit: (text: string) => void;
  numeric?: boolean;
  placeholder?: string;
  hint?: ReactNode;
  title?: string;
  wide?: boolean;
  name?: string;
}

export function TypedField({ label, value, invalid, onCommit, numeric = true, placeholder, hint, title, wide, name }: TypedFieldProps) {
  const id = useId();
  const [draft, setDraft] = useState<string | undefined>(undefined);
  const commit = () => {
    if (draft === undefined) return;
    setDraft(undefined);
    onCommit(draft);
  };
  return (
    <Frame id={id} label={label} error={invalid?.error} hint={hint} wide={wide}>
      <input
        id={id}
        name={name}
        className="cf-input"
        type="text"
        inputMode={numeric ? 'numeric' : undefined}
        aria-invalid={invalid ? true : undefined}
        aria-describedby={invalid || hint ? `${id}-note` : undefined}
        value={draft ?? invalid?.text ?? String(value)}
        placeholder={placeholder}
        title={title}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            commit();
          }
        }}
      />
    </Frame>
  );
}

export function TextField(props: {
  label: ReactNode;
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  error?: string;
  lines?: number;
  wide?: boolean;
  name?: string;
  required?: boolean;
}) {
  const id = useId();
  const common = {
    id,
    name: props.name,
    className: 'cf-input',
    value: props.value,
    placeholder: props.placeholder,
    required: props.required,
    'aria-invalid': props.error ? true : undefined,
  };
  return (
    <Frame id={id} label={props.label} error={props.error} wide={props.wide}>
      {props.lines ? (
        <textarea {...common} rows={props.lines} onChange={(e) => props.onChange(e.target.value)} />
      ) : (
        <input {...common} type="text" onChange={(e) => props.onChange(e.target.value)} />
      )}
    </Frame>
  );
}

export interface Choice {
  value: string;
  label: string;
  disabled?: boolean;
}

export const choices = (values: readonly string[], label: (v: string) => string = (v) => v): Choice[] =>
  values.map((value) => ({ value, label: label(value) }));

export function SelectField(props: {
  label: ReactNode;
  value: string;
  options: readonly Choice[];
  onChange: (value: string) => void;
  title?: string;
  wide?: boolean;
  name?: string;
  disabled?: boolean;
}) {
  const id = useId();
  return (
    <Frame id={id} label={props.label} wide={props.wide}>
      <select
        id={id}
        name={props.name}
        className="cf-input"
        value={props.value}
        title={props.title}
        disabled={props.disabled}
        onChange={(e) => props.onChange(e.target.value)}
      >
        {props.options.map((o) => (
          <option key={o.value} value={o.value} disabled={o.disabled}>
            {o.label}
          </option>
        ))}
      </select>
    </Frame>
  );
}

export function Check(props: { label: ReactNode; checked: boolean; onChange: (checked: boolean) => void; title?: string; disabled?: boolean }) {
  return (
    <label className="cf-check" title={props.title}>
      <input type="checkbox" checked={props.checked} disabled={props.disabled} onChange={(e) => props.onChange(e.target.checked)} />
      <span>{props.label}</span>
    </label>
  );
}

export function Section({ title, action, children }: { title: ReactNode; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="cf-section">
      <div className="cf-section-head">
        <h3>{title}</h3>
        {action}
      </div>
      {children}
    </section>
  );
}

export function RemoveButton({ onClick, label }: { onClick: () => void; label: string }) {
  return (
    <button type="button" className="cf-remove" aria-label={label} title={label} onClick={onClick}>
      ×
    </button>
  );
}
