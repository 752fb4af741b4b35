// Frame timing of the vision overlays, for the browser benchmark. Off unless
// a page installs a meter; then each loop also makes its canvas finish its
// drawing before the clock stops, so the time includes the painting itself.
// Also the benchmark's switch for the overlays' quality governor.

export type OverlayWork = 'vision' | 'fog' | 'glow' | 'zones' | 'tremors';

export interface OverlayMeter {
  record(work: OverlayWork, ms: number, frameTime: number | null): void;
}

let meter: OverlayMeter | null = null;

export function setOverlayMeter(next: OverlayMeter | null): void {
  meter = next;
}

export const overlayMeterOn = () => meter !== null;

export function recordOverlayTime(work: OverlayWork, ms: number, frameTime: number | null = null): void {
  meter?.record(work, ms, frameTime);
}

/** Runs one loop's drawing and, while metered, times it with the canvas flushed. */
export function metered(work: OverlayWork, frameTime: number, canvas: HTMLCanvasElement | null, draw: () => void): void {
  if (!meter) {
    draw();
    return;
  }
  const t0 = performance.now();
  draw();
  // Reading one pixel back makes the canvas carry out what was queued.
  canvas?.getContext('2d')?.getImageData(0, 0, 1, 1);
  meter.record(work, performance.now() - t0, frameTime);
}

let governor = true;
let budgetOverride: number | null = null;

/**
 * The benchmark's baseline turns the quality governor and the staggering off:
 * every overlay, every frame, full quality. A test may give it a budget no
 * device meets, to see the lowest quality on a fast machine.
 */
export function setOverlayGovernor(on: boolean, budgetMs: number | null = null): void {
  governor = on;
  budgetOverride = budgetMs;
}

export const overlayGovernorOn = () => governor;

export const overlayBudgetOverride = () => budgetOverride;
