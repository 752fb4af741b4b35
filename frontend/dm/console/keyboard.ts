// The console's keyboard shortcuts: a key picks a map tool unless the DM is
// typing into a field.
import type { ToolId } from '../../map/tools/tools';

const KEY_TOOLS: Readonly<Record<string, ToolId>> = {
  '1': 'pan',
  '2': 'move',
  '3': 'ruler',
  '4': 'cone',
  '5': 'circle',
  f: 'door-erase',
  F: 'door-erase',
};

const TYPING = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** The tool a key press picks, or none when it is typing or no shortcut. */
export function toolForKey(
  key: string,
  target: { tagName?: string; isContentEditable?: boolean } | null,
  modifiers = false,
): ToolId | undefined {
  if (modifiers || (target && (TYPING.has(target.tagName?.toUpperCase() ?? '') || target.isContentEditable))) return undefined;
  return Object.hasOwn(KEY_TOOLS, key) ? KEY_TOOLS[key] : undefined;
}
