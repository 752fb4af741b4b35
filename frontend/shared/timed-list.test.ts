import { describe, expect, it, vi } from 'vitest';
import { TimedList } from './timed-list';

describe('TimedList', () => {
  it('removes each entry after its own time, in order, and stops on dispose', () => {
    vi.useFakeTimers();
    try {
      const seen: string[][] = [];
      const list = new TimedList<string>((entries) => seen.push(entries.map((e) => e.value)));
      list.add('a', 1000);
      vi.advanceTimersByTime(400);
      list.add('b', 1000);
      vi.advanceTimersByTime(600);
      expect(seen.at(-1)).toEqual(['b']);
      const c = list.add('c', 1000);
      list.remove(c);
      list.remove(c);
      expect(seen.at(-1)).toEqual(['b']);
      list.dispose();
      const before = seen.length;
      vi.advanceTimersByTime(5000);
      expect(seen.length).toBe(before);
    } finally {
      vi.useRealTimers();
    }
  });
});
