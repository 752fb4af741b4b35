// What each choice on the landing page does: the requests it sends, what the
// device remembers and the address it opens. The forms only report what the
// user chose; this is the one place that acts on it.
import { createSession, getSession, normaliseSessionCode, verifyDm } from '../../protocol/http';
import type { CharacterSummary } from '../characters';
import {
  forgetEntry,
  gmEntries,
  loadKnownSessions,
  playerEntries,
  rememberEntry,
  saveKnownSessions,
  takeLegacyPasswords,
  type GmEntry,
  type NewEntry,
  type PlayerEntry,
} from '../knownSessions';
import { handOverDmPassword, localStore, tabStore } from '../storage';

export const MSG_INVALID = 'Invalid code or password';
export const MSG_STALE_GM = 'GM password no longer works for this session — log in again to refresh it.';
export const MSG_CONNECTION = 'Connection failed';
export const MSG_CREATE_FAILED = 'Failed to create session';

/** Where a choice leads: another route, or a message for the error box. */
export type Outcome = { open: string } | { error: string };

export interface RememberedLists {
  players: PlayerEntry[];
  gms: GmEntry[];
}

// Passwords that GM entries of earlier versions carried, taken out of storage the
// first time the page reads it. Held for the page's life rather than a
// component's, since a component may be mounted twice (strict mode, going back).
let legacyPasswords: Map<string, string> | undefined;

function legacy(): Map<string, string> {
  legacyPasswords ??= takeLegacyPasswords(localStore());
  return legacyPasswords;
}

/** The remembered entries to offer, newest first; host mode offers no player entries. */
export function rememberedLists(hostMode: boolean): RememberedLists {
  legacy(); // takes old passwords out of storage before the list is shown
  const list = loadKnownSessions(localStore());
  return { players: hostMode ? [] : playerEntries(list), gms: gmEntries(list) };
}

export function forgetRemembered(id: string, hostMode: boolean): RememberedLists {
  const store = localStore();
  saveKnownSessions(store, forgetEntry(loadKnownSessions(store), id));
  legacy().delete(id);
  return rememberedLists(hostMode);
}

/** Stores the entry in the device's list, stamped as used now. */
function remember(entry: NewEntry): void {
  const store = localStore();
  saveKnownSessions(store, rememberEntry(loadKnownSessions(store), entry, Date.now()));
}

export const playerAddress = (code: string, name: string, creatureId: number | string) =>
  `/play?code=${code}&name=${encodeURIComponent(name)}&creatureId=${creatureId}`;

export const spectatorAddress = (code: string) => `/spectate?code=${code}`;

/** The DM console's address; a password the page just checked is handed over in the tab first. */
function openDm(code: string, password?: string): Outcome {
  if (password !== undefined) handOverDmPassword(tabStore(), code, password);
  return { open: `/dm?code=${code}` };
}

export function rejoinPlayer(entry: PlayerEntry): string {
  const { code, playerName, creatureId, creatureName, creatureImagePath } = entry;
  remember({ type: 'player', code, playerName, creatureId, creatureName, creatureImagePath });
  return playerAddress(encodeURIComponent(code), playerName, creatureId);
}

export function playCharacter(typedCode: string, playerName: string, character: CharacterSummary): string {
  const code = normaliseSessionCode(typedCode);
  remember({
    type: 'player',
    code,
    playerName,
    creatureId: character.id,
    creatureName: character.name,
    creatureImagePath: character.image_path ?? null,
  });
  return playerAddress(code, playerName, character.id);
}

/**
 * Resumes a GM login. The DM console joins with the proof of login the game
 * server keeps in an HttpOnly cookie; only an entry of an earlier version that
 * still had its password checks it once more, which also renews that proof.
 */
export async function resumeGm(entry: GmEntry): Promise<Outcome> {
  const password = legacy().get(entry.id);
  if (password !== undefined) {
    const result = await verifyDm(entry.code, password);
    if (!result.ok) return { error: MSG_CONNECTION };
    if (!result.data) return { error: MSG_STALE_GM };
    legacy().delete(entry.id);
  }
  remember({ type: 'gm', code: entry.code, sessionName: entry.sessionName });
  return openDm(entry.code, password);
}

export async function loginAsGm(typedCode: string, password: string): Promise<Outcome> {
  const code = normaliseSessionCode(typedCode);
  const result = await verifyDm(code, password);
  if (!result.ok) return { error: MSG_CONNECTION };
  if (!result.data) return { error: MSG_INVALID };
  const session = await getSession(code);
  remember({ type: 'gm', code, sessionName: session.ok ? session.data.name : null });
  return openDm(code, password);
}

export async function createAsGm(name: string, password: string): Promise<Outcome> {
  const result = await createSession({ name, dmPassword: password });
  if (!result.ok) {
    return { error: result.kind === 'http' && result.error !== `HTTP ${result.status}` ? result.error : MSG_CREATE_FAILED };
  }
  const code = result.data.session_code;
  remember({ type: 'gm', code, sessionName: result.data.name || name });
  return openDm(code, password);
}
