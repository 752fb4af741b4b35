// The Library tab: the DM's creatures as cards, found by name and kind on the
// server and by size, challenge rating and type in the browser; placed on the
// map, edited, deleted, exported and imported; and made by the AI generator,
// whose result opens in the creature editor form before anything is saved.
import { useMemo, useRef, useState } from 'react';
import { deleteCreature, getCreature, importCreatures, importedText } from '../../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord } from '../../rules/creature';
import { useSlice } from '../../session';
import { ConfirmDialog, EmptyState, Modal } from '../../ui';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { generatorReady } from './ai-logic';
import { aiSettingsStore } from './ai-settings-store';
import { AiIntegration } from './AiIntegration';
import { CreatureEditorDialog } from './CreatureEditorDialog';
import { CreatureView } from './CreatureView';
import { ExportDialog } from './ExportDialog';
import { GeneratorDialog } from './GeneratorDialog';
import {
  CR_FILTER_CHOICES,
  NO_ADVANCED,
  SIZES,
  anyAdvanced,
  capitalise,
  kindLine,
  passesAdvanced,
  sizeBadge,
  typeChoices,
  vitalsLine,
  type AdvancedFilters,
  type CreatureKind,
  type LibraryEditor,
} from './logic';
import { useCreatureList } from './useCreatureList';
import './library.css';

function portraitOf(creature: CreatureRecord): string {
  if (creature.image_path) return `/uploads/${creature.image_path}`;
  return isPlayerCharacter(creature) ? '/uploads/creatures/default_player.png' : '';
}

interface CardProps {
  creature: CreatureRecord;
  opening: boolean;
  onView: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onPlace: () => void;
}

function CreatureCard({ creature, opening, onView, onEdit, onDelete, onPlace }: CardProps) {
  const picture = portraitOf(creature);
  const badge = sizeBadge(creature.size);
  const pc = isPlayerCharacter(creature);
  return (
    <li className="dm-library-card">
      <button type="button" className="dm-library-picture-button" aria-label={`View ${creature.name}`} onClick={onView}>
        <span className="dm-library-picture" aria-hidden="true">
          {picture ? <img src={picture} alt="" loading="lazy" /> : '🐉'}
        </span>
      </button>
      <div className="dm-library-text">
        <div className="dm-library-title">
          <strong className="dm-library-name">{creature.name}</strong>
          <span className="dm-library-size" style={{ background: badge.colour }} title={capitalise(String(creature.size ?? 'medium'))}>
            {badge.letter}
          </span>
        </div>
        <span className="dm-muted">{kindLine(creature)}</span>
        <span className="dm-muted">{vitalsLine(creature)}</span>
      </div>
      <div className="dm-library-buttons">
        {!pc && (
          <button type="button" className="ui-button" aria-label={`Add ${creature.name} to the map`} onClick={onPlace}>
            + Map
          </button>
        )}
        <button type="button" className="ui-button" aria-label={`Edit ${creature.name}`} disabled={opening} onClick={onEdit}>
          {opening ? 'Opening…' : 'Edit'}
        </button>
        <button type="button" className="ui-button ui-button-danger" aria-label={`Delete ${creature.name}`} onClick={onDelete}>
          ✕
        </button>
      </div>
    </li>
  );
}

