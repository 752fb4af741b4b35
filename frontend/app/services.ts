// Page-wide services the entry script creates once and every view reaches
// through context: the one realtime socket and the plugin registry.
import { createContext, useContext } from 'react';
import type { PluginRegistry } from '../plugins/registry';
import type { GameSocket } from '../protocol/socket';

export interface AppServices {
  socket: GameSocket;
  plugins: PluginRegistry;
}

export const ServicesContext = createContext<AppServices | null>(null);

export function useServices(): AppServices {
  const services = useContext(ServicesContext);
  if (!services) throw new Error('useServices outside the application root');
  return services;
}
