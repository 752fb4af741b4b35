import { describe, expect, it } from 'vitest';
import { markerMapPoint, markerRow, markerTypeTitle, paletteBorder } from './logic';

const marker = (marker_type: string, label = '', note = '') => ({ id: 1, marker_type, label, note, grid_col: 3.6, grid_row: 0.4 });

describe('the markers tab', () => {
  it.each([
    [marker('trap', 'Pit', 'DC 15'), { id: 1, icon: '🪤', title: 'Pit', note: 'DC 15', where: 'col 4, row 0' }],
    [marker('trap'), { id: 1, icon: '🪤', title: 'Trap', note: '', where: 'col 4, row 0' }],
    // A type the console does not know reads as a note, with the raw type as the editor's title.
    [marker('dragon_lair'), { id: 1, icon: markerRow(marker('note')).icon, title: 'Note', note: '', where: 'col 4, row 0' }],
  ])('%o is listed as %o', (m, row) => expect(markerRow(m)).toEqual(row));

  it.each([
    ['secret_door', 'Secret Door'],
    ['dragon_lair', 'dragon_lair'],
  ])('the editor of a %s marker is titled %s', (type, title) => expect(markerTypeTitle(type)).toBe(title));

  it('tints a palette border with the type colour at alpha 0x66', () => expect(paletteBorder('trap')).toBe('#ef444466'));

  it.each([
    // The grid's leftover pixels are split between the edges: 1030 % 50 = 30 → 15 on the left.
    [
      { map_width: 1030, map_height: 800, grid_size: 50 },
      { x: 15 + 3.5 * 50, y: 5 * 50 },
    ],
    [
      { map_width: null, map_height: null, grid_size: 70 },
      { x: 3.5 * 70, y: 5 * 70 },
    ],
  ])('a marker at col 3, row 4.5 on %o is centred at %o', (map, point) =>
    expect(markerMapPoint({ grid_col: 3, grid_row: 4.5 }, map)).toEqual(point),
  );
});
