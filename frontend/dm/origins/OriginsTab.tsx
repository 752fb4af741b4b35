// The Origins tab: the DM's custom races, backgrounds and classes — lists,
// the editors, delete and export. Players' character builders pick them up.
import { useCallback, useEffect, useRef, useState } from 'react';
import { notifyCustomClassesChanged } from '../../plugins/custom-classes';
import {
  deleteHomebrew,
  homebrewExportFileName,
  homebrewExportPath,
  importHomebrew,
  listHomebrew,
  type HomebrewEntry,
  type HomebrewKind,
} from '../../protocol/homebrew-http';
import { Modal } from '../../ui';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { BackgroundEditor, ClassEditor, RaceEditor } from './editors';
import {
  backgroundForEditing,
  backgroundSummary,
  classForEditing,
  classSummary,
  newBackground,
  newClass,
  newRace,
  newSubrace,
  raceForEditing,
  raceSummary,
  raceTree,
} from './logic';
import './origins.css';

const KINDS = [
  { kind: 'races', button: 'Custom Races', add: '+ New Race', empty: 'No custom races yet.' },
  { kind: 'backgrounds', button: 'Custom Backgrounds', add: '+ New Background', empty: 'No custom backgrounds yet.' },
  { kind: 'classes', button: 'Custom Classes', add: '+ New Class', empty: 'No custom classes yet.' },
] as const;

type Lists = Record<HomebrewKind, HomebrewEntry[]>;

type Editing =
  | { kind: 'races'; entry?: HomebrewEntry; parent?: HomebrewEntry }
  | { kind: 'backgrounds'; entry?: HomebrewEntry }
  | { kind: 'classes'; entry?: HomebrewEntry };

export function OriginsTab() {
  useRenderCount('OriginsTab');
  const { confirm, notify } = useDmConsole();
  const picker = useRef<HTMLInputElement>(null);
  const [kind, setKind] = useState<HomebrewKind>('races');
  const [lists, setLists] = useState<Lists | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [exporting, setExporting] = useState<Set<number> | null>(null);

  // All three at once; a failed load keeps the lists as they were.
  const reload = useCallback(async () => {
    const [races, backgrounds, classes] = await Promise.all((['races', 'backgrounds', 'classes'] as const).map((k) => listHomebrew(k)));
    setLists((old) => ({
      races: races!.ok ? races!.data : (old?.races ?? []),
      backgrounds: backgrounds!.ok ? backgrounds!.data : (old?.backgrounds ?? []),
      classes: classes!.ok ? classes!.data : (old?.classes ?? []),
    }));
  }, []);
  useEffect(() => {
    // The lists load when the tab opens; their answer sets the state later.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    void reload();
  }, [reload]);

  const meta = KINDS.find((k) => k.kind === kind)!;
  const list = lists?.[kind] ?? [];

  const remove = async (entry: HomebrewEntry) => {
    if (!(await confirm('Delete this entry?'))) return;
    await deleteHomebrew(kind, entry.id);
    await reload();
    if (kind === 'classes') notifyCustomClassesChanged();
  };

  // An export file from this or another table; the server stores all of it or none.
  const importFile = async (file: File) => {
    let parsed: unknown;
    try {
      parsed = JSON.parse(await file.text());
    } catch {
      notify('Import failed: the file is not JSON', 'error');
      return;
    }
    const result = await importHomebrew(kind, parsed);
    if (!result.ok) {
      notify(`Import failed: ${result.error}`, 'error');
      return;
    }
    notify(`Imported ${result.data.length} ${result.data.length === 1 ? 'entry' : 'entries'}`, 'success');
    await reload();
    if (kind === 'classes') notifyCustomClassesChanged();
  };

  const rowButtons = (entry: HomebrewEntry) => (
    <>
      <button type="button" className="origins-link" onClick={() => setEditing({ kind, entry } as Editing)}>
        edit
      </button>
      <button type="button" className="origins-link origins-danger" onClick={() => void remove(entry)}>
        delete
      </button>
    </>
  );

  return (
    <div className="origins-tab">
      <div className="origins-kinds" role="group" aria-label="Kind">
        {KINDS.map((k) => (
          <button key={k.kind} type="button" className="origins-toggle" aria-pressed={kind === k.kind} onClick={() => setKind(k.kind)}>
            {k.button}
          </button>
        ))}
      </div>
      <div className="origins-actions">
        <button type="button" className="ui-button" onClick={() => setExporting(new Set(list.map((e) => e.id)))}>
          Export JSON
        </button>
        <button type="button" className="ui-button" onClick={() => picker.current?.click()}>
          Import JSON
        </button>
        <input
          ref={picker}
          type="file"
          accept=".json,application/json"
          hidden
          aria-label="Import file"
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = '';
            if (file) void importFile(file);
          }}
        />
        <button type="button" className="ui-button ui-button-primary" onClick={() => setEditing({ kind } as Editing)}>
          {meta.add}
        </button>
      </div>
      <p className="dm-hint">
        This view shows only GM-authored content — the SRD races and backgrounds the app ships with are not listed here.
      </p>
      {lists === null ? (
        <p className="dm-muted">Loading…</p>
      ) : list.length === 0 ? (
        <p className="dm-muted">{meta.empty}</p>
      ) : (
        <ul className="origins-list">
          {kind === 'races'
            ? raceTree(list).map(({ race, subraces }) => (
                <li key={race.id}>
                  <div className="origins-entry">
                    <strong>{race.name}</strong>
                    <span className="dm-muted">{raceSummary(race, subraces.length)}</span>
                    <span className="origins-entry-buttons">
                      <button type="button" className="origins-link" onClick={() => setEditing({ kind: 'races', parent: race })}>
                        + sub-race
                      </button>
                      {rowButtons(race)}
                    </span>
                  </div>
                  {subraces.map((sub) => (
                    <div key={sub.id} className="origins-entry origins-sub">
                      <span>↳ {sub.name}</span>
                      <span className="origins-entry-buttons">{rowButtons(sub)}</span>
                    </div>
                  ))}
                </li>
              ))
            : list.map((entry) => (
                <li key={entry.id} className="origins-entry">
                  <strong>{entry.name}</strong>
                  <span className="dm-muted">{kind === 'backgrounds' ? backgroundSummary(entry) : classSummary(entry)}</span>
                  <span className="origins-entry-buttons">{rowButtons(entry)}</span>
                </li>
              ))}
        </ul>
      )}
      {editing && <EditorFor editing={editing} lists={lists} onClose={() => setEditing(null)} onSaved={() => void reload()} />}
      {exporting && (
        <ExportDialog kind={kind} entries={list} ticked={exporting} onChange={setExporting} onClose={() => setExporting(null)} />
      )}
    </div>
  );
}

