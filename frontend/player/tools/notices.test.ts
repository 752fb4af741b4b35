import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEffects, type Effect } from '../../session/effects';
import { createStore } from '../../shared/store';
import {
  coinsText,
  concentrationFor,
  concentrationPrompt,
  concentrationRoll,
  concentrationRollLabel,
  createNotices,
  readHandout,
  treasureEntryText,
  whisperId,
} from './notices';

describe('notice texts', () => {
  it.each([
    [{ name: 'Potion of Healing', qty: 2, desc: 'Heals 2d4+2' }, '2× Potion of Healing — Heals 2d4+2'],
    [{ name: 'Rope', qty: 1 }, 'Rope'],
    [{ name: 'Map', desc: '  ' }, 'Map'],
  ])('%o reads "%s"', (item, text) => {
    expect(treasureEntryText(item)).toBe(text);
  });

  it.each([
    [10, 5, 0, '10 GP, 5 SP'],
    [0, 0, 3, '3 CP'],
    ['2', 0, 1, '2 GP, 1 CP'],
  ])('coins %s/%s/%s read "%s"', (gp, sp, cp, text) => {
    expect(coinsText(gp, sp, cp)).toBe(text);
  });

  it('a whisper id is w-, the time, and five base-36 characters', () => {
    expect(whisperId(1700, () => 0.5)).toBe('w-1700-iiiii');
    expect(whisperId(1700)).toMatch(/^w-1700-[0-9a-z]{5}$/);
  });

  it('a handout without a title is a "Handout"', () => {
    expect(readHandout({ title: ' ', body: 'a\nb', imageUrl: '' })).toEqual({ title: 'Handout', body: 'a\nb', imageUrl: '' });
  });

  it.each([
    ['another token', { tokenId: 8, damage: 10, spellName: 'Bless', dc: 10, conSaveBonus: 3 }, 7, null],
    ['no own token yet', { tokenId: 7, damage: 10, spellName: 'Bless', dc: 10 }, null, null],
    [
      'the own token',
      { tokenId: '7', damage: 24, spellName: 'Bless', dc: 12, conSaveBonus: 3 },
      7,
      { damage: 24, spellName: 'Bless', dc: 12, bonus: 3 },
    ],
  ] as const)('a concentration check for %s', (_, payload, own, check) => {
    expect(concentrationFor(payload as never, own)).toEqual(check);
  });

  it('the concentration check words and roll', () => {
    const withBonus = { damage: 24, spellName: 'Bless', dc: 12, bonus: -1 };
    expect(concentrationPrompt(withBonus)).toBe('Roll a Constitution save against DC 12. (Your CON save: -1)');
    expect(concentrationRollLabel(withBonus)).toBe('Roll d20 -1');
    expect(concentrationRoll(withBonus)).toEqual({ dice: 'd20', count: 1, modifier: -1, label: 'Concentration save (DC 12)' });
    const without = { ...withBonus, bonus: null };
    expect(concentrationPrompt(without)).toBe('Roll a Constitution save against DC 12.');
    expect(concentrationRoll(without).modifier).toBe(0);
  });
});

describe('notices over time', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup() {
    const effects = createEffects();
    const notices = createNotices({ effects, ownTokenId: createStore<number | null>(7), characterId: 42, clock: globalThis });
    const stop = notices.listen();
    const emit = (type: Effect['type'], payload: unknown) => effects.emit({ type, payload } as Effect);
    return { notices, emit, stop };
  }

  it('whispers arriving together or apart each leave 12 s after their own arrival, while other events keep coming', () => {
    const { notices, emit } = setup();
    const messages = () => notices.whispers.get().map((w) => w.value.message);
    emit('whisper_received', { message: 'a', ts: 1 });
    emit('whisper_received', { message: 'b', ts: 1 });
    vi.advanceTimersByTime(5000);
    emit('whisper_received', { message: 'c', ts: 2 });
    emit('dice_rolled', { total: 3 });
    vi.advanceTimersByTime(6999);
    expect(messages()).toEqual(['a', 'b', 'c']);
    vi.advanceTimersByTime(1);
    expect(messages()).toEqual(['c']);
    emit('treasure_received', { creatureId: 42, items: [{ name: 'Gem' }], newInventory: [] });
    vi.advanceTimersByTime(4999);
    expect(messages()).toEqual(['c']);
    vi.advanceTimersByTime(1);
    expect(messages()).toEqual([]);
  });

  it('a whisper clicked away leaves at once', () => {
    const { notices, emit } = setup();
    emit('whisper_received', { message: 'a', ts: 1 });
    emit('whisper_received', { message: 'b', ts: 1 });
    notices.dismissWhisper(notices.whispers.get()[0]!.id);
    expect(notices.whispers.get().map((w) => w.value.message)).toEqual(['b']);
  });

  it('a second treasure notice 4 s after the first stays 6 s from its own arrival', () => {
    const { notices, emit } = setup();
    emit('treasure_received', { creatureId: 42, items: [{ name: 'Gem', qty: 2 }], newInventory: [] });
    expect(notices.treasure.get()?.value).toEqual({ title: 'You received treasure!', entries: [{ text: '2× Gem', coins: false }] });
    vi.advanceTimersByTime(4000);
    emit('currency_received', { creatureId: 42, gp: 10, sp: 5, cp: 0, newGp: 10, newSp: 5, newCp: 0 });
    expect(notices.treasure.get()?.value).toEqual({ title: 'You received currency!', entries: [{ text: '10 GP, 5 SP', coins: true }] });
    vi.advanceTimersByTime(2000);
    expect(notices.treasure.get()).not.toBeNull();
    vi.advanceTimersByTime(3999);
    expect(notices.treasure.get()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(notices.treasure.get()).toBeNull();
  });

  it('gifts for another character, and checks for another token, show nothing', () => {
    const { notices, emit } = setup();
    emit('treasure_received', { creatureId: 41, items: [{ name: 'Gem' }], newInventory: [] });
    emit('currency_received', { creatureId: 41, gp: 1, sp: 0, cp: 0, newGp: 1, newSp: 0, newCp: 0 });
    emit('concentration_check', { tokenId: 8, damage: 5, spellName: 'Bless', dc: 10 });
    expect(notices.treasure.get()).toBeNull();
    expect(notices.concentration.get()).toBeNull();
    emit('concentration_check', { tokenId: 7, damage: 5, spellName: 'Bless', dc: 10 });
    expect(notices.concentration.get()).toMatchObject({ spellName: 'Bless', dc: 10, bonus: null });
  });

  it('stops listening when stopped', () => {
    const { notices, emit, stop } = setup();
    stop();
    emit('handout_received', { title: 'Map', body: '', imageUrl: '' });
    emit('whisper_received', { message: 'a', ts: 1 });
    expect(notices.handout.get()).toBeNull();
    expect(notices.whispers.get()).toEqual([]);
  });
});
