// Soft edges for fog and zone masks. The canvas blur filter is the plain
// way; some WebKit browsers ignore it silently, so support is probed once by
// drawing a blurred dot and reading the pixels back. Without it, a mask is
// shrunk in steps and drawn back up with image smoothing: each step averages
// neighbouring pixels, and together they spread an edge about as far as a
// Gaussian blur of the same width would.

/** Side of the probe canvas; the dot sits in its middle. */
export const PROBE_SIZE = 16;
/** Blur of the probe, in pixels. */
export const PROBE_BLUR = 3;
/** Side of the opaque square drawn under the blur. */
export const PROBE_DOT = 2;
/** Distance from the centre at which a blurred dot must have spread. */
export const PROBE_REACH = 4;

/**
 * Whether the blur took effect, from the alpha read back at the centre of
 * the probe and at PROBE_REACH pixels beside it. A sharp dot leaves the
 * centre opaque and the side clear.
 */
export function blurTookEffect(centreAlpha: number, sideAlpha: number): boolean {
  return sideAlpha > 0 && centreAlpha < 255;
}

/** One step of the fallback: draw the previous canvas at this scale of the full size. */
export interface SoftEdgeStep {
  scale: number;
}

/** Beyond this many halvings the mask would be a few pixels wide; the edge is already soft. */
const MAX_STEPS = 7;

/**
 * The fallback's scales, largest first, for a blur of `blurPx` screen
 * pixels (the Gaussian's standard deviation, as the canvas filter takes it).
 * A shrink by r and back spreads an edge with a variance of about r² / 4
 * (box average going down, tent coming up), so n steps of ratio r give
 * σ ≈ rⁿ / √3. No steps below a pixel of blur.
 */
export function softEdgeSteps(blurPx: number): SoftEdgeStep[] {
  if (!(blurPx >= 1) || !Number.isFinite(blurPx)) return [];
  const total = blurPx * Math.sqrt(3);
  const n = Math.min(MAX_STEPS, Math.max(1, Math.ceil(Math.log2(total))));
  const ratio = Math.pow(total, 1 / n);
  const out: SoftEdgeStep[] = [];
  for (let i = 1; i <= n; i++) out.push({ scale: Math.pow(ratio, -i) });
  return out;
}

/** The standard deviation the steps give, by the estimate above. */
export function softEdgeSigma(steps: readonly SoftEdgeStep[]): number {
  if (steps.length === 0) return 0;
  return 1 / (steps[steps.length - 1]!.scale * Math.sqrt(3));
}

/** Pixel size of a step's canvas for a full size; never below one pixel. */
export function stepSize(full: number, step: SoftEdgeStep): number {
  return Math.max(1, Math.ceil(full * step.scale));
}

/** Blur that a mask keeps at its reduced size; below it the mask is drawn at full size. */
const MASK_BLUR = 3;

/**
 * The scale at which to draw a mask that will be blurred by `blurPx`
 * screen pixels: a blurred edge has no detail finer than the blur, so the
 * mask is drawn small, blurred by blurPx × scale and drawn back up. The
 * stretch adds a little softness of its own, about a sixth of the blur.
 */
export function maskScale(blurPx: number): number {
  if (!(blurPx > MASK_BLUR) || !Number.isFinite(blurPx)) return 1;
  return Math.max(1 / 8, MASK_BLUR / blurPx);
}

/**
 * Padding round the fog canvas so its blurred edge lies off screen: three
 * deviations of the blur, ceil(3 × blur × zoom). Beyond its edge the canvas
 * is clear, and a blur reaching that far would let the map show through a
 * band along the screen's border.
 */
export function fogPadding(blur: number, zoom: number): number {
  const px = 3 * blur * zoom;
  return px > 0 && Number.isFinite(px) ? Math.ceil(px) : 0;
}

/** The blur of the fog in screen pixels: round(blur × zoom). */
export function fogBlurPx(blur: number, zoom: number): number {
  const px = blur * zoom;
  return px > 0 && Number.isFinite(px) ? Math.round(px) : 0;
}

/**
 * Blur width on screen of a water or fog zone's edge, and its margin in map
 * pixels: the feather when set, else a tenth of the zone's radius (40 at
 * least) at the current zoom.
 */
export function zoneFeather(feather: number, radius: number, zoom: number): { blur: number; margin: number } {
  const blur = feather > 0 ? Math.min(feather * zoom, 48) : Math.min(Math.max(radius, 40) * zoom * 0.1, 24);
  return { blur, margin: zoom > 0 ? blur / zoom : 0 };
}
