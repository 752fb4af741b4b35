// The joined console: the map column (stage, palette, top bar, banners) and the
// side panel, with the editors and menus mounted over everything.
import { useEffect } from 'react';
import type { ConnectionStatus } from '../../session';
import { useSlice } from '../../session';
import { useDmConsole } from './context';
import { LightEditor, MarkerEditor, TemplateEditor } from './editors';
import { toolForKey } from './keyboard';
import { ConnectionBanner } from './screens';
import { SidePanel } from './SidePanel';
import { StageArea } from './StageArea';
import { TopBar } from './TopBar';
import { RollToasts } from './dice';

export function ConsoleLayout({ status }: { status: ConnectionStatus }) {
  const { ui } = useDmConsole();
  const panelOpen = useSlice(ui, (s) => s.panelOpen);

  // Number keys and F pick map tools, unless the DM is typing.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const target = event.target instanceof HTMLElement ? event.target : null;
      const tool = toolForKey(event.key, target, event.ctrlKey || event.metaKey || event.altKey);
      if (tool) ui.dispatch({ type: 'tool', tool });
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ui]);

  const dropped = status.phase === 'reconnecting' ? status.attempt : status.phase === 'gave-up' ? -1 : null;
  return (
    <div className="dm-console">
      <main className="dm-map-column" aria-label="Map">
        <StageArea />
        <TopBar />
        {dropped !== null && <ConnectionBanner attempt={dropped} />}
      </main>
      {panelOpen && <SidePanel />}
      <RollToasts />
      <LightEditor />
      <TemplateEditor />
      <MarkerEditor />
    </div>
  );
}
