// A group drawn into one bitmap at the current zoom, so panning blits it
// instead of redrawing every shape. Children that change on their own (an
// image arriving, a memoised token re-rendering) ask for a new bitmap.
import type Konva from 'konva';
import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useRef, type ReactNode } from 'react';
import { Group } from 'react-konva';

/** Largest bitmap a cached group may take, in device pixels. */
export const MAX_CACHE_PIXELS = 4_000_000;

const Invalidate = createContext<() => void>(() => {});

/** Call after a render that changed what a cached ancestor shows. */
export function useCacheInvalidation(): () => void {
  return useContext(Invalidate);
}

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * `ratio` 0 draws the children live. `bounds` is the area that custom-drawn
 * children cover (they have no size of their own); the children's own extent is added.
 */
export function CachedGroup({ ratio, bounds, children }: { ratio: number; bounds: Bounds; children: ReactNode }) {
  const ref = useRef<Konva.Group>(null);
  const frame = useRef(0);
  const latest = useRef({ ratio, bounds });

  const recache = useCallback(() => {
    frame.current = 0;
    const g = ref.current;
    if (!g) return;
    const { ratio: r, bounds: b } = latest.current;
    g.clearCache();
    if (r > 0 && g.hasChildren()) {
      const own = g.getClientRect({ skipTransform: true });
      const x = Math.floor(Math.min(b.x, own.width > 0 ? own.x : b.x));
      const y = Math.floor(Math.min(b.y, own.height > 0 ? own.y : b.y));
      const right = Math.ceil(Math.max(b.x + b.width, own.width > 0 ? own.x + own.width : -Infinity));
      const bottom = Math.ceil(Math.max(b.y + b.height, own.height > 0 ? own.y + own.height : -Infinity));
      const width = right - x;
      const height = bottom - y;
      if (width > 0 && height > 0 && width * height * r * r <= MAX_CACHE_PIXELS) {
        g.cache({ x, y, width, height, pixelRatio: r, hitCanvasPixelRatio: 0.01 });
      }
    }
    g.getLayer()?.batchDraw();
  }, []);

  const invalidate = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(recache);
  }, [recache]);

  // A new bitmap on the next frame, however many renders this frame brings.
  useLayoutEffect(() => {
    latest.current = { ratio, bounds };
    invalidate();
  });
  useLayoutEffect(() => () => cancelAnimationFrame(frame.current), []);

  const value = useMemo(() => invalidate, [invalidate]);
  return (
    <Invalidate.Provider value={value}>
      <Group ref={ref}>{children}</Group>
    </Invalidate.Provider>
  );
}
