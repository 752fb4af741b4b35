// Choosing who fights: `start` pre-ticks what a viewer token can see (or
// everyone without a viewer); `add` offers the tokens not yet in combat.
// Nothing is sent until the DM confirms.
import { useMemo, useState } from 'react';
import type { TokenRecord } from '../../map/model/records';
import { useSlice } from '../../session';
import { Modal } from '../../ui';
import { useDmConsole } from '../console/context';
import { hasBlockers, viewerLine, viewerSelection, type SightMap } from './logic';

export type DialogMode = 'start' | 'add';

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

export function StartCombatDialog({ mode, viewerId, onClose }: { mode: DialogMode; viewerId: number | null; onClose: () => void }) {
  const { session } = useDmConsole();
  const tokens = useSlice(session.store, (s) => s.tokens);
  const walls = useSlice(session.store, (s) => s.walls);
  const doors = useSlice(session.store, (s) => s.doors);
  const gridSize = useSlice(session.store, (s) => s.session?.grid_size ?? 50);
  const candidates = useMemo(() => tokens.filter((t) => !t.is_hidden && (mode === 'start' || !t.in_combat)), [tokens, mode]);
  // The viewer rule reads the map as it is when the viewer is chosen.
  const sight = (): SightMap => ({ gridSize, walls, doors });
  const pick = (id: number | null) => {
    const viewer = id === null ? null : (candidates.find((t) => t.id === id) ?? null);
    return { viewer: viewer?.id ?? null, ...viewerSelection(viewer, candidates, sight()) };
  };
  const [state, setState] = useState(() =>
    mode === 'start' ? pick(viewerId) : { viewer: null, auto: new Set<number>(), selection: [] as number[] },
  );
  const ticked = new Set(state.selection);
  const toggle = (id: number) =>
    setState((s) => ({ ...s, selection: s.selection.includes(id) ? s.selection.filter((x) => x !== id) : [...s.selection, id] }));
  const viewerName = state.viewer === null ? null : (candidates.find((t) => t.id === state.viewer)?.name ?? null);
  const count = state.selection.filter((id) => candidates.some((t) => t.id === id)).length;

  const confirm = () => {
    const sessionId = session.store.get().session?.id;
    const tokenIds = state.selection.filter((id) => candidates.some((t) => t.id === id));
    if (sessionId === undefined || tokenIds.length === 0) return;
    if (mode === 'start') session.commands.request('set_combat', { sessionId, active: true, tokenIds });
    else session.commands.request('add_tokens_to_combat', { sessionId, tokenIds });
    onClose();
  };

  const byName = [...candidates].sort((a, b) => collator.compare(a.name, b.name));
  return (
    <Modal
      title={
        <>
          {mode === 'start' ? 'Start Combat' : 'Add to Combat'} <span className="dm-muted combat-dialog-count">{count} selected</span>
        </>
      }
      onClose={onClose}
      width={460}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={count === 0} onClick={confirm}>
            {mode === 'start' ? `Start (${count})` : `Add (${count})`}
          </button>
        </>
      }
    >
      {mode === 'start' && (
        <div className="combat-viewer">
          <label>
            Auto-select by line of sight from
            <select
              className="ui-input"
              value={state.viewer ?? ''}
              onChange={(e) => setState(pick(e.target.value === '' ? null : Number(e.target.value)))}
            >
              <option value="">— None (pre-tick everything) —</option>
              {byName.map((t) => (
                <option key={t.id} value={t.id}>
                  {t.name}
                </option>
              ))}
            </select>
          </label>
          <p className="dm-hint" data-testid="viewer-line">
            {viewerLine(viewerName, state.auto.size, candidates.length, hasBlockers({ gridSize, walls, doors }))}
          </p>
        </div>
      )}
      {candidates.length === 0 ? (
        <p className="dm-hint">{mode === 'start' ? 'No visible tokens on map.' : 'No tokens left to add.'}</p>
      ) : (
        <ul className="combat-pick-list">
          {candidates.map((t) => (
            <CandidateRow key={t.id} token={t} ticked={ticked.has(t.id)} onToggle={() => toggle(t.id)} />
          ))}
        </ul>
      )}
    </Modal>
  );
}

function CandidateRow({ token, ticked, onToggle }: { token: TokenRecord; ticked: boolean; onToggle: () => void }) {
  const url = token.creature_image ? `/uploads/${token.creature_image}` : token.image_path ? `/uploads/${token.image_path}` : null;
  return (
    <li className={`combat-pick${ticked ? ' combat-pick-ticked' : ''}`}>
      <label>
        <input type="checkbox" checked={ticked} onChange={onToggle} />
        <span className="combat-pick-portrait">{url ? <img src={url} alt="" /> : <span aria-hidden="true">⚔</span>}</span>
        <span className="combat-pick-name">{token.name}</span>
        <span className="dm-muted">
          HP {token.max_hp}
          {token.initiative !== null && ` · Init ${token.initiative}`}
        </span>
      </label>
    </li>
  );
}
