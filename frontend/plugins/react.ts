// Views that read extension points re-render when the registry's counter moves.
import { useSyncExternalStore } from 'react';
import { pluginRegistry, type PluginRegistry } from './registry';

export function useRegistryVersion(registry: PluginRegistry = pluginRegistry): number {
  return useSyncExternalStore(registry.subscribeRegistry, registry.version, registry.version);
}
