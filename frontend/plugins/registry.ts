// The plugin registry: named maps that plugins fill and views read, plus the
// change counter views subscribe to. Pure: views and canvas nodes are opaque
// values here, so the read helpers can be tested without a page.
import type { RulesRegistry } from '../rules/registry';

export const EXTENSION_POINTS = [
  'spellTemplateDecorators',
  'templateEditorExtensions',
  'dmTabs',
  'dmTopBarButtons',
  'templateOverlays',
  'mapDecorations',
  'mapClickHandlers',
  'panelTabHidden',
  'panelTabExtensions',
  'customClasses',
  'customSubclasses',
  'customClassChoices',
  'customClassBuilds',
  'customClassFeatures',
  'customClassResources',
  'sessionSectionHidden',
  'playerMapOverride',
] as const;
export type ExtensionPoint = (typeof EXTENSION_POINTS)[number];

/** Every point maps a key (the plugin id; a template id for `templateOverlays`) to what the plugin put there. */
export type Registries = { readonly [P in ExtensionPoint]: Map<string, unknown> };

export interface PluginRegistry {
  readonly registries: Registries;
  /** The change counter: 0 for a fresh registry, +1 per notifyChange. */
  version(): number;
  notifyChange(): void;
  subscribeRegistry(handler: (version: number) => void): () => void;
}

type Log = (...args: unknown[]) => void;
// Plugin code that throws is skipped with a warning; the view goes on.
const defaultLog: Log = (...args) => console.warn(...args);

export function createPluginRegistry(): PluginRegistry {
  const registries = Object.fromEntries(EXTENSION_POINTS.map((point) => [point, new Map<string, unknown>()])) as Registries;
  const subscribers = new Set<(version: number) => void>();
  let counter = 0;
  return {
    registries,
    version: () => counter,
    notifyChange() {
      counter += 1;
      for (const handler of [...subscribers]) {
        try {
          handler(counter);
        } catch (error) {
          defaultLog('Plugin registry subscriber threw:', error);
        }
      }
    },
    subscribeRegistry(handler) {
      subscribers.add(handler);
      return () => {
        subscribers.delete(handler);
      };
    },
  };
}

/** The page's one registry; the spectator view never loads anything into it. */
export const pluginRegistry = createPluginRegistry();

/** Removes what a plugin registered under its own id (and its template overlays). */
export function removePluginEntries(registry: PluginRegistry, pluginId: string): void {
  for (const point of EXTENSION_POINTS) {
    const map = registry.registries[point];
    if (point === 'templateOverlays') {
      for (const [key, value] of [...map]) {
        if (isRecord(value) && value.pluginId === pluginId) map.delete(key);
      }
    } else {
      map.delete(pluginId);
    }
  }
}

/** The rules points, as the rules modules read them. */
export function rulesRegistryOf(registry: PluginRegistry): RulesRegistry {
  return registry.registries;
}

// ---- read helpers -------------------------------------------------------

export const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Calls each function entry of a point; a throwing entry is logged with `label "key" threw:` and skipped. */
function collectNodes(registry: PluginRegistry, point: ExtensionPoint, label: string, args: unknown[], log: Log): unknown[] {
  const nodes: unknown[] = [];
  for (const [key, fn] of registry.registries[point]) {
    if (typeof fn !== 'function') continue;
    try {
      const result = fn(...args);
      if (Array.isArray(result)) nodes.push(...result.filter((node) => node != null && node !== false));
      else if (result != null && result !== false) nodes.push(result);
    } catch (error) {
      log(`${label} "${key}" threw:`, error);
    }
  }
  return nodes;
}

export function readSpellTemplateDecorations(registry: PluginRegistry, template: unknown, geometry: unknown, log: Log = defaultLog): unknown[] {
  return collectNodes(registry, 'spellTemplateDecorators', 'spellTemplateDecorator', [template, geometry], log);
}

export function readTemplateEditorExtensions(registry: PluginRegistry, template: unknown, log: Log = defaultLog): unknown[] {
  return collectNodes(registry, 'templateEditorExtensions', 'templateEditorExtension', [template], log);
}

export interface MapDecorationArgs {
  tokens: readonly unknown[];
  gridSize: number;
  offsetX: number;
  offsetY: number;
  mapWidth: number;
  mapHeight: number;
  isPlayer: boolean;
  playerTokenId: number | null;
}

export function readMapDecorations(registry: PluginRegistry, args: MapDecorationArgs, log: Log = defaultLog): unknown[] {
  return collectNodes(registry, 'mapDecorations', 'mapDecoration', [args], log);
}

