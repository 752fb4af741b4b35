// Page-wide services the entry script creates once and every view reaches
// through context: the one realtime socket and the plugin registry.
import { createContext, useContext } from 'react';
import type { GameSocket } from '../protocol/socket';

/**
 * Extension points and their change counter arrive with the plugin loader;
 * until then the registry holds no extensions at all.
 */
export interface PluginRegistry {
  readonly version: number;
}

export interface AppServices {
  socket: GameSocket;
  plugins: PluginRegistry;
}

export function createPluginRegistry(): PluginRegistry {
  return { version: 0 };
}

export const ServicesContext = createContext<AppServices | null>(null);

export function useServices(): AppServices {
  const services = useContext(ServicesContext);
  if (!services) throw new Error('useServices outside the application root');
  return services;
}
