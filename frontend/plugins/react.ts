// Views that read extension points re-render when the registry's counter moves.
import { useSyncExternalStore } from 'react';
import { hiddenPanelTabs, pluginRegistry, readDmTabs, type PluginRegistry, type PluginTab } from './registry';

export function useRegistryVersion(registry: PluginRegistry = pluginRegistry): number {
  return useSyncExternalStore(registry.subscribeRegistry, registry.version, registry.version);
}

/** The plugin tabs of the DM panel that no entry hides, current with the registry. */
export function useVisiblePluginTabs(registry: PluginRegistry = pluginRegistry): PluginTab[] {
  useRegistryVersion(registry);
  const hidden = hiddenPanelTabs(registry);
  return readDmTabs(registry).filter((tab) => !hidden.has(tab.id));
}
