// The small editors over the map: a light (edits a copy, sends on Save), a
// spell template (sends each change as it is made), a DM marker (edits a
// copy). Clicking outside closes each without sending.
import { useId, useState, type ReactNode } from 'react';
import { markerKind, type DmMarkerRecord, type LightRecord, type SpellTemplateRecord } from '../../map/model/records';
import { pluginRegistry, readTemplateEditorExtensions } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import { useSlice } from '../../session';
import { ColorField, Modal, NumberField, SliderField } from '../../ui';
import { DM_MARKER_TYPES, markerIcon } from '../marker-types';
import { useDmConsole } from './context';
import { useRenderCount } from '../../ui/render-count';
import {
  circlePointsForFeet,
  DEFAULT_TEMPLATE_COLOUR,
  LIGHT_SWATCHES,
  lightDraft,
  lightUpdate,
  radiusFeet,
  type LightDraft,
} from './editor-logic';

export function LightEditor() {
  useRenderCount('LightEditor');
  const { ui } = useDmConsole();
  const light = useSlice(ui, (s) => s.editingLight);
  return light ? <LightEditorBody key={light.id} light={light} /> : null;
}

function LightEditorBody({ light }: { light: LightRecord }) {
  const { session, ui } = useDmConsole();
  const [draft, setDraft] = useState<LightDraft>(() => lightDraft(light));
  const close = () => ui.dispatch({ type: 'editLight', light: null });
  const set = (change: Partial<LightDraft>) => setDraft({ ...draft, ...change });
  return (
    <Modal
      title="Edit Light Source"
      onClose={close}
      footer={
        <>
          <button
            type="button"
            className="ui-button ui-button-danger"
            onClick={() => {
              session.commands.request('delete_light', { lightId: light.id });
              close();
            }}
          >
            Delete
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            onClick={() => {
              session.commands.request('update_light', lightUpdate(light.id, draft));
              close();
            }}
          >
            Save
          </button>
        </>
      }
    >
      <TextInput label="Label (optional)" value={draft.label} onChange={(label) => set({ label })} />
      <div className="dm-editor-row">
        <NumberField label="Bright Radius (px)" value={draft.brightRadius} min={0} onChange={(brightRadius) => set({ brightRadius })} />
        <NumberField label="Dim Radius (px)" value={draft.dimRadius} min={0} onChange={(dimRadius) => set({ dimRadius })} />
      </div>
      <SliderField
        label="Direction:"
        value={draft.direction}
        min={-180}
        max={180}
        step={5}
        format={(v) => `${Math.round(v)}°`}
        onChange={(direction) => set({ direction })}
      />
      <p className="dm-hint">(0=E 90=S 180=W 270=N)</p>
      <SliderField
        label="Spread:"
        value={draft.spreadAngle}
        min={15}
        max={360}
        step={5}
        format={(v) => `${v}°`}
        marks={['Cone', 'Panel', 'Full']}
        onChange={(spreadAngle) => set({ spreadAngle })}
      />
      <ColorField label="Color" value={draft.color} swatches={LIGHT_SWATCHES} onChange={(color) => set({ color })} />
      <label className="dm-check">
        <input type="checkbox" checked={draft.flicker} onChange={(e) => set({ flicker: e.target.checked })} /> Flicker like a flame
        <span className="dm-hint"> off for sun / magical light</span>
      </label>
    </Modal>
  );
}

function TextInput({
  label,
  value,
  onChange,
  onBlur,
  placeholder,
  autoFocus,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  onBlur?: () => void;
  placeholder?: string;
  autoFocus?: boolean;
}) {
  const id = useId();
  return (
    <div className="ui-field">
      <label htmlFor={id} className="ui-field-label">
        {label}
      </label>
      <input
        id={id}
        className="ui-input"
        value={value}
        placeholder={placeholder}
        autoFocus={autoFocus}
        onChange={(e) => onChange(e.target.value)}
        onBlur={onBlur}
      />
    </div>
  );
}

const templateOf = (id: number | null) => (s: { spellTemplates: readonly SpellTemplateRecord[] }) =>
  id === null ? undefined : s.spellTemplates.find((t) => t.id === id);

