// Reordering spells with a finger: the HTML drag and drop of the rows answers
// a mouse only, so a touch on a row's handle is followed with pointer events.
// The row under the finger is the drop target; near an edge of the scrolling
// area the list scrolls by itself so a thumb can carry a spell far.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import { droppedSpellId, edgeScrollStep } from '../logic/spells';

/** Each spell row carries its id in this attribute. */
const SPELL_ROW_ATTRIBUTE = 'data-spell-id';

export interface TouchDrag {
  id: number;
  /** The row under the finger, when it is another spell's. */
  over?: number;
}

function spellIdAt(x: number, y: number): number | undefined {
  const row = document.elementFromPoint(x, y)?.closest(`[${SPELL_ROW_ATTRIBUTE}]`);
  return row ? droppedSpellId(row.getAttribute(SPELL_ROW_ATTRIBUTE) ?? '') : undefined;
}

/** The nearest ancestor that scrolls vertically (a dialog), else the page. */
function scrollerOf(element: Element): Element {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight) return node;
  }
  return document.scrollingElement ?? document.documentElement;
}

export function useTouchReorder(onMove: (dragged: number, target: number) => void) {
  const [drag, setDrag] = useState<TouchDrag | null>(null);
  const live = useRef<{ x: number; y: number; scroller: Element; frame: number } | null>(null);
  const move = useRef(onMove);
  useEffect(() => {
    move.current = onMove;
  });

  const track = useCallback((x: number, y: number) => {
    const over = spellIdAt(x, y);
    setDrag((d) => (d && d.over !== over ? { ...d, over: over === d.id ? undefined : over } : d));
  }, []);

  // Scrolls while the finger rests near an edge, and follows what passes under it.
  const scrollStep = useCallback(() => {
    const state = live.current;
    if (!state) return;
    const page = state.scroller === document.scrollingElement || state.scroller === document.documentElement;
    const box = page ? { top: 0, bottom: window.innerHeight } : state.scroller.getBoundingClientRect();
    const step = edgeScrollStep(state.y, box.top, box.bottom);
    if (step !== 0) {
      state.scroller.scrollTop += step;
      track(state.x, state.y);
    }
    state.frame = requestAnimationFrame(scrollStep);
  }, [track]);

  const stop = useCallback(() => {
    if (live.current) cancelAnimationFrame(live.current.frame);
    live.current = null;
    setDrag(null);
  }, []);
  useEffect(() => stop, [stop]);

  // A finger on a handle is ours: the browser makes no gesture of it (a long
  // press, a native drag), which would also swallow the next tap elsewhere.
  // React listens to touches passively, so this needs a listener of its own.
  const holdTouch = useCallback((element: HTMLElement | null) => {
    if (!element) return;
    const hold = (event: TouchEvent) => event.preventDefault();
    element.addEventListener('touchstart', hold, { passive: false });
    return () => element.removeEventListener('touchstart', hold);
  }, []);

  /** What a spell row's handle needs; a mouse is left to the HTML drag and drop. */
  const handle = (id: number) => ({
    ref: holdTouch,
    onPointerDown: (event: PointerEvent<HTMLElement>) => {
      if (event.pointerType === 'mouse') return;
      event.preventDefault();
      event.currentTarget.setPointerCapture(event.pointerId);
      live.current = { x: event.clientX, y: event.clientY, scroller: scrollerOf(event.currentTarget), frame: 0 };
      live.current.frame = requestAnimationFrame(scrollStep);
      setDrag({ id });
    },
    onPointerMove: (event: PointerEvent<HTMLElement>) => {
      if (!live.current || event.pointerType === 'mouse') return;
      live.current.x = event.clientX;
      live.current.y = event.clientY;
      track(event.clientX, event.clientY);
    },
    onPointerUp: (event: PointerEvent<HTMLElement>) => {
      if (!live.current || event.pointerType === 'mouse') return;
      const target = spellIdAt(event.clientX, event.clientY);
      stop();
      if (target !== undefined && target !== id) move.current(id, target);
    },
    onPointerCancel: stop,
  });

  return { drag, handle };
}
