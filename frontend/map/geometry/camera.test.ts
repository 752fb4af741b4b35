import { describe, expect, it } from 'vitest';
import { cameraShowing, centreOn, clampZoom, fitCamera, pinchZoom, wheelZoom } from './camera';
import { mapToScreen, screenToMap, type Camera } from './grid';
import { mapPx, screenPx } from './units';

const cam = (scale: number, panX: number, panY: number): Camera => ({ scale, panX: screenPx(panX), panY: screenPx(panY) });
const sp = (x: number, y: number) => ({ x: screenPx(x), y: screenPx(y) });

describe('camera', () => {
  it.each([
    [0.01, 0.08],
    [0.5, 0.5],
    [12, 10],
  ])('clamps zoom %d to %d', (z, want) => expect(clampZoom(z)).toBe(want));

  it.each([
    ['up', -120, 1.1],
    ['down', 40, 1 / 1.1],
  ])('a wheel movement %s zooms by the step and keeps the map point under the pointer', (_name, delta, factor) => {
    const before = cam(2, 30, -40);
    const pointer = sp(317, 211);
    const under = screenToMap(before, pointer);
    const after = wheelZoom(before, pointer, delta);
    expect(after.scale).toBeCloseTo(2 * factor, 12);
    const back = mapToScreen(after, under);
    expect(back.x).toBeCloseTo(pointer.x, 9);
    expect(back.y).toBeCloseTo(pointer.y, 9);
  });

  it('stops zooming at 10 and at 0.08', () => {
    expect(wheelZoom(cam(10, 0, 0), sp(0, 0), -1).scale).toBe(10);
    expect(wheelZoom(cam(0.08, 0, 0), sp(0, 0), 1).scale).toBe(0.08);
  });

  it('pinches about the fingers: the map point under the old midpoint lies under the new one', () => {
    const before = cam(1.5, 100, 50);
    const prev = { midpoint: sp(400, 300), distance: 100 };
    const next = { midpoint: sp(420, 290), distance: 150 };
    const anchor = screenToMap(before, prev.midpoint);
    const after = pinchZoom(before, prev, next);
    expect(after.scale).toBeCloseTo(2.25, 12);
    const back = mapToScreen(after, anchor);
    expect(back.x).toBeCloseTo(420, 9);
    expect(back.y).toBeCloseTo(290, 9);
    expect(pinchZoom(before, { ...prev, distance: 0 }, next)).toBe(before);
  });

  it('fits the nominal map into 90 % of the container, centred', () => {
    expect(fitCamera({ width: 1000, height: 500 }, 2000, 1000)).toEqual(cam(0.45, 50, 25));
    const tall = fitCamera({ width: 800, height: 600 }, 1000, 1500);
    expect(tall.scale).toBeCloseTo(0.36, 12);
    expect(tall.panX).toBeCloseTo(220, 9);
    expect(tall.panY).toBeCloseTo(30, 9);
  });

  it('centres a map point and keeps the zoom', () => {
    expect(centreOn(cam(2, 5, 5), { width: 800, height: 600 }, { x: 100, y: 50 })).toEqual(cam(2, 200, 200));
  });

  it('shows an anchor at a screen point', () => {
    const c = cameraShowing({ x: mapPx(10), y: mapPx(20) }, sp(100, 100), 3);
    expect(mapToScreen(c, { x: mapPx(10), y: mapPx(20) })).toEqual(sp(100, 100));
  });
});