export function TemplateEditor() {
  useRenderCount('TemplateEditor');
  const { session, ui } = useDmConsole();
  const selected = useSlice(ui, (s) => s.selectedTemplateId);
  const template = useSlice(session.store, templateOf(selected));
  const gridSize = useSlice(session.store, (s) => s.session?.grid_size ?? 50);
  if (!template) return null;
  // A change from the server (or another of the DM's edits) starts the fields afresh.
  return (
    <TemplateEditorBody
      key={`${template.id}:${template.label}:${template.points.join(',')}:${gridSize}`}
      template={template}
      gridSize={gridSize}
    />
  );
}

function TemplateEditorBody({ template, gridSize }: { template: SpellTemplateRecord; gridSize: number }) {
  const { session, ui } = useDmConsole();
  useRegistryVersion();
  const [label, setLabel] = useState(template.label);
  const [feet, setFeet] = useState(() => String(radiusFeet(template, gridSize)));
  const close = () => ui.dispatch({ type: 'selectTemplate', templateId: null });
  const extensions = readTemplateEditorExtensions(pluginRegistry, template);
  return (
    <Modal
      title="Edit Template"
      onClose={close}
      footer={
        <button
          type="button"
          className="ui-button ui-button-danger"
          onClick={() => {
            session.commands.request('delete_template', { id: template.id });
            close();
          }}
        >
          Delete template
        </button>
      }
    >
      <p className="dm-muted">{template.type}</p>
      <ColorField
        label="Color:"
        value={template.color || DEFAULT_TEMPLATE_COLOUR}
        onChange={(color) => session.commands.request('update_template', { id: template.id, color })}
      />
      <TextInput
        label="Label"
        placeholder="(optional)"
        value={label}
        onChange={setLabel}
        onBlur={() => {
          if (label !== template.label) session.commands.request('update_template', { id: template.id, label });
        }}
      />
      {template.type === 'circle' && (
        <TextInput
          label="Radius (ft)"
          value={feet}
          onChange={setFeet}
          onBlur={() =>
            session.commands.request('update_template', { id: template.id, points: circlePointsForFeet(template, feet, gridSize) })
          }
        />
      )}
      {extensions.map((node, i) => (
        <div key={i}>{node as ReactNode}</div>
      ))}
    </Modal>
  );
}

export function MarkerEditor() {
  useRenderCount('MarkerEditor');
  const { ui } = useDmConsole();
  const marker = useSlice(ui, (s) => s.editingMarker);
  return marker ? <MarkerEditorBody key={marker.id} marker={marker} /> : null;
}

function MarkerEditorBody({ marker }: { marker: DmMarkerRecord }) {
  const { session, ui } = useDmConsole();
  const [label, setLabel] = useState(marker.label);
  const [note, setNote] = useState(marker.note);
  const noteId = useId();
  const close = () => ui.dispatch({ type: 'editMarker', marker: null });
  const typeLabel = DM_MARKER_TYPES.find((m) => m.type === marker.marker_type)?.label ?? marker.marker_type;
  const isText = marker.marker_type === 'text_label';
  return (
    <Modal
      title={
        <span style={{ color: markerKind(marker.marker_type).colour }}>
          {markerIcon(marker.marker_type)} {typeLabel}{' '}
          <span className="dm-muted">
            col {Math.round(marker.grid_col)}, row {Math.round(marker.grid_row)}
          </span>
        </span>
      }
      onClose={close}
      footer={
        <>
          <button
            type="button"
            className="ui-button"
            title="Delete marker"
            aria-label="Delete marker"
            onClick={() => {
              session.commands.request('remove_dm_marker', { markerId: marker.id });
              close();
            }}
          >
            🗑️
          </button>
          <button type="button" className="ui-button" onClick={close}>
            Cancel
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            onClick={() => {
              session.commands.request('update_dm_marker', { markerId: marker.id, label, note });
              close();
            }}
          >
            Save
          </button>
        </>
      }
    >
      {isText ? (
        <>
          <TextInput label="Map Text (visible on map)" placeholder="Text shown on the map…" value={label} onChange={setLabel} autoFocus />
          <p className="dm-hint">Only you can see this text.</p>
        </>
      ) : (
        <>
          <TextInput label="Label" placeholder="Short label" value={label} onChange={setLabel} />
          <div className="ui-field">
            <label htmlFor={noteId} className="ui-field-label">
              Notes
            </label>
            <textarea
              id={noteId}
              className="ui-input"
              rows={4}
              placeholder="GM notes for this marker…"
              value={note}
              onChange={(e) => setNote(e.target.value)}
            />
          </div>
        </>
      )}
    </Modal>
  );
}
