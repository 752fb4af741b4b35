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
 * Draws `source` over the whole of `target`, stretched to it when smaller,
 * with its edges softened by a Gaussian of `blurPx` pixels of the source,
 * in the target's current compositing mode.
 */
export function drawSoftened(target: CanvasRenderingContext2D, source: HTMLCanvasElement, blurPx: number): void {
  const tw = target.canvas.width;
  const th = target.canvas.height;
  let from: HTMLCanvasElement = source;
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
    const c = scratchCanvas(0, source.width, source.height);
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
      const c = scratchCanvas(1 + i, sw, sh);
      c.drawImage(from, 0, 0, from.width, from.height, 0, 0, sw, sh);
      from = c.canvas;
    });
    for (let i = sizes.length - 2; i >= 0; i--) {
      const [sw, sh] = sizes[i]!;
      const c = scratchCanvas(1 + sizes.length + i, sw, sh);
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
