// "My Character": the creature editor form for the character, or its stat
// block; "PDF" prints a plain stat block and nothing else.
import { lazy, Suspense, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { CreatureFormHandle } from '../../creatures/CreatureForm';
import { StatBlock } from '../../creatures/statblock';
import type { CreatureRecord } from '../../rules/creature';
import type { RollRequest } from '../../rules/dice';
import { TabPanel, Tabs, type TabItem } from '../../ui/Tabs';
import { ToolDialog } from './ToolDialog';

// Fetched only when the player opens the dialog.
const CreatureForm = lazy(() => import('../../creatures/CreatureForm'));

const TABS: TabItem[] = [
  { id: 'edit', label: 'Edit' },
  { id: 'sheet', label: 'Sheet' },
];

export interface CharacterDialogProps {
  character: CreatureRecord;
  onSaved: (record: CreatureRecord) => void;
  onRoll: (roll: RollRequest) => void;
  onClose: () => void;
}

export function CharacterDialog({ character, onSaved, onRoll, onClose }: CharacterDialogProps) {
  const [tab, setTab] = useState('edit');
  const form = useRef<CreatureFormHandle>(null);
  // Escape, a click outside and ✕ go through the form's Cancel, which asks first when something changed.
  const close = () => (tab === 'edit' && form.current ? form.current.cancel() : onClose());
  return (
    <>
      <ToolDialog
        title="My Character"
        className="pt-character-dialog"
        onClose={close}
        actions={
          <button type="button" className="pt-button" title="Export / Print as PDF" onClick={() => window.print()}>
            PDF
          </button>
        }
      >
        <Tabs label="Character" idPrefix="pt-character" tabs={TABS} active={tab} onSelect={setTab} />
        {tab === 'edit' ? (
          <TabPanel idPrefix="pt-character" id="edit">
            <Suspense fallback={<p className="pt-muted">Loading the character form…</p>}>
              <CreatureForm
                ref={form}
                creature={character}
                isPlayerCharacter
                submitLabel="Save Character"
                onSave={onSaved}
                onCancel={onClose}
                onRoll={onRoll}
              />
            </Suspense>
          </TabPanel>
        ) : (
          <TabPanel idPrefix="pt-character" id="sheet">
            <StatBlock creature={character} />
          </TabPanel>
        )}
      </ToolDialog>
      {createPortal(
        <div className="print-backdrop pt-print-sheet">
          <StatBlock creature={character} className="print-sheet" />
        </div>,
        document.body,
      )}
    </>
  );
}
