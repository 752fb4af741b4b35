// The Map tab's decisions: names from file names, the library grouped by floor,
// which fog colour is sent, the ambient levels and the "Clear all" actions.
import type { ClientEventName } from '../../protocol/schemas';
import { composeGridColour } from '../grid-colour';

/** The map's name from its file: everything before the last extension. */
export function mapNameFromFile(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

/** An imported export's name: the file name without a final ".dd2vtt", in any letter case. */
export function importNameFromFile(fileName: string): string {
  return fileName.replace(/\.dd2vtt$/i, '');
}

export interface LibraryMap {
  id: number;
  floor_label?: string | null;
}

/**
 * Maps grouped by floor label, groups ordered by label text (the unlabelled
 * group first), maps within a group in list order.
 */
export function groupMapsByFloor<M extends LibraryMap>(maps: readonly M[]): { label: string; maps: M[] }[] {
  const groups = new Map<string, M[]>();
  for (const map of maps) {
    const label = map.floor_label ?? '';
    const group = groups.get(label);
    if (group) group.push(map);
    else groups.set(label, [map]);
  }
  return [...groups.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([label, list]) => ({ label, maps: list }));
}

/** What a typed fog colour becomes: stored always ("#000000" when empty), sent only when it is #rgb or #rrggbb. */
export function fogColourChange(typed: string): { stored: string; send: boolean } {
  const stored = typed.trim() || '#000000';
  return { stored, send: /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(stored) };
}

/** The colour picker only shows #rrggbb; anything else shows black. */
export const pickerColour = (colour: string) => (/^#[0-9a-f]{6}$/i.test(colour) ? colour : '#000000');

export const GRID_SIZE_LIMITS = { min: 20, max: 300, step: 5 } as const;

/** Where the grid slider stands: a grid larger than the slider reaches shows at its end. */
export const gridSliderValue = (gridSize: number) => Math.max(GRID_SIZE_LIMITS.min, Math.min(GRID_SIZE_LIMITS.max, gridSize));
export const NAME_FONT_LIMITS = { min: 10, max: 100, step: 1, integer: true } as const;
export const FOG_FEATHER_LIMITS = { min: 0, max: 40, step: 1, integer: true } as const;
export const GRID_OPACITY_LIMITS = { min: 0, max: 1, step: 0.05 } as const;
export const GRID_THICKNESS_LIMITS = { min: 0.3, max: 5, step: 0.1 } as const;

/** A name font size as it is stored and sent: a whole number of pixels within the limits. */
export function nameFontSize(value: number): number {
  const n = Number.isFinite(value) ? Math.round(value) : NAME_FONT_LIMITS.min;
  return Math.min(NAME_FONT_LIMITS.max, Math.max(NAME_FONT_LIMITS.min, n));
}

export interface GridStyle {
  hex: string;
  opacity: number;
  thickness: number;
}

/** One part of the grid style changed: the others keep their current values and the colour is composed anew. */
export function gridStyleRequest(current: GridStyle, change: Partial<GridStyle>): { gridColor: string; gridThickness: number } {
  const next = { ...current, ...change };
  return { gridColor: composeGridColour({ hex: next.hex, opacity: next.opacity }), gridThickness: next.thickness };
}

/** The name a rename sends, or null when the field goes back to the old name (empty or unchanged). */
export function renamedTo(oldName: string, typed: string): string | null {
  const name = typed.trim();
  return name === '' || name === oldName ? null : name;
}

/** The floor label a floor edit sends (as typed), or null when it equals the current label. */
export function floorChange(current: string | null | undefined, typed: string): string | null {
  return typed === (current ?? '') ? null : typed;
}

export type AmbientLight = 'bright' | 'dim' | 'dark';

export const AMBIENT_LEVELS: readonly { value: AmbientLight; icon: string; label: string; tooltip: string; description: string }[] = [
  {
    value: 'bright',
    icon: '☀️',
    label: 'Bright',
    tooltip: 'Outdoor daylight. All vision types see fully.',
    description: 'Bright — all tokens see their full line of sight.',
  },
  {
    value: 'dim',
    icon: '🌙',
    label: 'Dim',
    tooltip: 'Torchlit corridors. Normal vision is partially obscured.',
    description: 'Dim — normal vision is hazy. Darkvision and Truesight see fully.',
  },
  {
    value: 'dark',
    icon: '🌑',
    label: 'Dark',
    tooltip: 'Underground darkness. Normal vision is blind.',
    description: 'Dark — normal vision is blind. Darkvision sees dimly within range. Truesight and Blindsight unaffected.',
  },
];

export interface MapCounts {
  walls: number;
  doors: number;
  lights: number;
  zones: number;
}

export interface ClearAction {
  kind: keyof MapCounts;
  event: Extract<ClientEventName, 'clear_walls' | 'clear_doors' | 'clear_lights' | 'clear_magical_darkness'>;
  label: (n: number) => string;
  confirm: string;
  /** Walls, doors and lights belong to a map; darkness zones may exist without one. */
  needsMap: boolean;
}

export const CLEAR_ACTIONS: readonly ClearAction[] = [
  { kind: 'walls', event: 'clear_walls', label: (n) => `Clear All Walls (${n})`, confirm: 'Clear all walls on this map?', needsMap: true },
  { kind: 'doors', event: 'clear_doors', label: (n) => `Clear All Doors (${n})`, confirm: 'Clear all doors on this map?', needsMap: true },
  {
    kind: 'lights',
    event: 'clear_lights',
    label: (n) => `Clear All Lights (${n})`,
    confirm: 'Clear all light sources on this map?',
    needsMap: true,
  },
  {
    kind: 'zones',
    event: 'clear_magical_darkness',
    label: (n) => `Clear All Darkness/Fog (${n})`,
    confirm: 'Clear all magical darkness zones?',
    needsMap: false,
  },
];

/** The clear buttons to show: those with something to clear. */
export const visibleClearActions = (counts: MapCounts) => CLEAR_ACTIONS.filter((a) => counts[a.kind] > 0);