function EditorFor({
  editing,
  lists,
  onClose,
  onSaved,
}: {
  editing: Editing;
  lists: Lists | null;
  onClose: () => void;
  onSaved: () => void;
}) {
  const others = lists?.[editing.kind] ?? [];
  const common = { others, onClose, onSaved, id: editing.entry?.id };
  const verb = editing.entry ? 'Edit' : 'New';
  if (editing.kind === 'races') {
    const initial = editing.entry ? raceForEditing(editing.entry) : editing.parent ? newSubrace(editing.parent) : newRace();
    const parent = initial.parent_id === null ? undefined : (others.find((e) => e.id === initial.parent_id) ?? editing.parent);
    const title = `${verb} ${initial.parent_id === null ? 'Race' : 'Sub-Race'}${parent ? ` of ${parent.name}` : ''}`;
    // Sub-races share names across parents; the duplicate check looks at siblings only.
    const siblings = others.filter((e) => (e.parent_id ?? null) === initial.parent_id);
    return <RaceEditor {...common} others={siblings} kind="races" title={title} initial={initial} />;
  }
  if (editing.kind === 'backgrounds') {
    return (
      <BackgroundEditor
        {...common}
        kind="backgrounds"
        title={`${verb} Background`}
        initial={editing.entry ? backgroundForEditing(editing.entry) : newBackground()}
      />
    );
  }
  return (
    <ClassEditor {...common} kind="classes" title={`${verb} Class`} initial={editing.entry ? classForEditing(editing.entry) : newClass()} />
  );
}

function ExportDialog({
  kind,
  entries,
  ticked,
  onChange,
  onClose,
}: {
  kind: HomebrewKind;
  entries: readonly HomebrewEntry[];
  ticked: Set<number>;
  onChange: (next: Set<number>) => void;
  onClose: () => void;
}) {
  const download = () => {
    const link = document.createElement('a');
    link.href = homebrewExportPath(kind, [...ticked]);
    link.download = homebrewExportFileName(kind);
    document.body.append(link);
    link.click();
    link.remove();
    onClose();
  };
  return (
    <Modal
      title={`Export ${kind}`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={ticked.size === 0} onClick={download}>
            Download JSON
          </button>
        </>
      }
    >
      <p>Tick the rows to include in the export bundle.</p>
      <div className="origins-actions">
        <button type="button" className="origins-link" onClick={() => onChange(new Set(entries.map((e) => e.id)))}>
          all
        </button>
        <button type="button" className="origins-link" onClick={() => onChange(new Set())}>
          none
        </button>
      </div>
      {entries.map((e) => (
        <label key={e.id} className="dm-check">
          <input
            type="checkbox"
            checked={ticked.has(e.id)}
            onChange={(event) => {
              const next = new Set(ticked);
              if (event.target.checked) next.add(e.id);
              else next.delete(e.id);
              onChange(next);
            }}
          />{' '}
          {e.name}
        </label>
      ))}
    </Modal>
  );
}
