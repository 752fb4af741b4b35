// A section of the Session tab whose header folds it away.
import { useId, type ReactNode } from 'react';

interface Props {
  id: string;
  title: string;
  open: boolean;
  onToggle(): void;
  children: ReactNode;
}

export function Section({ id, title, open, onToggle, children }: Props) {
  const body = useId();
  return (
    <section className="dm-section session-section" data-section={id}>
      <button
        type="button"
        className="session-section-head"
        title={open ? 'Collapse section' : 'Expand section'}
        aria-expanded={open}
        aria-controls={body}
        onClick={onToggle}
      >
        <span className="dm-section-title">{title}</span>
        <span aria-hidden="true">{open ? '▼' : '▶'}</span>
      </button>
      {open && (
        <div id={body} className="session-section-body">
          {children}
        </div>
      )}
    </section>
  );
}
