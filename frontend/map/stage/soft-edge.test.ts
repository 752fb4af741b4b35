import { describe, expect, it } from 'vitest';
import { blurTookEffect, fogBlurPx, fogPadding, maskScale, softEdgeSigma, softEdgeSteps, stepSize, zoneFeather } from './soft-edge';

// One row of pixels resampled the way a canvas draws an image with
// smoothing: each target pixel centre reads the source linearly between
// its two nearest pixel centres, edges clamped.
function resample(src: readonly number[], size: number): number[] {
  const out: number[] = [];
  const k = src.length / size;
  for (let i = 0; i < size; i++) {
    const x = Math.min(src.length - 1, Math.max(0, (i + 0.5) * k - 0.5));
    const i0 = Math.floor(x);
    const i1 = Math.min(src.length - 1, i0 + 1);
    out.push(src[i0]! + (src[i1]! - src[i0]!) * (x - i0));
  }
  return out;
}

/** A hard edge near the middle of a row, softened by the fallback's steps. */
function softenedEdge(blurPx: number, shift = 0, width = 4096): number[] {
  const sizes = softEdgeSteps(blurPx).map((s) => stepSize(width, s));
  let row: number[] = Array.from({ length: width }, (_, i) => (i < width / 2 + shift ? 1 : 0));
  for (const size of sizes) row = resample(row, size);
  for (const size of [...sizes.slice(0, -1).reverse(), width]) row = resample(row, size);
  return row;
}

/** Distance over which the edge falls from 90 % to 10 %. */
function riseWidth(row: readonly number[]): number {
  const cross = (level: number) => {
    for (let i = 1; i < row.length; i++) {
      if (row[i - 1]! >= level && row[i]! < level) return i - 1 + (row[i - 1]! - level) / (row[i - 1]! - row[i]!);
    }
    return NaN;
  };
  return cross(0.1) - cross(0.9);
}

// A Gaussian blur of standard deviation σ takes a hard edge from 90 % to 10 % over 2.563 σ.
const GAUSSIAN_RISE = 2.563;

/** The fallback's rise against the Gaussian's, at eight places of the edge among the shrunk pixels. */
function riseRatios(blurPx: number): number[] {
  return Array.from({ length: 8 }, (_, k) => riseWidth(softenedEdge(blurPx, k * 37.3)) / (GAUSSIAN_RISE * blurPx));
}
const mean = (xs: readonly number[]) => xs.reduce((a, b) => a + b, 0) / xs.length;

describe('blur probe', () => {
  it.each([
    ['blurred dot: centre thinned, side reached', 120, 40, true],
    ['sharp dot: the filter was ignored', 255, 0, false],
    ['nothing drawn at all', 0, 0, false],
    ['side reached but centre still opaque', 255, 12, false],
  ])('%s', (_name, centre, side, want) => expect(blurTookEffect(centre, side)).toBe(want));
});

describe('fallback soft edge', () => {
  it.each([0, 0.4, NaN, Infinity, -3])('draws a sharp edge for a blur of %d px', (blur) => expect(softEdgeSteps(blur)).toEqual([]));

  it.each([1.5, 3, 6, 12, 16, 24, 40])('spreads an edge like a Gaussian blur of %d px', (blur) => {
    const steps = softEdgeSteps(blur);
    // Each step shrinks by at most half, so smoothing reads every pixel.
    let previous = 1;
    for (const s of steps) {
      expect(s.scale).toBeLessThan(previous);
      expect(s.scale).toBeGreaterThanOrEqual(previous / 2 - 1e-12);
      previous = s.scale;
    }
    expect(softEdgeSigma(steps)).toBeCloseTo(blur, 6);
    // Where the edge falls among the shrunk pixels moves it a little either way.
    const ratios = riseRatios(blur);
    expect(mean(ratios)).toBeGreaterThan(0.75);
    expect(mean(ratios)).toBeLessThan(1.25);
    for (const r of ratios) expect(r).toBeGreaterThan(0.5);
    for (const r of ratios) expect(r).toBeLessThan(1.35);
  });

  it('grows softer with the blur, and so with the zoom', () => {
    const widths = [2, 4, 8, 16, 32].map((b) => mean(riseRatios(b)) * b);
    for (let i = 1; i < widths.length; i++) expect(widths[i]!).toBeGreaterThan(widths[i - 1]! * 1.5);
    expect(softEdgeSteps(fogBlurPx(16, 2))).toEqual(softEdgeSteps(32));
  });

  it('keeps at least one pixel in the smallest canvas', () => {
    const steps = softEdgeSteps(10_000);
    expect(stepSize(3, steps[steps.length - 1]!)).toBe(1);
  });
});

describe('fog canvas and zone edge sizes', () => {
  it.each([
    ['no blur: full size', 0, 1],
    ['a slight blur: full size', 3, 1],
    ['blur 6: half size, blurred by 3', 6, 0.5],
    ['blur 16', 16, 3 / 16],
    ['blur 48: an eighth at most', 48, 1 / 8],
    ['not a number: full size', NaN, 1],
  ])('mask scale, %s', (_name, blur, scale) => {
    expect(maskScale(blur)).toBeCloseTo(scale, 12);
    // The small mask still carries a blur of at least 3 pixels, or none.
    if (scale < 1) expect(blur * maskScale(blur)).toBeGreaterThanOrEqual(3 - 1e-9);
  });

  it.each([
    [16, 1, 48, 16],
    [16, 0.55, 27, 9],
    [16, 0.53, 26, 8],
    [0, 3, 0, 0],
    [10, 2.25, 68, 23],
  ])('blur %d at zoom %d: padding %d, filter %d px', (blur, zoom, pad, px) => {
    expect(fogPadding(blur, zoom)).toBe(pad);
    expect(fogBlurPx(blur, zoom)).toBe(px);
  });

  it.each([
    ['feather 20 at zoom 1', 20, 100, 1, 20, 20],
    ['feather 20 at zoom 4 is capped at 48', 20, 100, 4, 48, 12],
    ['automatic: a tenth of the radius', 0, 150, 1, 15, 15],
    ['automatic: radius at least 40', 0, 10, 2, 8, 4],
    ['automatic: capped at 24', 0, 400, 2, 24, 12],
  ])('%s', (_name, feather, radius, zoom, blur, margin) => {
    const f = zoneFeather(feather, radius, zoom);
    expect(f.blur).toBeCloseTo(blur, 9);
    expect(f.margin).toBeCloseTo(margin, 9);
  });
});
