// The DM's notices on the player's screen: whispers at the top right, the
// treasure notice at the top centre, the handout and the concentration check
// as dialogs.
import { useSlice } from '../../ui/useSlice';
import { ToolDialog } from './ToolDialog';
import { concentrationPrompt, concentrationRollLabel, type ConcentrationCheck, type Notices } from './notices';

export function Whispers({ notices }: { notices: Notices }) {
  const whispers = useSlice(notices.whispers, (w) => w);
  if (whispers.length === 0) return null;
  return (
    <div className="pt-whispers" role="status" aria-live="polite">
      {whispers.map((w) => (
        <button key={w.value.id} type="button" className="pt-whisper" title="Click to dismiss" onClick={() => notices.dismissWhisper(w.id)}>
          <span className="pt-whisper-from">GM whispers to you</span>
          <span className="pt-whisper-text">{w.value.message}</span>
        </button>
      ))}
    </div>
  );
}

export function TreasureToast({ notices }: { notices: Notices }) {
  const notice = useSlice(notices.treasure, (t) => t);
  if (!notice) return null;
  return (
    <div key={notice.id} className="pt-treasure" role="status" aria-live="polite">
      <div className="pt-treasure-head">
        <span className="pt-treasure-title">{notice.value.title}</span>
        <button type="button" className="pt-icon-button" aria-label="Close" title="Close" onClick={notices.closeTreasure}>
          ✕
        </button>
      </div>
      <ul className="pt-treasure-list">
        {notice.value.entries.map((entry, i) => (
          <li key={i}>{entry.text}</li>
        ))}
      </ul>
    </div>
  );
}

export function HandoutDialog({ notices }: { notices: Notices }) {
  const handout = useSlice(notices.handout, (h) => h);
  if (!handout) return null;
  return (
    <ToolDialog title={handout.title} className="pt-handout" onClose={notices.closeHandout}>
      {handout.imageUrl && <img className="pt-handout-image" src={handout.imageUrl} alt="" />}
      {handout.body && <p className="pt-handout-body">{handout.body}</p>}
    </ToolDialog>
  );
}

export interface ConcentrationDialogProps {
  check: ConcentrationCheck;
  onRoll: () => void;
  onKeep: () => void;
  onDrop: () => void;
  onClose: () => void;
}

export function ConcentrationDialog({ check, onRoll, onKeep, onDrop, onClose }: ConcentrationDialogProps) {
  return (
    <ToolDialog
      title={
        <>
          <span aria-hidden="true">🌀</span> Concentration Check
        </>
      }
      className="pt-concentration"
      onClose={onClose}
      footer={
        <div className="pt-button-row">
          <button type="button" className="pt-button pt-primary" onClick={onRoll}>
            {concentrationRollLabel(check)}
          </button>
          <button type="button" className="pt-button" onClick={onKeep}>
            Pass — keep
          </button>
          <button type="button" className="pt-button pt-danger" onClick={onDrop}>
            Fail — drop
          </button>
        </div>
      }
    >
      <p>
        You took {check.damage} damage while concentrating on <strong>{check.spellName}</strong>.
      </p>
      <p>{concentrationPrompt(check)}</p>
    </ToolDialog>
  );
}
