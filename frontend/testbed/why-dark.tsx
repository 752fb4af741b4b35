// The map stage as the player console embeds it, wired the way the console
// answers a long press: the inspect intent, the explanation from the stage's
// own scene, and the notice beside the press. For the browser test of asking
// why a spot is dark. Query parameters: ambient (bright | dim | dark).
import { useEffect, useMemo, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { MapStage, useVision } from '../map/stage';
import type { StageIntent } from '../map/tools/intents';
import { capabilitiesOf, deriveStore, stageSceneSelector, useSlice } from '../session';
import { explainAt } from '../player/why/explain-at';
import { WhyDarkNotice } from '../player/why/WhyDark';
import { fixtureSession } from './session-fixture';
import { wallScene } from './vision-scenes';

const params = new URLSearchParams(location.search);
const scene = wallScene();
const capabilities = capabilitiesOf('player');

declare global {
  interface Window {
    __whyDarkTestbed: {
      ready: boolean;
      spots: typeof scene.spots;
      /** Every intent the stage reported, in order. */
      intents: StageIntent[];
    };
  }
}

const intents: StageIntent[] = [];
window.__whyDarkTestbed = { ready: false, spots: scene.spots, intents };

const session = fixtureSession(
  'player',
  { ...scene, tokenNameFontSize: 14, fogOfWar: true, fowBlur: 16, fowColor: '#000000', ambientLight: params.get('ambient') ?? 'bright' },
  [],
);

/** A plain floor: the test reads the notice, not the fog. */
function paintMap(width: number, height: number): Promise<string> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const c = canvas.getContext('2d')!;
  c.fillStyle = '#c9b48a';
  c.fillRect(0, 0, width, height);
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(URL.createObjectURL(blob!))));
}

interface Notice {
  text: string;
  clientX: number;
  clientY: number;
}

function Testbed() {
  const [mapUrl, setMapUrl] = useState<string | null>(null);
  const sceneStore = useMemo(() => {
    const select = stageSceneSelector('player');
    return deriveStore(session.store, (state) => ({ ...select(state), mapUrl }));
  }, [mapUrl]);
  const stageScene = useSlice(sceneStore, (s) => s);
  const vision = useVision(stageScene, 'player');
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    void paintMap(scene.mapWidth, scene.mapHeight).then(setMapUrl);
  }, []);
  useEffect(() => {
    if (mapUrl) requestAnimationFrame(() => requestAnimationFrame(() => (window.__whyDarkTestbed.ready = true)));
  }, [mapUrl]);

  const onIntent = (intent: StageIntent) => {
    intents.push(intent);
    if (intent.type !== 'inspect') {
      session.commands.intent(intent);
      return;
    }
    const now = sceneStore.get();
    const text = explainAt(now, now.playerTokenId, intent.point);
    setNotice(text === null ? null : { text, clientX: intent.clientX, clientY: intent.clientY });
  };

  return (
    <div style={{ position: 'fixed', inset: 0 }}>
      <MapStage role="player" capabilities={capabilities} scene={sceneStore} onIntent={onIntent} vision={vision} />
      {notice && <WhyDarkNotice {...notice} onClose={() => setNotice(null)} />}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Testbed />);
