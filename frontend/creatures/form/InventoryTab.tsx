// Inventory: the purse and its converter, and items typed in or copied from
// the item library, with weapon, armour, attunement and light settings.
import { useEffect, useState } from 'react';
import { filterItems, NO_ITEM_FILTER } from '../../protocol/item-search';
import type { ItemRecord, ItemType } from '../../protocol/items';
import { listItemLibrary } from '../../protocol/items-http';
import { CASTING_ABILITIES } from '../../rules/catalogue/vocabulary';
import { MASTERY_PROPERTIES } from '../../rules/catalogue/weapons';
import type { InventoryItem } from '../../rules/creature';
import { Modal } from '../../ui/Modal';
import { CONVERSIONS, convertCoins } from '../logic/coins';
import { removeAt, replaceAt } from '../logic/edits';
import {
  ARMOR_CATEGORY_CHOICES,
  DEFAULT_LIGHT_COLOR,
  INVENTORY_TYPES,
  itemDamageEntries,
  itemFromLibrary,
  libraryItemLine,
  lightPreset,
  newInventoryItem,
  renameItem,
  setAttuned,
  setItemDamage,
} from '../logic/inventory';
import {
  AC_BASE_RULE,
  LIGHT_RULE,
  MISC_BONUS_RULE,
  NUMBER_RULES,
  QTY_RULE,
  parseNullableWholeNumber,
  parseOptionalNumber,
  parseWholeNumber,
  type Parsed,
} from '../logic/validation';
import type { TabProps } from './context';
import { Check, RemoveButton, Section, SelectField, TextField, TypedField } from './inputs';

const LIBRARY_TYPES: Array<{ value: ItemType | ''; label: string }> = [
  { value: '', label: 'All' },
  { value: 'armor', label: 'Armor' },
  { value: 'weapon', label: 'Weapon' },
  { value: 'magic_item', label: 'Magic item' },
  { value: 'gear', label: 'Gear' },
];

let libraryCache: Promise<ItemRecord[]> | undefined;

