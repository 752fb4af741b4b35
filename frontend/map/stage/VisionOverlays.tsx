// The four overlay canvases over the map stage, bottom first: zone effects,
// glow (screen blend), fog, tremorsense. Each runs its own display-frame loop
// that reads the latest vision frame through one reference; a loop restarts
// when its inputs change or the page becomes visible again, and stops with
// the stage. A loop with nothing moving repaints only when something changed.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type RefObject } from 'react';
import type { Size } from '../geometry/camera';
import type { Camera } from '../geometry/grid';
import type { OverlayContext } from './MapStage';
import { metered, type OverlayWork } from './overlay-meter';
import { paintFog, paintGlow, paintTremors, paintZoneEffects, type VisionFrame, type ZoneEffectCanvases } from './overlay-paint';
import { fogBlurPx, fogPadding, maskScale } from './soft-edge';

/** Resolution of the glow against the screen. */
const GLOW_SCALE = 0.5;

const layer: CSSProperties = { position: 'absolute', left: 0, top: 0, pointerEvents: 'none' };

/** Bumped whenever the page becomes visible again, so the loops restart. */
function usePageShown(): number {
  const [count, setCount] = useState(0);
  useEffect(() => {
    const onChange = () => {
      if (document.visibilityState === 'visible') setCount((c) => c + 1);
    };
    document.addEventListener('visibilitychange', onChange);
    return () => document.removeEventListener('visibilitychange', onChange);
  }, []);
  return count;
}

const dpr = () => (typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1);

function sizeCanvas(canvas: HTMLCanvasElement, css: Size, ratio: number): void {
  const w = Math.max(1, Math.round(css.width * ratio));
  const h = Math.max(1, Math.round(css.height * ratio));
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  canvas.style.width = `${css.width}px`;
  canvas.style.height = `${css.height}px`;
}

interface LoopInput {
  frame: VisionFrame;
  camera: Camera;
  container: Size;
  extra: unknown;
}

/**
 * Runs `paint` once per display frame while `active`, skipping frames in
 * which nothing it depends on changed unless `animated`.
 */
function useFrameLoop(
  work: OverlayWork,
  canvas: RefObject<HTMLCanvasElement | null>,
  active: boolean,
  input: RefObject<LoopInput>,
  animated: (i: LoopInput) => boolean,
  paint: (i: LoopInput, t: number) => void,
  restart: readonly unknown[],
): void {
  useEffect(() => {
    if (!active) return;
    let id = 0;
    let last: LoopInput | null = null;
    const tick = (now: number) => {
      id = requestAnimationFrame(tick);
      const i = input.current;
      const same = last && last.frame === i.frame && last.camera === i.camera && last.container === i.container && last.extra === i.extra;
      if (same && !animated(i)) return;
      last = { ...i };
      metered(work, now, canvas.current, () => paint(i, now / 1000));
    };
    id = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(id);
  }, [active, ...restart]); // eslint-disable-line react-hooks/exhaustive-deps
}

