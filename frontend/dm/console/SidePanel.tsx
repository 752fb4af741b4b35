// The side panel: the tab bar (built-in tabs in the DM's order, dragged to
// reorder, then plugin tabs), the active tab's body, and a handle on its left
// edge that resizes it.
import { Suspense, useRef, useState, type PointerEvent } from 'react';
import { localStore } from '../../app/storage';
import { useRegistryVersion, useVisiblePluginTabs } from '../../plugins/react';
import { hiddenPanelTabs, pluginRegistry } from '../../plugins/registry';
import { PluginTabContent } from '../../plugins/ui/PluginTabContent';
import { getSharedSocket } from '../../protocol/socket';
import { useSlice } from '../../session';
import { TabPanel, Tabs } from '../../ui';
import { loadTabOrder, moveTab, TAB_DRAG_TYPE } from '../tab-order';
import { useDmConsole } from './context';
import { panelTabs } from './tabs';
import { useRenderCount } from '../../ui/render-count';

const ID_PREFIX = 'dm-panel';

export function SidePanel() {
  useRenderCount('SidePanel');
  const { session, ui } = useDmConsole();
  const width = useSlice(ui, (s) => s.panelWidth);
  const active = useSlice(ui, (s) => s.tab);
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? 0);
  const [order, setOrder] = useState(() => loadTabOrder(localStore()));
  const pluginTabs = useVisiblePluginTabs();
  useRegistryVersion();
  const tabs = panelTabs(order, pluginTabs, hiddenPanelTabs(pluginRegistry));
  const current = tabs.find((t) => t.id === active) ?? tabs[0];

  const drag = useRef<{ x: number; width: number } | null>(null);
  const onHandleDown = (event: PointerEvent<HTMLDivElement>) => {
    drag.current = { x: event.clientX, width };
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const onHandleMove = (event: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    ui.dispatch({ type: 'resizePanel', width: drag.current.width - (event.clientX - drag.current.x) });
  };
  const onHandleUp = () => {
    drag.current = null;
  };

  return (
    <aside className="dm-side-panel" style={{ width }} aria-label="DM tools">
      <div
        className="dm-panel-handle"
        role="separator"
        aria-orientation="vertical"
        aria-label="Resize panel"
        onPointerDown={onHandleDown}
        onPointerMove={onHandleMove}
        onPointerUp={onHandleUp}
        onPointerCancel={onHandleUp}
      />
      <Tabs
        label="DM panel"
        idPrefix={ID_PREFIX}
        tabs={tabs.map((t) => ({ id: t.id, label: t.label, title: t.builtIn ? 'Drag to reorder' : undefined }))}
        active={current?.id ?? ''}
        onSelect={(tab) => ui.dispatch({ type: 'tab', tab })}
        onReorder={(dragged, target) => setOrder((o) => moveTab(localStore(), o, dragged, target))}
        dragType={TAB_DRAG_TYPE}
        draggable={(id) => tabs.some((t) => t.id === id && t.builtIn)}
      />
      {current && (
        <div className="dm-panel-body">
          <TabPanel idPrefix={ID_PREFIX} id={current.id}>
            {current.plugin ? (
              <PluginTabContent tab={current.plugin} context={{ sessionId, role: 'dm', socket: getSharedSocket() }} />
            ) : (
              <Suspense fallback={<p className="dm-muted">Loading…</p>}>
                <current.Body />
              </Suspense>
            )}
          </TabPanel>
        </div>
      )}
    </aside>
  );
}
