// Browser storage the landing page and the DM console share. Every access is
// guarded: private modes and full quotas throw, and a failure here must never
// stop the page.

/** The parts of the Web Storage API used here, so tests can pass a plain map. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

// Read off the global object, so modules that use them also load in Node's tests (which have neither).
type StorageGlobals = { localStorage?: KeyValueStore; sessionStorage?: KeyValueStore };

export function localStore(): KeyValueStore | null {
  try {
    return (globalThis as StorageGlobals).localStorage ?? null;
  } catch {
    return null;
  }
}

export function tabStore(): KeyValueStore | null {
  try {
    return (globalThis as StorageGlobals).sessionStorage ?? null;
  } catch {
    return null;
  }
}

export function readItem(store: KeyValueStore | null, key: string): string | null {
  try {
    return store ? store.getItem(key) : null;
  } catch {
    return null;
  }
}

export function writeItem(store: KeyValueStore | null, key: string, value: string): void {
  try {
    store?.setItem(key, value);
  } catch {
    // Ignored: the page works on without remembering.
  }
}

export const HOST_MODE_KEY = 'corvane_host_mode';

/**
 * Host mode for this tab: `host=1` in the query turns it on and records it in
 * tab-scoped storage, so it survives navigation in the tab but not a new tab.
 */
export function resolveHostMode(search: string, store: KeyValueStore | null): boolean {
  // Without tab storage host mode could not survive navigation, so it is off.
  if (!store) return false;
  try {
    if (new URLSearchParams(search).get('host') === '1') {
      store.setItem(HOST_MODE_KEY, '1');
      return true;
    }
    return store.getItem(HOST_MODE_KEY) === '1';
  } catch {
    return false;
  }
}

// The DM password travels from the landing page to the DM console in tab-scoped
// storage, never in the address or the history. Keyed by code so a tab that
// switches sessions never offers one session's password to another.
export const DM_PASSWORD_KEY_PREFIX = 'corvane_dm_password_';

export function handOverDmPassword(store: KeyValueStore | null, code: string, password: string): void {
  writeItem(store, DM_PASSWORD_KEY_PREFIX + code, password);
}

/** The password handed over for this code in this tab, or null. */
export function readHandedOverDmPassword(store: KeyValueStore | null, code: string): string | null {
  return readItem(store, DM_PASSWORD_KEY_PREFIX + code);
}
