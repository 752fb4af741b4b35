// Short notices in a corner of the screen that leave by themselves. Errors are
// announced at once to screen readers; the rest politely.
import { useCallback, useEffect, useState } from 'react';
import { TimedList, type Timed } from '../shared/timed-list';
import './ui.css';

export type ToastKind = 'info' | 'success' | 'error';

export interface Toast {
  text: string;
  kind: ToastKind;
}

export const TOAST_MS = 5000;

export function useToasts() {
  const [toasts, setToasts] = useState<readonly Timed<Toast>[]>([]);
  // One list for the view's life: re-renders must not drop pending removals.
  const [list] = useState(() => new TimedList<Toast>(setToasts));
  useEffect(() => () => list.dispose(), [list]);
  const push = useCallback((text: string, kind: ToastKind = 'info', ms = TOAST_MS) => list.add({ text, kind }, ms), [list]);
  const dismiss = useCallback((id: number) => list.remove(id), [list]);
  return { toasts, push, dismiss };
}

export function ToastList({ toasts, onDismiss }: { toasts: readonly Timed<Toast>[]; onDismiss: (id: number) => void }) {
  const errors = toasts.filter((t) => t.value.kind === 'error');
  const others = toasts.filter((t) => t.value.kind !== 'error');
  const render = (t: Timed<Toast>) => (
    <div key={t.id} className={`ui-toast ui-toast-${t.value.kind}`}>
      <span>{t.value.text}</span>
      <button type="button" className="ui-toast-close" aria-label="Dismiss" onClick={() => onDismiss(t.id)}>
        ×
      </button>
    </div>
  );
  return (
    <div className="ui-toasts">
      <div role="alert">{errors.map(render)}</div>
      <div role="status" aria-live="polite">
        {others.map(render)}
      </div>
    </div>
  );
}
