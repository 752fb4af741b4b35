// Moves focus into a dialog when it opens, keeps Tab inside it while `trap` is
// set, closes it on Escape, and gives focus back to whatever had it before, so
// a keyboard user never lands behind the dialog.
import { useEffect, useRef, type RefObject } from 'react';
import { FOCUSABLE, trappedFocusIndex } from './logic';

export function useFocusTrap(ref: RefObject<HTMLElement | null>, { trap, onEscape }: { trap: boolean; onEscape?: () => void }) {
  // The newest handler, without re-running the focus set-up on every render.
  const escape = useRef(onEscape);
  useEffect(() => {
    escape.current = onEscape;
  });

  useEffect(() => {
    const root = ref.current;
    if (!root) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const focusable = () => Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => el.getClientRects().length > 0);
    // A field marked data-autofocus, else the first focusable element, else the dialog itself.
    (root.querySelector<HTMLElement>('[data-autofocus]') ?? focusable()[0] ?? root).focus();

    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && escape.current) {
        event.stopPropagation();
        escape.current();
        return;
      }
      if (!trap || event.key !== 'Tab') return;
      event.preventDefault();
      const items = focusable();
      const next = items[trappedFocusIndex(items.indexOf(document.activeElement as HTMLElement), items.length, event.shiftKey)];
      (next ?? root).focus();
    };
    root.addEventListener('keydown', onKey);
    return () => {
      root.removeEventListener('keydown', onKey);
      if (before?.isConnected) before.focus();
    };
  }, [ref, trap]);
}
