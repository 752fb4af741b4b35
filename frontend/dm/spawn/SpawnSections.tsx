// The Map tab's spawn settings: which map new player tokens start on, the
// default spawn point's bubble, and the current map's named spawn points.
import { useState, type KeyboardEvent } from 'react';
import type { NamedSpawnPoint } from '../../map/model/records';
import { useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { SliderField } from '../../ui';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { Section } from '../map-tab/Section';
import { useMapTab, useSessionSlice } from '../map-tab/useMapTab';
import { mapIdOf } from '../map-tab/selectors';
import { LABEL_MAX, labelToSend, mapName, wholeRadius } from './logic';
import './spawn.css';

export function SpawnSections() {
  return (
    <>
      <SpawnMapSection />
      <SpawnBubbleSection />
      <NamedSpawnSection />
    </>
  );
}

function SpawnMapSection() {
  useRenderCount('MapTab.SpawnMap');
  const dm = useDmConsole();
  const deps = useMapTab();
  const maps = useSlice(dm.maps, (m) => m);
  const spawnMapId = useSessionSlice((s) => s.session?.spawn_map_id ?? null);
  return (
    <Section title="Default Spawn Map">
      <select
        className="ui-input"
        aria-label="Default Spawn Map"
        value={spawnMapId ?? ''}
        onChange={(e) => {
          const { sessionId } = deps.now();
          if (sessionId === null) return;
          deps.request('change_spawn_map', { sessionId, mapId: e.target.value === '' ? null : Number(e.target.value) });
        }}
      >
        <option value="">— Use current map —</option>
        {maps.map((map) => (
          <option key={map.id} value={map.id}>
            {mapName(map)}
          </option>
        ))}
      </select>
      <p className="map-tab-note">
        New player tokens spawn on this map by default. Useful for staging incoming players on a &quot;lobby&quot; map while the rest of the
        party is mid-encounter elsewhere. Leave blank to use whatever map is currently loaded.
      </p>
    </Section>
  );
}

function SpawnBubbleSection() {
  useRenderCount('MapTab.SpawnBubble');
  const deps = useMapTab();
  const radius = useSessionSlice((s) => s.spawnPoint.radius ?? 0);
  return (
    <Section title="Default Spawn Bubble">
      <SliderField
        label="Radius"
        value={radius}
        min={0}
        max={10}
        step={1}
        format={(n) => `${n} sq`}
        onChange={(value) => {
          const { mapId } = deps.now();
          // Without a map there is no spawn point to size.
          if (mapId !== null) deps.request('set_spawn_point', { mapId, radius: wholeRadius(value) });
        }}
      />
      <p className="map-tab-note">
        Use the Spawn → Set Spawn tool to place the centre. Set radius to 0 to collapse it back to a single tile.
      </p>
    </Section>
  );
}

function NamedSpawnSection() {
  useRenderCount('MapTab.NamedSpawns');
  const mapId = useSessionSlice(mapIdOf);
  const points = useSessionSlice((s) => s.spawnPoints.filter((p) => p.map_id === mapId), shallowEqual);
  return (
    <Section title="Named Spawn Points">
      {points.length === 0 ? (
        <p className="map-tab-note">None on this map. Use the Spawn → Add Named tool, then click on the map to drop one.</p>
      ) : (
        <ul className="spawn-list">
          {points.map((point) => (
            // The server's report of the point starts its fields afresh.
            <NamedSpawnRow key={`${point.id}:${point.label}`} point={point} />
          ))}
        </ul>
      )}
      <p className="map-tab-note">Right-click a token → Send to map → [point] to drop it at a named point.</p>
    </Section>
  );
}

function NamedSpawnRow({ point }: { point: NamedSpawnPoint }) {
  const deps = useMapTab();
  const [label, setLabel] = useState(point.label);
  const [radius, setRadius] = useState(point.radius);
  const isPolygon = point.shape_points.length >= 3;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') event.currentTarget.blur();
    else if (event.key === 'Escape') {
      event.stopPropagation();
      setLabel(point.label);
      // The restored label must not be sent by the blur that follows.
      event.currentTarget.value = point.label;
      event.currentTarget.blur();
    }
  };

  const remove = async () => {
    if (await deps.confirm(`Delete spawn point "${point.label}"?`)) deps.request('remove_spawn_point', { id: point.id });
  };

  return (
    <li className="spawn-row">
      <div className="spawn-row-head">
        <input
          className="ui-input"
          aria-label="Spawn point label"
          maxLength={LABEL_MAX}
          value={label}
          onChange={(e) => setLabel(e.target.value)}
          onKeyDown={onKeyDown}
          onBlur={(e) => {
            const next = labelToSend(point.label, e.currentTarget.value);
            if (next !== undefined) deps.request('update_spawn_point', { id: point.id, label: next });
          }}
        />
        <button
          type="button"
          className="spawn-delete"
          title="Delete spawn point"
          aria-label="Delete spawn point"
          onClick={() => void remove()}
        >
          ×
        </button>
      </div>
      {isPolygon ? (
        <p className="map-tab-note">{point.shape_points.length}-vertex polygon · drag glyph to relocate</p>
      ) : (
        <div className="spawn-radius">
          <SliderField
            label="Radius"
            value={radius}
            min={0}
            max={10}
            step={1}
            showValue={false}
            onChange={(value) => {
              setRadius(value);
              deps.request('update_spawn_point', { id: point.id, radius: wholeRadius(value) });
            }}
          />
          <span className="map-tab-note">{point.radius} sq</span>
        </div>
      )}
    </li>
  );
}
