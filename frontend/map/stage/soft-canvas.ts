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
 * Draws `source` over the whole of `target` (both the same pixel size) with
 * its edges softened by a Gaussian of `blurPx` pixels, in the target's
 * current compositing mode.
 */
export function drawSoftened(target: CanvasRenderingContext2D, source: HTMLCanvasElement, blurPx: number): void {
  const w = source.width;
  const h = source.height;
  target.save();
  target.setTransform(1, 0, 0, 1, 0, 0);
  if (blurPx <= 0) {
    target.drawImage(source, 0, 0);
  } else if (canvasBlurWorks()) {
    target.filter = `blur(${blurPx}px)`;
    target.drawImage(source, 0, 0);
  } else {
    const steps = softEdgeSteps(blurPx);
    if (steps.length === 0) {
      target.drawImage(source, 0, 0);
    } else {
      // Down: each canvas a little smaller than the one before.
      let from: HTMLCanvasElement = source;
      const sizes = steps.map((s) => [stepSize(w, s), stepSize(h, s)] as const);
      sizes.forEach(([sw, sh], i) => {
        const c = scratchCanvas(i, sw, sh);
        c.drawImage(from, 0, 0, from.width, from.height, 0, 0, sw, sh);
        from = c.canvas;
      });
      // Up again through the same sizes, smoothing at every step.
      for (let i = sizes.length - 2; i >= 0; i--) {
        const [sw, sh] = sizes[i]!;
        const c = scratchCanvas(sizes.length + i, sw, sh);
        c.drawImage(from, 0, 0, from.width, from.height, 0, 0, sw, sh);
        from = c.canvas;
      }
      target.imageSmoothingEnabled = true;
      target.imageSmoothingQuality = 'low';
      target.drawImage(from, 0, 0, from.width, from.height, 0, 0, w, h);
    }
  }
  target.restore();
}
