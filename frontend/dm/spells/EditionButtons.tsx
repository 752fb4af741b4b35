// The three SRD edition buttons of the Spells and Items tabs; the active one is
// highlighted. Picking one is the session's setting, sent by the caller.
import type { SrdEdition } from '../../protocol/records';

export interface EditionChoice {
  value: SrdEdition;
  label: string;
  title?: string;
  count?: number;
}

const DEFAULT_CHOICES: readonly EditionChoice[] = [
  { value: '2014', label: '2014' },
  { value: '2024', label: '2024' },
  { value: 'both', label: 'Both' },
];

export function EditionButtons({
  label,
  active,
  onPick,
  choices = DEFAULT_CHOICES,
  showLabel = true,
}: {
  label: string;
  /** The label is always the group's name; shown unless a heading above already says it. */
  showLabel?: boolean;
  active: SrdEdition;
  onPick: (edition: SrdEdition) => void;
  choices?: readonly EditionChoice[];
}) {
  return (
    <div className="dm-edition" role="group" aria-label={label}>
      <span className={`dm-edition-label${showLabel ? '' : ' is-hidden'}`}>{label}</span>
      {choices.map((c) => (
        <button
          key={c.value}
          type="button"
          className={`ui-button dm-edition-button${c.value === active ? ' is-active' : ''}`}
          aria-pressed={c.value === active}
          title={c.title}
          onClick={() => onPick(c.value)}
        >
          {c.label}
          {c.count !== undefined && <span className="dm-edition-count"> {c.count}</span>}
        </button>
      ))}
    </div>
  );
}
