import { describe, expect, it } from 'vitest';
import { makeGrid, screenToMap } from '../map/geometry/grid';
import { mapPx, screenPx } from '../map/geometry/units';
import { normaliseToken } from '../map/model/records';
import type { TvCamera } from '../protocol/tv-camera';
import { cameraFor, easeCamera, frameFor, sameCamera, settledFrame, type FramingInputs } from './camera';

// A 2000 × 1500 map of 50 px cells (no offset), shown on a 1000 × 500 screen.
const mapSize = { width: 2000, height: 1500 };
const grid = makeGrid({ width: mapPx(2000), height: mapPx(1500) }, 50);
const screen = { width: 1000, height: 500 };
const token = (id: number, col: number, row: number, extra: Record<string, unknown> = {}) =>
  normaliseToken({ id, name: `T${id}`, grid_col: col, grid_row: row, ...extra })!;
const ana = token(1, 10, 10, { is_player: true });
const bo = token(2, 30, 20, { is_player: true });
const ogre = token(3, 2, 2, { size: 'large' });
const whole = { x: 0, y: 0, width: 2000, height: 1500 };
const mode = (m: TvCamera['mode'], area: TvCamera['area'] = null): TvCamera => ({ mode: m, area });
const base: FramingInputs = { camera: mode('map'), mapId: 4, mapSize, grid, tokens: [ana, bo, ogre], currentTurnTokenId: null };

describe('frameFor', () => {
  it.each<[string, Partial<FramingInputs>, { x: number; y: number; width: number; height: number }]>([
    ['the whole map', {}, whole],
    // Ana's cell (500..550) and Bo's (1500..1550, 1000..1050), three cells more each side.
    ['the party with a margin', { camera: mode('party') }, { x: 350, y: 350, width: 1350, height: 850 }],
    ['one player is framed at least twelve cells wide', { camera: mode('party'), tokens: [ana, ogre] }, { x: 225, y: 225, width: 600, height: 600 }],
    ['no player token: the whole map', { camera: mode('party'), tokens: [ogre] }, whole],
    // The large ogre covers cells 2..3 (100..200); twelve cells about its centre.
    ['whose turn it is', { camera: mode('turn'), currentTurnTokenId: 3 }, { x: -150, y: -150, width: 600, height: 600 }],
    ['out of combat the turn falls back to the party', { camera: mode('turn') }, { x: 350, y: 350, width: 1350, height: 850 }],
    ['a rectangle of this map', { camera: mode('area', { mapId: 4, x: 100, y: 200, width: 300, height: 400 }) }, { x: 100, y: 200, width: 300, height: 400 }],
    ['a rectangle of another map: the whole map', { camera: mode('area', { mapId: 9, x: 100, y: 200, width: 300, height: 400 }) }, whole],
  ])('%s', (_what, change, expected) => {
    expect(frameFor({ ...base, ...change })).toEqual(expected);
  });
});

describe('cameraFor', () => {
  it.each([
    ['a wide rectangle fills the width', { x: 0, y: 0, width: 2000, height: 200 }, 0.475],
    ['a tall rectangle fills the height', { x: 100, y: 100, width: 200, height: 950 }, 0.5],
  ])('%s, centred', (_what, rect, scale) => {
    const camera = cameraFor(rect, screen);
    expect(camera.scale).toBeCloseTo(scale);
    const centre = screenToMap(camera, { x: screenPx(500), y: screenPx(250) });
    expect(centre.x).toBeCloseTo(rect.x + rect.width / 2);
    expect(centre.y).toBeCloseTo(rect.y + rect.height / 2);
  });
});

describe('easeCamera', () => {
  const from = cameraFor({ x: 0, y: 0, width: 2000, height: 1000 }, screen);
  const to = cameraFor({ x: 1000, y: 500, width: 250, height: 125 }, screen);
  const centre = (c: typeof from) => screenToMap(c, { x: screenPx(500), y: screenPx(250) });

  it.each([
    ['starts where it was', -5, from],
    ['at the start', 0, from],
    ['at the end', 900, to],
    ['after the end', 5000, to],
  ])('%s', (_what, elapsed, expected) => {
    expect(easeCamera(from, to, elapsed, 900, screen)).toEqual(expected);
  });

  it('halfway: the centre halfway along, the zoom the geometric mean', () => {
    const mid = easeCamera(from, to, 450, 900, screen);
    expect(mid.scale).toBeCloseTo(Math.sqrt(from.scale * to.scale));
    expect(centre(mid).x).toBeCloseTo((centre(from).x + centre(to).x) / 2);
    expect(centre(mid).y).toBeCloseTo((centre(from).y + centre(to).y) / 2);
  });

  it('eases: slow at both ends, monotone in between', () => {
    const xs = [0, 90, 180, 270, 360, 450, 540, 630, 720, 810, 900].map((ms) => centre(easeCamera(from, to, ms, 900, screen)).x);
    const steps = xs.slice(1).map((x, i) => x - xs[i]!);
    for (const step of steps) expect(step).toBeGreaterThan(0);
    expect(steps[0]!).toBeLessThan(steps[4]!);
    expect(steps[9]!).toBeLessThan(steps[5]!);
  });

  it('without a duration it is there at once', () => {
    expect(easeCamera(from, to, 0, 0, screen)).toEqual(to);
  });
});

describe('sameCamera', () => {
  const c = cameraFor(whole, screen);
  it.each([
    ['itself', c, true],
    ['a fraction of a pixel off', { ...c, panX: screenPx(c.panX + 0.2) }, true],
    ['a pixel off', { ...c, panY: screenPx(c.panY + 1) }, false],
    ['zoomed', { ...c, scale: c.scale * 1.01 }, false],
  ])('%s', (_what, other, same) => {
    expect(sameCamera(other, c)).toBe(same);
  });
});

describe('settledFrame', () => {
  const party = { ...base, camera: mode('party') };
  const shown = frameFor(party);
  const moved = (col: number, row: number) => ({ ...party, tokens: [token(1, col, row, { is_player: true }), bo, ogre] });

  it.each<[string, Parameters<typeof settledFrame>[0], FramingInputs, 'kept' | 'wanted']>([
    ['nothing shown yet: the frame wanted', null, party, 'wanted'],
    ['a step inside the frame keeps it', shown, moved(11, 10), 'kept'],
    ['a step to the frame’s edge moves it', shown, moved(6, 10), 'wanted'],
    ['far beyond the frame moves it', shown, moved(0, 28), 'wanted'],
    ['a frame far larger than the party needs moves in', frameFor(base), party, 'wanted'],
    ['the whole map is never kept in place of another', shown, { ...base, camera: mode('map') }, 'wanted'],
    ['a drawn rectangle is never kept in place of another', shown, { ...base, camera: mode('area', { mapId: 4, x: 0, y: 0, width: 400, height: 300 }) }, 'wanted'],
  ])('%s', (_what, previous, inputs, which) => {
    expect(settledFrame(previous, inputs)).toEqual(which === 'kept' ? previous : frameFor(inputs));
  });
});
