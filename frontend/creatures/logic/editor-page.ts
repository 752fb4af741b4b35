// The stand-alone character editor page's reading of its address.

/** The record id from `id`, else `creatureId`; undefined for a missing, zero or non-numeric id. */
export function editorPageId(search: string): number | undefined {
  const params = new URLSearchParams(search);
  const text = (params.get('id') ?? params.get('creatureId') ?? '').trim();
  if (!/^\d+$/.test(text)) return undefined;
  const id = Number(text);
  return id > 0 && Number.isSafeInteger(id) ? id : undefined;
}

export const MISSING_ID = 'Missing ?id=… in URL';

export type CompletionKind = 'saved' | 'cancel';

/** The parts of the page's window the completion signals use; any of them may be missing. */
export interface EditorHostWindow {
  location: { hash: string; origin: string };
  postMessage: (message: unknown, targetOrigin: string) => void;
  /** The embedding page when framed (a frame's parent is not itself). */
  parent?: { postMessage: (message: unknown, targetOrigin: string) => void } | null;
  /** The address of the page that loaded this one: an embedding page's, when framed. */
  referrer?: string;
  webkit?: { messageHandlers?: { wyrmhold?: { postMessage: (message: unknown) => void } } };
  AndroidBridge?: { onCharacterEditorDone?: (kind: string) => void };
}

/**
 * Where a framed page's message may go: the origin of the page that embedded
 * it, else only this page's own origin — never "*", so that a page that
 * navigated the frame elsewhere does not hear of it.
 */
export function hostOrigin(host: Pick<EditorHostWindow, 'referrer' | 'location'>): string {
  try {
    if (host.referrer) return new URL(host.referrer).origin;
  } catch {
    // An address that does not parse names no host.
  }
  return host.location.origin;
}

/**
 * Tells an embedding host that the user saved or cancelled, through every
 * channel a host may listen on; each is tried on its own, and a missing one
 * is no error.
 */
export function sendCompletionSignal(host: EditorHostWindow, kind: CompletionKind, now: number = Date.now()): void {
  const message = { type: `wyrmhold:${kind}` };
  const attempts: Array<() => void> = [
    () => {
      host.location.hash = `wyrmhold-${kind}-${now}`;
    },
    // The page's own window: a native web view listens here.
    () => host.postMessage(message, host.location.origin),
    () => {
      if (host.parent && host.parent !== (host as unknown)) host.parent.postMessage(message, hostOrigin(host));
    },
    () => host.webkit?.messageHandlers?.wyrmhold?.postMessage({ type: kind }),
    () => {
      if (typeof host.AndroidBridge?.onCharacterEditorDone === 'function') host.AndroidBridge.onCharacterEditorDone(kind);
    },
  ];
  for (const attempt of attempts) {
    try {
      attempt();
    } catch {
      // One channel failing must not keep the others from being told.
    }
  }
}
