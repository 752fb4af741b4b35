// A panel that floats by the button that opened it (dice, sounds, whisper).
// It is not modal: the map stays usable, a press outside or Escape closes it,
// and focus returns to the opener.
import { useEffect, useRef, type CSSProperties, type ReactNode, type RefObject } from 'react';
import { useFocusTrap } from './useFocusTrap';
import './ui.css';

export interface PopoverProps {
  label: string;
  onClose: () => void;
  /** The opener: presses on it are left to its own toggle. */
  anchor?: RefObject<HTMLElement | null>;
  children: ReactNode;
  style?: CSSProperties;
}

export function Popover({ label, onClose, anchor, children, style }: PopoverProps) {
  const panel = useRef<HTMLDivElement>(null);
  useFocusTrap(panel, { trap: false, onEscape: onClose });
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (panel.current?.contains(target) || anchor?.current?.contains(target)) return;
      close.current();
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [anchor]);
  return (
    <div ref={panel} className="ui-popover" role="dialog" aria-label={label} tabIndex={-1} style={style}>
      {children}
    </div>
  );
}
