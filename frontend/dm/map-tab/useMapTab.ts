// The Map tab's view of the console: the session's store for reading slices,
// and the dependencies its request steps run with.
import { useMemo } from 'react';
import type { SessionViewState } from '../../map/model/reducers';
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { MAP_HTTP, type MapTabDeps } from './actions';

export function useMapTab(): MapTabDeps {
  const dm = useDmConsole();
  return useMemo<MapTabDeps>(() => {
    const store = dm.session.store;
    return {
      now: () => {
        const session = store.get().session;
        return { sessionId: session?.id ?? null, mapId: session?.map_id ?? null, gridSize: session?.grid_size ?? 50 };
      },
      request: dm.session.commands.request,
      refreshMaps: dm.refreshMaps,
      notify: dm.notify,
      confirm: (message) => dm.confirm(message),
      http: MAP_HTTP,
    };
  }, [dm]);
}

/** One slice of the session's state. */
export function useSessionSlice<S>(select: (state: SessionViewState) => S, equal?: (a: S, b: S) => boolean): S {
  return useSlice(useDmConsole().session.store, select, equal);
}
