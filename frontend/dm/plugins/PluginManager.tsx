// The plugin manager: the plugins installed in the game server, uploading a
// zip, switching plugins on and off, deleting them, and clearing content left
// by plugins that are gone. The server installs and tracks; the client half of
// each plugin is loaded and unloaded through the page's plugin loader.
import { useCallback, useEffect, useState } from 'react';
import { pluginLoader } from '../../plugins/host';
import { pluginRegistry } from '../../plugins/registry';
import type { PluginListEntry } from '../../protocol/plugins';
import { cleanupOrphans, deletePlugin, disablePlugin, enablePlugin, listPlugins, uploadPlugin } from '../../protocol/plugins-http';
import { getSharedSocket } from '../../protocol/socket';
import { useSlice } from '../../session';
import { createStore } from '../../shared/store';
import { DropBox } from '../../ui';
import { useDmConsole } from '../console/context';
import { pluginLoadErrors, recordLoadOutcome } from './load-errors';
import { ORPHAN_QUESTION, deleteQuestion, deletedMessage, dependencyIssue, dependencyText, disabledMessage, orphanMessage } from './logic';
import './plugins.css';

/** Moves whenever plugins were installed, switched or removed; the list follows it. */
const changes = createStore(0);
const ORPHANS = '\u0000orphans';

type Ask = (message: string, confirmLabel?: string) => Promise<boolean>;

export function PluginManager({ ask }: { ask: Ask }) {
  const { session, ui } = useDmConsole();
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? null);
  const counter = useSlice(changes, (n) => n);
  const loadErrors = useSlice(pluginLoadErrors, (m) => m);
  const [plugins, setPlugins] = useState<PluginListEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState<string | null>(null);
  const [uploadError, setUploadError] = useState('');
  const [message, setMessage] = useState('');

  useEffect(() => {
    let live = true;
    void listPlugins().then((result) => {
      if (!live) return;
      if (result.ok) setPlugins(result.data);
      setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [counter]);

  const reportChange = useCallback(() => {
    changes.set(changes.get() + 1);
    pluginRegistry.notifyChange();
  }, []);

  const load = async (id: string) => {
    if (sessionId === null) return;
    const result = await pluginLoader.reloadPlugin(id, {
      sessionId,
      role: 'dm',
      socket: getSharedSocket(),
      setPanelTab: (tab: string) => ui.dispatch({ type: 'tab', tab }),
    });
    recordLoadOutcome(id, result.ok ? null : result.reason);
  };

  /** Runs one action with its plugin marked busy; its failure text goes to the message line. */
  const act = async (mark: string, action: () => Promise<string | void>) => {
    setBusy(mark);
    setMessage('');
    try {
      const text = await action();
      if (text) setMessage(text);
    } catch (error) {
      setMessage(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy((was) => (was === mark ? null : was));
    }
  };

  const toggle = (plugin: PluginListEntry) =>
    act(plugin.id, async () => {
      if (plugin.enabled) {
        const result = await disablePlugin(plugin.id);
        if (!result.ok) throw new Error(result.error);
        pluginLoader.unloadPlugin(plugin.id);
        recordLoadOutcome(plugin.id, null);
        reportChange();
        return disabledMessage(result.data);
      }
      const result = await enablePlugin(plugin.id);
      if (!result.ok) throw new Error(result.error);
      await load(plugin.id);
      reportChange();
    });

  const remove = async (plugin: PluginListEntry) => {
    if (!(await ask(deleteQuestion(plugin.id), 'Delete'))) return;
    await act(plugin.id, async () => {
      const result = await deletePlugin(plugin.id);
      if (!result.ok) throw new Error(result.error);
      pluginLoader.unloadPlugin(plugin.id);
      recordLoadOutcome(plugin.id, null);
      reportChange();
      return deletedMessage(result.data);
    });
  };

  const cleanUp = async () => {
    if (!(await ask(ORPHAN_QUESTION, 'Clean up'))) return;
    await act(ORPHANS, async () => {
      const result = await cleanupOrphans();
      if (!result.ok) throw new Error(result.error);
      return orphanMessage(result.data);
    });
  };

  const upload = async (file: File) => {
    setUploadError('');
    const result = await uploadPlugin(file, file.name);
    if (!result.ok) {
      setUploadError(result.error);
      return;
    }
    if (result.data.enabled) await load(result.data.id);
    reportChange();
  };

  return (
    <div className="plugin-manager">
      <p className="dm-hint">Plugins extend the app with new tools, tabs and overlays.</p>
      <p className="dm-hint">
        <strong>Disable</strong> hides a plugin&apos;s features and asks it to clean up the library content it imported.{' '}
        <strong>Delete</strong> also removes the plugin&apos;s files and the library content (creatures, spells) it imported, but keeps
        per-GM preferences, so re-installing restores them.
      </p>
      <p className="dm-hint">
        If a plugin breaks the app, exit and delete <code>backend/plugins/&lt;id&gt;</code> on disk — the manager picks up the change on
        next start.
      </p>
      <DropBox
        label="Upload plugin .zip"
        hint="Must contain a plugin.json at the root or top dir"
        accept=".zip,application/zip"
        onFiles={([file]) => file && void upload(file)}
      />
      {uploadError && (
        <p className="plugin-error" role="alert">
          {uploadError}
        </p>
      )}
      {message && (
        <p className="plugin-error" role="status">
          {message}
        </p>
      )}
      <button
        type="button"
        className="ui-button"
        title="Find tracking rows whose plugin is gone and delete the leftover creatures + spells they imported."
        disabled={busy === ORPHANS}
        onClick={() => void cleanUp()}
      >
        {busy === ORPHANS ? 'Cleaning…' : 'Clean up orphaned plugin content'}
      </button>
      {loading ? (
        <p className="dm-muted">Loading…</p>
      ) : plugins.length === 0 ? (
        <p className="dm-muted">No plugins installed yet.</p>
      ) : (
        <ul className="plugin-list">
          {plugins.map((plugin) => {
            const issue = dependencyIssue(plugin, plugins);
            const acting = busy === plugin.id;
            const loadError = loadErrors.get(plugin.id);
            return (
              <li key={plugin.id} className={`plugin-row${plugin.enabled ? '' : ' plugin-row-off'}`} data-plugin={plugin.id}>
                <div className="plugin-title">
                  <strong>{plugin.manifest?.name || plugin.id}</strong> <span className="dm-muted">v{plugin.manifest?.version || '?'}</span>
                  {plugin.source === 'builtin' && <span className="plugin-badge">built-in</span>}
                </div>
                {plugin.manifest?.description && <p className="plugin-description">{plugin.manifest.description}</p>}
                {plugin.manifest?.author && <p className="dm-muted">by {plugin.manifest.author}</p>}
                {issue && <p className="plugin-dependency">{dependencyText(issue)}</p>}
                {loadError && <p className="plugin-error">Load error: {loadError}</p>}
                <div className="plugin-buttons">
                  <button
                    type="button"
                    className={`ui-button${plugin.enabled ? ' ui-button-primary' : ''}`}
                    title={plugin.enabled ? 'Disable this plugin' : 'Enable this plugin'}
                    disabled={acting || (!plugin.enabled && issue !== null)}
                    onClick={() => void toggle(plugin)}
                  >
                    {acting ? '…' : plugin.enabled ? 'Enabled' : 'Disabled'}
                  </button>
                  <button type="button" className="ui-button ui-button-danger" disabled={acting} onClick={() => void remove(plugin)}>
                    Delete
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
