// A box that takes files dropped on it or chosen with the system picker (a
// button, so it is reachable by keyboard and on phones without drag and drop).
// Files it cannot take are refused here with a reason, before any upload starts.
import { useId, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { fileRefusal } from './logic';
import './ui.css';

export interface DropBoxProps {
  label: ReactNode;
  /** As an <input type=file> takes it: ".png,image/jpeg,image/*". */
  accept?: string;
  maxBytes?: number;
  multiple?: boolean;
  disabled?: boolean;
  onFiles: (files: File[]) => void;
  hint?: ReactNode;
  /** 0–1 while an upload runs: the box shows the percentage instead of taking files. */
  progress?: number;
  /** What the box says while its work runs (beside a spinner); it takes no files meanwhile. */
  busy?: ReactNode;
}

export function DropBox({ label, accept = '', maxBytes, multiple, disabled, onFiles, hint, progress, busy }: DropBoxProps) {
  const input = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const [refusal, setRefusal] = useState<string | undefined>(undefined);
  const noteId = useId();
  const working = progress !== undefined || Boolean(busy);
  const off = disabled || working;

  const take = (list: FileList | null) => {
    const files = Array.from(list ?? []).slice(0, multiple ? undefined : 1);
    const refused = files.map((f) => fileRefusal(f, accept, maxBytes)).find(Boolean);
    setRefusal(refused);
    if (!refused && files.length > 0) onFiles(files);
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setOver(false);
    if (!off) take(event.dataTransfer.files);
  };

  return (
    <div
      className={`ui-dropbox${over ? ' ui-dropbox-over' : ''}${off ? ' ui-dropbox-off' : ''}`}
      onDragOver={(event) => {
        if (off || !event.dataTransfer.types.includes('Files')) return;
        event.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={onDrop}
    >
      {working ? (
        <>
          {busy && (
            <div className="ui-busy" role="status">
              <span className="ui-spinner" aria-hidden="true" />
              {busy}
            </div>
          )}
          {progress !== undefined && (
            <div
              className="ui-progress"
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={Math.round(progress * 100)}
            >
              <div className="ui-progress-bar" style={{ width: `${Math.round(progress * 100)}%` }} />
              <span className="ui-progress-text">{Math.round(progress * 100)}%</span>
            </div>
          )}
        </>
      ) : (
        <button type="button" className="ui-button" disabled={off} aria-describedby={noteId} onClick={() => input.current?.click()}>
          {label}
        </button>
      )}
      <div id={noteId} className={refusal ? 'ui-field-error' : 'ui-field-hint'} role={refusal ? 'alert' : undefined}>
        {refusal ?? hint ?? (multiple ? 'or drop files here' : 'or drop a file here')}
      </div>
      <input
        ref={input}
        type="file"
        hidden
        accept={accept || undefined}
        multiple={multiple}
        onChange={(event) => {
          take(event.target.files);
          // The same file chosen twice in a row must still arrive.
          event.target.value = '';
        }}
      />
    </div>
  );
}
