// The DM's creatures as the server lists them for the search text and kind:
// asked at once on opening, on a kind change and on reload, 300 ms after the last keystroke otherwise. A
// failed load keeps the list shown; an answer to an older search is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listCreatures } from '../../protocol/creatures-http';
import type { CreatureRecord } from '../../rules/creature';
import { SEARCH_WAIT_MS, creatureQuery, type CreatureKind } from './logic';

export interface CreatureList {
  /** Null until the first answer. */
  creatures: CreatureRecord[] | null;
  loading: boolean;
  /** Asks again at once (after a save). */
  reload(): void;
}

export function useCreatureList(search: string, kind: CreatureKind = 'all'): CreatureList {
  const [creatures, setCreatures] = useState<CreatureRecord[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [round, setRound] = useState(0);
  // The search last sent: asking again for it (opening, reload) need not wait.
  const asked = useRef(search);

  useEffect(() => {
    const controller = new AbortController();
    const wait = search === asked.current ? 0 : SEARCH_WAIT_MS;
    const timer = setTimeout(() => {
      asked.current = search;
      setLoading(true);
      void listCreatures(creatureQuery(search, kind), { signal: controller.signal }).then((result) => {
        if (controller.signal.aborted) return;
        setLoading(false);
        if (result.ok) setCreatures(result.data);
        else console.warn('creature list failed:', result.error);
      });
    }, wait);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [search, kind, round]);

  const reload = useCallback(() => setRound((n) => n + 1), []);
  return { creatures, loading, reload };
}
