// Copies a library item into a stored creature's inventory: the creature is
// read as it is now, the item appended as the creature form would add it.
import { useEffect, useState } from 'react';
import { itemFromLibrary } from '../../creatures/logic/inventory';
import { getCreature, listCreatures, saveCreatureFields } from '../../protocol/creatures-http';
import type { ItemRecord } from '../../protocol/items';
import type { CreatureRecord } from '../../rules/creature';
import { readInventory } from '../library/logic';

export function CopyToInventory({ item, onDone }: { item: ItemRecord; onDone: (text: string, ok: boolean) => void }) {
  const [creatures, setCreatures] = useState<CreatureRecord[]>([]);
  const [target, setTarget] = useState('');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const controller = new AbortController();
    void listCreatures({}, { signal: controller.signal }).then((result) => {
      if (!controller.signal.aborted && result.ok) setCreatures(result.data);
    });
    return () => controller.abort();
  }, []);

  const copy = async () => {
    const id = Number(target);
    if (!Number.isInteger(id)) return;
    setBusy(true);
    const current = await getCreature(id);
    const result = current.ok
      ? await saveCreatureFields(id, { inventory: [...readInventory(current.data.inventory), itemFromLibrary(item)] })
      : current;
    setBusy(false);
    if (result.ok) onDone(`Copied ${item.name} to ${result.data.name}'s inventory.`, true);
    else onDone(`Could not copy ${item.name}: ${result.error}`, false);
  };

  return (
    <div className="dm-items-copy">
      <select
        className="ui-input"
        aria-label={`Creature to receive ${item.name}`}
        value={target}
        onChange={(e) => setTarget(e.target.value)}
      >
        <option value="">Copy to inventory of…</option>
        {creatures.map((c) =>
          typeof c.id === 'number' ? (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ) : null,
        )}
      </select>
      <button type="button" className="ui-button" disabled={target === '' || busy} onClick={() => void copy()}>
        {busy ? 'Copying…' : 'Copy'}
      </button>
    </div>
  );
}
