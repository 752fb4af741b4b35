// Seeded fixtures shared by the vision tests, the vision testbed and the
// vision benchmarks, so every run measures and draws the same map.

/** mulberry32: a small seeded generator; the same seed gives the same numbers everywhere. */
export function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export interface DungeonWall {
  id: number;
  type: 'line' | 'rect';
  points: number[];
}

export interface DungeonDoor {
  id: number;
  points: number[];
  is_open: boolean;
  open_dir: number;
  style: string;
}

/**
 * A dungeon of 170 px rooms on a `size` × `size` map: walls with door gaps,
 * pillars and doors, filled until `maxSegments` blocking segments (a line is
 * one, a pillar four, a closed door one).
 */
export function dungeon(seed: number, size = 4000, maxSegments = 2000): { walls: DungeonWall[]; doors: DungeonDoor[] } {
  const r = random(seed);
  const walls: DungeonWall[] = [];
  const doors: DungeonDoor[] = [];
  let id = 1;
  let segments = 0;
  const S = 170;
  for (let y = 0; y + S <= size && segments < maxSegments; y += S) {
    for (let x = 0; x + S <= size && segments < maxSegments; x += S) {
      segments += 3;
      walls.push({ id: id++, type: 'line', points: [x, y, x + 70, y] }, { id: id++, type: 'line', points: [x + 100, y, x + S, y] });
      walls.push({ id: id++, type: 'line', points: [x, y + 100, x, y + S] });
      if (r() < 0.5) {
        const open = r() < 0.5;
        doors.push({ id: id++, points: [x + 70, y, x + 100, y], is_open: open, open_dir: 1, style: 'standard' });
        if (!open) segments++;
      }
      if (r() < 0.25 && segments <= maxSegments - 4) {
        segments += 4;
        const [px, py] = [x + 50 + r() * 70, y + 50 + r() * 70];
        walls.push({ id: id++, type: 'rect', points: [px, py, px + 12, py + 12] });
      }
    }
  }
  return { walls, doors };
}
