// The top bar's "TV" button: where the television at the table looks. The
// choice goes to the server, which keeps it and tells the screens; the
// button shows the choice the server last confirmed.
import { useRef, useState } from 'react';
import type { TvCameraMode } from '../../protocol/tv-camera';
import type { SessionViewState } from '../../map/model/reducers';
import { useSlice } from '../../session';
import { Popover } from '../../ui';
import { useDmConsole } from '../console/context';
import { tvAreaDrawing } from './drawing';
import { TV_CHOICES } from './logic';
import './tv-camera.css';

const modeOf = (s: SessionViewState) => s.tvCamera.mode;

export function TvCameraControl() {
  const { session } = useDmConsole();
  const [open, setOpen] = useState(false);
  const mode = useSlice(session.store, modeOf);
  const anchor = useRef<HTMLButtonElement>(null);
  const drawing = tvAreaDrawing(session);
  const isDrawing = useSlice(drawing, (d) => d);

  const choose = (choice: TvCameraMode) => {
    setOpen(false);
    if (choice === 'area') drawing.set(true);
    else {
      drawing.set(false);
      session.commands.request('set_tv_camera', { mode: choice });
    }
  };

  return (
    <>
      <button
        type="button"
        ref={anchor}
        className="dm-bar-button"
        title="What the TV at the table shows"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        📺 TV{isDrawing ? ' ✏️' : ''}
      </button>
      {open && (
        <Popover label="TV camera" onClose={() => setOpen(false)} anchor={anchor} style={POPOVER_AT}>
          <h3 className="dm-popover-title">TV camera</h3>
          <div className="dm-tv-choices">
            {TV_CHOICES.map((c) => (
              <button
                key={c.mode}
                type="button"
                className="ui-button"
                title={c.hint}
                aria-pressed={mode === c.mode}
                onClick={() => choose(c.mode)}
              >
                {c.label}
              </button>
            ))}
          </div>
        </Popover>
      )}
    </>
  );
}

const POPOVER_AT = { position: 'absolute', top: 48, right: 8, width: 220 } as const;
