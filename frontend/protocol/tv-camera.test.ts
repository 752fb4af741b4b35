import { describe, expect, it } from 'vitest';
import { DEFAULT_TV_CAMERA, normaliseTvCamera } from './tv-camera';

const area = { mapId: 2, x: 10, y: 20, width: 300, height: 200 };

describe('normaliseTvCamera', () => {
  it.each([
    ['nothing', undefined, DEFAULT_TV_CAMERA],
    ['junk', 'party', DEFAULT_TV_CAMERA],
    ['an unknown mode', { mode: 'zoom' }, DEFAULT_TV_CAMERA],
    ['a plain mode', { mode: 'turn' }, { mode: 'turn', area: null }],
    ['a stray rectangle outside area mode', { mode: 'party', area }, { mode: 'party', area: null }],
    ['an area', { mode: 'area', area }, { mode: 'area', area }],
    ['an area with numbers as text', { mode: 'area', area: { mapId: '2', x: '10', y: 20, width: '300', height: 200 } }, { mode: 'area', area }],
    ['an area without its rectangle', { mode: 'area' }, DEFAULT_TV_CAMERA],
    ['an area of no size', { mode: 'area', area: { ...area, width: 0 } }, DEFAULT_TV_CAMERA],
    ['an area on no map', { mode: 'area', area: { ...area, mapId: -1 } }, DEFAULT_TV_CAMERA],
  ])('%s', (_what, raw, expected) => {
    expect(normaliseTvCamera(raw)).toEqual(expected);
  });
});
