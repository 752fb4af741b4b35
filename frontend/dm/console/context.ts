// What every panel of the DM console reads: the session (store, commands,
// effects), the session's maps list, the console's own view state, and the
// console's notices. Panels take it from `useDmConsole()` and never touch the
// socket; requests go through `session.commands`.
import { createContext, useContext } from 'react';
import type { MapRecord } from '../../map/model/records';
import type { ServerVersion } from '../../protocol/creatures-http';
import type { TerrainLibraryPiece } from '../../protocol/terrain-http';
import type { Session } from '../../session';
import type { DiceRollResult } from '../../protocol/records';
import type { ReadableStore } from '../../shared/store';
import type { Timed } from '../../shared/timed-list';
import type { ToastKind } from '../../ui';
import type { DmUiStore } from './ui-state';

export interface DmConsole {
  /** The session code the console joined with. */
  code: string;
  session: Session;
  /** The session's maps as the server last listed them. */
  maps: ReadableStore<readonly MapRecord[]>;
  /** Lists the maps again (after an upload, import, rename, floor change or delete). */
  refreshMaps(): Promise<void>;
  terrainLibrary: ReadableStore<readonly TerrainLibraryPiece[]>;
  /** Lists the terrain library again (after an upload, edit, delete or import). */
  refreshTerrainLibrary(): Promise<void>;
  version: ReadableStore<ServerVersion | null>;
  /** Dice rolls of the last few seconds, oldest first. */
  rolls: ReadableStore<readonly Timed<DiceRollResult>[]>;
  /** The console's own state: selections, tool, panel, popovers, editors, placements. */
  ui: DmUiStore;
  /** A short notice in the corner (failures carry their specified text). */
  notify(text: string, kind?: ToastKind): void;
  /** Asks the DM a yes/no question in a dialog; true when confirmed. */
  confirm(message: string, confirmLabel?: string): Promise<boolean>;
}

export const DmConsoleContext = createContext<DmConsole | null>(null);

export function useDmConsole(): DmConsole {
  const value = useContext(DmConsoleContext);
  if (!value) throw new Error('useDmConsole outside the DM console');
  return value;
}
