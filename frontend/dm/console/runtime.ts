// One DM console's live parts for one session code: the session (store,
// commands, effects, connection), what it loads over HTTP, its own view
// state, and the browser-global interface. Made when the console mounts or
// the code changes, torn down when it unmounts or the code changes again.
import type { GameSocket } from '../../protocol/socket';
import { connectSession, type Session } from '../../session';
import { combatRuntime } from '../combat/runtime';
import { recentRolls } from './dice';
import { createDmGlobal, installDmGlobal, type WyrmholdHost } from './dm-global';
import { createDmResources, type DmResources } from './resources';
import { createDmUiStore, type DmUiStore } from './ui-state';
import { chestOf, installTreasureGlobal } from '../treasure/chest';

export const DM_NAME = 'Game Master';

export interface DmRuntime {
  session: Session;
  resources: DmResources;
  ui: DmUiStore;
  rolls: ReturnType<typeof recentRolls>['rolls'];
  dispose(): void;
}

export function startDmRuntime(
  socket: GameSocket,
  code: string,
  password: string | null,
  host: WyrmholdHost = window as WyrmholdHost,
): DmRuntime {
  // The loads follow the session's events, but need the session to exist first.
  const forward: { to?: DmResources } = {};
  // Without a handed-over password the DM's login cookie speaks for the DM.
  const session = connectSession(
    socket,
    { sessionCode: code, role: 'dm', name: DM_NAME, ...(password !== null && { dmPassword: password }) },
    { onEvent: (event, payload) => forward.to?.onEvent(event, payload) },
  );
  const resources = (forward.to = createDmResources(session));
  // The tracker listens from the start: a concentration check that comes while another tab is open waits in the Tokens tab.
  combatRuntime(session);
  const ui = createDmUiStore();
  const dice = recentRolls(session.effects);
  const stopPruning = session.store.subscribe(() => ui.prune(session.store.get()));
  const dm = createDmGlobal({ maps: resources.maps, session: session.store, setPanelTab: (tab) => ui.dispatch({ type: 'tab', tab }) });
  const uninstall = installDmGlobal(host, dm);
  const uninstallTreasure = installTreasureGlobal(host, chestOf(session).global);
  return {
    session,
    resources,
    ui,
    rolls: dice.rolls,
    dispose() {
      dice.dispose();
      uninstallTreasure();
      uninstall();
      dm.dispose();
      stopPruning();
      session.leave();
    },
  };
}
