// The ticked list of an export dialog: a count with "all" and "none" buttons
// over one checkbox a row. The dialog keeps the set and says what a row shows.
import type { Dispatch, ReactNode, SetStateAction } from 'react';

export interface TickRow {
  id: number;
  /** What follows the checkbox in the row's label. */
  content: ReactNode;
}

export interface TickListProps {
  rows: readonly TickRow[];
  ticked: ReadonlySet<number>;
  setTicked: Dispatch<SetStateAction<ReadonlySet<number>>>;
  /** The head's text, such as "3 of 5 selected". */
  summary: ReactNode;
  allLabel: string;
  noneLabel: string;
  /** Stands instead of the list, while it loads or when nothing matches. */
  placeholder?: ReactNode;
}

export function TickList({ rows, ticked, setTicked, summary, allLabel, noneLabel, placeholder }: TickListProps) {
  const toggle = (id: number, on: boolean) =>
    setTicked((t) => {
      const next = new Set(t);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  return (
    <>
      <div className="dm-review-head">
        <span>{summary}</span>
        <button type="button" className="ui-button" onClick={() => setTicked(new Set(rows.map((r) => r.id)))}>
          {allLabel}
        </button>
        <button type="button" className="ui-button" onClick={() => setTicked(new Set())}>
          {noneLabel}
        </button>
      </div>
      {placeholder ?? (
        <ul className="dm-export-list">
          {rows.map((r) => (
            <li key={r.id}>
              <label className="dm-check">
                <input type="checkbox" checked={ticked.has(r.id)} onChange={(e) => toggle(r.id, e.target.checked)} />
                {r.content}
              </label>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
