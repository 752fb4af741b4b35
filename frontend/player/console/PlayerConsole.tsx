// The player's seat once the setup is known: joins the session and shows the
// entering, error or joined screen. The live parts are made per console in
// ./runtime; the components below only read them.
import { useEffect, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { CustomClassesProvider } from '../../plugins/CustomClassesProvider';
import { pluginLoader } from '../../plugins/host';
import { getSharedSocket } from '../../protocol/socket';
import { useSlice } from '../../session';
import { ToastList, useToasts } from '../../ui';
import '../../ui/ui.css';
import { PlayerConsoleContext, type PlayerConsole as PlayerConsoleValue } from './context';
import { FullscreenButton } from './Fullscreen';
import { InitiativeStrip } from './InitiativeStrip';
import './player.css';
import type { WyrmholdHost } from './player-global';
import { startPlayerRuntime, type PlayerRuntime } from './runtime';
import { ConnectionBanner, EnteringScreen, ErrorScreen } from './screens';
import type { PlayerSetup } from './setup';
import { StageArea } from './StageArea';
import { TopBar } from './TopBar';
import { PlayerTools } from '../tools';

export interface PlayerConsoleProps {
  code: string;
  name: string;
  setup: PlayerSetup;
  previewTokenId: number | null;
}

function createAudio() {
  const Ctor = typeof window === 'undefined' ? undefined : (window.AudioContext ?? (window as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext);
  if (!Ctor) return null;
  try {
    return new Ctor();
  } catch {
    return null;
  }
}

export function PlayerConsole({ code, name, setup, previewTokenId }: PlayerConsoleProps) {
  const navigate = useNavigate();
  const [runtime, setRuntime] = useState<PlayerRuntime | null>(null);
  const { toasts, push, dismiss } = useToasts();

  useEffect(() => {
    const socket = getSharedSocket();
    const rt = startPlayerRuntime(socket, {
      code,
      name,
      setup,
      previewTokenId,
      host: window as unknown as WyrmholdHost,
      createAudio,
      navigate: (to) => navigate(to),
      loadPlugins: (sessionId) => void pluginLoader.loadPlugins({ sessionId, role: 'player', socket }),
    });
    // The runtime opens the socket, so it is made here (and again after a strict-mode remount), then shown.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setRuntime(rt);
    // Browsers keep audio off until a touch or a key; any of them turns it on.
    const resume = () => rt.resumeAudio();
    // A phone that slept may have dropped the socket; coming back, it connects again (never a reload).
    const onVisible = () => {
      if (document.visibilityState === 'visible') rt.wake();
    };
    window.addEventListener('pointerdown', resume);
    window.addEventListener('keydown', resume);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('pointerdown', resume);
      window.removeEventListener('keydown', resume);
      document.removeEventListener('visibilitychange', onVisible);
      rt.dispose();
      setRuntime(null);
    };
  }, [code, name, setup, previewTokenId, navigate]);

  const value = useMemo<PlayerConsoleValue | null>(
    () =>
      runtime && {
        code,
        name,
        session: runtime.session,
        ownTokenId: runtime.ownTokenId,
        characterId: setup.creatureId,
        character: runtime.character,
        setCharacter: runtime.setCharacter,
        saveCharacter: runtime.saveCharacter,
        notify: (text, kind) => void push(text, kind),
        scene: runtime.scene,
      },
    [runtime, code, name, setup.creatureId, push],
  );

  if (!runtime || !value) return <EnteringScreen attempt={0} />;
  return (
    <PlayerConsoleContext.Provider value={value}>
      <CustomClassesProvider />
      <ConsoleBody runtime={runtime} />
      <ToastList toasts={toasts} onDismiss={dismiss} />
    </PlayerConsoleContext.Provider>
  );
}

const hasSession = (s: { session: unknown }) => s.session !== null;

function ConsoleBody({ runtime }: { runtime: PlayerRuntime }) {
  const status = useSlice(runtime.session.status, (s) => s);
  const joined = useSlice(runtime.session.store, hasSession);
  const rotated = useSlice(runtime.local, (s) => s.error);
  const soundBlocked = useSlice(runtime.local, (s) => s.soundBlocked);
  const attempt = status.phase === 'reconnecting' ? status.attempt : status.phase === 'gave-up' ? -1 : null;

  if (rotated) return <ErrorScreen message={rotated} />;
  if (status.phase === 'error') return <ErrorScreen message={status.message} />;
  if (!joined) return <EnteringScreen attempt={attempt ?? 0} />;
  return (
    <div className="pc-console" data-view="play">
      {attempt !== null && <ConnectionBanner attempt={attempt} />}
      <InitiativeStrip />
      <main className="pc-map-column" aria-label="Map">
        <StageArea runtime={runtime} />
        <TopBar runtime={runtime} />
        <PlayerTools />
        {soundBlocked && (
          <button type="button" className="pc-sound-prompt" onClick={() => runtime.resumeAudio()}>
            🔊 Tap to enable sound
          </button>
        )}
        <FullscreenButton />
      </main>
    </div>
  );
}
