// The television's map: the stage as a spectator sees it (fog from every
// player token together), its camera easing to what the DM chose, the row of
// players away on other maps, and the map-switch notice.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { Camera } from '../map/geometry/grid';
import { makeGrid } from '../map/geometry/grid';
import { mapPx } from '../map/geometry/units';
import { MapStage, useVision, type StageCameraControl, type StageScene } from '../map/stage';
import { capabilitiesOf, currentMapId, deriveStore, stageSceneSelector, useSlice } from '../session';
import type { SessionViewState } from '../map/model/reducers';
import { EASE_MS, cameraFor, easeCamera, sameCamera, settledFrame, type FramingInputs, type Rect } from './camera';
import { awayPlayers, NOTICE_MS } from './logic';
import type { SpectatorRuntime } from './runtime';

const SPECTATOR = capabilitiesOf('spectator');
const DEFAULT_WIDTH = 2000;
const DEFAULT_HEIGHT = 1500;
const identity = <T,>(value: T) => value;
const tvCameraOf = (s: SessionViewState) => s.tvCamera;
// The stage reports nothing a spectator may do; there is nothing to send.
const noIntent = () => {};

export function TvStage({ runtime }: { runtime: SpectatorRuntime }) {
  const sceneStore = useMemo(() => deriveStore(runtime.session.store, stageSceneSelector('spectator')), [runtime]);
  const scene = useSlice(sceneStore, identity);
  const vision = useVision(scene, 'spectator');
  const tvCamera = useSlice(runtime.session.store, tvCameraOf);
  const mapId = useSlice(runtime.session.store, currentMapId);
  const [control, setControl] = useState<StageCameraControl | null>(null);
  const held = useFollow(control, scene, tvCamera, mapId);

  return (
    <div className="tv-stage" data-camera-mode={tvCamera.mode}>
      <MapStage
        role="spectator"
        capabilities={SPECTATOR}
        scene={sceneStore}
        view={{ tool: 'pan' }}
        onIntent={noIntent}
        vision={vision}
        cameraControl={setControl}
        onCameraInput={held}
      />
    </div>
  );
}

/**
 * Eases the stage's camera to the frame of the DM's choice on every display
 * frame it is off. A hand on the camera (wheel, drag) holds it where the
 * viewer put it until the DM chooses again. A new map is jumped to.
 */
function useFollow(control: StageCameraControl | null, scene: StageScene, tvCamera: FramingInputs['camera'], mapId: number | null): () => void {
  const hold = useRef(false);
  const jump = useRef(true);
  const inputs = useRef<FramingInputs | null>(null);
  const shownMap = useRef<string | null>(null);

  useLayoutEffect(() => {
    const mapSize = { width: scene.mapWidth ?? DEFAULT_WIDTH, height: scene.mapHeight ?? DEFAULT_HEIGHT };
    inputs.current = {
      camera: tvCamera,
      mapId,
      mapSize,
      grid: makeGrid({ width: mapPx(mapSize.width), height: mapPx(mapSize.height) }, scene.gridSize),
      tokens: scene.tokens,
      currentTurnTokenId: scene.currentCombatTokenId,
    };
    // Another map: where the viewer had put the camera means nothing there.
    if (shownMap.current !== scene.mapUrl) {
      shownMap.current = scene.mapUrl;
      jump.current = true;
      hold.current = false;
    }
  }, [scene, tvCamera, mapId]);

  // A new choice of the DM takes the camera back.
  useEffect(() => {
    hold.current = false;
  }, [tvCamera]);

  useEffect(() => {
    if (!control) return;
    let frame = 0;
    let move: { from: Camera; to: Camera; start: number } | null = null;
    let shown: Rect | null = null;
    let lastFraming: FramingInputs | null = null;
    const tick = (now: number) => {
      frame = requestAnimationFrame(tick);
      const size = control.container();
      const framing = inputs.current;
      if (!size || !framing || hold.current) {
        move = null;
        shown = null;
        return;
      }
      // A new choice or a new map frames afresh.
      if (framing !== lastFraming && (framing.camera !== lastFraming?.camera || framing.mapId !== lastFraming?.mapId)) shown = null;
      lastFraming = framing;
      shown = settledFrame(shown, framing);
      const target = cameraFor(shown, size);
      const current = control.get();
      if (jump.current) {
        jump.current = false;
        move = null;
        control.set(target);
        return;
      }
      if (sameCamera(current, target)) {
        move = null;
        return;
      }
      if (!move || !sameCamera(move.to, target)) move = { from: current, to: target, start: now };
      control.set(easeCamera(move.from, move.to, now - move.start, EASE_MS, size));
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [control]);

  return useCallback(() => {
    hold.current = true;
  }, []);
}

const tokensOf = (s: SessionViewState) => s.tokens;
const coloursOf = (s: SessionViewState) => s.userColors;

export function AwayBanner({ runtime }: { runtime: SpectatorRuntime }) {
  const tokens = useSlice(runtime.session.store, tokensOf);
  const colours = useSlice(runtime.session.store, coloursOf);
  const mapId = useSlice(runtime.session.store, currentMapId);
  const names = useSlice(runtime.mapNames, identity);
  const away = useMemo(() => awayPlayers(tokens, mapId, names, colours), [tokens, mapId, names, colours]);
  if (away.length === 0) return null;
  return (
    <div className="tv-away" aria-label="Players on other maps">
      {away.map((pill) => (
        <span key={pill.tokenId} className="tv-away-pill">
          <span style={{ color: pill.colour }} aria-hidden="true">
            ↗
          </span>{' '}
          {pill.name} <span className="tv-away-map">in {pill.mapName}</span>
        </span>
      ))}
    </div>
  );
}

export function MapSwitchNotice({ runtime }: { runtime: SpectatorRuntime }) {
  const notice = useSlice(runtime.notice, identity);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => runtime.clearNotice(notice.serial), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice, runtime]);
  if (!notice) return null;
  return (
    <div className="tv-switch" role="status">
      Switching to {notice.name}…
    </div>
  );
}
