// "Export spells": its own filters, seeded from the panel's; every change lists
// again at once and ticks every row.
import { useEffect, useState } from 'react';
import { exportSpells, listSpellLibrary, spellExportFileName, type SpellRecord } from '../../protocol/spells-http';
import { Modal } from '../../ui';
import { downloadBlob } from '../download-blob';
import { TickList } from '../TickList';
import { levelLabel } from './logic';
import { SpellFilterFields, type SpellFilters } from './SpellFilterFields';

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
      <SpellFilterFields
        filters={filters}
        onChange={setFilters}
        classes={classes}
        labels={{ search: 'Export search', level: 'Export level', klass: 'Export class' }}
        placeholder="Search…"
      />
      <TickList
        rows={(list ?? []).map((s) => ({
          id: s.id,
          content: (
            <>
              {' '}
              {s.name}{' '}
              <span className="dm-muted">
                {levelLabel(s.level)} {String(s.school ?? '')} {Array.isArray(s.allowed_classes) ? s.allowed_classes.join(', ') : ''}
              </span>
            </>
          ),
        }))}
        ticked={ticked}
        setTicked={setTicked}
        summary={list ? `${ticked.size} of ${list.length} selected` : 'Loading…'}
        allLabel="Select all"
        noneLabel="Select none"
        placeholder={list && list.length === 0 ? <p className="dm-muted">No spells match these filters.</p> : undefined}
      />
    </Modal>
  );
}
