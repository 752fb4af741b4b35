// The Map tab's requests, step by step: what is posted, when the list is
// reloaded, which map the table switches to, and what the DM is told when it
// fails. The HTTP calls, the console's notices and the session's commands come
// in as dependencies, so the steps run the same in a test as in the console.
import type { MapRecord } from '../../map/model/records';
import type { HttpResult } from '../../protocol/http';
import { deleteMap, importMapExport, updateMap, uploadMap, type UploadOptions } from '../../protocol/maps-http';
import type { Commands } from '../../session';
import { floorChange, importNameFromFile, mapNameFromFile, renamedTo, type ClearAction } from './logic';

export interface MapHttp {
  uploadMap: typeof uploadMap;
  importMapExport: typeof importMapExport;
  updateMap: typeof updateMap;
  deleteMap: typeof deleteMap;
}

export const MAP_HTTP: MapHttp = { uploadMap, importMapExport, updateMap, deleteMap };

/** What the steps read of the session at the moment they run. */
export interface SessionNow {
  /** Null while no session is joined. */
  sessionId: number | null;
  mapId: number | null;
  gridSize: number;
}

export interface MapTabDeps {
  now(): SessionNow;
  request: Commands['request'];
  refreshMaps(): Promise<void>;
  notify(text: string, kind?: 'error'): void;
  confirm(message: string): Promise<boolean>;
  http: MapHttp;
}

type Progress = UploadOptions['onUploadProgress'];

/** Posts a map image; on success the list is reloaded and the table switches to the new map. */
export async function uploadMapFile(deps: MapTabDeps, file: File, onUploadProgress?: Progress): Promise<boolean> {
  const { sessionId, gridSize } = deps.now();
  if (sessionId === null) return false;
  const answer = await deps.http.uploadMap(
    { image: file, fileName: file.name, name: mapNameFromFile(file.name), gridSize, sessionId },
    { onUploadProgress },
  );
  if (!answer.ok) {
    deps.notify(`Upload failed: ${answer.error}`, 'error');
    return false;
  }
  await deps.refreshMaps();
  deps.request('change_map', { sessionId, mapId: answer.data.id });
  return true;
}

/** Posts a map export; the new map becomes the table's, with the export's own grid size when it has one. */
export async function importMapFile(deps: MapTabDeps, file: File, onUploadProgress?: Progress): Promise<boolean> {
  const { sessionId } = deps.now();
  if (sessionId === null) return false;
  const answer = await deps.http.importMapExport(
    { file, fileName: file.name, name: importNameFromFile(file.name), sessionId },
    { onUploadProgress },
  );
  if (!answer.ok) {
    deps.notify(`Import failed: ${answer.error}`, 'error');
    return false;
  }
  await deps.refreshMaps();
  deps.request('change_map', { sessionId, mapId: answer.data.id });
  if (answer.data.gridSize !== null) deps.request('change_grid_size', { sessionId, gridSize: answer.data.gridSize });
  return true;
}

async function patched(deps: MapTabDeps, answer: Promise<HttpResult<undefined>>): Promise<boolean> {
  const result = await answer;
  if (result.ok) await deps.refreshMaps();
  return result.ok;
}

/** Renames a map from what was typed; true when the server took it (and the list was reloaded). */
export async function renameMap(deps: MapTabDeps, map: Pick<MapRecord, 'id' | 'name'>, typed: string): Promise<boolean> {
  const name = renamedTo(map.name, typed);
  if (name === null) return false;
  return patched(deps, deps.http.updateMap(map.id, { name }));
}

export async function setFloorLabel(deps: MapTabDeps, map: Pick<MapRecord, 'id' | 'floor_label'>, typed: string): Promise<boolean> {
  const label = floorChange(map.floor_label, typed);
  if (label === null) return false;
  return patched(deps, deps.http.updateMap(map.id, { floor_label: label }));
}

/** Deletes a map after asking; the list is reloaded either way, and a deleted current map leaves the table without one. */
export async function removeMap(deps: MapTabDeps, mapId: number): Promise<boolean> {
  if (!(await deps.confirm('Delete this map? This cannot be undone.'))) return false;
  const wasCurrent = deps.now().mapId === mapId;
  const result = await deps.http.deleteMap(mapId);
  await deps.refreshMaps();
  const { sessionId } = deps.now();
  if (result.ok && wasCurrent && sessionId !== null) deps.request('change_map', { sessionId, mapId: null });
  return result.ok;
}

/** Switches the table to a map of the library. */
export function showMap(deps: MapTabDeps, mapId: number): boolean {
  const { sessionId } = deps.now();
  return sessionId !== null && deps.request('change_map', { sessionId, mapId });
}

/** A "Clear all" action after asking: walls, doors and lights need the current map, darkness zones only a session. */
export async function clearAll(deps: MapTabDeps, action: ClearAction): Promise<boolean> {
  if (!(await deps.confirm(action.confirm))) return false;
  const { sessionId, mapId } = deps.now();
  switch (action.event) {
    case 'clear_magical_darkness':
      return sessionId !== null && deps.request('clear_magical_darkness', { sessionId, mapId });
    case 'clear_walls':
    case 'clear_doors':
    case 'clear_lights':
      return mapId !== null && deps.request(action.event, { mapId });
  }
}
