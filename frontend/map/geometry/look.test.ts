import { describe, expect, it } from 'vitest';
import { normaliseDoor, normaliseToken } from '../model/records';
import { doorMarks, ledgeTick } from './doors';
import { coneTriangle, measurementLabel, measurementShown, rulerTicks, templatePreviewLabel } from './measure';
import { conditionRings, emptyMoveClock, hpBar, labelPlate, noteMoves, sameTokenLook, tokenDrawOrder, tokenPictureUrl, tokenPlacement } from './tokens';

const token = (fields: Record<string, unknown>) => normaliseToken({ id: 1, name: 'Goblin', ...fields })!;

describe('hit point bar', () => {
  it.each([
    ['DM sees current/max', { current_hp: 7, max_hp: 10 }, 'dm', { text: '7/10', fill: '#22c55e', ratio: 0.7 }],
    ['a player sees damage taken on monsters', { current_hp: 7, max_hp: 10 }, 'player', { text: '3 dmg' }],
    ['nothing when undamaged', { current_hp: 10, max_hp: 10 }, 'spectator', { text: '' }],
    ['hp on player tokens', { current_hp: 7, max_hp: 10, is_player: true }, 'player', { text: '7/10 hp' }],
    ['amber below half', { current_hp: 4, max_hp: 10 }, 'dm', { fill: '#f59e0b' }],
    ['red below a quarter', { current_hp: 2, max_hp: 10 }, 'dm', { fill: '#ef4444' }],
    ['empty without a maximum', { current_hp: 5, max_hp: 0 }, 'dm', { ratio: 0, fill: '#22c55e' }],
    ['full above the maximum', { current_hp: 15, max_hp: 10 }, 'dm', { ratio: 1 }],
    ['dead: full, unfilled, "Dead"', { current_hp: 0, max_hp: 10, is_dead: true }, 'player', { ratio: 1, fill: null, text: 'Dead', track: '#000' }],
  ] as const)('%s', (_n, fields, viewer, want) => {
    expect(hpBar(token(fields), viewer, 100)).toMatchObject(want);
  });

  it('adds temporary hit points after the fill, never past the track', () => {
    expect(hpBar(token({ current_hp: 5, max_hp: 10, temp_hp: 2 }), 'dm', 100).tempWidth).toBe(20);
    expect(hpBar(token({ current_hp: 9, max_hp: 10, temp_hp: 5 }), 'dm', 100).tempWidth).toBeCloseTo(10, 9);
  });

  it('picks dark text over a bright fill', () => {
    expect(hpBar(token({ current_hp: 9, max_hp: 10 }), 'dm', 100).textOnFill).toBe('#0a0a0a');
    expect(hpBar(token({ current_hp: 1, max_hp: 10 }), 'dm', 100).textOnFill).toBe('#ffffff');
  });
});

describe('token look', () => {
  it('lays out the label plate from the estimated text width', () => {
    expect(labelPlate(token({ nickname: 'Gob' }), 20, 50)).toMatchObject({ text: 'Gob', width: 54, x: -2, y: 55, height: 46, barHeight: 14, hpFontSize: 8 });
    expect(labelPlate(token({ name: 'A long goblin name' }), 20, 50).width).toBeCloseTo(18 * 20 * 0.62 + 14, 9);
  });

  it('rings known conditions, counting unknown ones in their positions', () => {
    expect(conditionRings(['poisoned', 'cursed', 'prone'], 50)).toEqual([
      { radius: 29, colour: '#4ade80' },
      { radius: 39, colour: '#92400e' },
    ]);
  });

  it.each([
    [{ image_path: 'a.png', creature_image: 'b.png' }, '/uploads/a.png'],
    [{ creature_image: 'b.png' }, '/uploads/b.png'],
    [{ is_player: true }, '/uploads/creatures/default_player.png'],
    [{}, null],
  ])('pictures %j as %s', (fields, url) => expect(tokenPictureUrl(token(fields))).toBe(url));

  it.each([
    ['DM, plain', [], 'dm', null, false, { layer: 'main' }],
    ['DM, invisible', ['invisible'], 'dm', null, false, { layer: 'main', opacity: 0.35 }],
    ['DM, submerged', ['submerged'], 'dm', null, false, { layer: 'submerged', opacity: 0.55 }],
    ['DM, both', ['invisible', 'submerged'], 'dm', null, false, { layer: 'submerged', opacity: 0.55 }],
    ['own invisible token', ['invisible'], 'player', 1, false, { layer: 'main', opacity: 0.45 }],
    ['own invisible submerged token', ['invisible', 'submerged'], 'player', 1, false, { layer: 'submerged' }],
    ['someone else invisible, unseen', ['invisible'], 'player', 2, false, null],
    ['someone else invisible, in truesight', ['invisible'], 'player', 2, true, { layer: 'main' }],
    ['spectator, invisible', ['invisible'], 'spectator', null, false, null],
    ['spectator, submerged', ['submerged'], 'spectator', null, false, { layer: 'submerged' }],
  ] as const)('%s', (_n, conditions, viewer, own, seen, want) => {
    expect(tokenPlacement(token({ conditions: [...conditions] }), viewer, own, seen)).toEqual(want);
  });

  it('draws the token that moved last on top', () => {
    const a = [token({ id: 1 }), { ...token({ id: 2 }), id: 2 }, { ...token({ id: 3 }), id: 3 }];
    let clock = noteMoves(emptyMoveClock(), a, 0);
    expect(tokenDrawOrder(a, clock.moved).map((t) => t.id)).toEqual([1, 2, 3]);
    clock = noteMoves(clock, [{ ...a[0]!, grid_col: 4 }, a[1]!, a[2]!], 10);
    clock = noteMoves(clock, [{ ...a[0]!, grid_col: 4 }, { ...a[1]!, grid_row: 2 }, a[2]!], 20);
    expect(tokenDrawOrder(a, clock.moved).map((t) => t.id)).toEqual([3, 1, 2]);
  });

  it('compares only the fields a token is drawn from, conditions element by element', () => {
    const t = token({ conditions: ['prone'] });
    expect(sameTokenLook(t, { ...t, initiative: 12, conditions: ['prone'] })).toBe(true);
    expect(sameTokenLook(t, { ...t, conditions: ['poisoned'] })).toBe(false);
    expect(sameTokenLook(t, { ...t, grid_col: 0.5 })).toBe(false);
  });
});

