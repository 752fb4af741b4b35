// The top bar's sound board: upload, one-shots by category, ambience per
// map. A click asks the server; the console plays a sound only when the
// broadcast comes back, as every other participant does (./SoundPlayback).
import { useId, useMemo, useRef, useState, type ChangeEvent } from 'react';
import { uploadCategory } from '../../protocol/sounds-http';
import { currentMapId, useSlice } from '../../session';
import type { SessionViewState } from '../../map/model/reducers';
import { useDmConsole } from '../console/context';
import { soundBoardFor, type SoundBoard as Board } from './board';
import {
  ACCEPTED_AUDIO,
  SOUND_CATEGORIES,
  VOLUME_STEP,
  ambienceClick,
  ambienceOn,
  fileOf,
  groupOneShots,
  percent,
  playingEntries,
  soundDisplayName,
} from './logic';
import './sounds.css';

const identity = <T,>(value: T) => value;
const ambientsOf = (s: SessionViewState) => s.ambients;

export function SoundBoard({ onClose }: { onClose: () => void }) {
  const { session } = useDmConsole();
  const board = soundBoardFor(session);
  const state = useSlice(board, identity);
  return (
    <div className="dm-sounds">
      <div className="dm-popover-head">
        <h3 className="dm-popover-title">Sounds</h3>
        <button type="button" className="dm-banner-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <UploadForm board={board} uploading={state.uploading} />
      <div className="dm-sounds-tabs" role="tablist" aria-label="Sound lists">
        {(
          [
            ['oneshots', 'One-Shots'],
            ['ambience', 'Ambience'],
          ] as const
        ).map(([tab, label]) => (
          <button key={tab} type="button" role="tab" aria-selected={state.tab === tab} className="ui-tab" onClick={() => board.setTab(tab)}>
            {label}
          </button>
        ))}
      </div>
      {state.tab === 'oneshots' ? <OneShots board={board} /> : <Ambience board={board} />}
    </div>
  );
}

function UploadForm({ board, uploading }: { board: Board; uploading: boolean }) {
  const { notify } = useDmConsole();
  const [kind, setKind] = useState<'oneshot' | 'ambient'>('oneshot');
  const [category, setCategory] = useState('combat');
  const [custom, setCustom] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  const id = useId();

  const onPick = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Reset the picker so choosing the same file again uploads it again.
    event.target.value = '';
    if (!file) return;
    const error = await board.upload(kind, uploadCategory(kind, category, custom), file);
    if (error) notify(error, 'error');
  };

  return (
    <section className="dm-sounds-upload" aria-label="Upload Sound">
      <h4 className="dm-sounds-heading">Upload Sound</h4>
      <div className="dm-sounds-kinds">
        <button type="button" className="ui-button" aria-pressed={kind === 'oneshot'} onClick={() => setKind('oneshot')}>
          One-Shot
        </button>
        <button type="button" className="ui-button" aria-pressed={kind === 'ambient'} onClick={() => setKind('ambient')}>
          Ambience
        </button>
      </div>
      {kind === 'oneshot' && (
        <>
          <select className="ui-input" aria-label="Category" value={category} onChange={(e) => setCategory(e.target.value)}>
            {SOUND_CATEGORIES.map((c) => (
              <option key={c.id} value={c.id}>
                {c.label}
              </option>
            ))}
            <option value="custom">✏️ Custom category…</option>
          </select>
          {category === 'custom' && (
            <input
              className="ui-input"
              aria-label="Category name"
              placeholder="Category name (e.g. traps)"
              value={custom}
              onChange={(e) => setCustom(e.target.value)}
            />
          )}
        </>
      )}
      <input ref={picker} id={id} type="file" accept={ACCEPTED_AUDIO} hidden disabled={uploading} onChange={(e) => void onPick(e)} />
      <button type="button" className="ui-button ui-button-primary" disabled={uploading} onClick={() => picker.current?.click()}>
        {uploading ? 'Uploading…' : '+ Choose audio file'}
      </button>
    </section>
  );
}

function Volume({ value, onChange }: { value: number; onChange: (v: number) => void }) {
  const id = useId();
  return (
    <div className="dm-sounds-volume">
      <label htmlFor={id}>Volume</label>
      <input
        id={id}
        type="range"
        className="ui-slider"
        min={0}
        max={1}
        step={VOLUME_STEP}
        value={value}
        onChange={(e) => onChange(Number(e.target.value))}
      />
      <output htmlFor={id}>{percent(value)}</output>
    </div>
  );
}

