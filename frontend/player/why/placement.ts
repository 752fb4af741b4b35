// Where the notice stands: above the finger, which hides what is under it,
// or below when the press is near the top; kept inside the window.

/** The notice's widest, in CSS pixels, and the gap it keeps to the press and the window's edges. */
export const NOTICE_MAX_WIDTH = 320;
const GAP = 12;
const EDGE = 8;
/** Room the one-line notice needs above the press. */
const ABOVE_ROOM = 72;

export interface NoticePlacement {
  /** The notice's horizontal centre. */
  left: number;
  /** Its bottom edge when `above`, else its top edge. */
  top: number;
  above: boolean;
  maxWidth: number;
}

export function noticePlacement(clientX: number, clientY: number, viewport: { width: number; height: number }): NoticePlacement {
  const maxWidth = Math.max(0, Math.min(NOTICE_MAX_WIDTH, viewport.width - 2 * EDGE));
  const half = maxWidth / 2;
  const left = Math.min(Math.max(clientX, EDGE + half), viewport.width - EDGE - half);
  const above = clientY >= ABOVE_ROOM;
  const top = above ? clientY - GAP : Math.min(clientY + GAP, viewport.height - EDGE);
  return { left, top, above, maxWidth };
}
