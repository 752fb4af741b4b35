import { describe, expect, it } from 'vitest';
import { TOKEN_DEFAULTS, type DoorRecord, type TokenRecord, type WallRecord } from '../../map/model/records';
import {
  CONDITIONS,
  clampHp,
  clampTemp,
  conditionChips,
  conditionsLabel,
  effectiveBonus,
  fieldNumber,
  initiativeBonusText,
  initiativeFromField,
  initiativeRoll,
  lineOfSightSet,
  monstersToRoll,
  portraitUrl,
  reorderOnDrop,
  stripNames,
  tokenCentre,
  tokenListOrder,
  toggleCondition,
  viewerLine,
  viewerSelection,
} from './logic';

const token = (id: number, fields: Partial<TokenRecord> = {}): TokenRecord => ({ ...TOKEN_DEFAULTS, id, name: `t${id}`, ...fields });
const ids = (list: readonly { id: number }[]) => list.map((t) => t.id);

describe('the Tokens tab order', () => {
  const list = [
    token(1, { name: 'Orc' }),
    token(2, { name: 'zed', is_player: true }),
    token(3, { name: 'Goblin' }),
    token(4, { name: 'Ana', is_player: true }),
    token(5, { name: 'Bat' }),
  ];
  it.each([
    [[], [4, 2, 1, 3, 5]],
    [
      [5, 1],
      [4, 2, 5, 1, 3],
    ],
    [
      [3, 99, 1, 5],
      [4, 2, 3, 1, 5],
    ],
  ])('with the manual order %o lists %o', (manual, order) => {
    expect(ids(tokenListOrder(list, manual))).toEqual(order);
  });

  it.each([
    // displayed non-player ids, dragged, target, new manual order
    [[1, 3, 5], 5, 1, [5, 1, 3]],
    [[1, 3, 5], 1, 5, [3, 1, 5]],
    [[1, 3, 5], 3, 3, [1, 3, 5]],
    [[1, 3, 5], 3, 42, [1, 3, 5]],
  ])('dropping in %o: %i onto %i gives %o', (shown, dragged, target, after) => {
    expect(reorderOnDrop(shown, dragged, target)).toEqual(after);
  });
});

describe('strip names', () => {
  it('letters names shared in initiative order and leaves unique ones', () => {
    const order = [
      token(1, { name: 'Goblin' }),
      token(2, { name: 'Goblin Boss' }),
      token(3, { name: 'Goblin' }),
      token(4, { name: 'Orc', nickname: 'Goblin Boss' }),
    ];
    expect([...stripNames(order).values()]).toEqual(['Goblin A', 'Goblin Boss A', 'Goblin B', 'Goblin Boss B']);
    expect([...stripNames([token(1, { name: 'Goblin' }), token(2, { name: 'Goblin Boss' })]).values()]).toEqual(['Goblin', 'Goblin Boss']);
  });

  it('runs past Z', () => {
    const names = stripNames(Array.from({ length: 28 }, (_, i) => token(i + 1, { name: 'Rat' })));
    expect([names.get(1), names.get(26), names.get(27), names.get(28)]).toEqual(['Rat A', 'Rat Z', 'Rat AA', 'Rat AB']);
  });
});

describe('fields and buttons', () => {
  it.each([
    [{ creature_dex: 14, initiative_bonus: 2 }, '+4'],
    [{ creature_dex: null, initiative_bonus: null }, '+0'],
    [{ creature_dex: 7, initiative_bonus: null }, '-2'],
    [{ creature_dex: 8, initiative_bonus: 5 }, '+4'],
  ])('%o has the initiative bonus %s', (fields, text) => {
    expect(initiativeBonusText(token(1, fields))).toBe(text);
  });

  it('rolls initiative as a d20 with the bonus, naming no hidden token', () => {
    expect(initiativeRoll(token(1), 'Goblin A', 4)).toEqual({ dice: 'd20', count: 1, modifier: 4, label: 'Initiative: Goblin A' });
    expect(initiativeRoll(token(1, { is_hidden: true }), 'Lurker', 0).label).toBe('Initiative');
  });

  it.each([
    // token fields, creature bonuses loaded, bonus
    [{ creature_dex: 16, initiative_bonus: 1, creature_id: 9 }, [[9, 7]], 4],
    [{ creature_dex: null, initiative_bonus: 2, creature_id: 9 }, [[9, 7]], 2],
    [{ creature_dex: null, initiative_bonus: null, creature_id: 9 }, [[9, 7]], 7],
    [{ creature_dex: null, initiative_bonus: null, creature_id: 9 }, [], 0],
    [{ creature_dex: null, initiative_bonus: null, creature_id: null }, [[9, 7]], 0],
  ] as const)('%o with creature bonuses %o rolls with %i', (fields, loaded, bonus) => {
    expect(effectiveBonus(token(1, fields), new Map(loaded as unknown as [number, number][]))).toBe(bonus);
  });

  it.each([
    ['12', 12],
    [' 7 ', 7],
    ['abc', 0],
    ['', 0],
    ['3.9', 3],
  ])('field text %o counts as %i', (text, n) => {
    expect(fieldNumber(text)).toBe(n);
  });

  it.each([
    [-3, 20, 0],
    [25, 20, 20],
    [12, 20, 12],
    [5, -1, 0],
  ])('hit points %i with the maximum %i are sent as %i', (value, max, sent) => {
    expect(clampHp(value, max)).toBe(sent);
  });

  it('keeps temporary hit points at 0 or more with no upper bound, and an empty initiative is null', () => {
    expect([clampTemp(-4), clampTemp(250)]).toEqual([0, 250]);
    expect([initiativeFromField(''), initiativeFromField('  '), initiativeFromField('17'), initiativeFromField('x')]).toEqual([
      null,
      null,
      17,
      0,
    ]);
  });

  it('rolls for the visible monsters, only those fighting once a combat runs', () => {
    const list = [token(1), token(2, { is_player: true }), token(3, { is_hidden: true }), token(4, { in_combat: true })];
    expect(ids(monstersToRoll(list, false))).toEqual([1, 4]);
    expect(ids(monstersToRoll(list, true))).toEqual([4]);
  });

  it.each([
    [{ image_path: 'a.png', creature_image: 'b.png' }, '/uploads/a.png'],
    [{ creature_image: 'b.png' }, '/uploads/b.png'],
    [{ is_player: true }, '/uploads/creatures/default_player.png'],
    [{}, null],
  ])('%o shows %o', (fields, url) => {
    expect(portraitUrl(token(1, fields))).toBe(url);
  });
});

