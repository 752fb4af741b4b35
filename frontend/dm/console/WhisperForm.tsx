// Whispers: the composer (also used per player in the Session tab), the top
// bar's popover around it, and the toast that reports each whisper sent.
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useSlice } from '../../session';
import { useDmConsole } from './context';

const nonDmUsersOf = (s: { users: readonly { name: string; role: string }[] }) => s.users;

export function WhisperComposer({ onSend, onCancel }: { onSend: (text: string) => void; onCancel: () => void }) {
  const [text, setText] = useState('');
  const box = useRef<HTMLTextAreaElement>(null);
  useEffect(() => box.current?.focus(), []);
  const send = () => {
    if (text.trim()) onSend(text.trim());
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      send();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    }
  };
  return (
    <div className="dm-whisper-composer">
      <textarea
        ref={box}
        className="ui-input"
        rows={2}
        aria-label="Whisper"
        placeholder="Whisper privately… (Enter to send, Shift+Enter for newline)"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
      />
      <div className="dm-whisper-buttons">
        <button type="button" className="ui-button" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="ui-button ui-button-primary" disabled={!text.trim()} onClick={send}>
          Send
        </button>
      </div>
    </div>
  );
}

export function WhisperPopoverBody({ onClose }: { onClose: () => void }) {
  const { session } = useDmConsole();
  const users = useSlice(session.store, nonDmUsersOf);
  const players = [...new Set(users.filter((u) => u.role !== 'dm').map((u) => u.name))];
  const [chosen, setChosen] = useState('');
  const id = useId();
  // The chosen player stays chosen while connected; otherwise the first one is.
  const target = players.includes(chosen) ? chosen : (players[0] ?? '');
  return (
    <div className="dm-whisper">
      <div className="dm-popover-head">
        <h3 className="dm-popover-title">💬 Whisper</h3>
        <button type="button" className="dm-banner-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      {players.length === 0 ? (
        <p className="dm-muted">No players connected.</p>
      ) : (
        <>
          <label htmlFor={`${id}-to`}>Send to</label>
          <select id={`${id}-to`} className="ui-input" value={target} onChange={(e) => setChosen(e.target.value)}>
            {players.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
          <WhisperComposer
            onSend={(message) => session.commands.request('dm_whisper', { targetName: target, message })}
            onCancel={onClose}
          />
        </>
      )}
    </div>
  );
}

export const WHISPER_TOAST_MS = 5000;

/** The header of the toast for a whisper the server reports as sent. */
export const whisperToastTitle = (targetName: string, delivered: unknown) =>
  delivered === 0 || delivered === false ? `Whisper queued — ${targetName} offline` : `Whisper → ${targetName}`;

export function WhisperToast() {
  const { session } = useDmConsole();
  const [toast, setToast] = useState<{ title: string; message: string; at: number } | null>(null);
  useEffect(
    () =>
      session.effects.on('whisper_sent', (p) => {
        if (!p) return;
        setToast({ title: whisperToastTitle(String(p.targetName ?? ''), p.delivered), message: String(p.message ?? ''), at: Date.now() });
      }),
    [session],
  );
  // A newer toast replaces the last and starts the time again.
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => setToast(null), WHISPER_TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);
  return (
    <div role="status" aria-live="polite">
      {toast && (
        <button type="button" className="dm-whisper-toast" title="Click to dismiss" onClick={() => setToast(null)}>
          <span className="dm-whisper-toast-title">{toast.title}</span>
          <span className="dm-whisper-toast-message">{toast.message}</span>
        </button>
      )}
    </div>
  );
}
