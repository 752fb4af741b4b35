// The Markers tab: the palette of marker types (choosing one starts placing it
// on the map) and the markers placed on the current map, each opening the
// marker editor. Markers are the DM's alone; the server never sends them to players.
import type { DmMarkerRecord } from '../../map/model/records';
import { useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { DM_MARKER_TYPES, markerIcon } from '../marker-types';
import { markerMapPoint, markerRow, paletteBorder } from './logic';
import './markers.css';

const chosenTypeOf = (s: { placement: { kind: string; markerType?: string } | null }) =>
  s.placement?.kind === 'marker' ? (s.placement.markerType ?? null) : null;

export function MarkersTab() {
  useRenderCount('MarkersTab');
  const { session, ui } = useDmConsole();
  const chosen = useSlice(ui, chosenTypeOf);
  const markers = useSlice(session.store, (s) => s.dmMarkers, shallowEqual);
  // The stage comes to the marker, and its editor opens over it.
  const open = (marker: DmMarkerRecord) => {
    const record = session.store.get().session;
    if (record) ui.dispatch({ type: 'centreOn', point: markerMapPoint(marker, record) });
    ui.dispatch({ type: 'editMarker', marker });
  };
  return (
    <div className="markers-tab">
      <section className="dm-section">
        <h3 className="dm-section-title">Place Marker</h3>
        <div className="markers-palette">
          {DM_MARKER_TYPES.map(({ type, label }) => (
            <button
              key={type}
              type="button"
              className={`markers-type${chosen === type ? ' markers-type-chosen' : ''}`}
              style={chosen === type ? undefined : { borderColor: paletteBorder(type) }}
              aria-pressed={chosen === type}
              onClick={() => ui.dispatch({ type: 'place', placement: { kind: 'marker', markerType: type } })}
            >
              <span aria-hidden="true">{markerIcon(type)}</span>
              <span>{label}</span>
            </button>
          ))}
        </div>
      </section>
      <section className="dm-section">
        <h3 className="dm-section-title">Placed Markers{markers.length > 0 && ` (${markers.length})`}</h3>
        {markers.length === 0 ? (
          <p className="dm-hint">No markers placed. Select a type above then click on the map.</p>
        ) : (
          <ul className="markers-list">
            {markers.map((marker) => {
              const row = markerRow(marker);
              return (
                <li key={marker.id} className="markers-row">
                  <button type="button" className="markers-open" onClick={() => open(marker)}>
                    <span className="markers-icon" aria-hidden="true">
                      {row.icon}
                    </span>
                    <span className="markers-text">
                      <span className="markers-title">{row.title}</span>
                      {row.note && <span className="markers-note">{row.note}</span>}
                      <span className="markers-where">{row.where}</span>
                    </span>
                  </button>
                  <button
                    type="button"
                    className="markers-delete"
                    title="Delete marker"
                    aria-label="Delete marker"
                    onClick={() => session.commands.request('remove_dm_marker', { markerId: marker.id })}
                  >
                    ×
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </div>
  );
}

export default MarkersTab;
