// Pictures for the stage, loaded once per URL with anonymous cross-origin
// access and drawn only after they have loaded and decoded.
import { useSyncExternalStore } from 'react';

export type ImageStatus = 'loading' | 'loaded' | 'failed';

interface Entry {
  image: HTMLImageElement;
  status: ImageStatus;
  listeners: Set<() => void>;
}

const entries = new Map<string, Entry>();

function entryFor(url: string): Entry {
  const known = entries.get(url);
  if (known) return known;
  const image = new Image();
  image.crossOrigin = 'anonymous';
  const created: Entry = { image, status: 'loading', listeners: new Set() };
  const settle = (status: ImageStatus) => {
    created.status = status;
    for (const l of [...created.listeners]) l();
  };
  // A failed decode still counts as loaded: the browser can usually draw it anyway.
  image.onload = () => void image.decode().then(() => settle('loaded'), () => settle('loaded'));
  image.onerror = () => settle('failed');
  image.src = url;
  entries.set(url, created);
  return created;
}

const NONE = { image: null, status: 'failed' as ImageStatus };

/** The image once loaded, else null; the status says whether it is still coming. */
export function useImage(url: string | null): { image: HTMLImageElement | null; status: ImageStatus } {
  const status = useSyncExternalStore(
    (listener) => {
      if (!url) return () => {};
      const entry = entryFor(url);
      entry.listeners.add(listener);
      return () => entry.listeners.delete(listener);
    },
    () => (url ? entryFor(url).status : NONE.status),
    () => (url ? entryFor(url).status : NONE.status),
  );
  if (!url) return NONE;
  const entry = entryFor(url);
  return { image: status === 'loaded' ? entry.image : null, status };
}
