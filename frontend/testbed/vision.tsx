// Mounts the map stage with its vision overlays on fixture scenes, for the
// browser tests, for looking at the fog, and for the overlay benchmark.
// Query parameters: scene (wall | look | bench), viewer (player | spectator
// | dm), fog (0 turns fog of war off), ambient (bright | dim | dark), blur
// (fog blur in px), colour (fog colour), fallback=1 (soft edges without the
// canvas blur filter), darkvision=1, torch=1, blindsight=1, tremorsense=1 (the player's
// senses in the look scene), at=col,row (where the player's token stands),
// zoom (with the party or player in the middle), engine=plain (the
// benchmark's baseline: every polygon by the plain algorithm), governor=off
// (every overlay repainted every frame at full quality), budget (the
// governor's paint budget in ms, to force the lowest quality). The overlays'
// quality tier is shown in the corner.
import { useEffect, useMemo, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { tokenCentre, makeGrid } from '../map/geometry/grid';
import { mapPx } from '../map/geometry/units';
import { LOOK_ONLY, MapStage, useVision } from '../map/stage';
import { VisionEngine } from '../map/vision';
import { setOverlayGovernor, setOverlayMeter, type OverlayWork } from '../map/stage/overlay-meter';
import { canvasBlurWorks, forceCanvasBlur } from '../map/stage/soft-canvas';
import type { Role } from '../protocol/records';
import { deriveStore, stageSceneSelector, useSlice } from '../session';
import { fixtureSession } from './session-fixture';
import { benchScene, lookScene, wallScene, type VisionScene } from './vision-scenes';

const params = new URLSearchParams(location.search);
const viewer: Role = params.get('viewer') === 'spectator' ? 'spectator' : params.get('viewer') === 'dm' ? 'dm' : 'player';
const sceneName = params.get('scene') ?? 'wall';
const scene: VisionScene =
  sceneName === 'bench'
    ? benchScene()
    : sceneName === 'look'
      ? lookScene({ darkvision: params.get('darkvision') === '1', torch: params.get('torch') === '1', blindsight: params.get('blindsight') === '1', tremorsense: params.get('tremorsense') === '1' })
      : wallScene();
if (params.get('fallback') === '1') forceCanvasBlur(false);
if (params.get('governor') === 'off') setOverlayGovernor(false);
else if (params.has('budget')) setOverlayGovernor(true, Number(params.get('budget')));
const at = params.get('at')?.split(',').map(Number);
if (at?.length === 2 && at.every(Number.isFinite)) {
  scene.tokens = scene.tokens.map((t) => (t.id === scene.playerTokenId ? { ...t, grid_col: at[0]!, grid_row: at[1]! } : t));
}

interface Timing {
  /** `move`: the drag moved the token in the frame of that time. */
  work: OverlayWork | 'move';
  ms: number;
  frame: number | null;
}

declare global {
  interface Window {
    __visionTestbed: {
      ready: boolean;
      /** Whether the fog is softened by the canvas filter (false: the fallback). */
      blurFilter: boolean;
      spots: VisionScene['spots'];
      timings: Timing[];
      meter: (on: boolean) => void;
      /** Moves the player's token a little every frame for `frames` frames, east then back. */
      drag: (frames: number) => Promise<void>;
      /** The overlays' quality tier now (0 is full quality). */
      tier: () => number;
    };
  }
}

const timings: Timing[] = [];
let dragFromOutside: (frames: number) => Promise<void> = async () => {};
window.__visionTestbed = {
  ready: false,
  blurFilter: canvasBlurWorks(),
  spots: scene.spots,
  timings,
  meter: (on) => setOverlayMeter(on ? { record: (work, ms, frame) => timings.push({ work, ms, frame }) } : null),
  drag: (frames) => dragFromOutside(frames),
  tier: () => Number(document.querySelector('canvas[data-overlay="fog"]')?.getAttribute('data-tier') ?? 0),
};

/** Flagstones with a few coloured patches, bright enough that fog over them is plain to see. */
function paintMap(width: number, height: number): Promise<string> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const c = canvas.getContext('2d')!;
  c.fillStyle = '#c9b48a';
  c.fillRect(0, 0, width, height);
  c.strokeStyle = 'rgba(90,70,40,0.5)';
  c.lineWidth = 2;
  for (let y = 0; y < height; y += 50) {
    for (let x = (y / 50) % 2 ? 25 : 0; x < width; x += 50) c.strokeRect(x + 2, y + 2, 46, 46);
  }
  c.fillStyle = 'rgba(60,110,70,0.35)';
  for (let i = 0; i < 14; i++) {
    c.beginPath();
    c.arc((i * 397) % width, (i * 263) % height, 40 + (i % 5) * 20, 0, Math.PI * 2);
    c.fill();
  }
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(URL.createObjectURL(blob!))));
}

