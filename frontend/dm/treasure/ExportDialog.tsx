// "Export Treasure": tick the items to keep, then download them as JSON.
import { useState } from 'react';
import { Modal } from '../../ui';
import { exportRowDetail, treasureExport, treasureExportName, type TreasureItem } from './logic';

function download(name: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export function ExportDialog({ items, onClose }: { items: readonly TreasureItem[]; onClose(): void }) {
  const [chosen, setChosen] = useState<ReadonlySet<number>>(() => new Set(items.map((i) => i.id)));
  const count = items.filter((i) => chosen.has(i.id)).length;
  const toggle = (id: number) =>
    setChosen((was) => {
      const next = new Set(was);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  const exportNow = () => {
    const now = new Date();
    download(treasureExportName(now), JSON.stringify(treasureExport(items, chosen, now), null, 2));
    onClose();
  };
  return (
    <Modal
      title="Export Treasure"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={count === 0} onClick={exportNow}>
            Export ({count})
          </button>
        </>
      }
    >
      <div className="treasure-export-head">
        <span>
          {count} of {items.length} selected
        </span>
        <button type="button" className="ui-button" onClick={() => setChosen(new Set(items.map((i) => i.id)))}>
          All
        </button>
        <button type="button" className="ui-button" onClick={() => setChosen(new Set())}>
          None
        </button>
      </div>
      <p className="dm-hint">Tick the items you want to include in the export.</p>
      {items.length === 0 ? (
        <p className="dm-hint">No items in the treasure list.</p>
      ) : (
        <ul className="treasure-export-list">
          {items.map((item) => (
            <li key={item.id}>
              <label>
                <input type="checkbox" checked={chosen.has(item.id)} onChange={() => toggle(item.id)} />
                <span className="treasure-export-name">{item.name || '(unnamed)'}</span>
                <span className="dm-muted"> {exportRowDetail(item)}</span>
              </label>
            </li>
          ))}
        </ul>
      )}
    </Modal>
  );
}
