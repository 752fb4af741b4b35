// Mounts the map stage with fixture records, the way a console would, for the
// browser tests, screenshots and the stage benchmark. Query parameters:
// viewer (dm | player | spectator), scene (basic | bench), tool, fog=1,
// baseline=1 (the benchmark's unoptimised drawing), font (name size), fit
// (1 fits the map into view, 0 keeps zoom 1; the DM fits by default). The
// records reach the stage through a real session store and its commands.
import Konva from 'konva';
import { useEffect, useMemo, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { DEFAULT_VIEW, MapStage, ToolPalette, type StageIntent, type StageView, type ToolId } from '../map/stage';
import { setBaselineDrawing } from '../map/stage/baseline';
import { isToolId } from '../map/tools/tools';
import type { Role } from '../protocol/records';
import { capabilitiesOf, deriveStore, stageSceneSelector } from '../session';
import { fixtureSession, type Recorded } from './session-fixture';
import { basicScene, benchScene, type Scene } from './stage-scenes';

const params = new URLSearchParams(location.search);
const viewer: Role = params.get('viewer') === 'player' ? 'player' : params.get('viewer') === 'spectator' ? 'spectator' : 'dm';
const scene: Scene = params.get('scene') === 'bench' ? benchScene() : basicScene();
const initialTool = params.get('tool');
setBaselineDrawing(params.get('baseline') === '1');

declare global {
  interface Window {
    __stageTestbed: {
      /** Every intent the stage reported, in order. */
      intents: StageIntent[];
      /** Every request the commands sent. */
      requests: Recorded[];
      ready: boolean;
      setTool: (tool: ToolId) => void;
      stage: () => Konva.Stage | undefined;
    };
  }
}

const intents: StageIntent[] = [];
const requests: Recorded[] = [];
let setToolFromOutside: (tool: ToolId) => void = () => {};
window.__stageTestbed = { intents, requests, ready: false, setTool: (t) => setToolFromOutside(t), stage: () => Konva.stages[0] };

const session = fixtureSession(viewer, { ...scene, playerTokenId: 1, tokenNameFontSize: Number(params.get('font') ?? 14), fogOfWar: params.get('fog') === '1' }, requests);
const capabilities = capabilitiesOf(viewer);

/** A drawn map image: parchment with a few darker patches, so the grid has something to sit on. */
function paintMap(width: number, height: number): Promise<string> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const c = canvas.getContext('2d')!;
  const grad = c.createLinearGradient(0, 0, width, height);
  grad.addColorStop(0, '#6b5b3e');
  grad.addColorStop(1, '#4a3f2b');
  c.fillStyle = grad;
  c.fillRect(0, 0, width, height);
  c.fillStyle = 'rgba(30,60,40,0.35)';
  for (let i = 0; i < 12; i++) {
    c.beginPath();
    c.arc(((i * 397) % width) + 40, ((i * 263) % height) + 40, 60 + (i % 5) * 25, 0, Math.PI * 2);
    c.fill();
  }
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(URL.createObjectURL(blob!))));
}

function Testbed() {
  const [mapUrl, setMapUrl] = useState<string | null>(null);
  const [view, setView] = useState<StageView>(() => ({ ...DEFAULT_VIEW, tool: isToolId(initialTool) ? initialTool : 'pan' }));
  // The painted picture stands in for the map's upload.
  const sceneStore = useMemo(() => {
    const select = stageSceneSelector(viewer);
    return deriveStore(session.store, (state) => ({ ...select(state), mapUrl }));
  }, [mapUrl]);

  useEffect(() => {
    setToolFromOutside = (tool) => setView((v) => ({ ...v, tool }));
    void paintMap(scene.mapWidth, scene.mapHeight).then(setMapUrl);
  }, []);
  useEffect(() => {
    if (mapUrl) requestAnimationFrame(() => (window.__stageTestbed.ready = true));
  }, [mapUrl]);

  const onIntent = (intent: StageIntent) => {
    intents.push(intent);
    if (session.commands.intent(intent)) return;
    // The view's own intents: here only the selection.
    if (intent.type === 'selectToken') setView((v) => ({ ...v, selectedTokenId: intent.tokenId }));
  };

  return (
    <div style={{ position: 'fixed', inset: 0 }}>
      <MapStage
        role={viewer}
        capabilities={capabilities}
        scene={sceneStore}
        view={view}
        onIntent={onIntent}
        fitToMap={params.get('fit') === '1' || (viewer === 'dm' && params.get('fit') !== '0')}
      />
      {viewer !== 'spectator' && (
        <ToolPalette
          activeTool={view.tool}
          onToolChange={(tool) => setView((v) => ({ ...v, tool }))}
          role={viewer}
          tools={capabilities.tools}
          lightSpread={view.lightSpread}
          onLightSpreadChange={(lightSpread) => setView((v) => ({ ...v, lightSpread }))}
        />
      )}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Testbed />);
