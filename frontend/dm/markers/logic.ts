// What the Markers tab shows for the marker palette and the placed markers.
import { makeGrid } from '../../map/geometry/grid';
import { mapPx } from '../../map/geometry/units';
import { markerKind, type DmMarkerRecord } from '../../map/model/records';
import { DM_MARKER_TYPES, markerIcon } from '../marker-types';

/** A palette button's border: the type's colour, faint (alpha 0x66). */
export const paletteBorder = (type: string): string => `${markerKind(type).colour}66`;

/** The editor's title: the type's label, or the raw type when it is none of the thirteen. */
export function markerTypeTitle(type: string): string {
  return DM_MARKER_TYPES.find((m) => m.type === type)?.label ?? type;
}

export interface MarkerRow {
  id: number;
  icon: string;
  /** The marker's label, or else its type's label. */
  title: string;
  note: string;
  where: string;
}

export const markerWhere = (m: Pick<DmMarkerRecord, 'grid_col' | 'grid_row'>) =>
  `col ${Math.round(m.grid_col)}, row ${Math.round(m.grid_row)}`;

export function markerRow(marker: DmMarkerRecord): MarkerRow {
  const typeLabel = DM_MARKER_TYPES.find((m) => m.type === marker.marker_type)?.label ?? 'Note';
  return {
    id: marker.id,
    icon: markerIcon(marker.marker_type),
    title: marker.label || typeLabel,
    note: marker.note,
    where: markerWhere(marker),
  };
}

/** The map point a marker is drawn at (its cell's centre), for centring the stage on it. */
export function markerMapPoint(
  marker: Pick<DmMarkerRecord, 'grid_col' | 'grid_row'>,
  map: { map_width: number | null; map_height: number | null; grid_size: number },
): { x: number; y: number } {
  const grid = makeGrid({ width: mapPx(map.map_width ?? 0), height: mapPx(map.map_height ?? 0) }, map.grid_size);
  return { x: grid.offsetX + (marker.grid_col + 0.5) * grid.size, y: grid.offsetY + (marker.grid_row + 0.5) * grid.size };
}
