// Where a context menu opens: at the pointer, pulled left and up so that it
// starts no closer to the window's right and bottom edges than it needs to show.

export interface MenuRoom {
  /** Pixels the menu keeps from the right edge. */
  right: number;
  /** Pixels the menu keeps from the bottom edge. */
  bottom: number;
}

export function menuPosition(
  x: number,
  y: number,
  window: { width: number; height: number },
  room: MenuRoom,
): { left: number; top: number } {
  return {
    left: Math.max(0, Math.min(x, window.width - room.right)),
    top: Math.max(0, Math.min(y, window.height - room.bottom)),
  };
}
