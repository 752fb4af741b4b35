// The Terrain tab: the shared library of terrain pieces (upload, edit, delete,
// export, import) and choosing a piece to stamp onto the map.
import { useRef, useState } from 'react';
import { useSlice } from '../../session';
import {
  deleteTerrainPiece,
  exportTerrainLibrary,
  importTerrainLibrary,
  NOTHING_IMPORTED,
  TERRAIN_EXPORT_FILE,
  type TerrainLibraryPiece,
} from '../../protocol/terrain-http';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { EditPieceDialog, NewPieceDialog } from './PieceDialogs';
import './terrain.css';

const chosenPieceOf = (s: { placement: { kind: string; piece?: { id: number; name: string } } | null }) =>
  s.placement?.kind === 'terrain' ? (s.placement.piece ?? null) : null;

/** Keeps the download's link alive long enough for the browser to take the file. */
const RELEASE_MS = 5000;

function saveFile(blob: Blob, name: string) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), RELEASE_MS);
}

export function TerrainTab() {
  useRenderCount('TerrainTab');
  const dm = useDmConsole();
  const { ui, notify, confirm, refreshTerrainLibrary } = dm;
  const library = useSlice(dm.terrainLibrary, (l) => l);
  const chosen = useSlice(ui, chosenPieceOf);
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState<TerrainLibraryPiece | null>(null);
  const importer = useRef<HTMLInputElement>(null);

  const exportAll = async () => {
    const result = await exportTerrainLibrary();
    if (result.ok) saveFile(result.data, TERRAIN_EXPORT_FILE);
    else notify(`Export failed: ${result.error}`, 'error');
  };

  const importFile = async (file: File) => {
    try {
      const result = await importTerrainLibrary(await file.text());
      if (!result.ok) notify(`Import failed: ${result.error}`, 'error');
      else if (result.data.length === 0) notify(NOTHING_IMPORTED, 'error');
      else await refreshTerrainLibrary();
    } catch (err) {
      notify(`Import failed: ${err instanceof Error ? err.message : String(err)}`, 'error');
    }
  };

  const remove = async (piece: TerrainLibraryPiece) => {
    const ok = await confirm(
      `Delete "${piece.name}" from the library? Already-placed instances on maps stay put but become unlinked.`,
      'Delete',
    );
    if (!ok) return;
    const result = await deleteTerrainPiece(piece.id);
    // A failed delete leaves the piece listed.
    if (result.ok) await refreshTerrainLibrary();
  };

  return (
    <div className="terrain-tab">
      <div className="terrain-header">
        <h3 className="dm-section-title">Terrain Library</h3>
        <button
          type="button"
          className="ui-button"
          title="Download every terrain piece in the library as a JSON file"
          disabled={library.length === 0}
          onClick={() => void exportAll()}
        >
          Export
        </button>
        <button type="button" className="ui-button" onClick={() => importer.current?.click()}>
          Import
        </button>
        <input
          ref={importer}
          type="file"
          accept="application/json,.json"
          hidden
          aria-label="Import terrain library"
          onChange={(e) => {
            const input = e.currentTarget;
            const file = input.files?.[0];
            if (file) void importFile(file).finally(() => (input.value = ''));
          }}
        />
        <button type="button" className="ui-button ui-button-primary" title="Upload a new terrain piece" onClick={() => setCreating(true)}>
          + Create
        </button>
      </div>
      <p className="dm-hint">
        Click a piece to enter place-mode, then click the map to drop it. Right-click a placed piece for delete / hide / edit. Drag any
        placed piece to move it. Players see your changes live.
      </p>
      {chosen && (
        <div className="terrain-chosen" role="status">
          <span>Click the map to place {chosen.name}</span>
          <button type="button" className="ui-button" onClick={() => ui.dispatch({ type: 'placed' })}>
            Cancel
          </button>
        </div>
      )}
      {library.length === 0 ? (
        <p className="dm-muted">No terrain pieces yet.</p>
      ) : (
        <ul className="terrain-grid">
          {library.map((piece) => {
            const walls = piece.custom_walls?.length ?? 0;
            const place = () => ui.dispatch({ type: 'place', placement: { kind: 'terrain', piece } });
            return (
              <li key={piece.id} className={`terrain-card${chosen?.id === piece.id ? ' terrain-card-chosen' : ''}`}>
                <button type="button" className="terrain-art" title={`Place ${piece.name}`} onClick={place}>
                  <img src={`/uploads/${piece.image_path}`} alt="" />
                </button>
                <div className="terrain-card-line">
                  <button type="button" className="terrain-name" title={`Place ${piece.name}`} onClick={place}>
                    {piece.name}
                  </button>
                  {walls > 0 && <span title={`${walls} wall polygon${walls === 1 ? '' : 's'}`}>🧱{walls}</span>}
                  {piece.hide_until_revealed && <span title="Hidden by default">🙈</span>}
                  <span className="terrain-size">
                    {piece.default_w}×{piece.default_h}
                  </span>
                </div>
                <div className="terrain-card-actions">
                  <button type="button" className="ui-button" onClick={() => setEditing(piece)}>
                    Edit
                  </button>
                  <button type="button" className="ui-button ui-button-danger" onClick={() => void remove(piece)}>
                    Delete
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {creating && <NewPieceDialog onClose={() => setCreating(false)} onSaved={() => void refreshTerrainLibrary()} />}
      {editing && <EditPieceDialog piece={editing} onClose={() => setEditing(null)} onSaved={() => void refreshTerrainLibrary()} />}
    </div>
  );
}

export default TerrainTab;
