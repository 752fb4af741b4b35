// The bar over the map: the panel toggle, the session's name and connection
// dot on the left; the actions reference, sounds, dice and whisper popovers and
// the plugins' buttons on the right.
import { useRef, type ReactNode } from 'react';
import { readDmTopBarButtons, pluginRegistry } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import { useSlice } from '../../session';
import { Popover } from '../../ui';
import { ActionsReference } from '../../creatures/statblock';
import { useDmConsole } from './context';
import { DiceLog } from './dice';
import { WhisperPopoverBody } from './WhisperForm';
import { SoundBoard, SoundPlayback } from '../sounds';
import { TvCameraControl } from '../tv-camera';
import type { PopoverId } from './ui-state';
import { useRenderCount } from '../../ui/render-count';

const nameOf = (s: { session: { name: string } | null }) => s.session?.name ?? '';

export function TopBar() {
  useRenderCount('TopBar');
  const { session, ui } = useDmConsole();
  const name = useSlice(session.store, nameOf);
  const connected = useSlice(session.status, (s) => s.phase === 'joined');
  const panelOpen = useSlice(ui, (s) => s.panelOpen);
  const popover = useSlice(ui, (s) => s.popover);
  const actionsOpen = useSlice(ui, (s) => s.actionsOpen);
  useRegistryVersion();
  const pluginButtons = readDmTopBarButtons(pluginRegistry);
  const diceAnchor = useRef<HTMLButtonElement>(null);
  const soundsAnchor = useRef<HTMLButtonElement>(null);
  const whisperAnchor = useRef<HTMLButtonElement>(null);
  const toggle = (id: PopoverId) => ui.dispatch({ type: 'togglePopover', popover: id });
  const close = () => ui.dispatch({ type: 'closePopover' });

  return (
    <header className="dm-top-bar">
      <div className="dm-top-left">
        <button type="button" className="dm-bar-button" aria-expanded={panelOpen} onClick={() => ui.dispatch({ type: 'togglePanel' })}>
          {panelOpen ? '▶ Panel' : '◀ Panel'}
        </button>
        <span className="dm-session-name">{name}</span>
        <span
          className={`dm-dot ${connected ? 'dm-dot-on' : 'dm-dot-off'}`}
          role="img"
          aria-label={connected ? 'Connected' : 'Disconnected'}
        />
      </div>
      <div className="dm-top-right">
        <button
          type="button"
          className="dm-bar-button"
          title="Actions Reference"
          onClick={() => ui.dispatch({ type: 'actions', open: true })}
        >
          📖 Actions
        </button>
        <button
          type="button"
          ref={soundsAnchor}
          className="dm-bar-button"
          aria-expanded={popover === 'sounds'}
          onClick={() => toggle('sounds')}
        >
          Sounds
        </button>
        <TvCameraControl />
        <button type="button" ref={diceAnchor} className="dm-bar-button" aria-expanded={popover === 'dice'} onClick={() => toggle('dice')}>
          Dice
        </button>
        <button
          type="button"
          ref={whisperAnchor}
          className="dm-bar-button"
          title="Whisper privately to a player"
          aria-expanded={popover === 'whisper'}
          onClick={() => toggle('whisper')}
        >
          💬 Whisper
        </button>
        {pluginButtons.map((node, i) => (
          <span key={i} className="dm-plugin-button">
            {node as ReactNode}
          </span>
        ))}
      </div>
      {popover === 'dice' && (
        <Popover label="Dice Roller" onClose={close} anchor={diceAnchor} style={POPOVER_AT}>
          <h3 className="dm-popover-title">Dice Roller</h3>
          <DiceLog />
        </Popover>
      )}
      {popover === 'sounds' && (
        <Popover label="Sounds" onClose={close} anchor={soundsAnchor} style={POPOVER_AT}>
          <SoundBoard onClose={close} />
        </Popover>
      )}
      <SoundPlayback />
      {popover === 'whisper' && (
        <Popover label="Whisper" onClose={close} anchor={whisperAnchor} style={POPOVER_AT}>
          <WhisperPopoverBody onClose={close} />
        </Popover>
      )}
      {actionsOpen && <ActionsReference onClose={() => ui.dispatch({ type: 'actions', open: false })} />}
    </header>
  );
}

const POPOVER_AT = { position: 'absolute', top: 48, right: 8, width: 320 } as const;
