// A dialog of the player's tools: a title row with its close button, a body
// that scrolls inside a box that fits the phone, and a click outside or Escape
// closing it. Focus starts on the title so a phone's keyboard stays down.
import { useId, useRef, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useFocusTrap } from '../../ui/useFocusTrap';

export interface ToolDialogProps {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  /** Buttons in the title row before the close button. */
  actions?: ReactNode;
  footer?: ReactNode;
  className?: string;
  style?: CSSProperties;
  closeLabel?: string;
}

export function ToolDialog({ title, onClose, children, actions, footer, className, style, closeLabel = 'Close' }: ToolDialogProps) {
  const dialog = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useFocusTrap(dialog, { trap: true, onEscape: onClose });
  return createPortal(
    <div
      className="ui-backdrop pt-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={dialog}
        className={`pt-dialog${className ? ` ${className}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        style={style}
      >
        <div className="pt-dialog-head">
          <h2 id={titleId} className="pt-dialog-title" tabIndex={-1} data-autofocus>
            {title}
          </h2>
          {actions}
          <button type="button" className="pt-icon-button" aria-label={closeLabel} title={closeLabel} onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="pt-dialog-body">{children}</div>
        {footer && <div className="pt-dialog-foot">{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}
