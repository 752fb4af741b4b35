// The Spells tab: the shared spell library with its filters, hand entry and
// editing, import and export, refills from the SRD reference, the PDF scan and
// the review of suspicious names. Only the rows on screen are drawn.
import { useMemo, useRef, useState } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { pluginRegistry, rulesRegistryOf } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import { classList } from '../../rules/catalogue/classes';
import { refreshAllSpellsFromSrd, refreshSpellFromSrd, type SpellRefreshSummary, type SrdRuleset } from '../../protocol/spell-scan-http';
import {
  createSpell,
  deleteAllSpells,
  deleteSpell,
  importSpells,
  renameSpell,
  reviewSpellNames,
  saveSpell,
  spellImportText,
  type SpellRecord,
} from '../../protocol/spells-http';
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { EditionButtons } from './EditionButtons';
import {
  canApply,
  createdNotice,
  deleteAllTexts,
  editionCounts,
  hiddenByEditionText,
  levelLabel,
  libraryCount,
  newSpell,
  readRuleset,
  refreshSummaryLine,
  reviewRows,
  spellDraft,
  spellShownForEdition,
  type ReviewRow,
  type SpellDraft,
} from './logic';
import { ReviewDialog } from './ReviewDialog';
import { ScanSection } from './ScanSection';
import { SpellEditor } from './SpellEditor';
import { SpellExportDialog } from './SpellExportDialog';
import { SpellFilterFields, type SpellFilters } from './SpellFilterFields';
import { useSpellList } from './useSpellList';
import './spells.css';

const COLLAPSE_KEY = 'corvane_spell_panel_collapsed_v1';
const RULESET_KEY = 'spellRuleset';

function readCollapsed(): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(COLLAPSE_KEY) ?? '{}');
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

const stored = (key: string): string | null => {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
};

