// A tab bar with roving focus (arrow keys, Home, End select the next tab) and,
// when `onReorder` is given, tabs that can be dragged onto each other. The drag
// carries its own data type, so drops from elsewhere (files, text) are ignored.
import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { rovingIndex } from './logic';
import './ui.css';

export interface TabItem {
  id: string;
  label: ReactNode;
  title?: string;
}

export interface TabsProps {
  /** Names the tab bar for screen readers. */
  label: string;
  tabs: readonly TabItem[];
  active: string;
  onSelect: (id: string) => void;
  /** Dragged onto target: the dragged tab lands just before it. */
  onReorder?: (dragged: string, target: string) => void;
  /** The drag data type; tabs of other bars are not accepted. */
  dragType?: string;
  /** Which tabs may be dragged (all when absent). */
  draggable?: (id: string) => boolean;
  idPrefix: string;
}

export const tabId = (prefix: string, id: string) => `${prefix}-tab-${id}`;
export const panelId = (prefix: string, id: string) => `${prefix}-panel-${id}`;

export function Tabs({ label, tabs, active, onSelect, onReorder, dragType = 'application/x-ui-tab', draggable, idPrefix }: TabsProps) {
  const buttons = useRef(new Map<string, HTMLButtonElement>());
  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const next = rovingIndex(event.key, index, tabs.length);
    if (next === undefined) return;
    event.preventDefault();
    const tab = tabs[next];
    if (!tab) return;
    onSelect(tab.id);
    buttons.current.get(tab.id)?.focus();
  };
  return (
    <div className="ui-tabs" role="tablist" aria-label={label}>
      {tabs.map((tab, index) => {
        const canDrag = Boolean(onReorder) && (draggable?.(tab.id) ?? true);
        const selected = tab.id === active;
        return (
          <button
            key={tab.id}
            ref={(el) => {
              if (el) buttons.current.set(tab.id, el);
              else buttons.current.delete(tab.id);
            }}
            type="button"
            role="tab"
            id={tabId(idPrefix, tab.id)}
            aria-selected={selected}
            aria-controls={panelId(idPrefix, tab.id)}
            tabIndex={selected ? 0 : -1}
            title={tab.title}
            className="ui-tab"
            onClick={() => onSelect(tab.id)}
            onKeyDown={(event) => onKeyDown(event, index)}
            draggable={canDrag}
            onDragStart={
              canDrag
                ? (event) => {
                    event.dataTransfer.setData(dragType, tab.id);
                    event.dataTransfer.effectAllowed = 'move';
                  }
                : undefined
            }
            onDragOver={
              onReorder
                ? (event) => {
                    if (event.dataTransfer.types.includes(dragType)) event.preventDefault();
                  }
                : undefined
            }
            onDrop={
              onReorder
                ? (event) => {
                    const dragged = event.dataTransfer.getData(dragType);
                    if (!dragged) return;
                    event.preventDefault();
                    if (dragged !== tab.id) onReorder(dragged, tab.id);
                  }
                : undefined
            }
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}

export function TabPanel({ idPrefix, id, children }: { idPrefix: string; id: string; children: ReactNode }) {
  return (
    <div className="ui-tab-panel" role="tabpanel" id={panelId(idPrefix, id)} aria-labelledby={tabId(idPrefix, id)} tabIndex={0}>
      {children}
    </div>
  );
}
