// A stored creature read in the panel: its stat block (and "Add to Map" for a
// monster), its inventory and coins to edit and save, its spells and loot, and
// a new portrait from the image model.
import { useEffect, useState } from 'react';
import { SpellCard, StatBlock } from '../../creatures/statblock';
import { saveCreatureFields } from '../../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord, type LootEntry, type SpellEntry } from '../../rules/creature';
import { useSlice } from '../../session';
import { portraitsPossible } from './ai-logic';
import { aiSettingsStore } from './ai-settings-store';
import { coins, inventoryRows, inventoryToSave, newInventoryRow, viewTabLabel, viewTabs, type ViewTab } from './logic';
import { RegenerateDialog } from './RegenerateDialog';

export interface CreatureViewProps {
  creature: CreatureRecord;
  onBack: () => void;
  onEdit: () => void;
  onPlace: () => void;
  /** A save changed the stored record (inventory, portrait). */
  onChanged: (creature: CreatureRecord) => void;
}

type Regen = 'none' | 'running' | 'done' | { error: string };

function InventoryEditor({ creature, onChanged }: { creature: CreatureRecord; onChanged: (c: CreatureRecord) => void }) {
  const [rows, setRows] = useState(() => inventoryRows(creature.inventory));
  const [gp, setGp] = useState(() => coins(creature.currency_gp));
  const [sp, setSp] = useState(() => coins(creature.currency_sp));
  const [cp, setCp] = useState(() => coins(creature.currency_cp));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const setRow = (key: string, change: Partial<(typeof rows)[number]>) =>
    setRows((list) => list.map((r) => (r.key === key ? { ...r, ...change } : r)));

  const save = async () => {
    if (creature.id === undefined) return;
    setSaving(true);
    setError('');
    const result = await saveCreatureFields(creature.id, {
      inventory: inventoryToSave(rows),
      currency_gp: gp,
      currency_sp: sp,
      currency_cp: cp,
    });
    setSaving(false);
    if (result.ok) onChanged(result.data);
    else setError(result.error);
  };
  const coin = (label: string, value: number, set: (n: number) => void) => (
    <label className="ui-field">
      <span className="ui-field-label">{label}</span>
      <input className="ui-input" type="number" min={0} step={1} value={value} onChange={(e) => set(coins(e.target.value))} />
    </label>
  );

  return (
    <div className="dm-view-inventory">
      <h4 className="dm-section-title">Currency</h4>
      <div className="dm-generator-row">
        {coin('Gold (GP)', gp, setGp)}
        {coin('Silver (SP)', sp, setSp)}
        {coin('Copper (CP)', cp, setCp)}
      </div>
      <h4 className="dm-section-title">Items</h4>
      {rows.length === 0 && <p className="dm-muted">No items yet.</p>}
      <ul className="dm-view-items">
        {rows.map((row) => (
          <li key={row.key} className="dm-view-item">
            <div className="dm-view-item-line">
              <input
                className="ui-input"
                aria-label="Item name"
                placeholder="Item name"
                value={row.name}
                onChange={(e) => setRow(row.key, { name: e.target.value })}
              />
              <input
                className="ui-input dm-view-qty"
                type="number"
                min={1}
                title="Quantity"
                aria-label="Quantity"
                value={row.qty}
                onChange={(e) => setRow(row.key, { qty: Math.max(1, coins(e.target.value)) })}
              />
              <button
                type="button"
                className="ui-button"
                aria-label={`Remove ${row.name || 'item'}`}
                onClick={() => setRows((list) => list.filter((r) => r.key !== row.key))}
              >
                ✕
              </button>
            </div>
            <label className="dm-check">
              <input type="checkbox" checked={row.equipped} onChange={(e) => setRow(row.key, { equipped: e.target.checked })} /> Equipped
            </label>
            <input
              className="ui-input"
              aria-label="Notes"
              placeholder="Notes (optional)"
              value={row.desc}
              onChange={(e) => setRow(row.key, { desc: e.target.value })}
            />
          </li>
        ))}
      </ul>
      <button type="button" className="ui-button" onClick={() => setRows((list) => [...list, { ...newInventoryRow(), extra: {} }])}>
        + Add Item
      </button>
      <button type="button" className="ui-button ui-button-primary" disabled={saving} onClick={() => void save()}>
        {saving ? 'Saving…' : 'Save Inventory'}
      </button>
      {error && <p className="dm-error-note">{error}</p>}
    </div>
  );
}

