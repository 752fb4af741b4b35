// The player's carried light: the options the character's inventory gives,
// which of them the menu offers, and when the own token's light is sent.
import type { CreatureLike, InventoryItem } from '../../rules/creature';
import { toBoolean, toFiniteNumber } from '../../shared/coerce';

export const DEFAULT_LIGHT_COLOUR = '#fbbf24';

export type LightIcon = 'none' | 'candle' | 'torch' | 'lantern' | 'custom';

export interface LightOption {
  /** Stable across inventory changes: the kind and the label. */
  key: string;
  label: string;
  brightFt: number;
  dimFt: number;
  color: string;
  flicker: boolean;
  icon: LightIcon;
}

export const NO_LIGHT: LightOption = Object.freeze({
  key: 'none',
  label: 'No Light',
  brightFt: 0,
  dimFt: 0,
  color: DEFAULT_LIGHT_COLOUR,
  flicker: false,
  icon: 'none',
});

const PRESETS = [
  { label: 'Candle', brightFt: 0, dimFt: 5, word: 'candle', icon: 'candle' },
  { label: 'Torch', brightFt: 20, dimFt: 40, word: 'torch', icon: 'torch' },
  { label: 'Lantern', brightFt: 30, dimFt: 60, word: 'lantern', icon: 'lantern' },
] as const;

/** The character's inventory: a list, or JSON text of one; anything else is empty. */
export function inventoryOf(character: CreatureLike | null): InventoryItem[] {
  let value: unknown = character?.inventory;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return [];
    }
  }
  return Array.isArray(value) ? value.filter((item): item is InventoryItem => typeof item === 'object' && item !== null) : [];
}

const nameOf = (item: InventoryItem) => (typeof item.name === 'string' ? item.name : '');
const colourOf = (item: InventoryItem | undefined) =>
  item && typeof item.light_color === 'string' && item.light_color ? item.light_color : DEFAULT_LIGHT_COLOUR;
const feet = (value: unknown) => Math.max(0, toFiniteNumber(value) ?? 0);

/**
 * The options the menu offers, in menu order: "No Light", every light-shedding
 * item that is not a candle, torch or lantern, then each preset whose item is
 * carried. Without a character record every preset is offered.
 */
export function availableLightOptions(character: CreatureLike | null): LightOption[] {
  const items = inventoryOf(character);
  const holding = (word: string) => items.find((item) => nameOf(item).toLowerCase().includes(word));
  const custom: LightOption[] = [];
  for (const item of items) {
    const name = nameOf(item);
    const lower = name.toLowerCase();
    if (item.sheds_light !== true || PRESETS.some((p) => lower.includes(p.word))) continue;
    const key = `custom:${name}`;
    if (custom.some((o) => o.key === key)) continue;
    custom.push({
      key,
      label: name,
      brightFt: feet(item.bright_ft),
      dimFt: feet(item.dim_ft),
      color: colourOf(item),
      flicker: toBoolean(item.flicker) !== false,
      icon: 'custom',
    });
  }
  const presets: LightOption[] = [];
  for (const p of PRESETS) {
    const item = holding(p.word);
    if (character && !item) continue;
    presets.push({
      key: `preset:${p.label}`,
      label: p.label,
      brightFt: p.brightFt,
      dimFt: p.dimFt,
      color: colourOf(item),
      flicker: true,
      icon: p.icon,
    });
  }
  return [NO_LIGHT, ...custom, ...presets];
}

/** "20ft bright / 40ft dim", "5ft dim"; empty for no light. */
export function lightRangeText(option: LightOption): string {
  if (option.brightFt <= 0 && option.dimFt <= 0) return '';
  return `${option.brightFt > 0 ? `${option.brightFt}ft bright / ` : ''}${option.dimFt}ft dim`;
}

export interface SetTokenLight {
  tokenId: number;
  brightFt: number;
  dimFt: number;
  color?: string;
  flicker: boolean;
}

export interface LightInput {
  tokenId: number | null;
  /** The own token's light as the session copy has it; null until the token is there. */
  tokenLight: { bright: number; dim: number } | null;
  /** The character is loaded, or the player plays without one. */
  characterReady: boolean;
  options: readonly LightOption[];
}

export interface LightState {
  synced: boolean;
  selected: string;
  /** What was last sent (or found at the first synchronisation), to send only changes. */
  sent: string | null;
}

export const INITIAL_LIGHT: LightState = Object.freeze({ synced: false, selected: NO_LIGHT.key, sent: null });

export function selectedOption(state: LightState, options: readonly LightOption[]): LightOption {
  return options.find((o) => o.key === state.selected) ?? NO_LIGHT;
}

const signature = (tokenId: number, o: LightOption) => `${tokenId}|${o.brightFt}|${o.dimFt}|${o.color}|${o.flicker}`;

export function lightRequest(tokenId: number, option: LightOption): SetTokenLight {
  return { tokenId, brightFt: option.brightFt, dimFt: option.dimFt, color: option.color || DEFAULT_LIGHT_COLOUR, flicker: option.flicker };
}

/**
 * One step of the light's life: a selection whose item left the inventory
 * returns to "No Light"; the first time the token and the character are both
 * known the option matching the token's light is picked; after that every
 * change of the option or the token is sent.
 */
export function stepLight(state: LightState, input: LightInput): { state: LightState; send?: SetTokenLight } {
  let selected = input.options.some((o) => o.key === state.selected) ? state.selected : NO_LIGHT.key;
  const { tokenId } = input;
  if (!state.synced) {
    if (tokenId === null || !input.tokenLight || !input.characterReady)
      return { state: selected === state.selected ? state : { ...state, selected } };
    const { bright, dim } = input.tokenLight;
    const match = input.options.find((o) => Math.round(o.brightFt) === Math.round(bright) && Math.round(o.dimFt) === Math.round(dim));
    if (match && match.key !== NO_LIGHT.key) selected = match.key;
    const option = input.options.find((o) => o.key === selected) ?? NO_LIGHT;
    return { state: { synced: true, selected, sent: signature(tokenId, option) } };
  }
  const option = input.options.find((o) => o.key === selected) ?? NO_LIGHT;
  if (tokenId === null) return { state: selected === state.selected ? state : { ...state, selected } };
  const now = signature(tokenId, option);
  if (now === state.sent && selected === state.selected) return { state };
  return { state: { ...state, selected, sent: now }, send: now === state.sent ? undefined : lightRequest(tokenId, option) };
}

/** The page became visible again: the light once more, without its colour. */
export function wakeRequest(state: LightState, tokenId: number | null, options: readonly LightOption[]): SetTokenLight | undefined {
  if (!state.synced || tokenId === null) return undefined;
  const option = selectedOption(state, options);
  return { tokenId, brightFt: option.brightFt, dimFt: option.dimFt, flicker: option.flicker };
}
