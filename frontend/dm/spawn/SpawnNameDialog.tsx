// Naming a drawn spawn polygon before it is sent; cancelling drops it.
import { useState } from 'react';
import type { CellPoint } from '../../map/model/records';
import { useSlice } from '../../session';
import { Modal } from '../../ui';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { LABEL_MAX, polygonCentre } from './logic';

export function SpawnNameDialog() {
  useRenderCount('SpawnNameDialog');
  const { ui } = useDmConsole();
  const points = useSlice(ui, (s) => s.pendingSpawn);
  return points ? <SpawnNameBody points={points} /> : null;
}

function SpawnNameBody({ points }: { points: CellPoint[] }) {
  const { session, ui } = useDmConsole();
  const [name, setName] = useState('');
  const close = () => ui.dispatch({ type: 'pendingSpawn', points: null });
  const save = () => {
    const label = name.trim();
    const mapId = session.store.get().session?.map_id ?? null;
    if (label === '' || mapId === null) return;
    session.commands.request('add_spawn_point', { mapId, label, ...polygonCentre(points), shapePoints: points });
    close();
  };
  return (
    <Modal
      title="Name this spawn point"
      onClose={close}
      footer={
        <>
          <button type="button" className="ui-button" onClick={close}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={name.trim() === ''} onClick={save}>
            Save
          </button>
        </>
      }
    >
      <input
        className="ui-input"
        aria-label="Spawn point name"
        autoFocus
        maxLength={LABEL_MAX}
        placeholder="e.g. Front Entrance"
        value={name}
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') save();
        }}
      />
      <p className="dm-hint">Tokens sent here scatter inside the polygon you drew, avoiding existing tokens.</p>
    </Modal>
  );
}
