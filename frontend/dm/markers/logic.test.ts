import { describe, expect, it } from 'vitest';
import { markerRow, markerTypeTitle, paletteBorder } from './logic';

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
});
