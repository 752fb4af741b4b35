// The Library tab as far as it is built: the DM's creatures found by name,
// and the creature editor form to make a new one or change a stored one.
import { useState } from 'react';
import { getCreature } from '../../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord } from '../../rules/creature';
import { EmptyState } from '../../ui';
import { useRenderCount } from '../../ui/render-count';
import { ComingSoon } from '../console/ComingSoon';
import { useDmConsole } from '../console/context';
import { CreatureEditorDialog } from './CreatureEditorDialog';
import { kindLine, vitalsLine, type LibraryEditor } from './logic';
import { useCreatureList } from './useCreatureList';
import './library.css';

function portraitOf(creature: CreatureRecord): string {
  if (creature.image_path) return `/uploads/${creature.image_path}`;
  return isPlayerCharacter(creature) ? '/uploads/creatures/default_player.png' : '';
}

function CreatureRow({ creature, opening, onEdit }: { creature: CreatureRecord; opening: boolean; onEdit: () => void }) {
  const picture = portraitOf(creature);
  return (
    <li className="dm-library-row">
      <span className="dm-library-picture" aria-hidden="true">
        {picture ? <img src={picture} alt="" loading="lazy" /> : '🐉'}
      </span>
      <div className="dm-library-text">
        <strong className="dm-library-name">{creature.name}</strong>
        <span className="dm-muted">{kindLine(creature)}</span>
        <span className="dm-muted">{vitalsLine(creature)}</span>
      </div>
      <button type="button" className="ui-button" aria-label={`Edit ${creature.name}`} disabled={opening} onClick={onEdit}>
        {opening ? 'Opening…' : 'Edit'}
      </button>
    </li>
  );
}

export function LibraryTab() {
  useRenderCount('LibraryTab');
  const { session, notify } = useDmConsole();
  const [search, setSearch] = useState('');
  const { creatures, loading, reload } = useCreatureList(search);
  const [editor, setEditor] = useState<LibraryEditor | null>(null);
  const [opening, setOpening] = useState<CreatureRecord['id']>(undefined);

  // The stored record as it is now: the list may be older than someone else's save.
  const edit = async (creature: CreatureRecord) => {
    if (creature.id === undefined) return;
    setOpening(creature.id);
    const result = await getCreature(creature.id);
    setOpening(undefined);
    if (result.ok) setEditor({ mode: 'edit', creature: result.data });
    else notify(`Could not open ${creature.name}: ${result.error}`, 'error');
  };

  const create = () => setEditor({ mode: 'create' });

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
      </div>
      {creatures === null ? (
        <p className="dm-muted">{loading ? 'Loading...' : 'The creature list could not be loaded.'}</p>
      ) : creatures.length === 0 ? (
        search.trim() === '' ? (
          <EmptyState
            icon="🐲"
            title="No creatures yet."
            action={
              <button type="button" className="dm-library-link" onClick={create}>
                Create your first creature
              </button>
            }
          />
        ) : (
          <p className="dm-muted">No creatures match the current filters.</p>
        )
      ) : (
        <ul className="dm-library-list" aria-busy={loading || undefined}>
          {creatures.map((creature) => (
            <CreatureRow
              key={String(creature.id)}
              creature={creature}
              opening={opening !== undefined && opening === creature.id}
              onEdit={() => void edit(creature)}
            />
          ))}
        </ul>
      )}
      <ComingSoon what="Filters, stat blocks, placing on the map, import and export, and AI generation" />
      {editor && (
        <CreatureEditorDialog
          editor={editor}
          onRoll={(roll) => session.commands.request('roll_dice', roll)}
          onClose={() => setEditor(null)}
          onSaved={(record) => {
            setEditor(null);
            notify(`Saved ${record.name}.`, 'success');
            reload();
          }}
        />
      )}
    </div>
  );
}

export default LibraryTab;
