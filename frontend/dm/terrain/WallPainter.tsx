// Painting a terrain piece's blocking polygons over its artwork, as fractions
// of the image's box so that they scale with the placed piece.
import { useEffect, useRef, useState } from 'react';
import type { TerrainLibraryPiece, TerrainWallPoint } from '../../protocol/terrain-http';
import { Modal } from '../../ui';
import { loadWalls, paint, painterBox, painterFooter, type PainterAction, type PainterState } from './logic';

interface Props {
  piece: TerrainLibraryPiece;
  walls: readonly TerrainWallPoint[][];
  onCancel(): void;
  onSave(polygons: TerrainWallPoint[][]): void;
}

const points = (list: readonly TerrainWallPoint[], box: { width: number; height: number }) =>
  list.map((p) => `${p.col * box.width},${p.row * box.height}`).join(' ');

export function WallPainter({ piece, walls, onCancel, onSave }: Props) {
  const [state, setState] = useState<PainterState>(() => loadWalls(walls));
  const [natural, setNatural] = useState<{ width: number; height: number } | null>(null);
  const [pointer, setPointer] = useState<TerrainWallPoint | null>(null);
  const surface = useRef<SVGSVGElement>(null);
  const box = painterBox(natural);

  const act = (action: PainterAction) => {
    const next = paint(state, action);
    if (next.close) onCancel();
    else setState(next.state);
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      setState((current) => paint(current, { type: 'finish' }).state);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const at = (event: React.PointerEvent<SVGSVGElement>): TerrainWallPoint => {
    const rect = surface.current!.getBoundingClientRect();
    return { col: (event.clientX - rect.left) / rect.width, row: (event.clientY - rect.top) / rect.height };
  };

  return (
    <Modal
      title={`Edit walls — ${piece.name}`}
      // Escape drops the draft first; only an empty draft closes the painter.
      onClose={() => act({ type: 'escape' })}
      width={540}
      footer={
        <>
          <span className="terrain-painter-count">{painterFooter(state)}</span>
          {state.polygons.length > 0 && (
            <>
              <button type="button" className="ui-button" onClick={() => act({ type: 'clear' })}>
                Clear all
              </button>
              <button type="button" className="ui-button" onClick={() => act({ type: 'undo' })}>
                Undo last
              </button>
            </>
          )}
          <button type="button" className="ui-button" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" onClick={() => onSave(state.polygons)}>
            Save walls
          </button>
        </>
      }
    >
      <p className="dm-hint">Click to add vertex · Enter finish polygon · Esc cancel</p>
      <div className="terrain-painter" style={{ width: box.width, height: box.height }}>
        <img
          src={`/uploads/${piece.image_path}`}
          alt=""
          onLoad={(e) => setNatural({ width: e.currentTarget.naturalWidth, height: e.currentTarget.naturalHeight })}
        />
        <svg
          ref={surface}
          width={box.width}
          height={box.height}
          data-testid="wall-painter"
          onPointerDown={(e) => act({ type: 'vertex', point: at(e) })}
          onPointerMove={(e) => setPointer(at(e))}
          onPointerLeave={() => setPointer(null)}
        >
          {state.polygons.map((polygon, i) => (
            <polygon key={i} points={points(polygon, box)} fill="rgba(6,182,212,0.25)" stroke="#06b6d4" strokeWidth={2} />
          ))}
          {state.draft.length > 0 && (
            <polyline
              points={points(pointer ? [...state.draft, pointer] : state.draft, box)}
              fill="none"
              stroke="#06b6d4"
              strokeWidth={1.5}
              strokeDasharray="5 4"
            />
          )}
          {state.draft.map((p, i) => (
            <circle key={i} cx={p.col * box.width} cy={p.row * box.height} r={4} fill="#06b6d4" />
          ))}
        </svg>
      </div>
    </Modal>
  );
}
