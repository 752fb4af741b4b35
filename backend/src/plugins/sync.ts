// At start-up the plugin folders are the truth: a folder the DM removed by
// hand takes its plugin out of the list (its imported rows become orphans for
// the clean-up), and a folder put there by hand is listed, disabled, so that
// nothing it brings runs before the DM enables it.
import { readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import type { Logger } from '../log';
import type { Db } from '../store/db';
import { deletePluginRow, listPlugins, upsertPlugin } from '../store/plugins';
import { scanPluginFolders } from './install';

export function syncPluginFolders(db: Db, pluginsDir: string, logger: Logger, now: string): void {
  // Leftovers of an install interrupted half-way.
  for (const name of readdirSync(pluginsDir)) {
    if (name.startsWith('.incoming-')) rmSync(path.join(pluginsDir, name), { recursive: true, force: true });
  }
  const onDisk = new Map(scanPluginFolders(pluginsDir, (message, details) => logger.warn(message, details)).map((m) => [m.id, m]));
  db.transaction(() => {
    for (const plugin of listPlugins(db)) {
      if (!onDisk.has(plugin.id)) {
        deletePluginRow(db, plugin.id);
        logger.warn('plugin folder missing; plugin removed from the list', { id: plugin.id });
      }
      onDisk.delete(plugin.id);
    }
    for (const manifest of onDisk.values()) {
      upsertPlugin(db, manifest, now, false);
      logger.info('plugin folder found; listed as disabled', { id: manifest.id });
    }
  })();
}
