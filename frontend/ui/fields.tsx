// Labelled form fields with their limits: a typed number (kept as text while
// the user types, clamped when they leave the field or press Enter), a slider
// showing its value, and a colour chosen from swatches or a free picker.
import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import { clampNumber, commitNumberText, type NumberLimits } from './logic';
import './ui.css';

export interface FieldFrameProps {
  id: string;
  label: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  children: ReactNode;
  /** Added to the frame's own class, for a form's layout. */
  className?: string;
}

/** Label, control, then a hint or an error tied to the control for screen readers. */
export function Field({ id, label, hint, error, children, className }: FieldFrameProps) {
  return (
    <div className={className ? `ui-field ${className}` : 'ui-field'}>
      <label htmlFor={id} className="ui-field-label">
        {label}
      </label>
      {children}
      {error ? (
        <div id={`${id}-note`} className="ui-field-error" role="alert">
          {error}
        </div>
      ) : (
        hint && (
          <div id={`${id}-note`} className="ui-field-hint">
            {hint}
          </div>
        )
      )}
    </div>
  );
}

export interface NumberFieldProps extends NumberLimits {
  label: ReactNode;
  value: number;
  onChange: (value: number) => void;
  unit?: string;
  hint?: ReactNode;
  disabled?: boolean;
}

export function NumberField({ label, value, onChange, unit, hint, disabled, ...limits }: NumberFieldProps) {
  const id = useId();
  // The text being typed; undefined while the field shows `value`.
  const [draft, setDraft] = useState<string | undefined>(undefined);
  const commit = () => {
    if (draft === undefined) return;
    const next = commitNumberText(draft, limits, value);
    setDraft(undefined);
    if (next !== value) onChange(next);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') commit();
    else if (event.key === 'Escape' && draft !== undefined) {
      event.stopPropagation();
      setDraft(undefined);
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      const base = draft === undefined ? value : commitNumberText(draft, limits, value);
      const step = (limits.step ?? 1) * (event.key === 'ArrowUp' ? 1 : -1);
      setDraft(undefined);
      const next = clampNumber(base + step, limits);
      if (next !== value) onChange(next);
    }
  };
  return (
    <Field id={id} label={label} hint={hint}>
      <span className="ui-number">
        <input
          id={id}
          className="ui-input"
          type="text"
          inputMode={limits.integer ? 'numeric' : 'decimal'}
          role="spinbutton"
          aria-valuenow={value}
          aria-valuemin={limits.min}
          aria-valuemax={limits.max}
          aria-describedby={hint ? `${id}-note` : undefined}
          value={draft ?? String(value)}
          disabled={disabled}
          onChange={(event) => setDraft(event.target.value)}
          onBlur={commit}
          onKeyDown={onKeyDown}
        />
        {unit && <span className="ui-unit">{unit}</span>}
      </span>
    </Field>
  );
}

export interface SliderFieldProps {
  label: ReactNode;
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  /** How the value is shown beside the label. */
  format?: (value: number) => string;
  /** Marks beneath the track, e.g. "Cone", "Panel", "Full". */
  marks?: readonly string[];
  disabled?: boolean;
  /** False when the label already tells the value. */
  showValue?: boolean;
  className?: string;
}

export function SliderField({
  label,
  value,
  min,
  max,
  step = 1,
  onChange,
  format = String,
  marks,
  disabled,
  showValue = true,
  className,
}: SliderFieldProps) {
  const id = useId();
  return (
    <Field
      id={id}
      className={className}
      label={
        showValue ? (
          <>
            {label} <output htmlFor={id}>{format(value)}</output>
          </>
        ) : (
          label
        )
      }
    >
      <input
        id={id}
        className="ui-slider"
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        disabled={disabled}
        aria-valuetext={format(value)}
        onChange={(event) => onChange(clampNumber(Number(event.target.value), { min, max, step }))}
      />
      {marks && (
        <div className="ui-slider-marks" aria-hidden="true">
          {marks.map((mark) => (
            <span key={mark}>{mark}</span>
          ))}
        </div>
      )}
    </Field>
  );
}

export interface ColorFieldProps {
  label: ReactNode;
  value: string;
  onChange: (value: string) => void;
  swatches?: readonly string[];
  disabled?: boolean;
  /** The picker's tooltip. */
  title?: string;
  /** Shown after the picker, e.g. a preview or a reset button. */
  children?: ReactNode;
}

const sameColour = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function ColorField({ label, value, onChange, swatches = [], disabled, title, children }: ColorFieldProps) {
  const id = useId();
  // The picker only takes #rrggbb; anything else shows black there but stays the value.
  const pickerValue = /^#[0-9a-f]{6}$/i.test(value) ? value : '#000000';
  return (
    <Field id={id} label={label}>
      <div className="ui-colour">
        {swatches.length > 0 && (
          <div role="radiogroup" aria-label="Colours" className="ui-swatches">
            {swatches.map((colour) => (
              <button
                key={colour}
                type="button"
                role="radio"
                aria-checked={sameColour(colour, value)}
                aria-label={colour}
                title={colour}
                className="ui-swatch"
                style={{ background: colour }}
                disabled={disabled}
                onClick={() => onChange(colour)}
              />
            ))}
          </div>
        )}
        <input
          id={id}
          className="ui-colour-picker"
          type="color"
          value={pickerValue}
          disabled={disabled}
          title={title}
          // Beside swatches the picker is the free choice; alone it is the field itself.
          aria-label={swatches.length > 0 ? 'Custom colour' : undefined}
          onChange={(event) => onChange(event.target.value)}
        />
        {children}
      </div>
    </Field>
  );
}
