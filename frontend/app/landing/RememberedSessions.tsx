// "Welcome Back": the sessions this device remembers, each resumed with one click.
import type { GmEntry, PlayerEntry } from '../knownSessions';
import type { RememberedLists } from './entry';
import { ErrorBox, portrait } from './fields';

export interface RememberedSessionsProps {
  lists: RememberedLists;
  busy: boolean;
  error: string;
  onRejoin: (entry: PlayerEntry) => void;
  onResume: (entry: GmEntry) => void;
  onForget: (id: string) => void;
  onAddAnother: () => void;
}

export function RememberedSessions({ lists, busy, error, onRejoin, onResume, onForget, onAddAnother }: RememberedSessionsProps) {
  const forgetButton = (id: string) => (
    <button type="button" className="landing-forget" title="Forget this session" onClick={() => onForget(id)}>
      Forget
    </button>
  );
  return (
    <section className="landing-panel" aria-label="Remembered sessions">
      <h2>Welcome Back</h2>
      <p className="landing-muted">Pick a session to rejoin, or add a new one.</p>
      <ErrorBox error={error} />
      {lists.players.length > 0 && (
        <div className="landing-group">
          <h3>Player Characters</h3>
          {lists.players.map((entry) => (
            <div className="landing-row" key={entry.id}>
              <img className="landing-portrait" src={portrait(entry.creatureImagePath)} alt="" />
              <div className="landing-row-text">
                <div className="landing-row-title">{entry.creatureName || entry.playerName}</div>
                <div className="landing-row-sub">
                  {entry.playerName} • Session {entry.code}
                </div>
              </div>
              <button type="button" className="landing-action" disabled={busy} onClick={() => onRejoin(entry)}>
                {busy ? '…' : 'Play →'}
              </button>
              {forgetButton(entry.id)}
            </div>
          ))}
        </div>
      )}
      {lists.gms.length > 0 && (
        <div className="landing-group">
          <h3>GM Logins</h3>
          {lists.gms.map((entry) => (
            <div className="landing-row" key={entry.id}>
              <span className="landing-portrait landing-die" aria-hidden="true">
                🎲
              </span>
              <div className="landing-row-text">
                <div className="landing-row-title">{entry.sessionName || `Session ${entry.code}`}</div>
                <div className="landing-row-sub">GM • {entry.code}</div>
              </div>
              <button type="button" className="landing-action" disabled={busy} onClick={() => onResume(entry)}>
                {busy ? '…' : 'Resume →'}
              </button>
              {forgetButton(entry.id)}
            </div>
          ))}
        </div>
      )}
      <button type="button" className="landing-secondary" onClick={onAddAnother}>
        + Add Another Session
      </button>
    </section>
  );
}
