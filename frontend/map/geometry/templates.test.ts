import { describe, expect, it } from 'vitest';
import { normaliseSpellTemplate } from '../model/records';
import { templateGeometry, templateRgb } from './templates';
import { mapPx } from './units';

const template = (type: string, points: number[], color?: string) => normaliseSpellTemplate({ id: 1, type, points, color })!;
const g = mapPx(50);

describe('spell template geometry', () => {
  it.each([
    ['circle', [10, 20, 30], { kind: 'circle', x: 10, y: 20, radius: 30 }],
    ['circle', [10, 20, 0.5], { kind: 'circle', x: 10, y: 20, radius: 2 }],
    ['square', [40, 10, 0, 30], { kind: 'rect', x: 0, y: 10, width: 40, height: 20 }],
    ['line', [0, 0, 30, 40], { kind: 'line', ax: 0, ay: 0, bx: 30, by: 40, length: 50, widthPx: 10, points: [0, 0, 30, 40] }],
    ['cone', [0, 0, 0, 100], { kind: 'wedge', x: 0, y: 0, radius: 100, angle: 60, rotation: 60 }],
    ['cone', [5, 5, 5, 5], { kind: 'wedge', x: 5, y: 5, radius: 1, angle: 60, rotation: 330 }],
  ])('a %s over %o covers %o', (type, points, shape) => {
    expect(templateGeometry(template(type, points), g)).toMatchObject(shape);
  });

  it('gives a line its direction clockwise from east', () => {
    const line = templateGeometry(template('line', [0, 0, 0, -10]), g);
    expect(line?.kind === 'line' && line.angleDeg).toBeCloseTo(270, 10);
  });

  it.each([
    ['circle', [1, 2]],
    ['square', [1, 2, 3]],
    ['line', []],
    ['cone', [0, 0, 1]],
  ])('has no geometry for a %s over only %o', (type, points) => {
    expect(templateGeometry(template(type, points), g)).toBeUndefined();
  });

  it.each([
    ['#a855f7', [168, 85, 247]],
    ['#f00', [255, 0, 0]],
    ['#00ff0080', [0, 255, 0]],
    ['red', [168, 85, 247]],
  ])('reads the colour %s as %o', (color, rgb) => {
    expect(templateRgb(color)).toEqual(rgb);
  });

  it('is drawn translucent, with a tighter dash when selected', () => {
    const t = template('circle', [0, 0, 10], '#102030');
    expect(templateGeometry(t, g)).toMatchObject({ fill: 'rgba(16,32,48,0.18)', stroke: 'rgba(16,32,48,0.95)', dash: [6, 3] });
    expect(templateGeometry(t, g, true)?.dash).toEqual([3, 2]);
  });
});
