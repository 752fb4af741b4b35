// Drawing a mask onto a canvas with soft edges: through the canvas blur
// filter where it works, else through the shrink-and-grow steps.
import { blurTookEffect, PROBE_BLUR, PROBE_DOT, PROBE_REACH, PROBE_SIZE, softEdgeSteps, stepSize } from './soft-edge';

let probed: boolean | null = null;
let forced: boolean | null = null;

/** Whether the 2-D canvas honours `filter = 'blur(…)'`, probed once per page. */
export function canvasBlurWorks(): boolean {
  if (forced !== null) return forced;
  if (probed !== null) return probed;
  probed = false;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = PROBE_SIZE;
    canvas.height = PROBE_SIZE;
    const c = canvas.getContext('2d', { willReadFrequently: true });
    if (c && 'filter' in c) {
      c.filter = `blur(${PROBE_BLUR}px)`;
      c.fillStyle = '#000';
      const at = (PROBE_SIZE - PROBE_DOT) / 2;
      c.fillRect(at, at, PROBE_DOT, PROBE_DOT);
      const mid = PROBE_SIZE / 2;
      const centre = c.getImageData(mid, mid, 1, 1).data[3]!;
      const side = c.getImageData(mid + PROBE_REACH, mid, 1, 1).data[3]!;
      probed = blurTookEffect(centre, side);
    }
  } catch {
    probed = false;
  }
  return probed;
}

/** Makes every soft edge take one path (false: the fallback) regardless of the probe; null undoes it. */
export function forceCanvasBlur(works: boolean | null): void {
  forced = works;
}

const scratch: HTMLCanvasElement[] = [];

function scratchCanvas(i: number, w: number, h: number): CanvasRenderingContext2D {
  const canvas = (scratch[i] ??= document.createElement('canvas'));
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  const c = canvas.getContext('2d')!;
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.globalCompositeOperation = 'copy';
  c.imageSmoothingEnabled = true;
  c.imageSmoothingQuality = 'low';
  return c;
}

/**
 * The source on a scratch canvas with `m` pixels more on every side, its
 * outermost pixels repeated into them: blurred, its edge then stays as it
 * was instead of fading into the nothing beyond the canvas.
 */
function withEdgesExtended(source: HTMLCanvasElement, m: number): HTMLCanvasElement {
  const w = source.width;
  const h = source.height;
  const c = scratchCanvas(EXTENDED, w + 2 * m, h + 2 * m);
  // The nine pieces cover the canvas between them; none may clear another.
  c.globalCompositeOperation = 'source-over';
  c.imageSmoothingEnabled = false;
  c.clearRect(m, m, w, h);
  c.drawImage(source, m, m);
  c.drawImage(source, 0, 0, 1, h, 0, m, m, h);
  c.drawImage(source, w - 1, 0, 1, h, m + w, m, m, h);
  c.drawImage(source, 0, 0, w, 1, m, 0, w, m);
  c.drawImage(source, 0, h - 1, w, 1, m, m + h, w, m);
  c.drawImage(source, 0, 0, 1, 1, 0, 0, m, m);
  c.drawImage(source, w - 1, 0, 1, 1, m + w, 0, m, m);
  c.drawImage(source, 0, h - 1, 1, 1, 0, m + h, m, m);
  c.drawImage(source, w - 1, h - 1, 1, 1, m + w, m + h, m, m);
  return c.canvas;
}

/** Scratch slots: the extended source and its blur, then the fallback's steps. */
const EXTENDED = 0;
const BLURRED = 1;
const STEPS = 2;

/**
 * Draws `source` over the whole of `target`, stretched to it when smaller,
 * with its edges softened by a Gaussian of `blurPx` pixels of the source,
 * in the target's current compositing mode. With `extendEdges` the
 * source's border counts as continuing beyond it (the fog, which covers
 * everything past the screen), else as clear (a zone's mask).
 */
export function drawSoftened(target: CanvasRenderingContext2D, source: HTMLCanvasElement, blurPx: number, extendEdges = false): void {
  const tw = target.canvas.width;
  const th = target.canvas.height;
  let from: HTMLCanvasElement = source;
  if (blurPx > 0 && canvasBlurWorks() && extendEdges) {
    // Three deviations reach all but a trace of the blur.
    const m = Math.ceil(3 * blurPx);
    const wide = withEdgesExtended(source, m);
    const c = scratchCanvas(BLURRED, wide.width, wide.height);
    c.filter = `blur(${blurPx}px)`;
    c.drawImage(wide, 0, 0);
    c.filter = 'none';
    target.save();
    target.setTransform(1, 0, 0, 1, 0, 0);
    target.imageSmoothingEnabled = true;
    target.imageSmoothingQuality = 'low';
    target.drawImage(c.canvas, m, m, source.width, source.height, 0, 0, tw, th);
    target.restore();
    return;
  }
  if (blurPx > 0 && canvasBlurWorks()) {
    if (source.width === tw && source.height === th) {
      target.save();
      target.setTransform(1, 0, 0, 1, 0, 0);
      target.filter = `blur(${blurPx}px)`;
      target.drawImage(source, 0, 0);
      target.restore();
      return;
    }
    // Blurred at the source's size, where it is cheap, then stretched.
    const c = scratchCanvas(BLURRED, source.width, source.height);
    c.filter = `blur(${blurPx}px)`;
    c.drawImage(source, 0, 0);
    c.filter = 'none';
    from = c.canvas;
  } else if (blurPx > 0) {
    const steps = softEdgeSteps(blurPx);
    // Down: each canvas a little smaller than the one before; then up again
    // through the same sizes, smoothing at every step.
    const sizes = steps.map((st) => [stepSize(source.width, st), stepSize(source.height, st)] as const);
    sizes.forEach(([sw, sh], i) => {
      const c = scratchCanvas(STEPS + i, sw, sh);
      c.drawImage(from, 0, 0, from.width, from.height, 0, 0, sw, sh);
      from = c.canvas;
    });
    for (let i = sizes.length - 2; i >= 0; i--) {
      const [sw, sh] = sizes[i]!;
      const c = scratchCanvas(STEPS + sizes.length + i, sw, sh);
      c.drawImage(from, 0, 0, from.width, from.height, 0, 0, sw, sh);
      from = c.canvas;
    }
  }
  target.save();
  target.setTransform(1, 0, 0, 1, 0, 0);
  target.imageSmoothingEnabled = true;
  target.imageSmoothingQuality = 'low';
  target.drawImage(from, 0, 0, from.width, from.height, 0, 0, tw, th);
  target.restore();
}
