// The route /spectate: the television at the table for the session code in
// the address. It joins as a spectator, shows the current map with the fog
// of all player tokens together, and follows the DM's camera choice. It takes
// no input beyond panning and zooming. No code: back to the lobby.
import { useEffect, useState } from 'react';
import { Navigate, useNavigate, useSearchParams } from 'react-router';
import { getSharedSocket } from '../protocol/socket';
import { useSlice } from '../session';
import { ROTATED_MESSAGE, ROTATED_MS } from './logic';
import { startSpectatorRuntime, type SpectatorRuntime } from './runtime';
import { AwayBanner, MapSwitchNotice, TvStage } from './TvStage';
import { SoundGate } from './sound';
import './spectator.css';

export default function SpectatorView() {
  const [params] = useSearchParams();
  const code = params.get('code')?.trim() ?? '';
  if (!code) return <Navigate to="/" replace />;
  return <Spectator key={code} code={code} />;
}

function Spectator({ code }: { code: string }) {
  const navigate = useNavigate();
  const [runtime, setRuntime] = useState<SpectatorRuntime | null>(null);
  const [rotated, setRotated] = useState(false);

  useEffect(() => {
    const rt = startSpectatorRuntime(getSharedSocket(), code);
    // The runtime opens the socket, so it is made here (and again after a strict-mode remount).
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setRuntime(rt);
    let leaving: ReturnType<typeof setTimeout> | undefined;
    const offRotation = rt.session.effects.on('session_code_changed', () => {
      setRotated(true);
      leaving = setTimeout(() => navigate('/'), ROTATED_MS);
    });
    return () => {
      clearTimeout(leaving);
      offRotation();
      rt.dispose();
      setRuntime(null);
    };
  }, [code, navigate]);

  if (rotated) return <ErrorScreen message={ROTATED_MESSAGE} />;
  if (!runtime) return <JoiningScreen code={code} connected={false} />;
  return <SpectatorBody runtime={runtime} code={code} />;
}

const hasSession = (s: { session: unknown }) => s.session !== null;

function SpectatorBody({ runtime, code }: { runtime: SpectatorRuntime; code: string }) {
  const status = useSlice(runtime.session.status, (s) => s);
  const joined = useSlice(runtime.session.store, hasSession);
  if (status.phase === 'error') return <ErrorScreen message={status.message} />;
  if (!joined) return <JoiningScreen code={code} connected={status.phase === 'joining'} />;
  return (
    <main className="tv-screen" data-view="spectate">
      <TvStage runtime={runtime} />
      <AwayBanner runtime={runtime} />
      <MapSwitchNotice runtime={runtime} />
      {status.phase !== 'joined' && (
        <div className="tv-reconnecting" role="status">
          Reconnecting…
        </div>
      )}
      <SoundGate session={runtime.session} />
    </main>
  );
}

function ErrorScreen({ message }: { message: string }) {
  return (
    <main className="tv-screen tv-centred" data-view="spectate" role="alert">
      <p className="tv-error">{message}</p>
    </main>
  );
}

function JoiningScreen({ code, connected }: { code: string; connected: boolean }) {
  return (
    <main className="tv-screen tv-centred" data-view="spectate" role="status">
      <h1 className="tv-title">Spectator</h1>
      <p className="tv-code">{code}</p>
      <p className="tv-joining">{connected ? 'Joining session…' : 'Connecting…'}</p>
    </main>
  );
}
