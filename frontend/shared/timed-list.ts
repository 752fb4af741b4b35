// Entries that remove themselves after a while (toasts, notices). Each entry
// keeps its own timer, so a burst of them leaves one by one in arrival order.

export interface Timed<T> {
  id: number;
  value: T;
}

type Clock = { setTimeout: typeof setTimeout; clearTimeout: typeof clearTimeout };

export class TimedList<T> {
  private entries: Timed<T>[] = [];
  private nextId = 1;
  private readonly timers = new Map<number, ReturnType<typeof setTimeout>>();

  constructor(
    private readonly onChange: (entries: readonly Timed<T>[]) => void,
    private readonly clock: Clock = globalThis,
  ) {}

  /** Adds an entry that leaves after `ms`; returns its id. */
  add(value: T, ms: number): number {
    const id = this.nextId++;
    this.entries = [...this.entries, { id, value }];
    this.onChange(this.entries);
    this.timers.set(
      id,
      this.clock.setTimeout(() => this.remove(id), ms),
    );
    return id;
  }

  remove(id: number): void {
    const timer = this.timers.get(id);
    if (timer !== undefined) this.clock.clearTimeout(timer);
    this.timers.delete(id);
    if (!this.entries.some((e) => e.id === id)) return;
    this.entries = this.entries.filter((e) => e.id !== id);
    this.onChange(this.entries);
  }

  /** Stops every pending removal (the view closed). */
  dispose(): void {
    for (const timer of this.timers.values()) this.clock.clearTimeout(timer);
    this.timers.clear();
  }
}
