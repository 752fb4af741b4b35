// Values in arrival order; `next` waits when none is there yet. Tests use it to
// read what a real socket received, one message at a time.
export class Inbox<T> {
  private items: T[] = [];
  private waiters: Array<(item: T) => void> = [];

  get size() {
    return this.items.length;
  }

  push(item: T) {
    const waiter = this.waiters.shift();
    if (waiter) waiter(item);
    else this.items.push(item);
  }

  next(): Promise<T> {
    const item = this.items.shift();
    return item !== undefined ? Promise.resolve(item) : new Promise((resolve) => this.waiters.push(resolve));
  }
}
