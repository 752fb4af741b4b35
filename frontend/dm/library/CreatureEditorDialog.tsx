// The creature editor form over the console, for a new or a stored creature.
// The form saves by itself; Escape and a click outside go through its Cancel,
// which asks first when something was changed.
import { lazy, Suspense, useRef } from 'react';
import type { CreatureFormHandle } from '../../creatures/CreatureForm';
import { isPlayerCharacter, type CreatureRecord } from '../../rules/creature';
import type { RollRequest } from '../../rules/dice';
import { Modal } from '../../ui';
import { editorTitle, type LibraryEditor } from './logic';

// The same piece the landing page loads: only fetched when the DM opens the editor.
const CreatureForm = lazy(() => import('../../creatures/CreatureForm'));

export interface CreatureEditorDialogProps {
  editor: LibraryEditor;
  onSaved: (record: CreatureRecord) => void;
  onClose: () => void;
  onRoll: (roll: RollRequest) => void;
}

export function CreatureEditorDialog({ editor, onSaved, onClose, onRoll }: CreatureEditorDialogProps) {
  const form = useRef<CreatureFormHandle>(null);
  const creature = editor.mode === 'edit' ? editor.creature : editor.generated;
  return (
    <Modal title={editorTitle(editor)} width={880} onClose={() => (form.current ? form.current.cancel() : onClose())}>
      <div className="dm-library-editor">
        <Suspense fallback={<p className="dm-muted">Loading the creature form…</p>}>
          <CreatureForm
            ref={form}
            creature={creature}
            isPlayerCharacter={creature ? isPlayerCharacter(creature) : false}
            onSave={onSaved}
            onCancel={onClose}
            onRoll={onRoll}
          />
        </Suspense>
      </div>
    </Modal>
  );
}
