// The Treasure tab ("Treasure Chest"): items composed here and sent to a
// player character one at a time or all at once, and coins. The server merges
// them into the character; sending never takes an item out of the chest.
import { useRef, useState, type ChangeEvent } from 'react';
import { useSlice } from '../../session';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { chestOf } from './chest';
import { ExportDialog } from './ExportDialog';
import { ItemCard } from './ItemCard';
import {
  currencyToSend,
  itemCount,
  newTreasureItem,
  readTreasureImport,
  treasureRecipients,
  withoutId,
  type CoinFields,
  type Recipient,
} from './logic';
import './treasure.css';

const tokensOf = (s: { tokens: readonly { creature_id: number | null; is_player: boolean; name: string }[] }) => s.tokens;

export function TreasureTab() {
  useRenderCount('TreasureTab');
  const { session } = useDmConsole();
  const chest = chestOf(session);
  const items = useSlice(chest.items, (list) => list);
  const coins = useSlice(chest.coins, (c) => c);
  const recipients = treasureRecipients(useSlice(session.store, tokensOf));
  const [openId, setOpenId] = useState<number | null>(null);
  const [exporting, setExporting] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  const send = (creatureId: number, list: typeof items) =>
    session.commands.request('send_treasure', { creatureId, items: list.map(withoutId) });

  const onImport = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    const result = readTreasureImport(await file.text());
    input.value = '';
    if (!result.ok) window.alert(result.alert);
    else chest.setItems([...chest.items.get(), ...result.items]);
  };

  const setCoin = (key: keyof CoinFields, value: string) => chest.coins.set({ ...chest.coins.get(), [key]: value });
  const sendCoins = (r: Recipient) => {
    const toSend = currencyToSend(coins);
    if (!toSend) return;
    session.commands.request('send_currency', { creatureId: r.creatureId, ...toSend });
    chest.coins.set({ gp: '', sp: '', cp: '' });
  };

  return (
    <div className="treasure-tab">
      <section className="dm-section">
        <div className="treasure-header">
          <h3 className="dm-section-title">Treasure Chest</h3>
          <button
            type="button"
            className="ui-button"
            title="Choose which treasure items to export, then download as JSON"
            disabled={items.length === 0}
            onClick={() => setExporting(true)}
          >
            Export
          </button>
          <button type="button" className="ui-button" onClick={() => picker.current?.click()}>
            Import
          </button>
          <input
            ref={picker}
            type="file"
            accept="application/json,.json"
            hidden
            aria-label="Import treasure"
            onChange={(e) => void onImport(e)}
          />
          <button
            type="button"
            className="ui-button ui-button-primary"
            onClick={() => chest.setItems([...chest.items.get(), newTreasureItem()])}
          >
            + Add Item
          </button>
        </div>
        {items.length === 0 ? (
          <p className="dm-hint">Add items to send to players.</p>
        ) : (
          <ul className="treasure-list">
            {items.map((item) => (
              <ItemCard
                key={item.id}
                item={item}
                recipients={recipients}
                open={openId === item.id}
                onToggleRecipients={() => setOpenId((was) => (was === item.id ? null : item.id))}
                onChange={(change) => chest.update(item.id, change)}
                onSend={(r) => {
                  send(r.creatureId, [item]);
                  setOpenId(null);
                }}
                onRemove={() => chest.setItems(chest.items.get().filter((i) => i.id !== item.id))}
              />
            ))}
          </ul>
        )}
      </section>
      {items.length > 0 && (
        <section className="dm-section">
          <h3 className="dm-section-title">Send All ({items.length}) to Player</h3>
          {recipients.length === 0 ? (
            <p className="dm-hint">No player characters on the map.</p>
          ) : (
            <div className="treasure-send-all">
              {recipients.map((r) => (
                <button key={r.creatureId} type="button" className="ui-button" onClick={() => send(r.creatureId, items)}>
                  <span aria-hidden="true">gp</span> Send all to {r.name} <span className="dm-muted">{itemCount(items.length)}</span>
                </button>
              ))}
            </div>
          )}
          <button type="button" className="ui-button ui-button-danger" onClick={() => chest.setItems([])}>
            Clear treasure list
          </button>
        </section>
      )}
      <section className="dm-section">
        <h3 className="dm-section-title">Send Currency</h3>
        <div className="treasure-coins">
          {(['gp', 'sp', 'cp'] as const).map((key) => (
            <label key={key}>
              {key.toUpperCase()}
              <input className="ui-input" type="number" placeholder="0" value={coins[key]} onChange={(e) => setCoin(key, e.target.value)} />
            </label>
          ))}
        </div>
        {recipients.length === 0 ? (
          <p className="dm-hint">No player characters on the map.</p>
        ) : (
          <div className="treasure-send-all">
            {recipients.map((r) => (
              <button key={r.creatureId} type="button" className="ui-button" onClick={() => sendCoins(r)}>
                <span aria-hidden="true">🪙</span> Send to {r.name}
              </button>
            ))}
          </div>
        )}
      </section>
      {exporting && <ExportDialog items={items} onClose={() => setExporting(false)} />}
    </div>
  );
}
