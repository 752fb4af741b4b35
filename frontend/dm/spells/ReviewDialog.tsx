// "Review spell names": names that look like recognition errors, each with a
// suggested fix to apply (rename, then refill from the SRD), skip or delete.
import { Modal } from '../../ui';
import { canApply, reviewCounts, type ReviewRow } from './logic';

export interface ReviewDialogProps {
  rows: readonly ReviewRow[];
  onEdit: (id: number, name: string) => void;
  onApply: (row: ReviewRow) => void;
  onApplyAll: () => void;
  onSkip: (id: number) => void;
  onDelete: (row: ReviewRow) => void;
  onClose: () => void;
}

function badge(row: ReviewRow): { text: string; title?: string } | null {
  if (row.status === 'applied')
    return row.refreshed
      ? { text: 'applied + open5e', title: 'Renamed and details refreshed from open5e' }
      : { text: 'applied', title: 'Renamed (open5e had no entry, fields preserved)' };
  if (row.status === 'pending') return row.conflict ? { text: 'conflict', title: 'A spell with the suggested name already exists' } : null;
  return { text: row.status };
}

export function ReviewDialog({ rows, onEdit, onApply, onApplyAll, onSkip, onDelete, onClose }: ReviewDialogProps) {
  const applicable = rows.filter(canApply).length;
  return (
    <Modal
      title="Review spell names"
      width={640}
      onClose={onClose}
      footer={
        <button type="button" className="ui-button" onClick={onClose}>
          Close
        </button>
      }
    >
      <p className="dm-hint">These names look like OCR artefacts. Edit a suggestion if needed, then Apply, Skip, or Delete the row.</p>
      <div className="dm-review-head">
        <span>{reviewCounts(rows)}</span>
        <button
          type="button"
          className="ui-button ui-button-primary"
          disabled={!rows.some((r) => r.status === 'pending')}
          onClick={onApplyAll}
        >
          Apply all ({applicable})
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="dm-muted">No broken names detected — every spell matches the canonical 5e list.</p>
      ) : (
        <ul className="dm-review-list">
          {rows.map((row) => {
            const b = badge(row);
            const pending = row.status === 'pending';
            return (
              <li key={row.id} className={`dm-review-row${pending ? '' : ' is-done'}`}>
                <div>
                  <strong>{row.currentName}</strong> → <span className="dm-muted">{row.reasons.join(', ')}</span>
                  {b && (
                    <span className="dm-review-badge" title={b.title}>
                      {b.text}
                    </span>
                  )}
                  {row.status === 'error' && <span className="dm-error-note"> {row.error}</span>}
                </div>
                {pending && (
                  <div className="dm-review-actions">
                    <input
                      className="ui-input"
                      aria-label={`New name for ${row.currentName}`}
                      value={row.editedName}
                      onChange={(e) => onEdit(row.id, e.target.value)}
                    />
                    <button type="button" className="ui-button ui-button-primary" disabled={!canApply(row)} onClick={() => onApply(row)}>
                      Apply
                    </button>
                    <button type="button" className="ui-button" onClick={() => onSkip(row.id)}>
                      Skip
                    </button>
                    <button type="button" className="ui-button ui-button-danger" onClick={() => onDelete(row)}>
                      Delete
                    </button>
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </Modal>
  );
}