describe('doors and ledges', () => {
  it('draws a closed standard door with its swing arc, leaf, hinge and handle', () => {
    const marks = doorMarks(normaliseDoor({ id: 1, points: [0, 0, 40, 0] })!);
    expect(marks.map((m) => m.kind)).toEqual(['line', 'line', 'dot', 'dot']);
    const arc = marks[0]!.kind === 'line' ? marks[0]!.points : [];
    expect(arc).toHaveLength(42);
    // The arc swings from the door's direction (east) to the normal (south for open_dir 1).
    expect(arc.slice(-2).map((v) => Math.round(v))).toEqual([0, 40]);
    expect(marks[3]).toEqual({ kind: 'dot', x: 20, y: 4, radius: 2.5, fill: '#a16207' });
  });

  it('swings the other way with open_dir −1 and opens green', () => {
    const marks = doorMarks(normaliseDoor({ id: 1, points: [0, 0, 40, 0], is_open: true, open_dir: -1 })!);
    expect(marks.at(-1)).toMatchObject({ x: 0, y: -40, fill: '#16a34a' });
  });

  it('bars a portcullis: max(2, round(len/14)) + 1 bars', () => {
    const marks = doorMarks(normaliseDoor({ id: 1, points: [0, 0, 70, 0], style: 'portcullis' })!);
    expect(marks.filter((m) => m.kind === 'line')).toHaveLength(1 + 6 + 1);
  });

  it('draws nothing for a door shorter than 2 px', () => {
    expect(doorMarks(normaliseDoor({ id: 1, points: [0, 0, 1, 1] })!)).toEqual([]);
  });

  it('ticks a ledge along its left-hand normal', () => {
    expect(ledgeTick([0, 0, 100, 0])).toEqual([50, 0, 50, -18]);
  });
});

describe('measurement', () => {
  const ruler = { type: 'ruler' as const, start: { x: 0, y: 0 }, end: { x: 300, y: 0 } };

  it('reads 30 ft for six cells and ticks each whole cell', () => {
    expect(measurementLabel(ruler, 50)).toBe('30 ft');
    expect(rulerTicks(ruler, 50).map((t) => t[0])).toEqual([50, 100, 150, 200, 250, 300]);
    expect(measurementLabel({ ...ruler, type: 'circle' }, 50)).toBe('r = 30 ft');
  });

  it('spans a cone as wide at its end as it is long', () => {
    expect(coneTriangle({ start: { x: 0, y: 0 }, end: { x: 100, y: 0 } })).toEqual([0, 0, 100, 50, 100, -50]);
  });

  it('hides rulers under 1 px and cones under 2 px', () => {
    expect(measurementShown({ ...ruler, end: { x: 0.5, y: 0 } })).toBe(false);
    expect(measurementShown({ type: 'cone', start: { x: 0, y: 0 }, end: { x: 1.5, y: 0 } })).toBe(false);
  });

  it.each([
    ['circle', [0, 100, 30], 'r = 3 ft'],
    ['square', [0, 0, 50, 50], '5 ft'],
    ['square', [0, 0, 50, 100], '5 × 10 ft'],
    ['cone', [0, 0, 150, 0], '15 ft'],
    ['line', [0, 0, 300, 0], '30 ft'],
  ] as const)('labels a %s being placed over %o as %s', (type, points, text) => {
    expect(templatePreviewLabel(type, [...points], 50)?.text).toBe(text);
  });

  it('sets the line label 33 px to the side and drops it under 1 px', () => {
    expect(templatePreviewLabel('line', [0, 0, 100, 0], 50)).toMatchObject({ text: '10 ft', x: 50, y: 33, height: 54, width: 152 });
    expect(templatePreviewLabel('line', [0, 0, 0.5, 0], 50)).toBeUndefined();
  });
});
