// The treasure chest of one DM console: the items composed so far (kept only
// while the console is mounted, across tab switches and map changes), the
// coin fields, and `window.__wyrmhold.treasure`, through which plugins read
// and fill it.
import { createStore, type ReadableStore, type Store } from '../../shared/store';
import { normaliseTreasureItem, type CoinFields, type TreasureItem } from './logic';

export interface TreasureGlobal {
  getList(): TreasureItem[];
  subscribe(listener: (items: TreasureItem[]) => void): () => void;
  addItems(items: unknown): number;
}

export interface TreasureChest {
  items: ReadableStore<readonly TreasureItem[]>;
  setItems(next: readonly TreasureItem[]): void;
  update(id: number, change: Partial<TreasureItem>): void;
  coins: Store<CoinFields>;
  global: TreasureGlobal;
}

const copy = (item: TreasureItem): TreasureItem => ({ ...item, damage_entries: item.damage_entries.map((d) => ({ ...d })) });

export function createTreasureChest(): TreasureChest {
  const items = createStore<readonly TreasureItem[]>([]);
  const coins = createStore<CoinFields>({ gp: '', sp: '', cp: '' });
  const listeners = new Set<(items: TreasureItem[]) => void>();
  items.subscribe(() => {
    for (const listener of [...listeners]) {
      try {
        listener(items.get().map(copy));
      } catch {
        // A plugin's failing listener is its own affair.
      }
    }
  });
  return {
    items,
    setItems: (next) => items.set(next),
    update: (id, change) => items.set(items.get().map((item) => (item.id === id ? { ...item, ...change } : item))),
    coins,
    global: {
      getList: () => items.get().map(copy),
      subscribe(listener) {
        listeners.add(listener);
        return () => {
          listeners.delete(listener);
        };
      },
      addItems(list) {
        if (!Array.isArray(list) || list.length === 0) return 0;
        items.set([...items.get(), ...list.map((entry) => normaliseTreasureItem(entry))]);
        return list.length;
      },
    },
  };
}

// One chest per session the console holds: the runtime makes a new session per mount and code.
const chests = new WeakMap<object, TreasureChest>();

export function chestOf(session: object): TreasureChest {
  let chest = chests.get(session);
  if (!chest) chests.set(session, (chest = createTreasureChest()));
  return chest;
}

type Host = { __wyrmhold?: Record<string, unknown> };

/** Puts `treasure` on `window.__wyrmhold`; the returned function takes it off again. */
export function installTreasureGlobal(target: Host, treasure: TreasureGlobal): () => void {
  const host = (target.__wyrmhold ??= {});
  host.treasure = treasure;
  return () => {
    if (target.__wyrmhold?.treasure === treasure) delete target.__wyrmhold.treasure;
  };
}
