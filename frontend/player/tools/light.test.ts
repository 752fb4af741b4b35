import { describe, expect, it } from 'vitest';
import type { CreatureLike } from '../../rules/creature';
import { availableLightOptions, INITIAL_LIGHT, lightRangeText, stepLight, wakeRequest, type LightInput, type LightState } from './light';

const torch = { name: 'Torch', qty: 3 };
const lamp = { name: 'Everburning lamp', sheds_light: true, bright_ft: 15, dim_ft: 30, light_color: '#ff0000', flicker: false };
const character = (inventory: unknown): CreatureLike => ({ name: 'Ann', inventory }) as CreatureLike;
const labels = (c: CreatureLike | null) => availableLightOptions(c).map((o) => o.label);

describe('light options', () => {
  it.each<[string, CreatureLike | null, string[]]>([
    ['no character: every preset', null, ['No Light', 'Candle', 'Torch', 'Lantern']],
    ['a torch and a lamp', character([torch, lamp]), ['No Light', 'Everburning lamp', 'Torch']],
    ['inventory as JSON text', character(JSON.stringify([{ name: 'Bullseye LANTERN' }])), ['No Light', 'Lantern']],
    ['unreadable inventory is empty', character('not json'), ['No Light']],
    [
      'a light-shedding item named like a preset is that preset',
      character([{ name: 'Candle of Invocation', sheds_light: true, bright_ft: 5 }]),
      ['No Light', 'Candle'],
    ],
    ['an item that sheds no light gives nothing', character([{ name: 'Rope' }, { name: 'Glowstone', sheds_light: false }]), ['No Light']],
  ])('%s', (_, c, expected) => {
    expect(labels(c)).toEqual(expected);
  });

  it('carries feet, colour and flicker', () => {
    const [, custom, preset] = availableLightOptions(character([{ ...torch, light_color: '#00ff00' }, lamp]));
    expect(custom).toMatchObject({ label: 'Everburning lamp', brightFt: 15, dimFt: 30, color: '#ff0000', flicker: false });
    expect(preset).toMatchObject({ label: 'Torch', brightFt: 20, dimFt: 40, color: '#00ff00', flicker: true });
    const plain = availableLightOptions(character([{ name: 'Lamp', sheds_light: true, bright_ft: 10, dim_ft: 20 }]))[1];
    expect(plain).toMatchObject({ color: '#fbbf24', flicker: true });
  });

  it.each([
    ['Torch', '20ft bright / 40ft dim'],
    ['Candle', '5ft dim'],
    ['No Light', ''],
  ])('%s reads "%s"', (label, text) => {
    expect(lightRangeText(availableLightOptions(null).find((o) => o.label === label)!)).toBe(text);
  });
});

/** Runs steps, keeping the requests they send. */
function run(steps: Array<Partial<LightInput> & { choose?: string }>, from: LightState = INITIAL_LIGHT) {
  let state = from;
  const sent: unknown[] = [];
  let input: LightInput = { tokenId: null, tokenLight: null, characterReady: false, options: availableLightOptions(null) };
  for (const { choose, ...change } of steps) {
    input = { ...input, ...change };
    if (choose) state = { ...state, selected: choose };
    const out = stepLight(state, input);
    state = out.state;
    if (out.send) sent.push(out.send);
  }
  return { state, sent };
}

describe('the own token light', () => {
  const withTorch = availableLightOptions(character([torch, lamp]));
  const withoutTorch = availableLightOptions(character([lamp]));

  it('waits for the token and the character, then picks the option the token already carries, sending nothing', () => {
    const { state, sent } = run([{ options: withTorch }, { tokenId: 7, tokenLight: { bright: 20, dim: 40 } }, { characterReady: true }]);
    expect(state).toMatchObject({ synced: true, selected: 'preset:Torch' });
    expect(sent).toEqual([]);
  });

  it('matches rounded feet, and keeps No Light when nothing matches', () => {
    expect(run([{ options: withTorch, tokenId: 7, tokenLight: { bright: 19.6, dim: 40.2 }, characterReady: true }]).state.selected).toBe(
      'preset:Torch',
    );
    expect(run([{ options: withTorch, tokenId: 7, tokenLight: { bright: 25, dim: 50 }, characterReady: true }]).state.selected).toBe(
      'none',
    );
  });

  it('sends each later choice once', () => {
    const { sent } = run([
      { options: withTorch, tokenId: 7, tokenLight: { bright: 0, dim: 0 }, characterReady: true },
      { choose: 'preset:Torch' },
      { tokenLight: { bright: 20, dim: 40 } },
      { choose: 'custom:Everburning lamp' },
    ]);
    expect(sent).toEqual([
      { tokenId: 7, brightFt: 20, dimFt: 40, color: '#fbbf24', flicker: true },
      { tokenId: 7, brightFt: 15, dimFt: 30, color: '#ff0000', flicker: false },
    ]);
  });

  it('the torch leaving the inventory while chosen puts out the light', () => {
    const { state, sent } = run([
      { options: withTorch, tokenId: 7, tokenLight: { bright: 20, dim: 40 }, characterReady: true },
      { options: withoutTorch },
    ]);
    expect(state.selected).toBe('none');
    expect(sent).toEqual([{ tokenId: 7, brightFt: 0, dimFt: 0, color: '#fbbf24', flicker: false }]);
  });

  it('a new own token gets the light again', () => {
    const { sent } = run([{ options: withTorch, tokenId: 7, tokenLight: { bright: 20, dim: 40 }, characterReady: true }, { tokenId: 9 }]);
    expect(sent).toEqual([{ tokenId: 9, brightFt: 20, dimFt: 40, color: '#fbbf24', flicker: true }]);
  });

  it('a visible page again re-sends the light without colour, only after the first synchronisation', () => {
    expect(wakeRequest(INITIAL_LIGHT, 7, withTorch)).toBeUndefined();
    const { state } = run([{ options: withTorch, tokenId: 7, tokenLight: { bright: 20, dim: 40 }, characterReady: true }]);
    expect(wakeRequest(state, 7, withTorch)).toEqual({ tokenId: 7, brightFt: 20, dimFt: 40, flicker: true });
  });
});