function ItemLibraryPicker({ onPick, onClose }: { onPick: (item: ItemRecord) => void; onClose: () => void }) {
  const [items, setItems] = useState<ItemRecord[] | undefined>(undefined);
  const [query, setQuery] = useState('');
  const [type, setType] = useState<ItemType | ''>('');
  useEffect(() => {
    let live = true;
    libraryCache ??= listItemLibrary();
    void libraryCache.then((list) => {
      if (list.length === 0) libraryCache = undefined;
      if (live) setItems(list);
    });
    return () => {
      live = false;
    };
  }, []);
  const shown = items ? filterItems(items, { ...NO_ITEM_FILTER, query, type }).slice(0, 200) : [];
  return (
    <Modal title="Item Library" onClose={onClose} width={560} footer={<button type="button" className="ui-button" onClick={onClose}>×</button>}>
      <div className="cf-row cf-wrap">
        <input className="cf-input cf-grow" autoFocus aria-label="Search items" placeholder="Search by name…" value={query} onChange={(e) => setQuery(e.target.value)} />
        <select className="cf-input" aria-label="Item type" value={type} onChange={(e) => setType(e.target.value as ItemType | '')}>
          {LIBRARY_TYPES.map((t) => <option key={t.value} value={t.value}>{t.label}</option>)}
        </select>
      </div>
      {items === undefined ? (
        <p className="cf-hint">Loading…</p>
      ) : shown.length === 0 ? (
        <p className="cf-empty">No matches.</p>
      ) : (
        <ul className="cf-results">
          {shown.map((item) => (
            <li key={item.id}>
              <button type="button" className="cf-pick" onClick={() => onPick(item)}>
                <strong>{item.name}</strong> <small className="cf-hint">{libraryItemLine(item)}</small>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Modal>
  );
}

function ItemEditor({ item, index, props }: { item: InventoryItem; index: number; props: TabProps & { remove: (index: number) => void } }) {
  const { state, change, type, say } = props;
  const key = (field: string) => `inventory.${index}.${field}`;
  const set = (fields: Partial<InventoryItem>) => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => ({ ...it, ...fields })) }));
  const typedNumber = (field: string, label: string, value: unknown, parse: (text: string) => Parsed<unknown>, placeholder?: string) => (
    <TypedField
      label={label}
      value={value === null || value === undefined ? '' : String(value)}
      placeholder={placeholder}
      invalid={state.invalid[key(field)]}
      onCommit={(text) => type(key(field), text, parse(text), (r, v) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => ({ ...it, [field]: v })) }))}
    />
  );
  const kind = typeof item.item_type === 'string' ? item.item_type : 'item';
  const preset = lightPreset(item.name);
  const lit = item.sheds_light === true || preset !== undefined;
  const damage = itemDamageEntries(item);
  const text = (field: string) => (typeof item[field] === 'string' ? (item[field] as string) : '');
  return (
    <div className="cf-entry cf-item">
      <div className="cf-row cf-wrap">
        <select className="cf-input" aria-label="Item type" value={kind} onChange={(e) => set({ item_type: e.target.value })}>
          {INVENTORY_TYPES.map((t) => <option key={t.value} value={t.value}>{t.label}</option>)}
        </select>
        <input className="cf-input cf-grow" aria-label="Item name" placeholder="Item name" value={item.name ?? ''} onChange={(e) => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => renameItem(it, e.target.value)) }))} />
        <div className="cf-qty">{typedNumber('qty', 'Qty', item.qty ?? 1, (t) => parseWholeNumber(t, QTY_RULE))}</div>
        <RemoveButton label={`Remove ${item.name || 'item'}`} onClick={() => props.remove(index)} />
      </div>
      {kind === 'weapon' && (
        <div className="cf-grid">
          <TextField label="Range" value={text('weapon_range')} placeholder="e.g. 5ft or 60/120ft" onChange={(v) => set({ weapon_range: v })} />
          <SelectField label="Atk Bonus Stat" value={text('attack_stat') || 'STR'} options={CASTING_ABILITIES.map((a) => ({ value: a, label: a }))} onChange={(v) => set({ attack_stat: v })} />
          {typedNumber('attack_bonus_misc', 'Misc Bonus', item.attack_bonus_misc ?? 0, (t) => parseWholeNumber(t, MISC_BONUS_RULE), '+0')}
          <TextField label="Properties" value={text('properties')} placeholder="e.g. Versatile, Finesse" onChange={(v) => set({ properties: v })} />
          <SelectField label="Mastery" value={text('mastery')} options={[{ value: '', label: 'None' }, ...MASTERY_PROPERTIES.map((m) => ({ value: m, label: m }))]} onChange={(v) => set({ mastery: v })} />
          <div className="cf-field cf-wide">
            <div className="cf-section-head">
              <span className="cf-label">Damage</span>
              <button type="button" className="cf-link" onClick={() => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => setItemDamage(it, [...damage, { damage: '', damage_type: '' }])) }))}>+ Add Damage</button>
            </div>
            {damage.map((d, i) => (
              <div className="cf-row" key={i}>
                <input className="cf-input cf-grow" aria-label="Damage dice" placeholder="1d8+3" value={d.damage} onChange={(e) => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => setItemDamage(it, replaceAt(damage, i, (x) => ({ ...x, damage: e.target.value })))) }))} />
                <input className="cf-input cf-grow" aria-label="Damage type" placeholder="Slashing" value={d.damage_type} onChange={(e) => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => setItemDamage(it, replaceAt(damage, i, (x) => ({ ...x, damage_type: e.target.value })))) }))} />
                {damage.length > 1 && <RemoveButton label="Remove damage" onClick={() => change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => setItemDamage(it, removeAt(damage, i))) }))} />}
              </div>
            ))}
          </div>
        </div>
      )}
      {kind === 'armor' && (
        <div className="cf-grid">
          {typedNumber('ac_base', 'Base AC', item.ac_base ?? '', (t) => parseWholeNumber(t, AC_BASE_RULE), '14')}
          <SelectField label="Category" value={text('armor_category') || 'light'} options={ARMOR_CATEGORY_CHOICES.map((c) => ({ ...c }))} onChange={(v) => set({ armor_category: v })} />
          {typedNumber('str_req', 'STR Req', item.str_req, (t) => parseNullableWholeNumber(t, { label: 'STR Req', min: 1, max: 30 }), '—')}
          <Check label="Stealth disadvantage" checked={item.stealth_disadvantage === true} onChange={(v) => set({ stealth_disadvantage: v })} />
          <p className="cf-hint cf-wide">
            When this armor is equipped, your AC is auto-computed from Base AC + DEX (capped per category) + any other equipped magic-item AC bonuses. Shields with this category contribute the same +2 the existing Shield flag does.
          </p>
        </div>
      )}
      {(kind === 'armor' || kind === 'magic_item') && (
        <div className="cf-grid">{typedNumber('ac_bonus', 'Equipped AC bonus: (added to AC while equipped)', item.ac_bonus, (t) => parseNullableWholeNumber(t, { label: 'AC bonus' }), '0')}</div>
      )}
      {(kind === 'weapon' || kind === 'armor' || kind === 'magic_item') && (
        <div className="cf-row cf-wrap">
          <select className="cf-input" aria-label="Attunement" value={item.attunement_required === true ? 'yes' : 'no'} onChange={(e) => set({ attunement_required: e.target.value === 'yes' })}>
            <option value="no">Not required</option>
            <option value="yes">Requires attunement</option>
          </select>
          {item.attunement_required === true && (
            <Check
              label="Attuned"
              checked={item.attuned === true}
              onChange={(attuned) => {
                const result = setAttuned(props.record.inventory, index, attuned);
                if (result.ok) change((r) => ({ ...r, inventory: replaceAt(r.inventory, index, (it) => ({ ...it, attuned })) }));
                else say(result.alert);
              }}
            />
          )}
        </div>
      )}
      <div className="cf-row cf-wrap">
        <Check label="Equipped" checked={item.equipped === true} onChange={(equipped) => set({ equipped })} />
        {preset ? <span className="cf-hint">Light source (auto)</span> : <Check label="Sheds Light" checked={item.sheds_light === true} onChange={(v) => set({ sheds_light: v })} />}
      </div>
      {lit && (
        <div className="cf-grid">
          {typedNumber('bright_ft', 'Bright light: (ft)', item.bright_ft ?? 20, (t) => parseWholeNumber(t, LIGHT_RULE))}
          {typedNumber('dim_ft', 'Dim light: (ft beyond bright)', item.dim_ft ?? 40, (t) => parseWholeNumber(t, LIGHT_RULE))}
          <label className="cf-field">
            <span className="cf-label">Color:</span>
            <input type="color" className="cf-colour" value={text('light_color') || DEFAULT_LIGHT_COLOR} onChange={(e) => set({ light_color: e.target.value })} />
          </label>
          <Check label="Flicker (off for magical/steady glow)" checked={item.flicker !== false} onChange={(flicker) => set({ flicker })} />
        </div>
      )}
      {typedNumber('weight', 'Weight', item.weight ?? '', (t) => parseOptionalNumber(t, 'Weight'))}
      <TextField label="Description (optional)" lines={2} value={item.desc ?? ''} onChange={(desc) => set({ desc })} />
    </div>
  );
}

