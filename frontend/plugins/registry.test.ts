import { describe, expect, it, vi } from 'vitest';
import { classList, subclassList } from '../rules/catalogue/classes';
import {
  EXTENSION_POINTS,
  createPluginRegistry,
  dispatchMapClick,
  hiddenPanelTabs,
  hiddenSessionSections,
  playerMapOverride,
  readDmTabs,
  readDmTopBarButtons,
  readMapDecorations,
  readSpellTemplateDecorations,
  removePluginEntries,
  renderDmTab,
  renderPanelTabExtensions,
  rulesRegistryOf,
  waterOverlayTemplateIds,
} from './registry';

function boom(): never {
  throw new Error('boom');
}

describe('plugin registry', () => {
  it('has the seventeen empty extension points and a counter that notifies subscribers', () => {
    const registry = createPluginRegistry();
    expect(EXTENSION_POINTS).toHaveLength(17);
    for (const point of EXTENSION_POINTS) expect(registry.registries[point].size).toBe(0);

    const seen: number[] = [];
    const stop = registry.subscribeRegistry((v) => seen.push(v));
    registry.registries.dmTabs.set('a', { label: 'A', render: () => 'a' });
    expect(seen).toEqual([]); // a write alone notifies nobody
    registry.notifyChange();
    registry.notifyChange();
    stop();
    registry.notifyChange();
    expect(seen).toEqual([1, 2]);
    expect(registry.version()).toBe(3);
  });

  it('removes a plugin by its id everywhere and its template overlays by pluginId', () => {
    const registry = createPluginRegistry();
    const { registries } = registry;
    registries.dmTabs.set('fog', { render: () => null });
    registries.mapDecorations.set('fog', () => null);
    registries.customClasses.set('fog', ['Witch']);
    registries.dmTabs.set('other', { render: () => null });
    registries.templateOverlays.set('12', { kind: 'water', pluginId: 'fog' });
    registries.templateOverlays.set('13', { kind: 'water', pluginId: 'other' });

    removePluginEntries(registry, 'fog');

    expect([...registries.dmTabs.keys()]).toEqual(['other']);
    expect(registries.mapDecorations.size).toBe(0);
    expect(registries.customClasses.size).toBe(0);
    expect([...registries.templateOverlays.keys()]).toEqual(['13']);
    expect(waterOverlayTemplateIds(registry)).toEqual(new Set(['13']));
  });

  it('draws node-returning entries in map order and logs and skips the throwing ones', () => {
    const registry = createPluginRegistry();
    const log = vi.fn();
    registry.registries.mapDecorations.set('first', () => ['n1', null, 'n2']);
    registry.registries.mapDecorations.set('broken', boom);
    registry.registries.mapDecorations.set('last', () => 'n3');
    registry.registries.mapDecorations.set('nothing', () => undefined);
    registry.registries.spellTemplateDecorators.set('deco', (tpl: { id: number }, geo: { kind: string }) => `${tpl.id}:${geo.kind}`);
    registry.registries.spellTemplateDecorators.set('bad', boom);
    registry.registries.dmTopBarButtons.set('btn', { render: () => 'button' });
    registry.registries.dmTopBarButtons.set('badbtn', { render: boom });

    const args = { tokens: [], gridSize: 50, offsetX: 0, offsetY: 0, mapWidth: 100, mapHeight: 100, isPlayer: false, playerTokenId: null };
    expect(readMapDecorations(registry, args, log)).toEqual(['n1', 'n2', 'n3']);
    expect(readSpellTemplateDecorations(registry, { id: 4 }, { kind: 'circle' }, log)).toEqual(['4:circle']);
    expect(readDmTopBarButtons(registry, log)).toEqual(['button']);
    expect(log.mock.calls.map((call) => call[0])).toEqual([
      'mapDecoration "broken" threw:',
      'spellTemplateDecorator "bad" threw:',
      'dmTopBarButton "badbtn" threw:',
    ]);
  });

  it.each<[string, object, string, object]>([
    ['a working tab', { label: 'Loot', render: () => 'view' }, 'Loot', { view: 'view' }],
    ['a tab without a label', { render: () => 'view' }, 'dice', { view: 'view' }],
    ['a tab without render', { label: 'X' }, 'X', { text: 'Plugin tab unavailable.' }],
    ['a throwing tab', { render: boom }, 'dice', { text: 'Plugin tab "dice" threw: boom' }],
  ])('DM tab: %s', (_name, entry, label, content) => {
    const registry = createPluginRegistry();
    registry.registries.dmTabs.set('dice', entry);
    const tab = readDmTabs(registry)[0]!;
    expect(tab.id).toBe('plugin:dice');
    expect(tab.label).toBe(label);
    expect(renderDmTab(tab, { sessionId: 1, role: 'dm', socket: null })).toEqual(content);
  });

  it('hides tabs and sections named by any entry and renders panel extensions per tab', () => {
    const registry = createPluginRegistry();
    registry.registries.panelTabHidden.set('a', ['spells', 'plugin:x']);
    registry.registries.panelTabHidden.set('b', new Set(['items']));
    registry.registries.sessionSectionHidden.set('a', new Set(['dice_reference']));
    registry.registries.panelTabExtensions.set('ok', { tabId: 'session', render: (ctx: { sessionId: number }) => `s${ctx.sessionId}` });
    registry.registries.panelTabExtensions.set('elsewhere', { tabId: 'map', render: () => 'm' });
    registry.registries.panelTabExtensions.set('bad', { tabId: 'session', render: boom });

    expect(hiddenPanelTabs(registry)).toEqual(new Set(['spells', 'plugin:x', 'items']));
    expect(hiddenSessionSections(registry)).toEqual(new Set(['dice_reference']));
    expect(renderPanelTabExtensions(registry, 'session', { sessionId: 5 })).toEqual([
      { view: 's5' },
      { text: 'Plugin "bad" panel extension threw: boom' },
    ]);
  });

  it('offers map clicks by role, ignores throwing handlers and stops at the first consumer', () => {
    const registry = createPluginRegistry();
    const calls: string[] = [];
    const handler = (name: string, consume: boolean) => () => {
      calls.push(name);
      return consume;
    };
    registry.registries.mapClickHandlers.set('dmOnly', { role: 'dm', handler: handler('dmOnly', true) });
    registry.registries.mapClickHandlers.set('broken', { handler: boom });
    registry.registries.mapClickHandlers.set('passes', { handler: handler('passes', false) });
    registry.registries.mapClickHandlers.set('player', { role: 'player', handler: handler('player', true) });
    registry.registries.mapClickHandlers.set('late', { handler: handler('late', true) });
    const click = { x: 10, y: 20, tool: 'select', isPlayer: true };

    expect(dispatchMapClick(registry, click, 'player')).toBe(true);
    expect(calls).toEqual(['passes', 'player']);
    calls.length = 0;
    expect(dispatchMapClick(registry, { ...click, isPlayer: false }, 'dm')).toBe(true);
    expect(calls).toEqual(['dmOnly']);
  });

  it.each([
    ['the session map itself is ignored', [() => 3], null],
    ['text "7" selects map 7', [() => '7'], 7],
    ['a throwing entry is skipped', [boom, () => 9], 9],
    ['non-numbers fall through', [() => 'abc', () => null, () => Infinity], null],
    ['the first deciding entry wins', [() => 4, () => 5], 4],
  ])('player map override: %s', (_name, entries, expected) => {
    const registry = createPluginRegistry();
    entries.forEach((fn, i) => registry.registries.playerMapOverride.set(`p${i}`, fn));
    expect(playerMapOverride(registry, { sessionId: 1, playerTokenId: 2, defaultMapId: 3 })).toBe(expected);
  });

  it('feeds the rules points to the class lists, matching class names ignoring case', () => {
    const registry = createPluginRegistry();
    registry.registries.customClasses.set('witch', ['Witch', 'wizard']);
    registry.registries.customSubclasses.set('witch', { WITCH: ['Coven of Ash'] });
    const rules = rulesRegistryOf(registry);
    const classes = classList(rules);
    expect(classes.at(-1)).toBe('Witch');
    expect(classes.filter((name) => name.toLowerCase() === 'wizard')).toHaveLength(1);
    expect(subclassList('witch', rules)).toContain('Coven of Ash');
  });
});
