// The library's decisions as plain functions: what a row says about a
// creature, and what the editor dialog is called.
import { isPlayerCharacter, type CreatureLike, type CreatureRecord } from '../../rules/creature';

/** The search waits this long after the last keystroke before asking the server. */
export const SEARCH_WAIT_MS = 300;

/** What the editor is open on: a new creature, or a stored one as it was just read. */
export type LibraryEditor = { mode: 'create'; generated?: Readonly<Record<string, unknown>> } | { mode: 'edit'; creature: CreatureRecord };

export function editorTitle(editor: LibraryEditor): string {
  if (editor.mode === 'edit') return `Edit: ${editor.creature.name}`;
  return editor.generated ? `AI Generated: ${String(editor.generated.name ?? '')}` : 'New Creature';
}

/** "Player Character", else the type and challenge rating ("Humanoid • CR 1/4"). */
export function kindLine(creature: CreatureLike): string {
  if (isPlayerCharacter(creature)) return 'Player Character';
  const type = String(creature.creature_type ?? '').trim() || 'Creature';
  const rating = String(creature.challenge_rating ?? '').trim() || '—';
  return `${type} • CR ${rating}`;
}

export function vitalsLine(creature: Pick<CreatureRecord, 'hit_points' | 'armor_class'>): string {
  return `HP ${creature.hit_points} • AC ${creature.armor_class}`;
}

/** The list request's query: the trimmed search, left out when blank. */
export function listQuery(search: string): { search?: string } {
  const text = search.trim();
  return text === '' ? {} : { search: text };
}

// ---- kind and advanced filters ----

export type CreatureKind = 'all' | 'monsters' | 'characters';

export interface AdvancedFilters {
  /** Lower-case size, "" for any. */
  size: string;
  /** Challenge rating text, "" for any. */
  cr: string;
  /** Trimmed type, "" for any. */
  type: string;
}

export const NO_ADVANCED: AdvancedFilters = { size: '', cr: '', type: '' };

export const SIZES = ['tiny', 'small', 'medium', 'large', 'huge', 'gargantuan'] as const;
export const CR_FILTER_CHOICES = ['0', '1/8', '1/4', '1/2', ...Array.from({ length: 30 }, (_, i) => String(i + 1))];

export const capitalise = (text: string) => (text === '' ? text : text[0]!.toUpperCase() + text.slice(1));

/** The list request's query for the search and the kind (left out for all). */
export function creatureQuery(search: string, kind: CreatureKind): { search?: string; filter?: 'monsters' | 'characters' } {
  return { ...listQuery(search), ...(kind === 'all' ? {} : { filter: kind }) };
}

export const anyAdvanced = (f: AdvancedFilters) => f.size !== '' || f.cr !== '' || f.type !== '';

type Filterable = Pick<CreatureRecord, 'size' | 'challenge_rating' | 'creature_type'>;

/** The advanced filters, on the loaded list. */
export function passesAdvanced(creature: Filterable, f: AdvancedFilters): boolean {
  if (f.size !== '' && String(creature.size ?? '').toLowerCase() !== f.size) return false;
  if (f.cr !== '' && String(creature.challenge_rating ?? '') !== f.cr) return false;
  if (f.type !== '' && String(creature.creature_type ?? '').trim() !== f.type) return false;
  return true;
}

/** The type choices: the distinct trimmed non-empty types of the loaded monsters, sorted. */
export function typeChoices(creatures: readonly CreatureLike[]): string[] {
  const types = new Set<string>();
  for (const c of creatures) {
    if (isPlayerCharacter(c)) continue;
    const type = String(c.creature_type ?? '').trim();
    if (type !== '') types.add(type);
  }
  return [...types].sort((a, b) => a.localeCompare(b));
}

const SIZE_COLOURS: Readonly<Record<string, string>> = {
  tiny: '#a855f7',
  small: '#3b82f6',
  medium: '#22c55e',
  large: '#eab308',
  huge: '#f97316',
  gargantuan: '#ef4444',
};

/** The size badge: its first letter upper-cased and its colour; unknown sizes are shown as medium. */
export function sizeBadge(size: unknown): { letter: string; colour: string } {
  const key = String(size ?? '').toLowerCase();
  const known = key in SIZE_COLOURS ? key : 'medium';
  return { letter: known[0]!.toUpperCase(), colour: SIZE_COLOURS[known]! };
}

/** "Export 1 Token", "Export 3 Tokens". */
export const exportButtonLabel = (n: number) => `Export ${n} Token${n === 1 ? '' : 's'}`;

/** The inventory of a creature: a list, or JSON text of one; anything unreadable is empty. */
export function readInventory(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value === 'string' && value.trim().startsWith('[')) {
    try {
      const parsed: unknown = JSON.parse(value);
      return Array.isArray(parsed) ? parsed : [];
    } catch {
      return [];
    }
  }
  return [];
}

// ---- the view's inventory ----

/** An inventory row while edited; `key` is the editor's own and is not saved. */
export interface InventoryRow {
  key: string;
  name: string;
  qty: number;
  weight: string;
  desc: string;
  equipped: boolean;
}

let nextKey = 0;
const rowKey = () => `row-${++nextKey}`;

export function newInventoryRow(): InventoryRow {
  return { key: rowKey(), name: '', qty: 1, weight: '', desc: '', equipped: false };
}

/** The stored inventory as editable rows; other fields of a stored item are kept through `extra`. */
export function inventoryRows(value: unknown): Array<InventoryRow & { extra: Record<string, unknown> }> {
  return readInventory(value)
    .filter((item): item is Record<string, unknown> => typeof item === 'object' && item !== null && !Array.isArray(item))
    .map((item) => {
      const qty = Math.floor(Number(item.qty));
      const { name, qty: _q, weight, desc, equipped, ...extra } = item;
      void _q;
      return {
        key: rowKey(),
        name: typeof name === 'string' ? name : '',
        qty: Number.isFinite(qty) && qty >= 1 ? qty : 1,
        weight: weight === undefined || weight === null ? '' : String(weight),
        desc: typeof desc === 'string' ? desc : '',
        equipped: equipped === true,
        extra,
      };
    });
}

/** What "Save Inventory" sends: the rows without their keys. */
export function inventoryToSave(rows: ReadonlyArray<InventoryRow & { extra?: Record<string, unknown> }>): Record<string, unknown>[] {
  return rows.map(({ key: _k, extra, ...item }) => {
    void _k;
    return { ...extra, ...item };
  });
}

/** A coin count: a whole number, never below 0 (missing = 0). */
export function coins(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

export type ViewTab = 'stats' | 'inventory' | 'spells' | 'loot';

export function viewTabs(pc: boolean): ViewTab[] {
  return pc ? ['stats', 'inventory', 'spells'] : ['stats', 'inventory', 'spells', 'loot'];
}

export const viewTabLabel = (tab: ViewTab) => (tab === 'stats' ? 'Stat Block' : capitalise(tab));