export function VisionOverlays({ context, frame }: { context: OverlayContext; frame: VisionFrame }) {
  const shown = usePageShown();
  const { camera: cameraStore, container, feather, layerCanvas } = context;
  const camera = useRef(cameraStore.get());
  // The one reference the loops read; updated after every recompute.
  const latest = useRef<LoopInput>({ frame, camera: cameraStore.get(), container, extra: feather });
  useLayoutEffect(() => {
    latest.current = { frame, camera: camera.current, container, extra: feather };
  });
  useEffect(
    () =>
      cameraStore.subscribe(() => {
        camera.current = cameraStore.get();
        latest.current = { ...latest.current, camera: camera.current };
      }),
    [cameraStore, camera],
  );

  const zonesRef = useRef<HTMLCanvasElement>(null);
  const glowRef = useRef<HTMLCanvasElement>(null);
  const fogRef = useRef<HTMLCanvasElement>(null);
  const tremorRef = useRef<HTMLCanvasElement>(null);
  const [zoneScratch] = useState(() => {
    const pool: ZoneEffectCanvases[] = [];
    return (i: number) => (pool[i] ??= { work: document.createElement('canvas'), mask: document.createElement('canvas'), soft: document.createElement('canvas') });
  });

  const fog = frame.fogOfWar;
  const hasEffects = frame.effects.length > 0;
  const restart = [frame, container.width, container.height, shown];

  useFrameLoop(
    'zones',
    zonesRef,
    hasEffects,
    latest,
    (i) => i.frame.effects.some((e) => e.visible && e.kind === 'water'),
    (i, t) => {
      const canvas = zonesRef.current;
      if (!canvas) return;
      const ratio = dpr();
      sizeCanvas(canvas, i.container, ratio);
      paintZoneEffects(canvas.getContext('2d')!, i.frame, i.camera, i.container, ratio, t, zoneScratch, layerCanvas, i.extra as typeof feather);
    },
    [...restart, feather],
  );

  useFrameLoop(
    'glow',
    glowRef,
    fog,
    latest,
    (i) => i.frame.glow.some((g) => g.light.flicker),
    (i, t) => {
      const canvas = glowRef.current;
      if (!canvas) return;
      // Soft light needs no full resolution; the page stretches the canvas.
      sizeCanvas(canvas, i.container, GLOW_SCALE);
      paintGlow(canvas.getContext('2d')!, i.frame, i.camera, i.container, canvas.width / i.container.width, t);
    },
    restart,
  );

  useFrameLoop(
    'fog',
    fogRef,
    fog,
    latest,
    (i) => i.frame.fogAnimated,
    (i, t) => {
      const canvas = fogRef.current;
      if (!canvas) return;
      const zoom = i.camera.scale;
      const pad = fogPadding(i.frame.fowBlur, zoom);
      const blur = fogBlurPx(i.frame.fowBlur, zoom);
      const size = { width: i.container.width + 2 * pad, height: i.container.height + 2 * pad };
      // Blurred fog has no detail finer than the blur: it is painted small
      // and the page stretches it. The blur itself is the element's CSS
      // filter, which every browser has (the canvas filter is missing in
      // WebKit) and which the compositor applies off the page's thread.
      const scale = maskScale(blur);
      sizeCanvas(canvas, size, scale);
      canvas.style.left = `${-pad}px`;
      canvas.style.top = `${-pad}px`;
      const filter = blur > 0 ? `blur(${blur}px)` : 'none';
      if (canvas.style.filter !== filter) canvas.style.filter = filter;
      paintFog(canvas.getContext('2d')!, i.frame, i.camera, i.container, pad, canvas.width / size.width, t);
    },
    restart,
  );

  const tremors = fog && frame.felt.length > 0;
  useFrameLoop(
    'tremors',
    tremorRef,
    tremors,
    latest,
    () => true,
    (i, t) => {
      const canvas = tremorRef.current;
      if (!canvas) return;
      const ratio = dpr();
      sizeCanvas(canvas, i.container, ratio);
      paintTremors(canvas.getContext('2d')!, i.frame, i.camera, ratio, t);
    },
    restart,
  );
  // Cleared when fog of war goes off or nothing is felt any more.
  useEffect(() => {
    const canvas = tremorRef.current;
    if (!tremors && canvas) canvas.getContext('2d')?.clearRect(0, 0, canvas.width, canvas.height);
  }, [tremors]);
  useEffect(() => {
    const canvas = zonesRef.current;
    if (!hasEffects && canvas) canvas.getContext('2d')?.clearRect(0, 0, canvas.width, canvas.height);
  }, [hasEffects]);

  return (
    <>
      <canvas ref={zonesRef} data-overlay="zones" style={layer} />
      {fog && <canvas ref={glowRef} data-overlay="glow" style={{ ...layer, mixBlendMode: 'screen' }} />}
      {fog && <canvas ref={fogRef} data-overlay="fog" style={layer} />}
      <canvas ref={tremorRef} data-overlay="tremors" style={layer} />
    </>
  );
}
