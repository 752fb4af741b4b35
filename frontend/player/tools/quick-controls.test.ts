import { describe, expect, it } from 'vitest';
import {
  availableQuickControls,
  droppedOrder,
  orderQuickControls,
  parseStoredOrder,
  QUICK_CONTROL_ORDER_KEY,
  readQuickControlOrder,
  writeQuickControlOrder,
  type QuickControlId,
} from './quick-controls';

describe('which quick controls are offered', () => {
  it.each([
    ['nothing known', { characterLoaded: false, ownTokenKnown: false, lightOptionCount: 4 }, ['actions']],
    ['a character', { characterLoaded: true, ownTokenKnown: false, lightOptionCount: 4 }, ['actions', 'character', 'quickref', 'notes']],
    ['a token, lights to choose', { characterLoaded: false, ownTokenKnown: true, lightOptionCount: 2 }, ['actions', 'light']],
    [
      'a token, only No Light',
      { characterLoaded: true, ownTokenKnown: true, lightOptionCount: 1 },
      ['actions', 'character', 'quickref', 'notes'],
    ],
    [
      'everything',
      { characterLoaded: true, ownTokenKnown: true, lightOptionCount: 3 },
      ['actions', 'character', 'quickref', 'notes', 'light'],
    ],
  ])('%s', (_, facts, ids) => {
    expect(availableQuickControls(facts)).toEqual(ids);
  });
});

describe('the stored order', () => {
  it.each<[string, string | null, QuickControlId[]]>([
    ['none stored', null, []],
    ['not JSON', '{oops', []],
    ['not a list', '{"a":1}', []],
    ['unknown ids dropped, repeats once', '["notes","dice","notes",3,"light"]', ['notes', 'light']],
  ])('%s', (_, text, ids) => {
    expect(parseStoredOrder(text)).toEqual(ids);
  });

  const all: QuickControlId[] = ['actions', 'character', 'quickref', 'notes', 'light'];
  it.each<[string, QuickControlId[], QuickControlId[], QuickControlId[]]>([
    ['default order', all, [], all],
    ['stored first, the rest in default order', all, ['light', 'notes'], ['light', 'notes', 'actions', 'character', 'quickref']],
    ['stored ids that are not offered are skipped', ['actions', 'notes'], ['light', 'notes', 'character'], ['notes', 'actions']],
    [
      'a full stored order',
      all,
      ['quickref', 'light', 'actions', 'notes', 'character'],
      ['quickref', 'light', 'actions', 'notes', 'character'],
    ],
  ])('%s', (_, available, stored, shown) => {
    expect(orderQuickControls(available, stored)).toEqual(shown);
  });
});

describe('dropping a control on another', () => {
  const shown: QuickControlId[] = ['actions', 'character', 'quickref', 'notes'];
  it.each<[string, string, QuickControlId, QuickControlId[] | null]>([
    ['notes onto actions goes first', 'notes', 'actions', ['notes', 'actions', 'character', 'quickref']],
    ['actions onto notes lands just before it', 'actions', 'notes', ['character', 'quickref', 'actions', 'notes']],
    ['onto itself changes nothing', 'quickref', 'quickref', null],
    ['data of another kind changes nothing', 'Files', 'actions', null],
    ['a control not shown changes nothing', 'light', 'actions', null],
  ])('%s', (_, dragged, target, next) => {
    expect(droppedOrder(shown, dragged, target)).toEqual(next);
  });

  it('stores only what was offered at the time, and reads it back', () => {
    const data = new Map<string, string>();
    const storage = { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
    const next = droppedOrder(shown, 'notes', 'actions')!;
    writeQuickControlOrder(storage, next);
    expect(JSON.parse(data.get(QUICK_CONTROL_ORDER_KEY)!)).toEqual(['notes', 'actions', 'character', 'quickref']);
    // Later the light is offered too: it follows the stored ones.
    const later = orderQuickControls(['actions', 'character', 'quickref', 'notes', 'light'], readQuickControlOrder(storage));
    expect(later).toEqual(['notes', 'actions', 'character', 'quickref', 'light']);
  });

  it('a storage that refuses is ignored', () => {
    const refusing = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('full');
      },
    };
    expect(() => writeQuickControlOrder(refusing, ['notes'])).not.toThrow();
    expect(readQuickControlOrder(refusing)).toEqual([]);
  });
});