// The records come through a real session store; the DM always sees the whole map.
const session = fixtureSession(
  viewer,
  {
    ...scene,
    tokenNameFontSize: 14,
    fogOfWar: params.get('fog') !== '0',
    fowBlur: Number(params.get('blur') ?? 16),
    fowColor: params.get('colour') ?? '#000000',
    ambientLight: params.get('ambient') ?? (sceneName === 'bench' ? 'dark' : 'bright'),
  },
  [],
);

function Testbed() {
  const [mapUrl, setMapUrl] = useState<string | null>(null);
  const [engine] = useState(() => new VisionEngine(params.get('engine') === 'plain'));
  const zoom = Number(params.get('zoom') ?? 1);
  // The painted picture stands in for the map's upload.
  const sceneStore = useMemo(() => {
    const select = stageSceneSelector(viewer);
    return deriveStore(session.store, (state) => ({ ...select(state), mapUrl }));
  }, [mapUrl]);
  const stageScene = useSlice(sceneStore, (s) => s);

  useEffect(() => {
    void paintMap(scene.mapWidth, scene.mapHeight).then(setMapUrl);
    dragFromOutside = (frames) =>
      new Promise((resolve) => {
        let n = 0;
        const step = (now: number) => {
          timings.push({ work: 'move', ms: 0, frame: now });
          // East for the first half, back west for the second, as the server's broadcasts would move it.
          const dx = n < frames / 2 ? 0.1 : -0.1;
          const own = session.store.get().tokens.find((t) => t.id === scene.playerTokenId);
          if (own) session.store.apply('token_moved', { tokenId: own.id, gridCol: own.grid_col + dx, gridRow: own.grid_row });
          if (++n < frames) requestAnimationFrame(step);
          else requestAnimationFrame(() => resolve());
        };
        requestAnimationFrame(step);
      });
  }, []);
  useEffect(() => {
    // Two frames: the map image is laid out and the loops have painted.
    if (mapUrl) requestAnimationFrame(() => requestAnimationFrame(() => (window.__visionTestbed.ready = true)));
  }, [mapUrl]);

  const vision = useVision(stageScene, viewer, { engine });
  // Centred where the test looks when zoomed; the small scenes sit at the page's corner otherwise.
  const centre = useMemo(() => {
    if (sceneName !== 'bench' && !params.has('zoom')) return null;
    const grid = makeGrid({ width: mapPx(scene.mapWidth), height: mapPx(scene.mapHeight) }, scene.gridSize);
    const own = scene.tokens.find((t) => t.id === scene.playerTokenId)!;
    return tokenCentre(grid, own);
  }, []);

  return (
    <div style={{ position: 'fixed', inset: 0 }}>
      <MapStage role={viewer} capabilities={LOOK_ONLY} scene={sceneStore} onIntent={() => {}} centerOnMapPoint={centre} vision={vision} />
      {zoom !== 1 && <ZoomOnce zoom={zoom} />}
      <TierBadge />
    </div>
  );
}

/** The overlays' quality tier, read off the fog canvas twice a second. */
function TierBadge() {
  const [tier, setTier] = useState(0);
  useEffect(() => {
    const id = setInterval(() => setTier(window.__visionTestbed.tier()), 500);
    return () => clearInterval(id);
  }, []);
  const label = params.get('governor') === 'off' ? 'quality: full (governor off)' : `quality tier ${tier}${tier === 0 ? ' (full)' : ''}`;
  return (
    <div data-testid="quality-tier" style={{ position: 'fixed', right: 8, bottom: 8, padding: '2px 8px', background: 'rgba(0,0,0,0.6)', color: '#e2e8f0', font: '12px sans-serif', borderRadius: 4 }}>
      {label}
    </div>
  );
}

/** Zooms by wheel steps about the middle of the page, as a user would. */
function ZoomOnce({ zoom }: { zoom: number }) {
  useEffect(() => {
    const el = document.querySelector('[data-testid="map-stage"]');
    if (!el) return;
    const steps = Math.round(Math.log(zoom) / Math.log(1.1));
    for (let i = 0; i < Math.abs(steps); i++) {
      el.dispatchEvent(new WheelEvent('wheel', { deltaY: steps > 0 ? -100 : 100, clientX: innerWidth / 2, clientY: innerHeight / 2, bubbles: true, cancelable: true }));
    }
  }, [zoom]);
  return null;
}

createRoot(document.getElementById('root')!).render(<Testbed />);
