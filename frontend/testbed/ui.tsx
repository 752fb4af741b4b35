// Every shared UI primitive on one page, wired to plain state, with what they
// report recorded in window.__uiTestbed for the browser tests.
import { useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../app/global.css';
import { ColorField, ConfirmDialog, DropBox, EmptyState, Modal, NumberField, Popover, SliderField, TabPanel, Tabs, ToastList, reorderIds, useToasts } from '../ui';

declare global {
  interface Window {
    __uiTestbed: { calls: { name: string; args: unknown[] }[] };
  }
}
window.__uiTestbed = { calls: [] };
const record = (name: string, ...args: unknown[]) => window.__uiTestbed.calls.push({ name, args });

const SWATCHES = ['#fbbf24', '#f97316', '#ef4444', '#22d3ee'];

function Gallery() {
  const [order, setOrder] = useState<readonly string[]>(['map', 'library', 'terrain', 'session']);
  const [tab, setTab] = useState('map');
  const [modal, setModal] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [popover, setPopover] = useState(false);
  const [size, setSize] = useState(45);
  const [spread, setSpread] = useState(360);
  const [colour, setColour] = useState('#fbbf24');
  const [progress, setProgress] = useState<number | undefined>(undefined);
  const opener = useRef<HTMLButtonElement>(null);
  const { toasts, push, dismiss } = useToasts();

  return (
    <div style={{ padding: 16, display: 'grid', gap: 16, maxWidth: 520, height: '100dvh', overflow: 'auto', boxSizing: 'border-box' }}>
      <section>
        <Tabs
          label="Panels"
          idPrefix="tb"
          tabs={order.map((id) => ({ id, label: id.charAt(0).toUpperCase() + id.slice(1), title: 'Drag to reorder' }))}
          active={tab}
          onSelect={(id) => {
            record('select', id);
            setTab(id);
          }}
          onReorder={(dragged, target) => {
            record('reorder', dragged, target);
            setOrder((o) => reorderIds(o, dragged, target));
          }}
          dragType="application/x-dm-tab"
        />
        <TabPanel idPrefix="tb" id={tab}>
          Body of {tab}
        </TabPanel>
      </section>

      <section style={{ position: 'relative' }}>
        <button type="button" className="ui-button" onClick={() => setModal(true)}>
          Open modal
        </button>{' '}
        <button type="button" className="ui-button" onClick={() => setConfirm(true)}>
          Delete map
        </button>{' '}
        <button ref={opener} type="button" className="ui-button" onClick={() => setPopover((p) => !p)}>
          Dice
        </button>
        {popover && (
          <Popover label="Dice Roller" anchor={opener} onClose={() => setPopover(false)} style={{ top: 44, left: 0 }}>
            <button type="button" className="ui-button" onClick={() => record('roll')}>
              Roll d20
            </button>
          </Popover>
        )}
      </section>

      <section>
        <NumberField label="Token label size" value={size} min={10} max={100} integer unit="px" onChange={(v) => (record('size', v), setSize(v))} />
        <SliderField label="Spread:" value={spread} min={15} max={360} step={5} format={(v) => `${v}°`} marks={['Cone', 'Panel', 'Full']} onChange={(v) => (record('spread', v), setSpread(v))} />
        <ColorField label="Color" value={colour} swatches={SWATCHES} onChange={(v) => (record('colour', v), setColour(v))} />
      </section>

      <section>
        <DropBox
          label="Upload map"
          accept="image/*"
          maxBytes={1024 * 1024}
          progress={progress}
          onFiles={(files) => {
            record('files', files.map((f) => f.name));
            setProgress(0.42);
          }}
        />
      </section>

      <section>
        <button type="button" className="ui-button" onClick={() => push('Map saved', 'success', 800)}>
          Toast
        </button>{' '}
        <button type="button" className="ui-button" onClick={() => push('The server could not save: its disk is full.', 'error', 800)}>
          Error toast
        </button>
        <EmptyState icon="🗺️" title="No maps yet">
          Upload a battle map to begin.
        </EmptyState>
      </section>

      {modal && (
        <Modal
          title="Edit Light Source"
          onClose={() => (record('modal-close'), setModal(false))}
          footer={
            <button type="button" className="ui-button ui-button-primary" onClick={() => (record('modal-save'), setModal(false))}>
              Save
            </button>
          }
        >
          <label>
            Label (optional) <input className="ui-input" />
          </label>
        </Modal>
      )}
      {confirm && (
        <ConfirmDialog
          title="Delete map?"
          message="The map and everything on it will be removed."
          confirmLabel="Delete"
          danger
          onConfirm={() => (record('confirm'), setConfirm(false))}
          onCancel={() => (record('cancel'), setConfirm(false))}
        />
      )}
      <ToastList toasts={toasts} onDismiss={dismiss} />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Gallery />);