describe('conditions', () => {
  it('offers fifteen conditions without submerged, in the picker order', () => {
    expect(CONDITIONS.map((c) => c.id)).toEqual([
      'blinded',
      'charmed',
      'deafened',
      'exhaustion',
      'frightened',
      'grappled',
      'incapacitated',
      'invisible',
      'paralyzed',
      'petrified',
      'poisoned',
      'prone',
      'restrained',
      'stunned',
      'unconscious',
    ]);
  });

  it('toggles at the end, counts submerged in the label but shows no chip for it', () => {
    const water = toggleCondition([], 'submerged');
    expect(water).toEqual(['submerged']);
    expect(conditionsLabel(water)).toBe('1 condition');
    expect(conditionChips(water)).toEqual([]);
    const more = toggleCondition(toggleCondition(water, 'prone'), 'stunned');
    expect(more).toEqual(['submerged', 'prone', 'stunned']);
    expect(conditionsLabel(more)).toBe('3 conditions');
    expect(conditionsLabel([])).toBe('Conditions');
    expect(conditionChips(more)).toEqual([
      { id: 'prone', text: 'pron', colour: '#92400e' },
      { id: 'stunned', text: 'stun', colour: '#2dd4bf' },
    ]);
    expect(toggleCondition(more, 'prone')).toEqual(['submerged', 'stunned']);
  });
});

describe('line of sight for the start dialog', () => {
  // A wall down x = 250 from y = 0 to 200, and a door below it from 200 to 300.
  const wall: WallRecord = { id: 1, type: 'line', points: [250, 0, 250, 200] } as WallRecord;
  const door = (is_open: boolean): DoorRecord => ({ id: 1, points: [250, 200, 250, 300], is_open, open_dir: 1, style: 'standard' });
  const viewer = token(1, { grid_col: 1, grid_row: 1 });
  const list = [
    viewer,
    token(2, { grid_col: 3, grid_row: 1 }), // same side
    token(3, { grid_col: 6, grid_row: 1 }), // behind the wall
    token(4, { grid_col: 6, grid_row: 5 }), // seen through the door's gap when it is open
    token(5, { grid_col: 3, grid_row: 3, is_hidden: true }),
    token(6, { grid_col: 1, grid_row: 1 }), // same centre
  ];

  it('takes centres from the size', () => {
    expect(tokenCentre(token(1, { grid_col: 2, grid_row: 3, size: 'large' }), 50)).toEqual({ x: 150, y: 200 });
    expect(tokenCentre(token(1, { grid_col: 2, grid_row: 3, size: 'tiny' }), 50)).toEqual({ x: 125, y: 175 });
  });

  it.each([
    [[], [], [1, 2, 3, 4, 6]],
    [[wall], [door(false)], [1, 2, 6]],
    [[wall], [door(true)], [1, 2, 4, 6]],
  ] as const)('with walls %o and doors %o the viewer sees %o', (walls, doors, seen) => {
    expect([...lineOfSightSet(viewer, list, { gridSize: 50, walls, doors })].sort()).toEqual(seen);
  });

  it('pre-ticks what the viewer sees, or every candidate without one', () => {
    const candidates = list.filter((t) => !t.is_hidden);
    const map = { gridSize: 50, walls: [wall], doors: [door(false)] };
    expect(viewerSelection(viewer, candidates, map).selection).toEqual([1, 2, 6]);
    const none = viewerSelection(null, candidates, map);
    expect([none.selection, none.auto.size]).toEqual([[1, 2, 3, 4, 6], 0]);
  });

  it.each([
    [null, 0, 5, true, 'Pick a viewer to pre-tick only the tokens it can see.'],
    ['Ana', 2, 5, true, '2 of 5 tokens visible from Ana — the rest are blocked by walls.'],
    ['Ana', 1, 1, true, '1 of 1 token visible from Ana — the rest are blocked by walls.'],
    [
      'Ana',
      5,
      5,
      false,
      'This map has no walls or doors yet, so every token is in line of sight from Ana. Draw walls to make this filter meaningful.',
    ],
  ])('viewer %o, %i of %i, blockers %s: %s', (name, found, of, blockers, line) => {
    expect(viewerLine(name, found, of, blockers)).toBe(line);
  });
});
