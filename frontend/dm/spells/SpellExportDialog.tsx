// "Export spells": its own filters, seeded from the panel's; every change lists
// again at once and ticks every row.
import { useEffect, useState } from 'react';
import { exportSpells, listSpellLibrary, spellExportFileName, type SpellRecord } from '../../protocol/spells-http';
import { Modal } from '../../ui';
import { LEVEL_LABELS, levelLabel } from './logic';

export interface SpellFilters {
  search: string;
  level: string;
  klass: string;
}

export function downloadBlob(file: Blob, filename: string): void {
  const url = URL.createObjectURL(file);
  const a = document.createElement('a');
  a.href = url;
  a.download = filename;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function SpellExportDialog({
  seed,
  classes,
  onClose,
  onFailed,
}: {
  seed: SpellFilters;
  classes: readonly string[];
  onClose: () => void;
  onFailed: (text: string) => void;
}) {
  const [filters, setFilters] = useState(seed);
  // The list of the filters it was asked for; older than the filters means loading.
  const [answer, setAnswer] = useState<{ for: SpellFilters; spells: SpellRecord[] } | null>(null);
  const list = answer && answer.for === filters ? answer.spells : null;
  const [ticked, setTicked] = useState<ReadonlySet<number>>(new Set());
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const controller = new AbortController();
    void listSpellLibrary(
      { search: filters.search.trim(), level: filters.level, klass: filters.klass },
      { signal: controller.signal },
    ).then((result) => {
      if (controller.signal.aborted) return;
      const spells = result.ok ? result.data : [];
      setAnswer({ for: filters, spells });
      setTicked(new Set(spells.map((s) => s.id)));
    });
    return () => controller.abort();
  }, [filters]);

  const run = async () => {
    setBusy(true);
    const result = await exportSpells([...ticked]);
    setBusy(false);
    if (!result.ok) return onFailed(`Export failed: ${result.error}`);
    downloadBlob(result.data, spellExportFileName(new Date()));
    onClose();
  };
  const toggle = (id: number, on: boolean) =>
    setTicked((t) => {
      const next = new Set(t);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  return (
    <Modal
      title="Export spells"
      width={560}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={busy || ticked.size === 0} onClick={() => void run()}>
            {busy ? 'Exporting…' : `Export ${ticked.size}`}
          </button>
        </>
      }
    >
      <p className="dm-hint">Filter to narrow the list, tick the spells you want, then download.</p>
      <div className="dm-spells-filters">
        <input
          className="ui-input"
          aria-label="Export search"
          placeholder="Search…"
          value={filters.search}
          onChange={(e) => setFilters({ ...filters, search: e.target.value })}
        />
        <select
          className="ui-input"
          aria-label="Export level"
          value={filters.level}
          onChange={(e) => setFilters({ ...filters, level: e.target.value })}
        >
          <option value="">All levels</option>
          {LEVEL_LABELS.map((label, level) => (
            <option key={label} value={level}>
              {label}
            </option>
          ))}
        </select>
        <select
          className="ui-input"
          aria-label="Export class"
          value={filters.klass}
          onChange={(e) => setFilters({ ...filters, klass: e.target.value })}
        >
          <option value="">All classes</option>
          {classes.map((c) => (
            <option key={c}>{c}</option>
          ))}
        </select>
      </div>
      <div className="dm-review-head">
        <span>{list ? `${ticked.size} of ${list.length} selected` : 'Loading…'}</span>
        <button type="button" className="ui-button" onClick={() => setTicked(new Set((list ?? []).map((s) => s.id)))}>
          Select all
        </button>
        <button type="button" className="ui-button" onClick={() => setTicked(new Set())}>
          Select none
        </button>
      </div>
      {list && list.length === 0 && <p className="dm-muted">No spells match these filters.</p>}
      <ul className="dm-export-list">
        {(list ?? []).map((s) => (
          <li key={s.id}>
            <label className="dm-check">
              <input type="checkbox" checked={ticked.has(s.id)} onChange={(e) => toggle(s.id, e.target.checked)} /> {s.name}{' '}
              <span className="dm-muted">
                {levelLabel(s.level)} {String(s.school ?? '')} {Array.isArray(s.allowed_classes) ? s.allowed_classes.join(', ') : ''}
              </span>
            </label>
          </li>
        ))}
      </ul>
    </Modal>
  );
}