export function InventoryTab(props: TabProps) {
  const { record, state, change, type } = props;
  const [picking, setPicking] = useState(false);
  // Refused texts are kept by row position, so a removal forgets those of the rows that move.
  const remove = (index: number) => props.forget('inventory.', (r) => ({ ...r, inventory: removeAt(r.inventory, index) }));
  const coin = (field: 'currency_gp' | 'currency_sp' | 'currency_cp', label: string) => (
    <TypedField
      label={label}
      name={field}
      value={record[field]}
      invalid={state.invalid[field]}
      onCommit={(text) => type(field, text, parseWholeNumber(text, NUMBER_RULES[field]), (r, v) => ({ ...r, [field]: v }))}
    />
  );
  return (
    <div className="cf-tab">
      <Section title="Currency">
        <div className="cf-grid cf-grid-3">
          {coin('currency_gp', 'Gold (GP)')}
          {coin('currency_sp', 'Silver (SP)')}
          {coin('currency_cp', 'Copper (CP)')}
        </div>
        <div className="cf-row cf-wrap">
          <span>Convert:</span>
          {CONVERSIONS.map((c) => (
            <button key={c.label} type="button" className="cf-small" onClick={() => change((r) => convertCoins(r, c.from, c.to))}>
              {c.label}
            </button>
          ))}
        </div>
        <div className="cf-hint">1 GP = 10 SP = 100 CP</div>
      </Section>
      <Section
        title="Items"
        action={
          <span className="cf-row">
            <button type="button" className="cf-link" onClick={() => setPicking(true)}>+ From library</button>
            <button type="button" className="cf-link" onClick={() => change((r) => ({ ...r, inventory: [...r.inventory, newInventoryItem()] }))}>+ Add Item</button>
          </span>
        }
      >
        {record.inventory.length === 0 && <p className="cf-empty">No items — click + Add Item</p>}
        {record.inventory.map((item, i) => (
          <ItemEditor key={typeof item.id === 'string' ? item.id : `i${i}`} item={item} index={i} props={{ ...props, remove }} />
        ))}
      </Section>
      {picking && (
        <ItemLibraryPicker
          onClose={() => setPicking(false)}
          onPick={(item) => {
            change((r) => ({ ...r, inventory: [...r.inventory, itemFromLibrary(item)] }));
            setPicking(false);
          }}
        />
      )}
    </div>
  );
}
