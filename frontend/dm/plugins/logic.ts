// The plugin manager's words and checks: dependency issues, the messages
// after each action, and the questions asked before the destructive ones.
import { removalSummaryText } from '../../protocol/plugins';

export { removalSummaryText };

export interface PluginLike {
  id: string;
  enabled: boolean;
  manifest?: { requires?: readonly string[] } | null;
}

export interface DependencyIssue {
  missing: string[];
  disabled: string[];
}

/** Required ids not installed, and those installed but switched off; null when all is well. */
export function dependencyIssue(plugin: PluginLike, installed: readonly PluginLike[]): DependencyIssue | null {
  const requires = Array.isArray(plugin.manifest?.requires) ? plugin.manifest.requires : [];
  if (requires.length === 0) return null;
  const byId = new Map(installed.map((p) => [p.id, p]));
  const missing = requires.filter((id) => !byId.has(id));
  const disabled = requires.filter((id) => byId.has(id) && byId.get(id)?.enabled !== true);
  return missing.length || disabled.length ? { missing, disabled } : null;
}

export function dependencyText({ missing, disabled }: DependencyIssue): string {
  let text = 'Dependency issue —';
  if (missing.length) text += ` missing: ${missing.join(', ')}`;
  if (disabled.length) text += ` ${missing.length ? ' · ' : ''}disabled: ${disabled.join(', ')}`;
  return text;
}

export function disabledMessage(summary: unknown): string {
  const text = removalSummaryText(summary);
  return text ? `Disabled — removed ${text} the plugin had imported.` : '';
}

export function deletedMessage(summary: unknown): string {
  const text = removalSummaryText(summary);
  return text ? `Removed ${text} imported by this plugin.` : '';
}

export function orphanMessage(result: { creaturesRemoved?: number; spellsRemoved?: number; orphanPlugins?: number }): string {
  const n = (v: number | undefined) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  if (n(result.orphanPlugins) === 0) return 'No orphaned plugin content found.';
  return `Cleaned ${n(result.creaturesRemoved)} creature(s) and ${n(result.spellsRemoved)} spell(s) from ${n(result.orphanPlugins)} orphaned plugin tracking row(s).`;
}

export const deleteQuestion = (id: string) =>
  `Delete plugin "${id}"?\n\n• Files removed from disk.\n• Library content the plugin imported (creatures, spells) is removed too.\n• GM-side preferences for the plugin (its plugin_data) are KEPT so re-installing restores per-GM state.`;

export const ORPHAN_QUESTION =
  'Scan for orphaned plugin content and remove it?\n\nLooks for tracking rows in plugin_data whose plugin is no longer installed, then deletes the listed creatures and spells. Safe to run at any time — does nothing if there are no orphans.';
