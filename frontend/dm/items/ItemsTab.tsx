// The Items tab: the server's item library, filtered in the browser as the DM
// types. Only the rows on screen are drawn, so 900 items stay quick to filter.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { filterItems, type ItemFilter } from '../../protocol/item-search';
import { listItemLibrary } from '../../protocol/items-http';
import type { ItemRarity, ItemRecord, ItemType } from '../../protocol/items';
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { EditionButtons } from '../spells/EditionButtons';
import { CopyToInventory } from './CopyToInventory';
import { RARITY_CHOICES, TYPE_CHOICES, countLine, itemMetaLine, itemStatsLine } from './logic';
import './items.css';

function ItemDetails({ item, onCopied }: { item: ItemRecord; onCopied: (text: string, ok: boolean) => void }) {
  const stats = itemStatsLine(item);
  return (
    <div className="dm-items-details">
      {stats && <p className="dm-items-stats">{stats}</p>}
      {item.attunement_req && <p className="dm-items-attune">{item.attunement_req}</p>}
      <p className="dm-items-desc">{item.description || '(no description)'}</p>
      <p className="dm-items-source">{item.source}</p>
      <CopyToInventory item={item} onDone={onCopied} />
    </div>
  );
}

export function ItemsTab() {
  const { session, notify } = useDmConsole();
  const edition = useSlice(session.store, (s) => s.session?.active_srd_edition ?? 'both');
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? null);
  const [items, setItems] = useState<ItemRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [round, setRound] = useState(0);
  const [query, setQuery] = useState('');
  const [type, setType] = useState<ItemType | ''>('');
  const [rarity, setRarity] = useState<Exclude<ItemRarity, ''> | ''>('');
  const [open, setOpen] = useState<string | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    setLoading(true);
    void listItemLibrary({ signal: controller.signal }).then((list) => {
      if (controller.signal.aborted) return;
      setItems(list);
      setLoading(false);
    });
    return () => controller.abort();
  }, [round]);

  // Filtering the whole library takes a fraction of a millisecond: the list follows each keystroke in the same frame.
  const filter: ItemFilter = useMemo(() => ({ query, type, rarity, edition }), [query, type, rarity, edition]);
  const shown = useMemo(() => filterItems(items, filter), [items, filter]);

  const scroller = useRef<HTMLDivElement>(null);
  const rows = useVirtualizer({
    count: shown.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => 44,
    overscan: 8,
    getItemKey: (index) => shown[index]!.id,
  });

  return (
    <div className="dm-items">
      <div className="dm-items-head">
        <EditionButtons
          label="Active SRD edition (players see):"
          active={edition}
          onPick={(next) => sessionId !== null && session.commands.request('set_active_srd_edition', { sessionId, edition: next })}
        />
        <button type="button" className="ui-button" onClick={() => setRound((n) => n + 1)}>
          Refresh
        </button>
      </div>
      <div className="dm-items-filters">
        <input
          className="ui-input"
          type="search"
          aria-label="Search items"
          placeholder="Search by name…"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <select className="ui-input" aria-label="Item type" value={type} onChange={(e) => setType(e.target.value as ItemType | '')}>
          {TYPE_CHOICES.map((c) => (
            <option key={c.value} value={c.value}>
              {c.label}
            </option>
          ))}
        </select>
        <select
          className="ui-input"
          aria-label="Rarity"
          value={rarity}
          onChange={(e) => setRarity(e.target.value as Exclude<ItemRarity, ''> | '')}
        >
          <option value="">Any rarity</option>
          {RARITY_CHOICES.map((r) => (
            <option key={r} value={r}>
              {r}
            </option>
          ))}
        </select>
      </div>
      <p className="dm-muted dm-items-count" role="status">
        {countLine(shown.length, items.length, loading)}
      </p>
      <div ref={scroller} className="dm-items-scroll">
        <ul className="dm-items-list" style={{ height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map((row) => {
            const item = shown[row.index]!;
            const expanded = open === item.id;
            return (
              <li
                key={row.key}
                data-index={row.index}
                ref={rows.measureElement}
                className="dm-items-row"
                style={{ transform: `translateY(${row.start}px)` }}
              >
                <button type="button" className="dm-items-open" aria-expanded={expanded} onClick={() => setOpen(expanded ? null : item.id)}>
                  <strong className="dm-items-name">{item.name}</strong>
                  <span className="dm-items-meta">{itemMetaLine(item)}</span>
                </button>
                {expanded && <ItemDetails item={item} onCopied={(text, ok) => notify(text, ok ? 'success' : 'error')} />}
              </li>
            );
          })}
        </ul>
      </div>
    </div>
  );
}

export default ItemsTab;
