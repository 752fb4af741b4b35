// "Export Token Library": every creature ticked at first; the file is saved
// under today's date.
import { useEffect, useState } from 'react';
import { exportCreatures, listCreatures } from '../../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord } from '../../rules/creature';
import { Modal } from '../../ui';
import { downloadBlob } from '../download-blob';
import { TickList } from '../TickList';
import { exportButtonLabel, kindLine } from './logic';

export function ExportDialog({ onClose, onFailed }: { onClose: () => void; onFailed: (text: string) => void }) {
  const [list, setList] = useState<CreatureRecord[]>([]);
  const [ticked, setTicked] = useState<ReadonlySet<number>>(new Set());
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const controller = new AbortController();
    void listCreatures({}, { signal: controller.signal }).then((result) => {
      if (controller.signal.aborted || !result.ok) return;
      setList(result.data);
      setTicked(new Set(result.data.map((c) => c.id).filter((id): id is number => typeof id === 'number')));
    });
    return () => controller.abort();
  }, []);

  const run = async () => {
    setBusy(true);
    const result = await exportCreatures([...ticked]);
    setBusy(false);
    if (!result.ok) return onFailed('Export failed');
    downloadBlob(result.data.file, result.data.filename);
    onClose();
  };

  return (
    <Modal
      title="Export Token Library"
      width={520}
      onClose={onClose}
      footer={
        <button type="button" className="ui-button ui-button-primary" disabled={busy || ticked.size === 0} onClick={() => void run()}>
          {busy ? 'Exporting…' : exportButtonLabel(ticked.size)}
        </button>
      }
    >
      <TickList
        rows={list.flatMap((c) =>
          typeof c.id === 'number'
            ? [
                {
                  id: c.id,
                  content: (
                    <>
                      {c.image_path && <img className="dm-export-thumb" src={`/uploads/${c.image_path}`} alt="" />} {c.name}{' '}
                      <span className="dm-muted">{isPlayerCharacter(c) ? 'Player Character' : kindLine(c)}</span>
                    </>
                  ),
                },
              ]
            : [],
        )}
        ticked={ticked}
        setTicked={setTicked}
        summary={`${ticked.size} of ${list.length} selected`}
        allLabel="Select All"
        noneLabel="None"
        placeholder={list.length === 0 ? <p className="dm-muted">Loading…</p> : undefined}
      />
    </Modal>
  );
}