export function LibraryTab() {
  useRenderCount('LibraryTab');
  const { session, notify, ui } = useDmConsole();
  const [search, setSearch] = useState('');
  const [kind, setKind] = useState<CreatureKind>('all');
  const [advanced, setAdvanced] = useState<AdvancedFilters>(NO_ADVANCED);
  const [showAdvanced, setShowAdvanced] = useState(false);
  const { creatures, loading, reload } = useCreatureList(search, kind);
  const [editor, setEditor] = useState<LibraryEditor | null>(null);
  const [opening, setOpening] = useState<CreatureRecord['id']>(undefined);
  const [deleting, setDeleting] = useState<CreatureRecord | null>(null);
  const [viewing, setViewing] = useState<CreatureRecord | null>(null);
  const [exporting, setExporting] = useState(false);
  const [importing, setImporting] = useState(false);
  const [generating, setGenerating] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [portraitWarning, setPortraitWarning] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  const ai = useSlice(aiSettingsStore(), (s) => s.settings);
  const aiReady = generatorReady(ai);

  const shown = useMemo(() => (creatures ?? []).filter((c) => passesAdvanced(c, advanced)), [creatures, advanced]);
  const types = useMemo(() => typeChoices(creatures ?? []), [creatures]);

  // The stored record as it is now: the list may be older than someone else's save.
  const edit = async (creature: CreatureRecord) => {
    if (creature.id === undefined) return;
    setOpening(creature.id);
    const result = await getCreature(creature.id);
    setOpening(undefined);
    if (result.ok) setEditor({ mode: 'edit', creature: result.data });
    else notify(`Could not open ${creature.name}: ${result.error}`, 'error');
  };
  const view = async (creature: CreatureRecord) => {
    if (creature.id === undefined) return;
    const result = await getCreature(creature.id);
    if (result.ok) setViewing(result.data);
    else notify(`Could not open ${creature.name}: ${result.error}`, 'error');
  };
  const create = () => setEditor({ mode: 'create' });
  const place = (creature: CreatureRecord) => {
    if (typeof creature.id !== 'number') return;
    ui.dispatch({ type: 'place', placement: { kind: 'creature', creatureId: creature.id, name: creature.name } });
  };
  const remove = async (creature: CreatureRecord) => {
    setDeleting(null);
    if (creature.id === undefined) return;
    const result = await deleteCreature(creature.id);
    if (!result.ok) notify(`Could not delete ${creature.name}: ${result.error}`, 'error');
    reload();
  };
  const importFile = async (file: File) => {
    setImporting(true);
    const result = await importCreatures(file);
    setImporting(false);
    if (!result.ok) return notify(result.error, 'error');
    notify(importedText(result.data), 'success');
    reload();
  };

  if (viewing && !editor) {
    return (
      <div className="dm-library">
        <CreatureView
          creature={viewing}
          onBack={() => setViewing(null)}
          onEdit={() => setEditor({ mode: 'edit', creature: viewing })}
          onPlace={() => {
            place(viewing);
            setViewing(null);
          }}
          onChanged={(saved) => {
            setViewing(saved);
            reload();
          }}
        />
      </div>
    );
  }

  return (
    <div className="dm-library">
      <div className="dm-library-head">
        <input
          className="ui-input dm-library-search"
          type="search"
          aria-label="Search creatures"
          placeholder="Search creatures..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <button type="button" className="ui-button ui-button-primary" title="New creature" onClick={create}>
          + New
        </button>
        <button
          type="button"
          className="ui-button"
          disabled={!aiReady}
          title={aiReady ? 'Generate a stat block with AI' : 'Configure AI in the Session tab first'}
          onClick={() => setGenerating(true)}
        >
          AI
        </button>
        <button
          type="button"
          className="ui-button"
          aria-label="AI Integration"
          title="AI Integration"
          onClick={() => setSettingsOpen(true)}
        >
          ⚙
        </button>
      </div>
      <div className="dm-library-kinds" role="group" aria-label="Kind">
        {(['all', 'monsters', 'characters'] as const).map((k) => (
          <button
            key={k}
            type="button"
            className={`ui-button${kind === k ? ' is-active' : ''}`}
            aria-pressed={kind === k}
            onClick={() => setKind(k)}
          >
            {capitalise(k)}
          </button>
        ))}
        <button
          type="button"
          className={`ui-button${anyAdvanced(advanced) ? ' is-active' : ''}`}
          title="Advanced filters"
          aria-label="Advanced filters"
          aria-expanded={showAdvanced}
          onClick={() => setShowAdvanced((v) => !v)}
        >
          ⚲
        </button>
        <span className="dm-library-spacer" />
        <button type="button" className="ui-button" disabled={importing} onClick={() => picker.current?.click()}>
          {importing ? 'Importing…' : 'Import'}
        </button>
        <input
          ref={picker}
          hidden
          type="file"
          accept=".json"
          aria-label="Creature file to import"
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = '';
            if (file) void importFile(file);
          }}
        />
        <button type="button" className="ui-button" onClick={() => setExporting(true)}>
          Export
        </button>
      </div>
      {showAdvanced && (
        <div className="dm-library-advanced">
          <select
            className="ui-input"
            aria-label="Size filter"
            value={advanced.size}
            onChange={(e) => setAdvanced({ ...advanced, size: e.target.value })}
          >
            <option value="">Any Size</option>
            {SIZES.map((s) => (
              <option key={s} value={s}>
                {capitalise(s)}
              </option>
            ))}
          </select>
          <select
            className="ui-input"
            aria-label="Challenge rating filter"
            value={advanced.cr}
            onChange={(e) => setAdvanced({ ...advanced, cr: e.target.value })}
          >
            <option value="">Any CR</option>
            {CR_FILTER_CHOICES.map((cr) => (
              <option key={cr} value={cr}>
                CR {cr}
              </option>
            ))}
          </select>
          <select
            className="ui-input"
            aria-label="Type filter"
            value={advanced.type}
            onChange={(e) => setAdvanced({ ...advanced, type: e.target.value })}
          >
            <option value="">Any Type</option>
            {types.map((t) => (
              <option key={t}>{t}</option>
            ))}
          </select>
          <button type="button" className="ui-button" onClick={() => setAdvanced(NO_ADVANCED)}>
            Clear
          </button>
        </div>
      )}
      {portraitWarning && (
        <div className="dm-library-warning" role="alert">
          <strong>Image gen failed:</strong> {portraitWarning}
          <p>Stat block was generated successfully — you can save without an image or upload one manually.</p>
          <button type="button" className="dm-library-link" onClick={() => setPortraitWarning('')}>
            dismiss
          </button>
        </div>
      )}
      {creatures === null ? (
        <p className="dm-muted">{loading ? 'Loading...' : 'The creature list could not be loaded.'}</p>
      ) : creatures.length === 0 && search.trim() === '' && kind === 'all' ? (
        <EmptyState
          icon="🐲"
          title="No creatures yet."
          action={
            <button type="button" className="dm-library-link" onClick={create}>
              Create your first creature
            </button>
          }
        />
      ) : shown.length === 0 ? (
        <p className="dm-muted">No creatures match the current filters.</p>
      ) : (
        <ul className="dm-library-grid" aria-busy={loading || undefined}>
          {shown.map((creature) => (
            <CreatureCard
              key={String(creature.id)}
              creature={creature}
              opening={opening !== undefined && opening === creature.id}
              onView={() => void view(creature)}
              onEdit={() => void edit(creature)}
              onDelete={() => setDeleting(creature)}
              onPlace={() => place(creature)}
            />
          ))}
        </ul>
      )}
      {editor && (
        <CreatureEditorDialog
          editor={editor}
          onRoll={(roll) => session.commands.request('roll_dice', roll)}
          onClose={() => {
            setEditor(null);
            setViewing(null);
          }}
          onSaved={(record) => {
            setEditor(null);
            setViewing(null);
            setPortraitWarning('');
            notify(`Saved ${record.name}.`, 'success');
            reload();
          }}
        />
      )}
      {deleting && (
        <ConfirmDialog
          title={`Delete ${deleting.name}?`}
          message="This cannot be undone."
          confirmLabel="Delete"
          danger
          onCancel={() => setDeleting(null)}
          onConfirm={() => void remove(deleting)}
        />
      )}
      {exporting && <ExportDialog onClose={() => setExporting(false)} onFailed={(text) => notify(text, 'error')} />}
      {generating && (
        <GeneratorDialog
          settings={ai}
          onClose={() => setGenerating(false)}
          onGenerated={(generated, warning) => {
            setGenerating(false);
            setPortraitWarning(warning ?? '');
            setEditor({ mode: 'create', generated });
          }}
        />
      )}
      {settingsOpen && (
        <Modal title="AI Integration" width={560} onClose={() => setSettingsOpen(false)}>
          <AiIntegration />
        </Modal>
      )}
    </div>
  );
}

export default LibraryTab;
