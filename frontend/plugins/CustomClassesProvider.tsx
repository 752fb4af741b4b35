// Invisible: loads the DM's custom classes into the plugin registry when
// mounted and whenever a view says they changed. The DM console, the player
// console and the character editor page each mount one.
import { useEffect } from 'react';
import { listHomebrew } from '../protocol/homebrew-http';
import { CUSTOM_CLASSES_CHANGED, fileCustomClasses } from './custom-classes';
import { pluginRegistry, type PluginRegistry } from './registry';

export function CustomClassesProvider({ registry = pluginRegistry }: { registry?: PluginRegistry }) {
  useEffect(() => {
    let controller = new AbortController();
    const refresh = () => {
      controller.abort();
      controller = new AbortController();
      const { signal } = controller;
      // A failed request counts as no custom classes; the built-in ones still work.
      void listHomebrew('classes', { signal }).then((result) => {
        if (!signal.aborted) fileCustomClasses(registry, result.ok ? result.data : []);
      });
    };
    refresh();
    window.addEventListener(CUSTOM_CLASSES_CHANGED, refresh);
    return () => {
      window.removeEventListener(CUSTOM_CLASSES_CHANGED, refresh);
      controller.abort();
    };
  }, [registry]);
  return null;
}
