// The whole-window screens before and instead of the joined console:
// entering (and reconnecting before the first join), and the error screen.
import { Link } from 'react-router';

/** n > 0: the socket's n-th reconnect attempt; −1: it gave up. */
export function reconnectText(attempt: number): string | null {
  if (attempt < 0) return 'Reconnect failed — pull-to-refresh to retry';
  if (attempt > 0) return `Reconnecting (attempt ${attempt})…`;
  return null;
}

export function EnteringScreen({ attempt }: { attempt: number }) {
  return (
    <div className="pc-screen" role="status" data-view="play">
      {attempt >= 0 && <div className="ui-spinner pc-spinner" aria-hidden="true" />}
      <p>{reconnectText(attempt) ?? 'Entering the dungeon...'}</p>
    </div>
  );
}

export function ErrorScreen({ message }: { message: string }) {
  return (
    <div className="pc-screen pc-screen-error" role="alert" data-view="play">
      <div className="pc-screen-icon" aria-hidden="true">
        ⚠️
      </div>
      <p>{message}</p>
      <Link className="ui-button ui-button-primary" to="/">
        Back to lobby
      </Link>
    </div>
  );
}

/** The banner while a joined console has lost its connection. */
export function ConnectionBanner({ attempt }: { attempt: number }) {
  return (
    <div className="pc-connection-banner" role="status">
      {reconnectText(attempt) ?? 'Connection dropped — reconnecting…'}
    </div>
  );
}
