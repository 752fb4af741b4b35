// The small controls the homebrew editors share: labelled fields with their
// error, ability and option toggles, tag lists, the skill grid, row lists and
// the spell picker.
import { useEffect, useId, useState, type ReactNode } from 'react';
import { listSpellLibrary } from '../../protocol/spells-http';
import {
  ABILITY_CODES,
  ABILITY_NAMES,
  addTag,
  pickSpell,
  setSkill,
  SKILLS,
  skillLevel,
  spellSuggestions,
  toggleAbility,
  toggleOption,
  wholeNumber,
  type ItemRow,
  type LibrarySpell,
  type SkillEntry,
  type SpellPick,
} from './logic';

export function Labelled({ label, error, children }: { label: ReactNode; error?: string; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="origins-field">
      <label htmlFor={id}>{label}</label>
      {children(id)}
      {error && (
        <p className="origins-field-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

export function TextField({
  label,
  value,
  onChange,
  error,
  placeholder,
  rows,
}: {
  label: ReactNode;
  value: string;
  onChange: (value: string) => void;
  error?: string;
  placeholder?: string;
  rows?: number;
}) {
  return (
    <Labelled label={label} error={error}>
      {(id) =>
        rows ? (
          <textarea
            id={id}
            className="ui-input"
            rows={rows}
            value={value}
            placeholder={placeholder}
            onChange={(e) => onChange(e.target.value)}
          />
        ) : (
          <input
            id={id}
            className="ui-input"
            value={value}
            placeholder={placeholder}
            aria-invalid={Boolean(error)}
            onChange={(e) => onChange(e.target.value)}
          />
        )
      }
    </Labelled>
  );
}

/** A whole-number field that keeps what is typed until it loses focus. */
export function WholeField({
  label,
  value,
  onChange,
  error,
  min,
}: {
  label: ReactNode;
  value: number;
  onChange: (text: string) => void;
  error?: string;
  min?: number;
}) {
  return (
    <Labelled label={label} error={error}>
      {(id) => (
        <input
          id={id}
          className="ui-input origins-number"
          type="number"
          step={1}
          min={min}
          value={String(value)}
          aria-invalid={Boolean(error)}
          onChange={(e) => onChange(e.target.value)}
        />
      )}
    </Labelled>
  );
}

export function SelectField({
  label,
  value,
  options,
  onChange,
}: {
  label: ReactNode;
  value: string;
  options: readonly (readonly [string, string])[];
  onChange: (value: string) => void;
}) {
  return (
    <Labelled label={label}>
      {(id) => (
        <select id={id} className="ui-input" value={value} onChange={(e) => onChange(e.target.value)}>
          {options.map(([v, text]) => (
            <option key={v} value={v}>
              {text}
            </option>
          ))}
        </select>
      )}
    </Labelled>
  );
}

export function AbilityToggles({
  label,
  value,
  onChange,
}: {
  label: string;
  value: readonly string[];
  onChange: (next: string[]) => void;
}) {
  return (
    <fieldset className="origins-toggles">
      <legend>{label}</legend>
      {ABILITY_CODES.map((a) => (
        <button
          key={a}
          type="button"
          className="origins-toggle"
          aria-pressed={value.includes(a)}
          title={ABILITY_NAMES[a]}
          onClick={() => onChange(toggleAbility(value, a))}
        >
          {a}
        </button>
      ))}
    </fieldset>
  );
}

export function OptionToggles({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: readonly string[];
  options: readonly string[];
  onChange: (next: string[]) => void;
}) {
  return (
    <fieldset className="origins-toggles">
      <legend>{label}</legend>
      {options.map((o) => (
        <button
          key={o}
          type="button"
          className="origins-toggle"
          aria-pressed={value.includes(o)}
          onClick={() => onChange(toggleOption(value, options, o))}
        >
          {o}
        </button>
      ))}
    </fieldset>
  );
}

export function TagList({
  label,
  tags,
  placeholder,
  onAdd,
  onRemove,
}: {
  label: string;
  tags: readonly string[];
  placeholder: string;
  onAdd: (typed: string) => void;
  onRemove: (tag: string) => void;
}) {
  const [text, setText] = useState('');
  const add = () => {
    onAdd(text);
    setText('');
  };
  return (
    <div className="origins-tags" role="group" aria-label={label}>
      {tags.map((t) => (
        <span key={t} className="origins-chip">
          {t}
          <button type="button" aria-label={`Remove ${t}`} onClick={() => onRemove(t)}>
            ×
          </button>
        </span>
      ))}
      <input
        className="ui-input"
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            add();
          }
        }}
      />
      <button type="button" className="ui-button" aria-label={`Add ${label}`} onClick={add}>
        +
      </button>
    </div>
  );
}

/** A tag list over a plain list of names. */
export function NameTags({
  label,
  value,
  placeholder,
  onChange,
}: {
  label: string;
  value: readonly string[];
  placeholder: string;
  onChange: (next: string[]) => void;
}) {
  return (
    <TagList
      label={label}
      tags={value}
      placeholder={placeholder}
      onAdd={(typed) => onChange(addTag(value, typed))}
      onRemove={(t) => onChange(value.filter((v) => v !== t))}
    />
  );
}

const LEVELS = [
  ['none', 'none'],
  ['proficient', 'prof'],
  ['expertise', 'expert'],
] as const;

export function SkillGrid({ value, onChange }: { value: readonly SkillEntry[]; onChange: (next: SkillEntry[]) => void }) {
  return (
    <div className="origins-skills">
      {SKILLS.map(([key, label]) => (
        <div key={key} className="origins-skill" role="group" aria-label={label}>
          <span>{label}</span>
          {LEVELS.map(([level, text]) => (
            <button
              key={level}
              type="button"
              className="origins-toggle"
              aria-pressed={skillLevel(value, key) === level}
              onClick={() => onChange(setSkill(value, key, level))}
            >
              {text}
            </button>
          ))}
        </div>
      ))}
    </div>
  );
}

/** Rows of one kind, each with "remove", and "+ add row". */
export function RowList<T>({
  rows,
  onChange,
  make,
  addLabel,
  removeLabel = 'remove',
  children,
}: {
  rows: readonly T[];
  onChange: (next: T[]) => void;
  make: () => T;
  addLabel: string;
  removeLabel?: string;
  children: (row: T, set: (next: T) => void, index: number) => ReactNode;
}) {
  return (
    <div className="origins-rows">
      {rows.map((row, i) => (
        <div key={i} className="origins-row">
          {children(row, (next) => onChange(rows.map((r, j) => (j === i ? next : r))), i)}
          <button type="button" className="origins-link" onClick={() => onChange(rows.filter((_, j) => j !== i))}>
            {removeLabel}
          </button>
        </div>
      ))}
      <button type="button" className="origins-link" onClick={() => onChange([...rows, make()])}>
        {addLabel}
      </button>
    </div>
  );
}

/** Item rows of a starting-equipment package: a name and a quantity of at least 1 (anything else counts as 1). */
export function ItemRows({
  rows,
  onChange,
  removeLabel,
}: {
  rows: readonly ItemRow[];
  onChange: (next: ItemRow[]) => void;
  removeLabel?: string;
}) {
  return (
    <RowList rows={rows} onChange={onChange} make={() => ({ name: '', qty: 1 })} addLabel="+ add item" removeLabel={removeLabel}>
      {(item, setItem) => (
        <>
          <TextField label="Item name" value={item.name} onChange={(name) => setItem({ ...item, name })} />
          <WholeField label="Qty" min={1} value={item.qty} onChange={(t) => setItem({ ...item, qty: Math.max(1, wholeNumber(t, 1)) })} />
        </>
      )}
    </RowList>
  );
}

/** The DM's spell library, loaded once per open picker; a failure is an empty list. */
function useSpellLibrary(): LibrarySpell[] {
  const [library, setLibrary] = useState<LibrarySpell[]>([]);
  useEffect(() => {
    const controller = new AbortController();
    void listSpellLibrary({}, { signal: controller.signal }).then((result) => {
      if (!result.ok) return;
      setLibrary(
        result.data.map((s) => ({
          name: s.name,
          level: typeof s.level === 'number' ? s.level : undefined,
          school: typeof s.school === 'string' ? s.school : undefined,
          edition: typeof s.edition === 'string' ? s.edition : undefined,
        })),
      );
    });
    return () => controller.abort();
  }, []);
  return library;
}

export function SpellPicker({ picks, onChange }: { picks: SpellPick[]; onChange: (next: SpellPick[]) => void }) {
  const library = useSpellLibrary();
  const [text, setText] = useState('');
  const suggestions = spellSuggestions(library, picks, text);
  return (
    <div className="origins-spells">
      <input
        className="ui-input"
        value={text}
        aria-label="Grant spells at this level"
        placeholder="Grant spells at this level (typeahead — pulls from the GM spell library)"
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          onChange(pickSpell(library, picks, text));
          setText('');
        }}
      />
      {suggestions.length > 0 && (
        <ul className="origins-suggestions">
          {suggestions.map((s) => (
            <li key={s.name}>
              <button
                type="button"
                onClick={() => {
                  onChange(pickSpell(library, picks, s.name));
                  setText('');
                }}
              >
                {s.name}{' '}
                <span className="dm-muted">
                  Lvl {s.level ?? 0}
                  {s.school ? ` · ${s.school}` : ''}
                  {s.edition ? ` · ${s.edition}` : ''}
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="origins-tags">
        {picks.map((p) => (
          <span key={p.name} className="origins-chip">
            {p.name}
            <button
              type="button"
              title={
                p.prepared
                  ? 'Always prepared — toggle off to add as a known-but-not-prepared spell'
                  : 'Known but not prepared — toggle on to flag as always prepared'
              }
              onClick={() => onChange(picks.map((q) => (q === p ? { ...q, prepared: !q.prepared } : q)))}
            >
              {p.prepared ? 'Prep' : 'Known'}
            </button>
            <button type="button" aria-label={`Remove ${p.name}`} onClick={() => onChange(picks.filter((q) => q !== p))}>
              ×
            </button>
          </span>
        ))}
      </div>
    </div>
  );
}
