// What every part of the player console reads: the session (store, commands,
// effects), the player's character record, and the console's notices. Parts
// take it from `usePlayerConsole()` and never touch the socket; requests go
// through `session.commands`, character saves through `saveCharacter`.
import { createContext, useContext } from 'react';
import type { Session } from '../../session';
import type { StageScene } from '../../map/stage/scene';
import type { CreatureRecord } from '../../rules/creature';
import type { ReadableStore } from '../../shared/store';
import type { ToastKind } from '../../ui';

export interface PlayerConsole {
  /** The session code the console joined with. */
  code: string;
  /** The display name: the setup's name, or "Adventurer" when empty. */
  name: string;
  session: Session;
  /**
   * The player's own token: from `player_token_ready`, or the `previewTokenId`
   * of the address. Null until known.
   */
  ownTokenId: ReadableStore<number | null>;
  /** The character's creature id, or null when the player plays without one. */
  characterId: number | null;
  /** The character record; null until loaded, or when there is none or its request failed. */
  character: ReadableStore<CreatureRecord | null>;
  /** Replaces the console's copy of the record (after the form saved it). */
  setCharacter(record: CreatureRecord): void;
  /**
   * Saves the named fields of the character (a partial multipart PUT). The
   * stored record the server answers replaces the copy; on failure the copy is
   * kept, `failureLog` and the reason are logged, and false is returned.
   */
  saveCharacter(fields: Readonly<Record<string, unknown>>, failureLog: string): Promise<boolean>;
  /** A short notice in the corner. */
  notify(text: string, kind?: ToastKind): void;
  /** What the map stage draws: the map the player is shown, with its records. */
  scene: ReadableStore<StageScene>;
}

export const PlayerConsoleContext = createContext<PlayerConsole | null>(null);

export function usePlayerConsole(): PlayerConsole {
  const value = useContext(PlayerConsoleContext);
  if (!value) throw new Error('usePlayerConsole outside the player console');
  return value;
}
