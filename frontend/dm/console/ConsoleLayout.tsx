// The joined console: the map column (stage, palette, top bar, banners) and the
// side panel, with the editors and menus mounted over everything.
import type { ConnectionStatus } from '../../session';
import { useSlice } from '../../session';
import { useDmConsole } from './context';
import { LightEditor, MarkerEditor, TemplateEditor } from './editors';
import { ConnectionBanner } from './screens';
import { SidePanel } from './SidePanel';
import { StageArea } from './StageArea';
import { TopBar } from './TopBar';
import { TerrainMenu } from '../terrain/TerrainMenu';
import { SpawnNameDialog } from '../spawn/SpawnNameDialog';
import { TokenMenu } from '../spawn/TokenMenu';
import './console.css';
import { RollToasts } from './dice';
import { WhisperToast } from './WhisperForm';
import { useRenderCount } from '../../ui/render-count';

export function ConsoleLayout({ status }: { status: ConnectionStatus }) {
  useRenderCount('ConsoleLayout');
  const { ui } = useDmConsole();
  const panelOpen = useSlice(ui, (s) => s.panelOpen);

  const dropped = status.phase === 'reconnecting' ? status.attempt : status.phase === 'gave-up' ? -1 : null;
  return (
    <div className="dm-console" data-view="dm">
      <main className="dm-map-column" aria-label="Map">
        <StageArea />
        <TopBar />
        {dropped !== null && <ConnectionBanner attempt={dropped} />}
      </main>
      {panelOpen && <SidePanel />}
      <RollToasts />
      <WhisperToast />
      <LightEditor />
      <TemplateEditor />
      <MarkerEditor />
      <TerrainMenu />
      <TokenMenu />
      <SpawnNameDialog />
    </div>
  );
}
