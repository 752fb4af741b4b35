// The side panel's tabs as descriptors: id, label, body, and who sees it. The
// built-in ones come from this table in the DM's stored order; plugin tabs join
// after them from the plugin registry. A panel that a later part of the console
// fills shows an honest note until then.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { PluginTab } from '../../plugins/registry';
import { BUILT_IN_TABS, type BuiltInTabId } from '../tab-order';
import { SessionTab } from './SessionTab';

export interface TabDescriptor {
  id: string;
  label: string;
  /** Built-in tabs can be dragged into the DM's order; plugin tabs follow them. */
  builtIn: boolean;
  Body: ComponentType | LazyExoticComponent<ComponentType>;
  /** Plugin tabs carry their registry entry. */
  plugin?: PluginTab;
}

// The Map tab carries the spawn settings between its token labels and its fog of war.
const MapTab = lazy(() =>
  Promise.all([import('../map-tab/MapTab'), import('../spawn/SpawnSections')]).then(([m, s]) => ({
    default: () => <m.MapTab spawnSections={<s.SpawnSections />} />,
  })),
);
const LibraryTab = lazy(() => import('../library/LibraryTab').then((m) => ({ default: m.LibraryTab })));
const TerrainTab = lazy(() => import('../terrain/TerrainTab').then((m) => ({ default: m.TerrainTab })));
const MarkersTab = lazy(() => import('../markers/MarkersTab').then((m) => ({ default: m.MarkersTab })));
const OriginsTab = lazy(() => import('../origins/OriginsTab').then((m) => ({ default: m.OriginsTab })));
const SpellsTab = lazy(() => import('../spells/SpellsTab').then((m) => ({ default: m.SpellsTab })));
const ItemsTab = lazy(() => import('../items/ItemsTab').then((m) => ({ default: m.ItemsTab })));
const TreasureTab = lazy(() => import('../treasure/TreasureTab').then((m) => ({ default: m.TreasureTab })));
const HandoutsTab = lazy(() => import('../handouts/HandoutsTab').then((m) => ({ default: m.HandoutsTab })));
const CombatTab = lazy(() => import('../combat/CombatTab').then((m) => ({ default: m.CombatTab })));

const BODIES: Readonly<Record<BuiltInTabId, ComponentType | LazyExoticComponent<ComponentType>>> = {
  map: MapTab,
  library: LibraryTab,
  terrain: TerrainTab,
  spells: SpellsTab,
  items: ItemsTab,
  origins: OriginsTab,
  tokens: CombatTab,
  markers: MarkersTab,
  treasure: TreasureTab,
  handouts: HandoutsTab,
  session: SessionTab,
};

/** The built-in tabs in the stored order, then the plugin tabs; hidden ids left out. */
export function panelTabs(order: readonly BuiltInTabId[], pluginTabs: readonly PluginTab[], hidden: ReadonlySet<string>): TabDescriptor[] {
  const labels = new Map<string, string>(BUILT_IN_TABS.map((t) => [t.id, t.label]));
  const builtIn: TabDescriptor[] = order.map((id) => ({ id, label: labels.get(id) ?? id, builtIn: true, Body: BODIES[id] }));
  const plugins: TabDescriptor[] = pluginTabs.map((tab) => ({
    id: tab.id,
    label: tab.label,
    builtIn: false,
    Body: () => null,
    plugin: tab,
  }));
  return [...builtIn, ...plugins].filter((tab) => !hidden.has(tab.id));
}
