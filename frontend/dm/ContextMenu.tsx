// A context menu over the console: opens at the pointer (kept inside the
// window), closes on a press outside it and on Escape.
import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { menuPosition, type MenuRoom } from './menu-position';
import './context-menu.css';

interface Props {
  x: number;
  y: number;
  room: MenuRoom;
  label: string;
  onClose(): void;
  children: ReactNode;
}

export function ContextMenu({ x, y, room, label, onClose, children }: Props) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (!menu.current?.contains(event.target as Node)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('pointerdown', onPress, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [onClose]);
  const at = menuPosition(x, y, { width: window.innerWidth, height: window.innerHeight }, room);
  return createPortal(
    <div ref={menu} className="dm-context-menu" role="menu" aria-label={label} style={{ left: at.left, top: at.top }}>
      {children}
    </div>,
    document.body,
  );
}

export function MenuHeader({ children }: { children: ReactNode }) {
  return <div className="dm-context-header">{children}</div>;
}

export function MenuItem({
  children,
  onClick,
  danger,
  onHover,
  arrow,
}: {
  children: ReactNode;
  onClick?(): void;
  danger?: boolean;
  onHover?(): void;
  arrow?: boolean;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      className={`dm-context-item${danger ? ' dm-context-danger' : ''}`}
      onClick={onClick}
      onPointerEnter={onHover}
      onFocus={onHover}
    >
      <span>{children}</span>
      {arrow && <span aria-hidden="true">▸</span>}
    </button>
  );
}
