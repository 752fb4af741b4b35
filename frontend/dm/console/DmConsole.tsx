// The DM's seat: joins the session for one code and shows the connecting,
// error or full console screen. The live parts (session, loads, view state)
// are made per code in ./runtime; the components below only read them.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { handOverDmPassword, tabStore } from '../../app/storage';
import { CustomClassesProvider } from '../../plugins/CustomClassesProvider';
import { pluginLoader } from '../../plugins/host';
import { getSharedSocket } from '../../protocol/socket';
import { useSlice } from '../../session';
import { ConfirmDialog, ToastList, useToasts } from '../../ui';
import '../../ui/ui.css';
import { recordLoadErrors } from '../plugins/load-errors';
import { ConsoleLayout } from './ConsoleLayout';
import { DmConsoleContext, useDmConsole, type DmConsole as DmConsoleValue } from './context';
import { startDmRuntime, type DmRuntime } from './runtime';
import { ConnectingScreen, ErrorScreen } from './screens';

interface PendingConfirm {
  message: string;
  confirmLabel: string;
  resolve: (ok: boolean) => void;
}

export function DmConsole({ code, password }: { code: string; password: string | null }) {
  const navigate = useNavigate();
  const [runtime, setRuntime] = useState<DmRuntime | null>(null);
  const { toasts, push, dismiss } = useToasts();
  const [pending, setPending] = useState<PendingConfirm | null>(null);

  useEffect(() => {
    const rt = startDmRuntime(getSharedSocket(), code, password);
    // The runtime opens the socket, so it is made here (and made again after a strict-mode remount), then shown.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setRuntime(rt);
    // A rotated code: the console joins again under the new one, keeping this tab's password.
    const offRotation = rt.session.effects.on('session_code_changed', (payload) => {
      const newCode = typeof payload?.newCode === 'string' ? payload.newCode : '';
      if (!newCode) return;
      if (password !== null) handOverDmPassword(tabStore(), newCode, password);
      navigate(`/dm?code=${encodeURIComponent(newCode)}`);
    });
    // A refused request: its change was taken back; the DM hears why.
    const offRefusal = rt.session.effects.on('request_failed', ({ message }) => {
      if (message) push(message, 'error');
    });
    return () => {
      offRefusal();
      offRotation();
      rt.dispose();
      setRuntime(null);
    };
  }, [code, password, navigate, push]);

  const confirm = useCallback(
    (message: string, confirmLabel = 'OK') => new Promise<boolean>((resolve) => setPending({ message, confirmLabel, resolve })),
    [],
  );

  const value = useMemo<DmConsoleValue | null>(
    () =>
      runtime && {
        code,
        session: runtime.session,
        maps: runtime.resources.maps,
        refreshMaps: runtime.resources.refreshMaps,
        terrainLibrary: runtime.resources.terrainLibrary,
        refreshTerrainLibrary: runtime.resources.refreshTerrainLibrary,
        version: runtime.resources.version,
        ui: runtime.ui,
        rolls: runtime.rolls,
        notify: (text, kind) => void push(text, kind),
        confirm,
      },
    [runtime, code, push, confirm],
  );

  if (!value) return <ConnectingScreen attempt={0} />;
  return (
    <DmConsoleContext.Provider value={value}>
      {/* The DM's custom classes, known to every panel. */}
      <CustomClassesProvider />
      <ConsoleBody />
      <ToastList toasts={toasts} onDismiss={dismiss} />
      {pending && (
        <ConfirmDialog
          title="Are you sure?"
          message={pending.message}
          confirmLabel={pending.confirmLabel}
          danger
          onConfirm={() => {
            pending.resolve(true);
            setPending(null);
          }}
          onCancel={() => {
            pending.resolve(false);
            setPending(null);
          }}
        />
      )}
    </DmConsoleContext.Provider>
  );
}

const hasSession = (s: { session: unknown }) => s.session !== null;
const sessionIdOf = (s: { session: { id: number } | null }) => s.session?.id ?? null;

function ConsoleBody() {
  const value = useDmConsole();
  const status = useSlice(value.session.status, (s) => s);
  const joined = useSlice(value.session.store, hasSession);
  const sessionId = useSlice(value.session.store, sessionIdOf);
  const navigate = useNavigate();

  // Plugins load once the session is known, with the same context the panel's hosts hand them.
  useEffect(() => {
    if (sessionId === null) return;
    void pluginLoader
      .loadPlugins({
        sessionId,
        role: 'dm',
        socket: getSharedSocket(),
        setPanelTab: (tab: string) => value.ui.dispatch({ type: 'tab', tab }),
      })
      // The plugin manager shows each failure on its plugin's row.
      .then((result) => recordLoadErrors(result.errors));
  }, [sessionId, value.ui]);

  if (status.phase === 'error') return <ErrorScreen message={status.message} onBack={() => navigate('/')} />;
  if (!joined) return <ConnectingScreen attempt={status.phase === 'reconnecting' ? status.attempt : status.phase === 'gave-up' ? -1 : 0} />;
  return <ConsoleLayout status={status} />;
}
