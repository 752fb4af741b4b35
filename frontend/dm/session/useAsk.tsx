// A yes/no question whose text keeps its line breaks (the warnings here are
// paragraphs and bullet lines); answers true when confirmed.
import { useCallback, useState, type ReactNode } from 'react';
import { ConfirmDialog } from '../../ui';

interface Pending {
  message: string;
  confirmLabel: string;
  resolve(ok: boolean): void;
}

export function useAsk(): [ReactNode, (message: string, confirmLabel?: string) => Promise<boolean>] {
  const [pending, setPending] = useState<Pending | null>(null);
  const ask = useCallback(
    (message: string, confirmLabel = 'OK') => new Promise<boolean>((resolve) => setPending({ message, confirmLabel, resolve })),
    [],
  );
  const answer = (ok: boolean) => {
    pending?.resolve(ok);
    setPending(null);
  };
  const dialog = pending && (
    <ConfirmDialog
      title="Are you sure?"
      message={<p className="session-question">{pending.message}</p>}
      confirmLabel={pending.confirmLabel}
      danger
      onConfirm={() => answer(true)}
      onCancel={() => answer(false)}
    />
  );
  return [dialog, ask];
}
