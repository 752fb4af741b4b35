// The spell library as the server lists it for the panel's filters: at once on
// opening and on reload, 300 ms after the last filter change otherwise. A
// failed load keeps the list; an answer to older filters is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listSpellLibrary, type SpellRecord } from '../../protocol/spells-http';
import { FILTER_WAIT_MS } from './logic';
import type { SpellFilters } from './SpellFilterFields';

export function useSpellList(filters: SpellFilters) {
  const [spells, setSpells] = useState<SpellRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [round, setRound] = useState(0);
  const asked = useRef<SpellFilters | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    const same =
      asked.current !== null &&
      asked.current.search === filters.search &&
      asked.current.level === filters.level &&
      asked.current.klass === filters.klass;
    const timer = setTimeout(
      () => {
        asked.current = filters;
        void listSpellLibrary(
          { search: filters.search.trim(), level: filters.level, klass: filters.klass },
          { signal: controller.signal },
        ).then((result) => {
          if (controller.signal.aborted) return;
          setLoading(false);
          if (result.ok) setSpells(result.data);
          else console.warn('spell list failed:', result.error);
        });
      },
      asked.current === null || same ? 0 : FILTER_WAIT_MS,
    );
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [filters, round]);

  const reload = useCallback(() => setRound((n) => n + 1), []);
  return { spells, setSpells, loading, reload };
}
