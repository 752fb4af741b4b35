// Over the DM's stage while the TV's rectangle is being drawn: a drag marks
// it, Escape or a click gives up. The stage's camera turns the drag into map
// pixels.
import { useEffect, useState, type PointerEvent } from 'react';
import type { StageCameraControl } from '../../map/stage';
import { currentMapId } from '../../session';
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { tvAreaDrawing } from './drawing';
import { dragArea } from './logic';

type Point = { x: number; y: number };

export function TvAreaOverlay({ camera }: { camera: StageCameraControl | null }) {
  const { session } = useDmConsole();
  const drawing = tvAreaDrawing(session);
  const active = useSlice(drawing, (d) => d);
  const [drag, setDrag] = useState<{ from: Point; to: Point } | null>(null);

  useEffect(() => {
    if (!active) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') drawing.set(false);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active, drawing]);

  if (!active || !camera) return null;
  const at = (e: PointerEvent<HTMLDivElement>): Point => {
    const box = e.currentTarget.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  };
  const finish = (e: PointerEvent<HTMLDivElement>) => {
    if (!drag) return;
    const area = dragArea(camera.get(), drag.from, at(e), currentMapId(session.store.get()));
    setDrag(null);
    drawing.set(false);
    if (area) session.commands.request('set_tv_camera', { mode: 'area', area });
  };
  const box = drag && {
    left: Math.min(drag.from.x, drag.to.x),
    top: Math.min(drag.from.y, drag.to.y),
    width: Math.abs(drag.to.x - drag.from.x),
    height: Math.abs(drag.to.y - drag.from.y),
  };

  return (
    <div
      className="dm-tv-draw"
      data-testid="tv-area-draw"
      onPointerDown={(e) => {
        e.currentTarget.setPointerCapture(e.pointerId);
        const p = at(e);
        setDrag({ from: p, to: p });
      }}
      onPointerMove={(e) => drag && setDrag({ from: drag.from, to: at(e) })}
      onPointerUp={finish}
    >
      <p className="dm-tv-draw-hint">Drag the area the TV should show · Esc to cancel</p>
      {box && <div className="dm-tv-draw-box" style={box} />}
    </div>
  );
}