export function SpellsTab() {
  const { session, notify, confirm } = useDmConsole();
  const edition = useSlice(session.store, (s) => s.session?.active_srd_edition ?? 'both');
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? null);
  const registryVersion = useRegistryVersion();
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the registry changes in place; its counter says when
  const classes = useMemo(() => classList(rulesRegistryOf(pluginRegistry)), [registryVersion]);

  const [filters, setFilters] = useState<SpellFilters>({ search: '', level: '', klass: '' });
  const { spells, setSpells, loading, reload } = useSpellList(filters);
  const [ruleset, setRulesetState] = useState<SrdRuleset>(() => readRuleset(stored(RULESET_KEY)));
  const [collapsed, setCollapsed] = useState(() => readCollapsed().scan_pdf === true);
  const [editingId, setEditingId] = useState<number | null>(null);
  const [creating, setCreating] = useState(false);
  const [createError, setCreateError] = useState('');
  const [notice, setNotice] = useState('');
  const [refreshAll, setRefreshAll] = useState<'running' | { error: string } | SpellRefreshSummary | null>(null);
  const [review, setReview] = useState<{ rows: ReviewRow[]; open: boolean; loading: boolean }>({ rows: [], open: false, loading: false });
  const [exporting, setExporting] = useState(false);
  const importPicker = useRef<HTMLInputElement>(null);

  const setRuleset = (next: SrdRuleset) => {
    setRulesetState(next);
    try {
      localStorage.setItem(RULESET_KEY, next);
    } catch {
      // not kept for the next visit
    }
  };
  const toggleScan = () => {
    const next = !collapsed;
    setCollapsed(next);
    try {
      localStorage.setItem(COLLAPSE_KEY, JSON.stringify({ ...readCollapsed(), scan_pdf: next }));
    } catch {
      // not kept for the next visit
    }
  };

  const counts = useMemo(() => editionCounts(spells), [spells]);
  const shown = useMemo(() => spells.filter((s) => spellShownForEdition(s, edition)), [spells, edition]);
  const replaceRow = (spell: SpellRecord) => setSpells((list) => list.map((s) => (s.id === spell.id ? spell : s)));
  const pickEdition = (next: typeof edition) => {
    if (sessionId !== null) session.commands.request('set_active_srd_edition', { sessionId, edition: next });
  };

  const saveNew = async (draft: SpellDraft) => {
    if (draft.name.trim() === '') return setCreateError('Name is required.');
    setCreateError('');
    const result = await createSpell({ ...draft, name: draft.name.trim() });
    if (!result.ok) return setCreateError(result.error);
    setNotice(createdNotice(result.data.name, result.data._created));
    setCreating(false);
    reload();
  };

  const saveStored = async (draft: SpellDraft) => {
    if (draft.id === undefined) return;
    const result = await saveSpell(draft.id, draft);
    if (!result.ok) return notify(result.error, 'error');
    replaceRow(result.data);
    setEditingId(null);
  };

  const remove = async (spell: SpellRecord) => {
    if (!(await confirm('Delete this spell from the library?', 'Delete'))) return;
    const result = await deleteSpell(spell.id);
    if (!result.ok) return notify(`Failed: ${result.error}`, 'error');
    setSpells((list) => list.filter((s) => s.id !== spell.id));
    if (editingId === spell.id) setEditingId(null);
  };

  const removeAll = async () => {
    const [first, second] = deleteAllTexts(spells.length);
    if (!(await confirm(first, 'Delete all')) || !(await confirm(second, 'OK'))) return;
    const result = await deleteAllSpells();
    if (!result.ok) return notify(`Failed: ${result.error}`, 'error');
    setSpells([]);
    setEditingId(null);
  };

  const importFile = async (file: File) => {
    const result = await importSpells(file);
    setNotice(result.ok ? spellImportText(result.data) : `Import failed: ${result.error}`);
    if (result.ok) reload();
  };

  const runRefreshAll = async () => {
    const ok = await confirm(
      `Re-fetch every spell's body fields from open5e (${ruleset} SRD)? Empty/short descriptions get replaced with the full canonical text. AI-extracted damage/components are preserved.`,
      'Refresh',
    );
    if (!ok) return;
    setRefreshAll('running');
    const result = await refreshAllSpellsFromSrd(ruleset);
    if (!result.ok) return setRefreshAll({ error: result.error });
    setRefreshAll(result.data);
    reload();
  };

  const loadReview = async (automatic: boolean) => {
    setReview((r) => ({ ...r, loading: true }));
    const result = await reviewSpellNames();
    const rows = result.ok ? reviewRows(result.data) : [];
    if (!result.ok) notify(`Failed: ${result.error}`, 'error');
    setReview({ rows, loading: false, open: automatic ? rows.length > 0 : true });
  };
  const setRow = (id: number, change: Partial<ReviewRow>) =>
    setReview((r) => ({ ...r, rows: r.rows.map((row) => (row.id === id ? { ...row, ...change } : row)) }));

  const applyRow = async (row: ReviewRow) => {
    const renamed = await renameSpell(row.id, row.editedName.trim());
    if (!renamed.ok) return setRow(row.id, { status: 'error', error: renamed.error });
    const refreshed = await refreshSpellFromSrd(row.id, ruleset);
    replaceRow(refreshed.ok ? refreshed.data : renamed.data);
    setRow(row.id, { status: 'applied', refreshed: refreshed.ok });
  };
  const applyAll = async () => {
    for (const row of review.rows.filter(canApply)) await applyRow(row);
  };
  const deleteRow = async (row: ReviewRow) => {
    if (!(await confirm(`Delete "${row.currentName}"?`, 'Delete'))) return;
    const result = await deleteSpell(row.id);
    if (!result.ok) return setRow(row.id, { status: 'error', error: result.error });
    setRow(row.id, { status: 'deleted' });
    setSpells((list) => list.filter((s) => s.id !== row.id));
  };

  const scroller = useRef<HTMLDivElement>(null);
  const rows = useVirtualizer({
    count: shown.length,
    getScrollElement: () => scroller.current,
    estimateSize: (i) => (shown[i]?.id === editingId ? 620 : 64),
    overscan: 6,
    getItemKey: (i) => shown[i]!.id,
  });

  return (
    <div className="dm-spells">
      <section className="dm-section">
        <h3 className="dm-section-title">
          <button
            type="button"
            className="dm-collapse"
            aria-expanded={!collapsed}
            title={collapsed ? 'Expand Scan PDF' : 'Collapse Scan PDF'}
            onClick={toggleScan}
          >
            {collapsed ? '▶' : '▼'} Scan PDF
          </button>
        </h3>
        {!collapsed && (
          <ScanSection ruleset={ruleset} onRuleset={setRuleset} onNewSpells={reload} onFinished={() => (reload(), void loadReview(true))} />
        )}
      </section>

      <section className="dm-section dm-spells-edition">
        <h3 className="dm-section-title">SRD Edition</h3>
        <EditionButtons
          label="SRD Edition"
          showLabel={false}
          active={edition}
          onPick={pickEdition}
          choices={[
            { value: 'both', label: 'All', title: 'Show every SRD edition.', count: counts.both },
            { value: '2014', label: '2014', title: 'Show only 2014 SRD 5.1 spells (and your manual entries).', count: counts['2014'] },
            { value: '2024', label: '2024', title: 'Show only 2024 SRD 5.2 spells (and your manual entries).', count: counts['2024'] },
          ]}
        />
        <p className="dm-muted">Manual entries always shown · {counts.custom} custom</p>
      </section>

      <div className="dm-spells-head">
        <h3 className="dm-section-title">
          Library <span className="dm-muted">{libraryCount(shown.length, spells.length)}</span>
        </h3>
        <div className="dm-spells-buttons">
          <button
            type="button"
            className="ui-button ui-button-primary"
            title="Manually add a spell to the shared library"
            disabled={creating}
            onClick={() => setCreating(true)}
          >
            + New spell
          </button>
          {spells.length > 0 && (
            <button
              type="button"
              className="ui-button"
              title="Export selected (or all) spells as a JSON file"
              onClick={() => setExporting(true)}
            >
              Export
            </button>
          )}
          <button
            type="button"
            className="ui-button"
            title="Import a previously exported spells JSON file"
            onClick={() => importPicker.current?.click()}
          >
            Import
          </button>
          <input
            ref={importPicker}
            hidden
            type="file"
            accept="application/json,.json"
            aria-label="Spells file to import"
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) void importFile(file);
            }}
          />
          {spells.length > 0 && (
            <>
              <button
                type="button"
                className="ui-button"
                title="Backfill missing or truncated spell descriptions from open5e for every row in the library"
                disabled={refreshAll === 'running'}
                onClick={() => void runRefreshAll()}
              >
                {refreshAll === 'running' ? 'Refreshing…' : 'Refresh all from open5e'}
              </button>
              <button
                type="button"
                className="ui-button"
                title="Scan the library for broken spell names and suggest fixes"
                disabled={review.loading}
                onClick={() => void loadReview(false)}
              >
                {review.loading ? 'Checking…' : 'Review names'}
              </button>
              <button
                type="button"
                className="ui-button ui-button-danger"
                title="Delete every spell in the shared library"
                onClick={() => void removeAll()}
              >
                Delete all
              </button>
            </>
          )}
        </div>
      </div>

      <SpellFilterFields
        filters={filters}
        onChange={setFilters}
        classes={classes}
        labels={{ search: 'Search spells', level: 'Spell level', klass: 'Spell class' }}
        placeholder="Search by name…"
        searchType="search"
      />

      {notice && (
        <p className="dm-ok-note" role="status">
          {notice}{' '}
          <button type="button" className="dm-library-link" onClick={() => setNotice('')}>
            dismiss
          </button>
        </p>
      )}
      {refreshAll && typeof refreshAll === 'object' && 'error' in refreshAll && (
        <p className="dm-error-note">Refresh failed: {refreshAll.error}</p>
      )}
      {refreshAll && typeof refreshAll === 'object' && 'updated' in refreshAll && (
        <div className="dm-refresh-result" role="status" aria-label="Refresh complete">
          <strong>Refresh complete</strong> — {refreshSummaryLine(refreshAll)}
          {refreshAll.failed > 0 && <span className="dm-error-note"> · {refreshAll.failed} failed</span>}
          {refreshAll.examples.length > 0 && (
            <details>
              <summary>Sample fixes ({refreshAll.examples.length})</summary>
              <ul>
                {refreshAll.examples.map((e) => (
                  <li key={e.name}>
                    {e.name}: {e.oldLen} → {e.newLen} chars
                  </li>
                ))}
              </ul>
            </details>
          )}{' '}
          <button type="button" className="dm-library-link" onClick={() => setRefreshAll(null)}>
            dismiss
          </button>
        </div>
      )}

      {creating && (
        <SpellEditor
          heading="New spell"
          initial={newSpell()}
          classes={classes}
          ruleset={ruleset}
          error={createError}
          onSave={(draft) => void saveNew(draft)}
          onCancel={() => (setCreating(false), setCreateError(''))}
        />
      )}

      {loading ? (
        <p className="dm-muted">Loading…</p>
      ) : spells.length === 0 ? (
        <p className="dm-muted">No spells in the library yet.</p>
      ) : shown.length === 0 ? (
        <p className="dm-muted">{hiddenByEditionText(spells.length)}</p>
      ) : null}
      <div ref={scroller} className="dm-spells-scroll" hidden={shown.length === 0}>
        <ul className="dm-spells-list" style={{ height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map((row) => {
            const spell = shown[row.index]!;
            const open = editingId === spell.id;
            const classesText = Array.isArray(spell.allowed_classes) ? spell.allowed_classes.map(String).join(', ') : '';
            return (
              <li
                key={row.key}
                data-index={row.index}
                ref={rows.measureElement}
                className="dm-spells-row"
                style={{ transform: `translateY(${row.start}px)` }}
              >
                <div className="dm-spells-line">
                  <div className="dm-spells-text">
                    <strong>{spell.name}</strong>
                    <span className="dm-muted">
                      {levelLabel(spell.level)}
                      {spell.school ? ` · ${String(spell.school)}` : ''}
                      {spell.type ? ` · ${String(spell.type)}` : ''}
                    </span>
                    {classesText && (
                      <span className="dm-muted dm-spells-classes" title={classesText}>
                        {classesText}
                      </span>
                    )}
                  </div>
                  <button
                    type="button"
                    className="ui-button"
                    aria-label={`${open ? 'Close' : 'View / Edit'} ${spell.name}`}
                    onClick={() => setEditingId(open ? null : spell.id)}
                  >
                    {open ? 'Close' : 'View / Edit'}
                  </button>
                  <button
                    type="button"
                    className="ui-button ui-button-danger"
                    aria-label={`Delete ${spell.name}`}
                    onClick={() => void remove(spell)}
                  >
                    Delete
                  </button>
                </div>
                {open && (
                  <SpellEditor
                    key={spell.id}
                    initial={spellDraft(spell)}
                    classes={classes}
                    ruleset={ruleset}
                    onSave={(draft) => void saveStored(draft)}
                    onCancel={() => setEditingId(null)}
                  />
                )}
              </li>
            );
          })}
        </ul>
      </div>

      {exporting && (
        <SpellExportDialog
          seed={filters}
          classes={classes}
          onClose={() => setExporting(false)}
          onFailed={(text) => notify(text, 'error')}
        />
      )}
      {review.open && (
        <ReviewDialog
          rows={review.rows}
          onEdit={(id, name) => setRow(id, { editedName: name })}
          onApply={(row) => void applyRow(row)}
          onApplyAll={() => void applyAll()}
          onSkip={(id) => setRow(id, { status: 'skipped' })}
          onDelete={(row) => void deleteRow(row)}
          onClose={() => setReview((r) => ({ ...r, open: false }))}
        />
      )}
    </div>
  );
}

export default SpellsTab;
