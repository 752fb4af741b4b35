// "Session Info": the name, the code (copy, rotate), the server version, the
// join links for players and phones with the walk-up QR code, and the
// spectator screen.
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { copyText } from './clipboard';
import { JoinQr } from './JoinQr';
import { joinLink, lanLink, lanName, spectatorLink, walkUpAddress, type PageLocation } from './links';

export const ROTATE_QUESTION =
  'Rotate the session code?\n\nThis will disconnect every player currently in the session — they will need the new join link to come back. Use this to remove a troublesome player you have already kicked, then share the new link only with the players you want.';

function LinkRow({ link }: { link: string }) {
  return (
    <div className="session-link-row">
      <code className="dm-link">{link}</code>
      <button type="button" className="ui-button" onClick={() => copyText(link)}>
        Copy
      </button>
    </div>
  );
}

export function SessionInfo({ ask }: { ask(message: string, confirmLabel?: string): Promise<boolean> }) {
  const { code, session, version } = useDmConsole();
  const record = useSlice(session.store, (s) => s.session);
  const server = useSlice(version, (v) => v);
  const page: PageLocation = window.location;
  const join = joinLink(page, code);
  const lan = lanLink(page, lanName(server), code);
  const spectator = spectatorLink(page, code);
  const walkUp = walkUpAddress(page, code, { addresses: server?.lanAddresses, name: lanName(server) });

  const rotate = async () => {
    if (!record || !(await ask(ROTATE_QUESTION, 'Rotate'))) return;
    session.commands.request('rotate_session_code', { sessionId: record.id });
  };

  return (
    <>
      <div className="dm-kv">
        <span>Session Name</span>
        <strong>{record?.name}</strong>
      </div>
      <div className="session-code-row">
        <span>Session Code</span>
        <strong className="dm-code session-code">{code}</strong>
        <button type="button" className="ui-button" onClick={() => copyText(code)}>
          Copy
        </button>
        <button
          type="button"
          className="ui-button ui-button-danger"
          title="Generate a new code and disconnect all current players"
          onClick={() => void rotate()}
        >
          Rotate
        </button>
      </div>
      {server && <p className="dm-muted">Server v{server.version}</p>}
      <div className="session-links">
        <span className="session-label">Player Join Link</span>
        <LinkRow link={join} />
        {lan && (
          <>
            <span className="session-label">Phones:</span>
            <LinkRow link={lan} />
          </>
        )}
      </div>
      <JoinQr address={walkUp} code={code} />
      <div className="session-links">
        <span className="session-label">Spectator (TV View)</span>
        <button
          type="button"
          className="ui-button"
          title="Opens the read-only audience view in a new window — drag it onto your table TV."
          onClick={() => window.open(spectator, 'wyrmhold_spectator', 'noopener,noreferrer')}
        >
          <span aria-hidden="true">🖥️</span> Open Spectator
        </button>
        <LinkRow link={spectator} />
      </div>
    </>
  );
}
