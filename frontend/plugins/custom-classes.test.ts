import { describe, expect, it } from 'vitest';
import { classBuild, classChoiceList, classList, subclassList } from '../rules/catalogue/classes';
import { classResources, hitDicePool } from '../rules/derive';
import { CUSTOM_CLASSES_KEY, customClassTables, fileCustomClasses } from './custom-classes';
import { createPluginRegistry, pluginRegistry, removePluginEntries, rulesRegistryOf } from './registry';

const SERVER_LIST = [
  {
    name: ' Hexblade ',
    data: {
      hitDie: 'd10',
      saves: ['WIS', 'CHA'],
      subclasses: ['Cursed Edge', ' ', ''],
      features: [{ at_level: 3, name: 'Spectre', desc: 'A spectre.' }, { at_level: 2, name: '', desc: 'nameless' }],
      resources: [{ id: 'curse', label: 'Curse', total_formula: 'PB' }, { note: 'neither label nor id' }],
    },
  },
  { name: 'Mystic', data: { subclasses: ['Order of the Awakened'] } },
  { name: '   ', data: { hitDie: 'd12' } },
  'not an entry',
];

describe('custom classes provider tables', () => {
  it('files names, subclasses, builds with defaults, named features and labelled resources', () => {
    const tables = customClassTables(SERVER_LIST);
    expect(tables.customClasses).toEqual(['Hexblade', 'Mystic']);
    expect(tables.customSubclasses).toEqual({ Hexblade: ['Cursed Edge'], Mystic: ['Order of the Awakened'] });
    expect(Object.keys(tables.customClassBuilds)).toEqual(['Hexblade']);
    expect(tables.customClassBuilds.Hexblade).toEqual({
      primary: { abilities: ['STR'], mode: 'all' },
      hitDie: 'd10',
      saves: ['WIS', 'CHA'],
      armor: [],
      weapons: [],
      grantsLanguages: [],
      startingEquipment: { optionA: { items: [], gp: 0 }, optionB: { gp: 0 } },
      multiclass: { prereq: { abilities: [], min: 13, mode: 'all' }, grants: {} },
    });
    expect(tables.customClassFeatures.Hexblade).toEqual([{ at_level: 3, name: 'Spectre', desc: 'A spectre.' }]);
    expect(tables.customClassResources.Hexblade).toEqual([{ id: 'curse', label: 'Curse', total_formula: 'PB' }]);
  });

  it('every view reading the registry sees them; a refresh replaces them; plugin unloads leave them', () => {
    const registry = createPluginRegistry();
    const rules = rulesRegistryOf(registry);
    fileCustomClasses(registry, SERVER_LIST);
    expect(registry.version()).toBe(1);
    expect(classList(rules).slice(-2)).toEqual(['Hexblade', 'Mystic']);
    expect(subclassList('mystic', rules)).toEqual(['Order of the Awakened']);
    expect(classChoiceList('Hexblade', '', rules, {}).map((c) => c.id)).toEqual(['class-kit', 'custom-feature:spectre:3']);
    // A class with subclasses but no build: no kit, and d8 in the hit dice pool.
    expect(classChoiceList('Mystic', '', rules)).toEqual([]);
    expect(hitDicePool({ is_player_character: true, char_class: 'Mystic', char_level: 2 })).toEqual([{ type: 'd8', qty: 2 }]);
    expect(classResources({ is_player_character: true, char_class: 'Hexblade', char_level: 3 }, rules).map((r) => r.id)).toContain('curse');

    removePluginEntries(registry, 'some-plugin');
    expect(registry.registries.customClasses.get(CUSTOM_CLASSES_KEY)).toEqual(['Hexblade', 'Mystic']);
    fileCustomClasses(registry, []);
    expect(registry.version()).toBe(2);
    expect(classList(rules)).not.toContain('Hexblade');
  });

  it('the class build lookup falls back to the page registry without being handed it', () => {
    fileCustomClasses(pluginRegistry, SERVER_LIST);
    expect(classBuild('Hexblade')?.hitDie).toBe('d10');
    expect(classBuild('Mystic')).toBeUndefined();
    fileCustomClasses(pluginRegistry, []);
    expect(classBuild('Hexblade')).toBeUndefined();
  });
});
