import { describe, expect, it } from 'vitest';
import {
  floorChange,
  fogColourChange,
  gridSliderValue,
  gridStyleRequest,
  groupMapsByFloor,
  importNameFromFile,
  mapNameFromFile,
  nameFontSize,
  pickerColour,
  renamedTo,
  visibleClearActions,
} from './logic';

describe('map tab', () => {
  it.each([
    ['Forest Clearing.final.png', 'Forest Clearing.final'],
    ['cave.webp', 'cave'],
    ['noextension', 'noextension'],
    ['.hidden', '.hidden'],
  ])('upload %j names the map %j', (file, name) => {
    expect(mapNameFromFile(file)).toBe(name);
  });

  it.each([
    ['Crypt.DD2VTT', 'Crypt'],
    ['tower.dd2vtt', 'tower'],
    ['tower.dd2vtt.json', 'tower.dd2vtt.json'],
  ])('import %j names the map %j', (file, name) => {
    expect(importNameFromFile(file)).toBe(name);
  });

  it('groups the library by floor, the unlabelled group first, list order kept within a floor', () => {
    const maps = [
      { id: 1, floor_label: 'Upper' },
      { id: 2, floor_label: 'Ground' },
      { id: 3, floor_label: null },
      { id: 4, floor_label: 'Ground' },
      { id: 5 },
    ];
    expect(groupMapsByFloor(maps).map((g) => [g.label, g.maps.map((m) => m.id)])).toEqual([
      ['', [3, 5]],
      ['Ground', [2, 4]],
      ['Upper', [1]],
    ]);
  });

  it.each([
    ['#abc', '#abc', true],
    ['  #A1B2C3 ', '#A1B2C3', true],
    ['abc', 'abc', false],
    ['#abcd', '#abcd', false],
    ['', '#000000', true],
  ])('fog colour %j is stored as %j, sent: %s', (typed, stored, send) => {
    expect(fogColourChange(typed)).toEqual({ stored, send });
  });

  it('the picker shows black for anything but #rrggbb', () => {
    expect([pickerColour('#a1b2c3'), pickerColour('#abc'), pickerColour('abc')]).toEqual(['#a1b2c3', '#000000', '#000000']);
  });

  it('shows a clear button only for what there is to clear, with its count', () => {
    expect(visibleClearActions({ walls: 3, doors: 0, lights: 1, zones: 0 }).map((a) => a.label(a.kind === 'walls' ? 3 : 1))).toEqual([
      'Clear All Walls (3)',
      'Clear All Lights (1)',
    ]);
  });

  it.each([
    ['the opacity', { opacity: 0.5 }, 'rgba(255,128,0,0.50)', 1.2],
    ['the colour', { hex: '#0000ff' }, 'rgba(0,0,255,0.35)', 1.2],
    ['the thickness', { thickness: 3.4 }, 'rgba(255,128,0,0.35)', 3.4],
  ])('changing %s keeps the other parts and composes one colour', (_, change, gridColor, gridThickness) => {
    expect(gridStyleRequest({ hex: '#ff8000', opacity: 0.35, thickness: 1.2 }, change)).toEqual({ gridColor, gridThickness });
  });

  it.each([
    [45.4, 45],
    [45.5, 46],
    [3, 10],
    [250, 100],
    [Number.NaN, 10],
  ])('a name font size of %d is stored and sent as %d', (value, sent) => {
    expect(nameFontSize(value)).toBe(sent);
  });

  it.each([
    [50, 50],
    [300, 300],
    [480, 300],
    [10, 20],
  ])('a grid of %dpx puts the slider at %d', (size, at) => {
    expect(gridSliderValue(size)).toBe(at);
  });

  it.each([
    ['Cave', '  Deep Cave ', 'Deep Cave'],
    ['Cave', ' Cave ', null],
    ['Cave', '   ', null],
  ])('renaming %j to %j sends %j', (old, typed, sent) => {
    expect(renamedTo(old, typed)).toBe(sent);
  });

  it.each([
    ['', 'Ground', 'Ground'],
    [null, '', null],
    [undefined, '', null],
    ['Ground', 'Ground', null],
    ['Ground', ' Ground', ' Ground'],
    ['Ground', '', ''],
  ])('floor %j edited to %j sends %j', (current, typed, sent) => {
    expect(floorChange(current, typed)).toBe(sent);
  });
});