export function CreatureView({ creature, onBack, onEdit, onPlace, onChanged }: CreatureViewProps) {
  const settings = useSlice(aiSettingsStore(), (s) => s.settings);
  const pc = isPlayerCharacter(creature);
  const [tab, setTab] = useState<ViewTab>('stats');
  const [regen, setRegen] = useState<Regen>('none');
  const [dialog, setDialog] = useState(false);

  // "New portrait saved." stays for a moment.
  useEffect(() => {
    if (regen !== 'done') return;
    const timer = setTimeout(() => setRegen('none'), 1500);
    return () => clearTimeout(timer);
  }, [regen]);

  const spells = Array.isArray(creature.spells) ? (creature.spells as SpellEntry[]) : [];
  const loot = Array.isArray(creature.loot) ? (creature.loot as LootEntry[]) : [];

  return (
    <div className="dm-view">
      <div className="dm-view-head">
        <button type="button" className="ui-button" aria-label="Back to the list" onClick={onBack}>
          ←
        </button>
        <h3 className="dm-section-title dm-view-name">{creature.name}</h3>
        {portraitsPossible(settings) && (
          <button
            type="button"
            className="ui-button"
            title="Edit the image prompt and generate a new portrait"
            disabled={regen === 'running'}
            onClick={() => {
              setRegen('none');
              setDialog(true);
            }}
          >
            {regen === 'running' ? 'Generating…' : '🎨 Regenerate Image'}
          </button>
        )}
        <button type="button" className="ui-button" onClick={onEdit}>
          Edit
        </button>
      </div>
      {typeof regen === 'object' && <p className="dm-error-note">Image regen failed: {regen.error}</p>}
      {regen === 'done' && <p className="dm-ok-note">New portrait saved.</p>}
      <div className="dm-library-kinds" role="tablist" aria-label="Creature view">
        {viewTabs(pc).map((t) => (
          <button
            key={t}
            type="button"
            role="tab"
            aria-selected={tab === t}
            className={`ui-button${tab === t ? ' is-active' : ''}`}
            onClick={() => setTab(t)}
          >
            {viewTabLabel(t)}
          </button>
        ))}
      </div>
      {tab === 'stats' && (
        <div>
          <StatBlock creature={creature} />
          {!pc && (
            <button type="button" className="ui-button ui-button-primary" onClick={onPlace}>
              Add to Map
            </button>
          )}
        </div>
      )}
      {tab === 'inventory' && <InventoryEditor key={String(creature.id)} creature={creature} onChanged={onChanged} />}
      {tab === 'spells' &&
        (spells.length === 0 ? (
          <p className="dm-muted">No spells recorded. Use the Edit button to add spells.</p>
        ) : (
          <div className="dm-view-spells">
            {spells.map((spell, i) => (
              <SpellCard
                key={spell.id ?? i}
                spell={spell}
                darkTheme
                typeLabel={spell.type === 'combat' ? 'Combat' : spell.type === 'utility' ? 'Utility' : null}
              />
            ))}
          </div>
        ))}
      {tab === 'loot' &&
        (loot.length === 0 ? (
          <p className="dm-muted">No loot table defined. Use the Edit button to add loot.</p>
        ) : (
          <table className="dm-view-loot">
            <thead>
              <tr>
                <th>Item</th>
                <th>Qty</th>
                <th>Chance</th>
              </tr>
            </thead>
            <tbody>
              {loot.map((entry, i) => (
                <tr key={entry.id ?? i} title={entry.desc}>
                  <td>{entry.name}</td>
                  <td>{entry.qty}</td>
                  <td>{entry.chance}%</td>
                </tr>
              ))}
            </tbody>
          </table>
        ))}
      {dialog && (
        <RegenerateDialog
          creature={creature}
          settings={settings}
          onRunning={(running) => running && setRegen('running')}
          onFailed={(error) => setRegen({ error })}
          onClose={() => setDialog(false)}
          onSaved={(saved) => {
            setDialog(false);
            setRegen('done');
            onChanged(saved);
          }}
        />
      )}
    </div>
  );
}
