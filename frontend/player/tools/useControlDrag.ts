// Reordering the quick controls. A mouse uses the HTML drag and drop (with the
// row's own data type, so files or text dropped on it do nothing); a phone has
// no HTML drag, so a finger that moves on a control is followed with pointer
// events and the control under it at the end is the target. A finger that
// does not move is a tap, left to the button.
import { useCallback, useRef, useState, type DragEvent, type MouseEvent, type PointerEvent } from 'react';
import { QUICK_CONTROL_DRAG_TYPE, type QuickControlId } from './quick-controls';

const CONTROL_ATTRIBUTE = 'data-quick-ctrl';
/** How far a finger travels before it drags rather than taps. */
const DRAG_SLOP_PX = 10;

function controlAt(x: number, y: number): string | undefined {
  const element = document.elementFromPoint(x, y)?.closest(`[${CONTROL_ATTRIBUTE}]`);
  return element?.getAttribute(CONTROL_ATTRIBUTE) ?? undefined;
}

export interface ControlDrag {
  id: QuickControlId;
  over?: string;
}

export function useControlDrag(onDrop: (dragged: string, target: QuickControlId) => void) {
  const [drag, setDrag] = useState<ControlDrag | null>(null);
  const touch = useRef<{ id: QuickControlId; pointerId: number; x: number; y: number; moving: boolean } | null>(null);
  // The click that follows a finger drag must not press the button.
  const swallowClick = useRef(false);

  const end = useCallback(() => {
    touch.current = null;
    setDrag(null);
  }, []);

  const props = (id: QuickControlId) => ({
    [CONTROL_ATTRIBUTE]: id,
    draggable: true,
    onDragStart: (event: DragEvent<HTMLElement>) => {
      if (touch.current) {
        event.preventDefault();
        return;
      }
      event.dataTransfer.setData(QUICK_CONTROL_DRAG_TYPE, id);
      event.dataTransfer.effectAllowed = 'move';
      setDrag({ id });
    },
    onDragEnd: end,
    onDragOver: (event: DragEvent<HTMLElement>) => {
      if (!event.dataTransfer.types.includes(QUICK_CONTROL_DRAG_TYPE)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      setDrag((d) => (d && d.over !== id ? { ...d, over: id } : d));
    },
    onDrop: (event: DragEvent<HTMLElement>) => {
      const dragged = event.dataTransfer.getData(QUICK_CONTROL_DRAG_TYPE);
      end();
      if (!dragged) return;
      event.preventDefault();
      onDrop(dragged, id);
    },
    onPointerDown: (event: PointerEvent<HTMLElement>) => {
      if (event.pointerType === 'mouse') return;
      touch.current = { id, pointerId: event.pointerId, x: event.clientX, y: event.clientY, moving: false };
    },
    onPointerMove: (event: PointerEvent<HTMLElement>) => {
      const t = touch.current;
      if (!t || t.pointerId !== event.pointerId) return;
      if (!t.moving) {
        if (Math.hypot(event.clientX - t.x, event.clientY - t.y) < DRAG_SLOP_PX) return;
        t.moving = true;
        event.currentTarget.setPointerCapture(event.pointerId);
      }
      const over = controlAt(event.clientX, event.clientY);
      setDrag({ id: t.id, over: over === t.id ? undefined : over });
    },
    onPointerUp: (event: PointerEvent<HTMLElement>) => {
      const t = touch.current;
      if (!t || t.pointerId !== event.pointerId) return;
      end();
      if (!t.moving) return;
      swallowClick.current = true;
      setTimeout(() => {
        swallowClick.current = false;
      }, 0);
      const target = controlAt(event.clientX, event.clientY);
      if (target && target !== t.id) onDrop(t.id, target as QuickControlId);
    },
    onPointerCancel: end,
    onClickCapture: (event: MouseEvent<HTMLElement>) => {
      if (!swallowClick.current) return;
      swallowClick.current = false;
      event.preventDefault();
      event.stopPropagation();
    },
  });

  return { drag, props };
}
