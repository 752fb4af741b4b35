// The one-line answer to a long press on a dark spot, shown beside the press.
// A tap anywhere, Escape, or a few seconds close it.
import { useEffect, useRef } from 'react';
import { noticePlacement } from './placement';
import './why.css';

/** How long the notice stays when nobody taps it. */
export const WHY_DARK_MS = 6000;

export interface WhyDarkNoticeProps {
  text: string;
  clientX: number;
  clientY: number;
  onClose: () => void;
}

export function WhyDarkNotice({ text, clientX, clientY, onClose }: WhyDarkNoticeProps) {
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const done = () => close.current();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') done();
    };
    const timer = setTimeout(done, WHY_DARK_MS);
    // Listening starts after the press that opened it, so its own lift does not close it.
    window.addEventListener('pointerdown', done, true);
    window.addEventListener('keydown', onKey);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('pointerdown', done, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [text, clientX, clientY]);

  const place = noticePlacement(clientX, clientY, { width: window.innerWidth, height: window.innerHeight });
  return (
    <div
      className={`why-dark ${place.above ? 'why-dark-above' : 'why-dark-below'}`}
      role="status"
      aria-live="polite"
      style={{ left: place.left, top: place.top, maxWidth: place.maxWidth }}
    >
      {text}
    </div>
  );
}
