// The whole-window screens before and instead of the console: connecting
// (and reconnecting before the first join), and the server's final error.

/** n > 0: the socket's n-th reconnect attempt; −1: it gave up. */
export function reconnectText(attempt: number): string | null {
  if (attempt < 0) return 'Reconnect failed — pull-to-refresh to retry';
  if (attempt > 0) return `Reconnecting (attempt ${attempt})…`;
  return null;
}

export function ConnectingScreen({ attempt }: { attempt: number }) {
  return (
    <div className="dm-screen" role="status" data-view="dm">
      {attempt >= 0 && <div className="ui-spinner dm-spinner" aria-hidden="true" />}
      <p>{reconnectText(attempt) ?? 'Connecting as Game Master...'}</p>
    </div>
  );
}

export function ErrorScreen({ message, onBack }: { message: string; onBack: () => void }) {
  return (
    <div className="dm-screen dm-screen-error" role="alert" data-view="dm">
      <div className="dm-screen-icon" aria-hidden="true">
        ⚠️
      </div>
      <p>{message}</p>
      <button type="button" className="ui-button ui-button-primary" onClick={onBack}>
        Back to lobby
      </button>
    </div>
  );
}

/** The banner while a joined console has lost its connection. */
export function ConnectionBanner({ attempt }: { attempt: number }) {
  return (
    <div className="dm-connection-banner" role="status">
      <span className="dm-pulse" aria-hidden="true" />
      {reconnectText(attempt) ?? 'Connection dropped — reconnecting…'}
    </div>
  );
}
