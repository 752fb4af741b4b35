// One item of the treasure chest: its fields by type, and the list of player
// characters it can be sent to.
import { useId, useState, type InputHTMLAttributes } from 'react';
import { ATTACK_STATS, ITEM_TYPES, MASTERIES, lightRadius, removeDamageRow, wholeNumber, type Recipient, type TreasureItem } from './logic';

type WholeFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> & {
  value: number;
  read(text: string): number;
  onValue(n: number): void;
};

/** A number field that keeps what is being typed (a lone "-", an empty box) until it loses focus. */
function WholeField({ value, read, onValue, ...rest }: WholeFieldProps) {
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      {...rest}
      type="number"
      value={text ?? String(value)}
      onChange={(e) => {
        setText(e.target.value);
        onValue(read(e.target.value));
      }}
      onBlur={() => setText(null)}
    />
  );
}

const quantity = (text: string) => Math.max(1, wholeNumber(text));

interface Props {
  item: TreasureItem;
  recipients: readonly Recipient[];
  /** Whether this item's recipient list is open. */
  open: boolean;
  onToggleRecipients(): void;
  onChange(change: Partial<TreasureItem>): void;
  onSend(recipient: Recipient): void;
  onRemove(): void;
}

export function ItemCard({ item, recipients, open, onToggleRecipients, onChange, onSend, onRemove }: Props) {
  const id = useId();
  const weapon = item.item_type === 'weapon';
  const attunable = weapon || item.item_type === 'magic_item';
  const damage = item.damage_entries;
  const setDamage = (index: number, change: Partial<(typeof damage)[number]>) =>
    onChange({ damage_entries: damage.map((d, i) => (i === index ? { ...d, ...change } : d)) });
  return (
    <li className="treasure-card" data-item={item.name}>
      <div className="treasure-card-head">
        <select
          className="ui-input treasure-type"
          aria-label="Type"
          value={item.item_type}
          onChange={(e) => onChange({ item_type: e.target.value as TreasureItem['item_type'] })}
        >
          {ITEM_TYPES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
        <WholeField
          className="ui-input treasure-qty"
          min={1}
          title="Qty"
          aria-label="Qty"
          value={item.qty}
          read={quantity}
          onValue={(qty) => onChange({ qty })}
        />
        <button
          type="button"
          className={`treasure-send${open ? ' treasure-send-open' : ''}`}
          title="Send this item to a player"
          aria-label="Send this item to a player"
          aria-expanded={open}
          onClick={onToggleRecipients}
        >
          📤
        </button>
        <button type="button" className="dm-banner-close" aria-label="Remove item" onClick={onRemove}>
          ×
        </button>
      </div>
      <input
        className="ui-input treasure-name"
        aria-label="Name"
        placeholder="Name"
        value={item.name}
        onChange={(e) => onChange({ name: e.target.value })}
      />
      {open && (
        <div className="treasure-recipients" role="group" aria-label="Send to">
          {recipients.length === 0 ? (
            <p className="dm-hint">No players on map.</p>
          ) : (
            recipients.map((r) => (
              <button key={r.creatureId} type="button" className="ui-button" onClick={() => onSend(r)}>
                <span aria-hidden="true">gp</span> {r.name}
              </button>
            ))
          )}
        </div>
      )}
      {weapon && (
        <div className="treasure-weapon">
          <label>
            Range
            <input
              className="ui-input"
              placeholder="5ft or 60/120ft"
              value={item.weapon_range}
              onChange={(e) => onChange({ weapon_range: e.target.value })}
            />
          </label>
          <label>
            Atk Stat
            <select
              className="ui-input"
              value={item.attack_stat}
              onChange={(e) => onChange({ attack_stat: e.target.value as TreasureItem['attack_stat'] })}
            >
              {ATTACK_STATS.map((s) => (
                <option key={s}>{s}</option>
              ))}
            </select>
          </label>
          <label>
            Misc+
            <WholeField
              className="ui-input"
              step={1}
              placeholder="0"
              value={item.attack_bonus_misc}
              read={wholeNumber}
              onValue={(attack_bonus_misc) => onChange({ attack_bonus_misc })}
            />
          </label>
          <div className="treasure-damage">
            <div className="treasure-row-head">
              <span>Damage</span>
              <button
                type="button"
                className="ui-button"
                onClick={() => onChange({ damage_entries: [...damage, { damage: '', damage_type: '' }] })}
              >
                + Add
              </button>
            </div>
            {damage.map((d, index) => (
              <div key={index} className="treasure-damage-row">
                <input
                  className="ui-input"
                  aria-label="Damage dice"
                  placeholder="1d8+3"
                  value={d.damage}
                  onChange={(e) => setDamage(index, { damage: e.target.value })}
                />
                <input
                  className="ui-input"
                  aria-label="Damage type"
                  placeholder="Slashing"
                  value={d.damage_type}
                  onChange={(e) => setDamage(index, { damage_type: e.target.value })}
                />
                {damage.length > 1 && (
                  <button
                    type="button"
                    className="dm-banner-close"
                    aria-label="Remove damage"
                    onClick={() => onChange({ damage_entries: removeDamageRow(damage, index) })}
                  >
                    ×
                  </button>
                )}
              </div>
            ))}
          </div>
          <label>
            Properties
            <input
              className="ui-input"
              placeholder="Versatile, Finesse…"
              value={item.properties}
              onChange={(e) => onChange({ properties: e.target.value })}
            />
          </label>
          <label>
            Mastery
            <select className="ui-input" value={item.mastery} onChange={(e) => onChange({ mastery: e.target.value })}>
              <option value="">None</option>
              {MASTERIES.map((m) => (
                <option key={m}>{m}</option>
              ))}
            </select>
          </label>
        </div>
      )}
      {attunable && (
        <fieldset className="treasure-attunement">
          <legend>Attunement:</legend>
          <label>
            <input
              type="radio"
              name={`${id}-att`}
              checked={!item.attunement_required}
              onChange={() => onChange({ attunement_required: false })}
            />{' '}
            Not required
          </label>
          <label>
            <input
              type="radio"
              name={`${id}-att`}
              checked={item.attunement_required}
              onChange={() => onChange({ attunement_required: true })}
            />{' '}
            Requires attunement
          </label>
        </fieldset>
      )}
      <div className="treasure-flags">
        <label>
          <input type="checkbox" checked={item.equipped} onChange={(e) => onChange({ equipped: e.target.checked })} /> Equipped
        </label>
        <label>
          <input type="checkbox" checked={item.sheds_light} onChange={(e) => onChange({ sheds_light: e.target.checked })} /> Sheds Light
        </label>
      </div>
      {item.sheds_light && (
        <div className="treasure-light">
          <label>
            Bright:
            <WholeField
              className="ui-input"
              min={0}
              step={5}
              value={item.bright_ft ?? 20}
              read={lightRadius}
              onValue={(bright_ft) => onChange({ bright_ft })}
            />
            ft
          </label>
          <label>
            Dim:
            <WholeField
              className="ui-input"
              min={0}
              step={5}
              value={item.dim_ft ?? 40}
              read={lightRadius}
              onValue={(dim_ft) => onChange({ dim_ft })}
            />
            ft
          </label>
        </div>
      )}
      <label className="treasure-wide">
        Weight
        <input className="ui-input" placeholder="e.g. 3 lb" value={item.weight} onChange={(e) => onChange({ weight: e.target.value })} />
      </label>
      <label className="treasure-wide">
        Description (optional)
        <textarea className="ui-input" rows={2} value={item.desc} onChange={(e) => onChange({ desc: e.target.value })} />
      </label>
    </li>
  );
}