export function readDmTopBarButtons(registry: PluginRegistry, log: Log = defaultLog): unknown[] {
  const views: unknown[] = [];
  for (const [key, entry] of registry.registries.dmTopBarButtons) {
    if (!isRecord(entry) || typeof entry.render !== 'function') continue;
    try {
      const view = entry.render();
      if (view != null && view !== false) views.push(view);
    } catch (error) {
      log(`dmTopBarButton "${key}" threw:`, error);
    }
  }
  return views;
}

export interface DmTabContext {
  sessionId: number;
  role: 'dm';
  socket: unknown;
}

export interface PluginTab {
  id: string;
  key: string;
  label: string;
  render: unknown;
}

/** Plugin tabs in map order, after the built-in ones. */
export function readDmTabs(registry: PluginRegistry): PluginTab[] {
  return [...registry.registries.dmTabs].map(([key, entry]) => {
    const label = isRecord(entry) && typeof entry.label === 'string' && entry.label !== '' ? entry.label : key;
    return { id: `plugin:${key}`, key, label, render: isRecord(entry) ? entry.render : undefined };
  });
}

export type TabContent = { view: unknown } | { text: string };

/** The content of a plugin tab, or the text the tab shows instead. */
export function renderDmTab(tab: PluginTab, context: DmTabContext): TabContent {
  if (typeof tab.render !== 'function') return { text: 'Plugin tab unavailable.' };
  try {
    return { view: tab.render(context) };
  } catch (error) {
    return { text: `Plugin tab "${tab.key}" threw: ${messageOf(error)}` };
  }
}

/** Tab ids any entry of `panelTabHidden` hides. */
export function hiddenPanelTabs(registry: PluginRegistry): Set<string> {
  return unionOfLists(registry.registries.panelTabHidden);
}

/** Session-section ids any entry of `sessionSectionHidden` hides. */
export function hiddenSessionSections(registry: PluginRegistry): Set<string> {
  return unionOfLists(registry.registries.sessionSectionHidden);
}

function unionOfLists(map: Map<string, unknown>): Set<string> {
  const ids = new Set<string>();
  for (const value of map.values()) {
    if (Array.isArray(value) || value instanceof Set) {
      for (const id of value) if (typeof id === 'string') ids.add(id);
    }
  }
  return ids;
}

/** Panel extensions for one tab, each rendered or replaced by its error text. */
export function renderPanelTabExtensions(registry: PluginRegistry, tabId: string, context: unknown): TabContent[] {
  const out: TabContent[] = [];
  for (const [key, entry] of registry.registries.panelTabExtensions) {
    if (!isRecord(entry) || entry.tabId !== tabId || typeof entry.render !== 'function') continue;
    try {
      out.push({ view: entry.render(context) });
    } catch (error) {
      out.push({ text: `Plugin "${key}" panel extension threw: ${messageOf(error)}` });
    }
  }
  return out;
}

export interface MapClick {
  x: number;
  y: number;
  tool: string;
  isPlayer: boolean;
}

/** Offers a primary press to the click handlers meant for this console; true when one consumed it. */
export function dispatchMapClick(registry: PluginRegistry, click: MapClick, role: 'dm' | 'player'): boolean {
  for (const entry of registry.registries.mapClickHandlers.values()) {
    if (!isRecord(entry) || typeof entry.handler !== 'function') continue;
    if ((entry.role === 'dm' || entry.role === 'player') && entry.role !== role) continue;
    try {
      if (entry.handler(click) === true) return true;
    } catch {
      // A broken handler must not stop the press.
    }
  }
  return false;
}

export interface TemplateOverlay {
  templateId: string;
  kind: string;
  pluginId: string;
}

/** Ids of the spell templates a plugin turned into water. */
export function waterOverlayTemplateIds(registry: PluginRegistry): Set<string> {
  const ids = new Set<string>();
  for (const [key, value] of registry.registries.templateOverlays) {
    if (isRecord(value) && value.kind === 'water') ids.add(key);
  }
  return ids;
}

export interface MapOverrideArgs {
  sessionId: number;
  playerTokenId: number | null;
  defaultMapId: number | null;
}

/** The first override naming another map than the session's; numbers may come as text. */
export function playerMapOverride(registry: PluginRegistry, args: MapOverrideArgs): number | null {
  for (const fn of registry.registries.playerMapOverride.values()) {
    if (typeof fn !== 'function') continue;
    try {
      const raw = fn(args);
      const id = typeof raw === 'string' && raw.trim() !== '' ? Number(raw) : raw;
      if (typeof id === 'number' && Number.isFinite(id) && id !== args.defaultMapId) return id;
    } catch {
      // Ignored: the player keeps the session's map.
    }
  }
  return null;
}
