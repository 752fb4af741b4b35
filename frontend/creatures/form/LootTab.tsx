// Loot: what a monster may drop, with quantity (a number or dice) and chance.
import { newLootEntry, removeAt, replaceAt } from '../logic/edits';
import { CHANCE_RULE, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { RemoveButton, TextField, TypedField } from './inputs';

export function LootTab({ record, state, change, type }: TabProps) {
  return (
    <div className="cf-tab">
      <p className="cf-hint">Items this creature may drop on death. Chance is the percentage probability (0–100).</p>
      <button type="button" className="cf-link" onClick={() => change((r) => ({ ...r, loot: [...r.loot, newLootEntry(r.loot)] }))}>
        + Add Item
      </button>
      {record.loot.length === 0 && <p className="cf-empty">No loot defined. Click + Add Item to build the loot table.</p>}
      {record.loot.map((entry, i) => (
        <div className="cf-entry" key={entry.id}>
          <div className="cf-row cf-wrap">
            <div className="cf-grow">
              <TextField label="Item" value={entry.name} placeholder="Item name" onChange={(name) => change((r) => ({ ...r, loot: replaceAt(r.loot, i, (l) => ({ ...l, name })) }))} />
            </div>
            <TextField label="Qty" value={entry.qty} placeholder="1d6" onChange={(qty) => change((r) => ({ ...r, loot: replaceAt(r.loot, i, (l) => ({ ...l, qty })) }))} />
            <TypedField
              label="Chance"
              title="Drop chance %"
              value={entry.chance}
              hint="%"
              invalid={state.invalid[`loot.${entry.id}.chance`]}
              onCommit={(text) => type(`loot.${entry.id}.chance`, text, parseWholeNumber(text, CHANCE_RULE), (r, chance) => ({ ...r, loot: replaceAt(r.loot, i, (l) => ({ ...l, chance })) }))}
            />
            <RemoveButton label="Remove loot" onClick={() => change((r) => ({ ...r, loot: removeAt(r.loot, i) }))} />
          </div>
          <TextField label="Notes (optional)" value={entry.desc ?? ''} onChange={(desc) => change((r) => ({ ...r, loot: replaceAt(r.loot, i, (l) => ({ ...l, desc })) }))} />
        </div>
      ))}
    </div>
  );
}
