// "Map Library": the session's maps grouped by floor; a row switches the table
// to its map, and holds the map's name and floor for editing in place.
import { useMemo, useRef, useState, type ChangeEvent, type FocusEvent, type KeyboardEvent, type MouseEvent } from 'react';
import type { MapRecord } from '../../map/model/records';
import { uploadUrl, useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { removeMap, renameMap, setFloorLabel, showMap } from './actions';
import { groupMapsByFloor, renamedTo } from './logic';
import { mapIdOf } from './selectors';
import { Section } from './Section';
import { useMapTab, useSessionSlice } from './useMapTab';
import { useRenderCount } from '../../ui/render-count';

const NAME_MAX = 120;

/**
 * A text field edited in place: it shows what was typed until the record it
 * came from is replaced (a reloaded list), commits when it loses focus (Enter
 * leaves it), and Escape puts the record's value back. `commit` may answer
 * the text to show instead of what was typed.
 */
function useInPlace(value: string, record: object, commit: (typed: string) => string | undefined) {
  // What was typed, for as long as the record it was typed over is the one shown.
  const [edit, setEdit] = useState<{ record: object; text: string } | null>(null);
  const escaping = useRef(false);
  const show = (text: string) => setEdit({ record, text });
  return {
    value: edit && edit.record === record ? edit.text : value,
    onChange: (event: ChangeEvent<HTMLInputElement>) => show(event.target.value),
    onBlur: (event: FocusEvent<HTMLInputElement>) => {
      if (escaping.current) {
        escaping.current = false;
        return;
      }
      const shown = commit(event.currentTarget.value);
      if (shown !== undefined) show(shown);
    },
    onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => {
      if (event.key === 'Enter') event.currentTarget.blur();
      else if (event.key === 'Escape') {
        event.stopPropagation();
        escaping.current = true;
        setEdit(null);
        event.currentTarget.blur();
      }
    },
    // Typing in a field is not a click on its row.
    onClick: (event: MouseEvent) => event.stopPropagation(),
  };
}

function MapRow({ map, active }: { map: MapRecord; active: boolean }) {
  const deps = useMapTab();
  const name = useInPlace(map.name, map, (typed) => {
    // An empty or unchanged name sends nothing and shows the map's name again.
    if (renamedTo(map.name, typed) === null) return map.name;
    void renameMap(deps, map, typed);
    return undefined;
  });
  const floor = useInPlace(map.floor_label, map, (typed) => {
    void setFloorLabel(deps, map, typed);
    return undefined;
  });
  const image = uploadUrl(map.image_path);

  return (
    <li
      className={`map-tab-row${active ? ' map-tab-row-active' : ''}`}
      aria-current={active || undefined}
      onClick={() => showMap(deps, map.id)}
    >
      <button type="button" className="map-tab-thumb" aria-label={map.name} onClick={(e) => (e.stopPropagation(), showMap(deps, map.id))}>
        {image && <img src={image} alt="" loading="lazy" />}
      </button>
      <div className="map-tab-row-body">
        <input
          className="ui-input map-tab-row-name"
          type="text"
          maxLength={NAME_MAX}
          title="Click to rename map"
          aria-label="Map name"
          {...name}
        />
        <div className="map-tab-row-meta">
          <span className="map-tab-note">
            Grid: {map.grid_size}px{map.floor_label ? ` · ${map.floor_label}` : ''}
          </span>
          {active && <span className="map-tab-active">Active</span>}
        </div>
        <input
          className="ui-input map-tab-row-floor"
          type="text"
          placeholder="Floor label (e.g. Ground)"
          aria-label="Floor label"
          {...floor}
        />
      </div>
      <button
        type="button"
        className="map-tab-delete"
        title="Delete map"
        aria-label="Delete map"
        onClick={(event) => {
          event.stopPropagation();
          void removeMap(deps, map.id);
        }}
      >
        🗑️
      </button>
    </li>
  );
}

export function MapLibrary() {
  useRenderCount('MapTab.Library');
  const dm = useDmConsole();
  const maps = useSlice(dm.maps, (list) => list);
  const current = useSessionSlice(mapIdOf);
  const groups = useMemo(() => groupMapsByFloor(maps), [maps]);
  if (maps.length === 0) return null;
  return (
    <Section title="Map Library">
      {groups.map((group) => (
        <div key={group.label} className="map-tab-floor">
          {group.label && <h4 className="map-tab-floor-label">{group.label}</h4>}
          <ul className="map-tab-list">
            {group.maps.map((map) => (
              <MapRow key={map.id} map={map} active={map.id === current} />
            ))}
          </ul>
        </div>
      ))}
    </Section>
  );
}
