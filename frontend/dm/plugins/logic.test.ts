import { describe, expect, it } from 'vitest';
import {
  deleteQuestion,
  deletedMessage,
  dependencyIssue,
  dependencyText,
  disabledMessage,
  orphanMessage,
  removalSummaryText,
} from './logic';
import { pluginLoadErrors, recordLoadErrors, recordLoadOutcome } from './load-errors';

const plugin = (id: string, enabled: boolean, requires: string[] = []) => ({ id, enabled, manifest: { requires } });

describe('dependency check', () => {
  const installed = [plugin('core', true), plugin('maps', false), plugin('x', true)];
  it.each([
    ['no requirements', [], null],
    ['all installed and on', ['core'], null],
    ['one missing', ['ghost'], 'Dependency issue — missing: ghost'],
    ['one disabled', ['maps'], 'Dependency issue — disabled: maps'],
    ['missing and disabled', ['ghost', 'maps', 'core', 'phantom'], 'Dependency issue — missing: ghost, phantom  · disabled: maps'],
  ])('%s', (_case, requires, text) => {
    const issue = dependencyIssue(plugin('x', true, requires), installed);
    expect(issue && dependencyText(issue)).toBe(text);
  });
});

describe('messages', () => {
  it.each([
    [{ creatures: 1, spells: 3 }, '1 creature, 3 spells'],
    [{}, ''],
    [
      { languages: 2, terrain: 1, races: 1, backgrounds: 2, classes: 1, creatures: 0 },
      '1 terrain piece, 1 custom race, 2 custom backgrounds, 1 custom class, 2 languages',
    ],
    [{ spells: '2', creatures: -1 }, '2 spells'],
  ])('removal summary of %o is "%s"', (summary, text) => expect(removalSummaryText(summary)).toBe(text));
  it('after disabling and deleting, only when something was removed', () => {
    expect(disabledMessage({ creatures: 1, spells: 3 })).toBe('Disabled — removed 1 creature, 3 spells the plugin had imported.');
    expect(disabledMessage({ creatures: 0 })).toBe('');
    expect(deletedMessage({ spells: 1 })).toBe('Removed 1 spell imported by this plugin.');
    expect(deletedMessage(undefined)).toBe('');
  });
  it.each([
    [{ creaturesRemoved: 0, spellsRemoved: 0, orphanPlugins: 0 }, 'No orphaned plugin content found.'],
    [
      { creaturesRemoved: 2, spellsRemoved: 5, orphanPlugins: 1 },
      'Cleaned 2 creature(s) and 5 spell(s) from 1 orphaned plugin tracking row(s).',
    ],
    [{ orphanPlugins: 3 }, 'Cleaned 0 creature(s) and 0 spell(s) from 3 orphaned plugin tracking row(s).'],
  ])('orphan clean-up %o', (result, text) => expect(orphanMessage(result)).toBe(text));
  it('asks before deleting, naming the plugin in quotes', () => {
    expect(deleteQuestion('dice-goblin').split('\n')).toEqual([
      'Delete plugin "dice-goblin"?',
      '',
      '• Files removed from disk.',
      '• Library content the plugin imported (creatures, spells) is removed too.',
      '• GM-side preferences for the plugin (its plugin_data) are KEPT so re-installing restores per-GM state.',
    ]);
  });
});

describe('load errors', () => {
  it('a whole load replaces them; one plugin loaded again clears or sets its own', () => {
    recordLoadErrors([{ id: 'a', error: 'boom' }]);
    recordLoadOutcome('b', 'No register()');
    expect([...pluginLoadErrors.get()]).toEqual([
      ['a', 'boom'],
      ['b', 'No register()'],
    ]);
    recordLoadOutcome('a', null);
    expect([...pluginLoadErrors.get().keys()]).toEqual(['b']);
    recordLoadErrors([]);
    expect(pluginLoadErrors.get().size).toBe(0);
  });
});
