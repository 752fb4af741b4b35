// The terrain library's dialogs: a new piece (image upload, named and sized
// from its file) and editing a piece (name, size, hidden flag, wall polygons).
import { useId, useState } from 'react';
import { createTerrainPiece, updateTerrainPiece, type TerrainLibraryPiece, type TerrainWallPoint } from '../../protocol/terrain-http';
import { Modal } from '../../ui';
import { nameFromFile, polygonCount, sizeFromImage, sizeFromText } from './logic';
import { WallPainter } from './WallPainter';

const NAME_MAX = 120;

interface DialogProps {
  onClose(): void;
  onSaved(piece: TerrainLibraryPiece): void;
}

/** The natural size of an image file, or null when it cannot be measured. */
function measure(file: Blob): Promise<{ width: number; height: number } | null> {
  return new Promise((resolve) => {
    const url = URL.createObjectURL(file);
    const image = new Image();
    image.onload = () => (resolve({ width: image.naturalWidth, height: image.naturalHeight }), URL.revokeObjectURL(url));
    image.onerror = () => (resolve(null), URL.revokeObjectURL(url));
    image.src = url;
  });
}

function SizeFields({ w, h, onChange }: { w: string; h: string; onChange(w: string, h: string): void }) {
  const id = useId();
  return (
    <div className="dm-editor-row">
      <div className="ui-field">
        <label className="ui-field-label" htmlFor={`${id}w`}>
          Default width
        </label>
        <input
          id={`${id}w`}
          className="ui-input"
          type="number"
          min={0.25}
          step={0.25}
          value={w}
          onChange={(e) => onChange(e.target.value, h)}
        />
      </div>
      <div className="ui-field">
        <label className="ui-field-label" htmlFor={`${id}h`}>
          Default height
        </label>
        <input
          id={`${id}h`}
          className="ui-input"
          type="number"
          min={0.25}
          step={0.25}
          value={h}
          onChange={(e) => onChange(w, e.target.value)}
        />
      </div>
    </div>
  );
}

function NameField({ value, onChange, placeholder }: { value: string; onChange(v: string): void; placeholder?: string }) {
  const id = useId();
  return (
    <div className="ui-field">
      <label className="ui-field-label" htmlFor={id}>
        Name
      </label>
      <input
        id={id}
        className="ui-input"
        maxLength={NAME_MAX}
        placeholder={placeholder}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}

export function NewPieceDialog({ onClose, onSaved }: DialogProps) {
  const fileId = useId();
  const [name, setName] = useState('');
  const [file, setFile] = useState<File | null>(null);
  const [size, setSize] = useState({ w: '2', h: '2' });
  const [hidden, setHidden] = useState(false);
  const [sending, setSending] = useState(false);

  const choose = async (chosen: File | undefined) => {
    if (!chosen) return;
    setFile(chosen);
    setName((current) => (current === '' ? nameFromFile(chosen.name) : current));
    const natural = await measure(chosen);
    const fitted = natural && sizeFromImage(natural.width, natural.height);
    if (fitted) setSize({ w: String(fitted.w), h: String(fitted.h) });
  };

  const save = async () => {
    if (!file || !name.trim() || sending) return;
    setSending(true);
    const result = await createTerrainPiece(
      { name, default_w: sizeFromText(size.w), default_h: sizeFromText(size.h), hide_until_revealed: hidden },
      file,
    );
    setSending(false);
    // A failure keeps the dialog and everything typed in it.
    if (!result.ok) return;
    onSaved(result.data);
    onClose();
  };

  return (
    <Modal
      title="New Terrain Piece"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            disabled={!file || !name.trim() || sending}
            onClick={() => void save()}
          >
            {sending ? 'Uploading…' : 'Save'}
          </button>
        </>
      }
    >
      <NameField value={name} onChange={setName} placeholder="e.g. Crumbling Pillar" />
      <div className="ui-field">
        <label className="ui-field-label" htmlFor={fileId}>
          Image (PNG / JPG / SVG / WebP / GIF)
        </label>
        <input id={fileId} type="file" accept=".png,.jpg,.jpeg,.svg,.webp,.gif" onChange={(e) => void choose(e.target.files?.[0])} />
      </div>
      <SizeFields w={size.w} h={size.h} onChange={(w, h) => setSize({ w, h })} />
      <label className="dm-check">
        <input type="checkbox" checked={hidden} onChange={(e) => setHidden(e.target.checked)} /> Hidden from players by default (GM reveals
        later)
      </label>
      <p className="dm-hint">
        Walls are drawn manually after upload — open the piece&apos;s Edit from the library to paint blocking polygons over the artwork.
      </p>
    </Modal>
  );
}

export function EditPieceDialog({ piece, onClose, onSaved }: DialogProps & { piece: TerrainLibraryPiece }) {
  const [name, setName] = useState(piece.name);
  const [size, setSize] = useState({ w: String(piece.default_w), h: String(piece.default_h) });
  const [hidden, setHidden] = useState(piece.hide_until_revealed);
  const [walls, setWalls] = useState<TerrainWallPoint[][]>(piece.custom_walls ?? []);
  const [painting, setPainting] = useState(false);
  const [sending, setSending] = useState(false);

  const save = async () => {
    setSending(true);
    const result = await updateTerrainPiece(
      piece.id,
      {
        name,
        default_w: sizeFromText(size.w),
        default_h: sizeFromText(size.h),
        hide_until_revealed: hidden,
        custom_walls: walls.length > 0 ? walls : null,
      },
      piece.name,
    );
    setSending(false);
    if (!result.ok) return;
    onSaved(result.data);
    onClose();
  };

  if (painting) {
    return (
      <WallPainter
        piece={{ ...piece, name: name.trim() || piece.name }}
        walls={walls}
        onCancel={() => setPainting(false)}
        onSave={(polygons) => {
          setWalls(polygons);
          setPainting(false);
        }}
      />
    );
  }
  return (
    <Modal
      title={`Edit “${piece.name}”`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={sending} onClick={() => void save()}>
            {sending ? 'Saving…' : 'Save'}
          </button>
        </>
      }
    >
      <NameField value={name} onChange={setName} />
      <SizeFields w={size.w} h={size.h} onChange={(w, h) => setSize({ w, h })} />
      <label className="dm-check">
        <input type="checkbox" checked={hidden} onChange={(e) => setHidden(e.target.checked)} /> Hidden until revealed
      </label>
      <div className="terrain-walls-box">
        <strong>Walls</strong> <span>{polygonCount(walls.length)}</span>
        <p className="dm-hint">
          Manually paint blocking polygons over the artwork. Stored relative to the piece&apos;s bbox so they scale with width/height.
          Delete a piece&apos;s walls by editing them and saving with none.
        </p>
        <button type="button" className="ui-button" onClick={() => setPainting(true)}>
          Edit walls…
        </button>
      </div>
    </Modal>
  );
}