function useDelete(board: Board) {
  const { confirm } = useDmConsole();
  return async (kind: 'oneshot' | 'ambient', path: string) => {
    if (await confirm(`Delete "${fileOf(path)}"?`, 'Delete')) board.remove(kind, path);
  };
}

function OneShots({ board }: { board: Board }) {
  const { oneShots, oneShotVolume } = useSlice(board, identity);
  const groups = useMemo(() => groupOneShots(oneShots), [oneShots]);
  const remove = useDelete(board);
  return (
    <div className="dm-sounds-list" role="tabpanel" aria-label="One-Shots">
      <Volume value={oneShotVolume} onChange={(v) => board.setVolume('oneShot', v)} />
      <button type="button" className="ui-button" onClick={board.stopAll}>
        ⏹ Stop All
      </button>
      {groups.length === 0 && <p className="dm-muted">No one-shots yet — upload audio files above.</p>}
      {groups.map((group) => (
        <section key={group.category} aria-label={group.label}>
          <h4 className="dm-sounds-heading">{group.label}</h4>
          {group.files.map((f) => (
            <div key={f.path} className="dm-sounds-row">
              <button type="button" className="dm-sounds-play" onClick={() => board.playOneShot(f.path)}>
                ▶ {f.name}
              </button>
              <button
                type="button"
                className="dm-sounds-delete"
                title="Delete"
                aria-label={`Delete ${f.name}`}
                onClick={() => void remove('oneshot', f.path)}
              >
                ×
              </button>
            </div>
          ))}
        </section>
      ))}
    </div>
  );
}

function Ambience({ board }: { board: Board }) {
  const { session, maps } = useDmConsole();
  const { ambience, ambienceVolume } = useSlice(board, identity);
  const table = useSlice(session.store, ambientsOf);
  const mapId = useSlice(session.store, currentMapId);
  const mapList = useSlice(maps, identity);
  const names = useMemo(() => new Map(mapList.map((m) => [m.id, m.name])), [mapList]);
  const playing = playingEntries(table, names, mapId);
  const here = ambienceOn(table, mapId);
  const remove = useDelete(board);
  return (
    <div className="dm-sounds-list" role="tabpanel" aria-label="Ambience">
      <Volume value={ambienceVolume} onChange={(v) => board.setVolume('ambience', v)} />
      <button type="button" className="ui-button" onClick={board.stopAmbience}>
        ⏹ Stop All Ambience
      </button>
      {playing.length > 0 && (
        <section aria-label="Currently Playing">
          <h4 className="dm-sounds-heading">Currently Playing ({playing.length})</h4>
          {playing.map((entry) => (
            <div key={entry.mapId} className={`dm-sounds-row${entry.here ? ' dm-sounds-here' : ''}`}>
              <span>
                ▶ {entry.name}{' '}
                <span className="dm-muted">
                  {entry.mapName}
                  {entry.here && ' · here'}
                </span>
              </span>
              <button
                type="button"
                className="dm-sounds-delete"
                title={`Stop ambience on ${entry.mapName}`}
                aria-label={`Stop ambience on ${entry.mapName}`}
                onClick={() => board.stopAmbienceOn(entry.mapId)}
              >
                ⏹
              </button>
            </div>
          ))}
        </section>
      )}
      {ambience.length === 0 && <p className="dm-muted">No ambience yet — upload audio files above.</p>}
      {ambience.map((file) => {
        const current = here === file;
        return (
          <div key={file} className={`dm-sounds-row${current ? ' dm-sounds-here' : ''}`}>
            <button
              type="button"
              className="dm-sounds-play"
              aria-pressed={current}
              onClick={() => board.clickAmbience(file, ambienceClick(table, mapId, file) === 'stop')}
            >
              {current ? '▶' : '○'} {soundDisplayName(file)}
            </button>
            <button
              type="button"
              className="dm-sounds-delete"
              title="Delete"
              aria-label={`Delete ${soundDisplayName(file)}`}
              onClick={() => void remove('ambient', file)}
            >
              ×
            </button>
          </div>
        );
      })}
    </div>
  );
}
