// The four overlay canvases over the map stage, bottom first: zone effects,
// glow (screen blend), fog, tremorsense. One display-frame loop reads the
// latest vision frame through one reference and repaints what changed: the
// fog and tremors at once, the glow and zone effects when the frame has room
// for them, at the quality the governor allows (./overlay-governor). It
// restarts when its inputs change or the page becomes visible again, and
// stops with the stage.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type RefObject } from 'react';
import type { Size } from '../geometry/camera';
import type { Camera } from '../geometry/grid';
import type { OverlayContext } from './MapStage';
import { animationTime, GOVERNOR_DEFAULTS, governFrame, initialGovernor, jobsForFrame, QUALITY_TIERS, type JobDemand, type OverlayJob, type QualityTier } from './overlay-governor';
import { metered, overlayBudgetOverride, overlayGovernorOn } from './overlay-meter';
import { paintFog, paintGlow, paintTremors, paintZoneEffects, type VisionFrame, type ZoneEffectCanvases } from './overlay-paint';
import { fogBlurPx, fogPadding, maskScale } from './soft-edge';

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

interface OverlayPainter {
  job: OverlayJob;
  canvas: RefObject<HTMLCanvasElement | null>;
  active: (i: LoopInput) => boolean;
  /** Something it shows moves with time even when nothing else changes. */
  animated: (i: LoopInput) => boolean;
  paint: (i: LoopInput, t: number, tier: QualityTier) => void;
}

interface JobRecord {
  input: LoopInput;
  tier: number;
  /** The animation step last painted (the frame time at full quality). */
  step: number;
  cost: number;
  waited: number;
}

/**
 * One display-frame loop for all overlays. Each frame it finds which overlays
 * have something new to show, lets the staggering pick which of them paint
 * now (the fog always), paints those, and tells the governor what the frame
 * cost. With the governor off (a benchmark's baseline) every due overlay
 * paints every frame at full quality.
 */
function useOverlayLoop(painters: readonly OverlayPainter[], input: RefObject<LoopInput>, running: boolean, shown: number): void {
  const latest = useRef(painters);
  useLayoutEffect(() => {
    latest.current = painters;
  });
  // The device stays as fast as it was across restarts of the loop.
  const governorRef = useRef(initialGovernor());
  useEffect(() => {
    if (!running) return;
    let id = 0;
    // A restart (the page shown again) repaints everything.
    const records = new Map<OverlayJob, JobRecord>();
    const tick = (now: number) => {
      id = requestAnimationFrame(tick);
      const i = input.current;
      const governed = overlayGovernorOn();
      const budget = overlayBudgetOverride();
      const options = budget === null ? GOVERNOR_DEFAULTS : { ...GOVERNOR_DEFAULTS, budgetMs: budget };
      const tierIndex = governed ? governorRef.current.tier : 0;
      const tier = QUALITY_TIERS[tierIndex]!;
      const step = animationTime(now / 1000, tier.animationHz);
      const live = latest.current.filter((p) => p.active(i));
      const demands = live.map((p): JobDemand => {
        const r = records.get(p.job);
        const same =
          r !== undefined &&
          r.tier === tierIndex &&
          r.input.frame === i.frame &&
          r.input.camera === i.camera &&
          r.input.container === i.container &&
          r.input.extra === i.extra;
        return { job: p.job, due: !same || (p.animated(i) && r.step !== step), lastCost: r?.cost ?? 0, waited: r?.waited ?? 0 };
      });
      const chosen = governed ? jobsForFrame(demands, options.budgetMs) : demands.filter((d) => d.due).map((d) => d.job);
      let spent = 0;
      live.forEach((p, k) => {
        const record = records.get(p.job);
        if (!chosen.includes(p.job)) {
          if (record && demands[k]!.due) records.set(p.job, { ...record, waited: record.waited + 1 });
          return;
        }
        const t0 = performance.now();
        metered(p.job, now, p.canvas.current, () => p.paint(i, step, tier));
        const cost = performance.now() - t0;
        spent += cost;
        records.set(p.job, { input: { ...i }, tier: tierIndex, step, cost, waited: 0 });
      });
      if (governed && chosen.length > 0) governorRef.current = governFrame(governorRef.current, spent, options);
      // Shown on the canvases for the testbed and the benchmark; written only when it differs.
      const label = String(tierIndex);
      for (const p of latest.current) {
        const canvas = p.canvas.current;
        if (canvas && canvas.dataset.tier !== label) canvas.dataset.tier = label;
      }
    };
    id = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(id);
  }, [running, shown, input]);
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

  const tremors = fog && frame.felt.length > 0;
  const painters: OverlayPainter[] = [
    {
      job: 'fog',
      canvas: fogRef,
      active: (i) => i.frame.fogOfWar,
      animated: (i) => i.frame.fogAnimated,
      paint: (i, t) => {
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
    },
    {
      job: 'tremors',
      canvas: tremorRef,
      active: (i) => i.frame.fogOfWar && i.frame.felt.length > 0,
      animated: () => true,
      paint: (i, t) => {
        const canvas = tremorRef.current;
        if (!canvas) return;
        const ratio = dpr();
        sizeCanvas(canvas, i.container, ratio);
        paintTremors(canvas.getContext('2d')!, i.frame, i.camera, ratio, t);
      },
    },
    {
      job: 'glow',
      canvas: glowRef,
      active: (i) => i.frame.fogOfWar,
      animated: (i) => i.frame.glow.some((g) => g.light.flicker),
      paint: (i, t, tier) => {
        const canvas = glowRef.current;
        if (!canvas) return;
        // Soft light needs no full resolution; the page stretches the canvas.
        sizeCanvas(canvas, i.container, tier.glowScale);
        paintGlow(canvas.getContext('2d')!, i.frame, i.camera, i.container, canvas.width / i.container.width, t);
      },
    },
    {
      job: 'zones',
      canvas: zonesRef,
      active: (i) => i.frame.effects.length > 0,
      animated: (i) => i.frame.effects.some((e) => e.visible && e.kind === 'water'),
      paint: (i, t, tier) => {
        const canvas = zonesRef.current;
        if (!canvas) return;
        const ratio = dpr();
        sizeCanvas(canvas, i.container, ratio * tier.zoneScale);
        const zoneEffects = { ratio: ratio * tier.zoneScale, layerRatio: ratio, strips: tier.waterStrips };
        paintZoneEffects(canvas.getContext('2d')!, i.frame, i.camera, i.container, zoneEffects, t, zoneScratch, layerCanvas, i.extra as typeof feather);
      },
    },
  ];
  useOverlayLoop(painters, latest, fog || hasEffects, shown);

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
