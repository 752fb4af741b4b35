// Mounts the whole DM console (stage, palette, top bar, side panel, editors)
// over a fixture session, for the console benchmarks. Query parameters:
// scene (basic | bench), panel (closed: the stage fills the window). The session is a real store with its commands; the
// server's part is the fixture's echo.
import Konva from 'konva';
import { createRoot } from 'react-dom/client';
import { MemoryRouter } from 'react-router';
import { ConsoleLayout } from '../dm/console/ConsoleLayout';
import { DmConsoleContext, type DmConsole } from '../dm/console/context';
import { recentRolls } from '../dm/console/dice';
import { createDmUiStore } from '../dm/console/ui-state';
import type { SessionViewState } from '../map/model/reducers';
import { createEffects, type ConnectionStatus, type Session } from '../session';
import { createStore } from '../shared/store';
import { ToastList } from '../ui';
import '../app/global.css';
import { fixtureSession, type Recorded } from './session-fixture';
import { basicScene, benchScene } from './stage-scenes';

declare global {
  interface Window {
    __consoleTestbed: {
      requests: Recorded[];
      stage: () => Konva.Stage | undefined;
      /** Applies server events to the console's copy, as the socket would. */
      receive: (events: [string, unknown][]) => void;
      state: () => SessionViewState;
      ui: typeof ui;
    };
  }
}

const params = new URLSearchParams(location.search);
// The map picture is the one the testbed server keeps in uploads/ (e2e/lib/stage-testbed.mjs).
const scene = { ...(params.get('scene') === 'bench' ? benchScene() : basicScene()), mapImage: 'maps/bench.png' };
const requests: Recorded[] = [];
const { store, commands } = fixtureSession('dm', scene, requests);
const effects = createEffects();
const status = createStore<ConnectionStatus>({ phase: 'joined' });
const session: Session = { store, commands, effects, status, leave: () => {} };
const ui = createDmUiStore();
if (params.get('panel') === 'closed') ui.dispatch({ type: 'togglePanel' });
store.subscribe(() => ui.prune(store.get()));

const value: DmConsole = {
  code: 'BENCH1',
  session,
  // No server behind the testbed: the library stays empty.
  maps: createStore([]),
  refreshMaps: async () => {},
  terrainLibrary: createStore([]),
  refreshTerrainLibrary: async () => {},
  version: createStore(null),
  rolls: recentRolls(effects).rolls,
  ui,
  notify: () => {},
  confirm: async () => true,
};

window.__consoleTestbed = {
  requests,
  stage: () => Konva.stages[0],
  receive: (events) => {
    for (const [event, payload] of events) {
      store.apply(event, payload);
      commands.received(event, payload);
    }
  },
  state: () => store.get(),
  ui,
};

createRoot(document.getElementById('root')!).render(
  <MemoryRouter>
    <DmConsoleContext.Provider value={value}>
      <ConsoleLayout status={status.get()} />
      <ToastList toasts={[]} onDismiss={() => {}} />
    </DmConsoleContext.Provider>
  </MemoryRouter>,
);
