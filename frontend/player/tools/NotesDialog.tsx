// The player's journal: one text box, saved when it loses focus.
import { useRef, useState } from 'react';
import type { CreatureRecord } from '../../rules/creature';
import { ToolDialog } from './ToolDialog';

export interface NotesDialogProps {
  character: CreatureRecord;
  onSave: (notes: string) => void;
  onClose: () => void;
}

export function NotesDialog({ character, onSave, onClose }: NotesDialogProps) {
  const stored = typeof character.player_notes === 'string' ? character.player_notes : '';
  const [text, setText] = useState(stored);
  const saved = useRef(stored);
  const commit = () => {
    if (text === saved.current) return;
    saved.current = text;
    onSave(text);
  };
  // A tap outside removes the box before it could report losing focus: closing saves too.
  const close = () => {
    commit();
    onClose();
  };
  return (
    <ToolDialog
      title={`Notes — ${character.name ?? ''}`}
      className="pt-notes-dialog"
      onClose={close}
      footer={<p className="pt-muted">Saves automatically when you click outside the box.</p>}
    >
      <textarea
        className="pt-notes"
        aria-label="Notes"
        placeholder="Session notes, NPCs you've met, plot threads, leftover puzzle clues…"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
      />
    </ToolDialog>
  );
}
