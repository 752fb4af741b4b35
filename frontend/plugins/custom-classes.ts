// The DM's custom classes filed into the plugin registry: the class list,
// subclasses, builds, features and resources, all under one key that no
// plugin unload removes.

import { isPlainObject } from '../shared/coerce';
import { registryBuildLookup, setClassBuildFallback, type ClassBuild } from '../rules/catalogue/classes';
import { pluginRegistry, rulesRegistryOf, type PluginRegistry } from './registry';

export const CUSTOM_CLASSES_KEY = 'custom-classes-table';

/** The page-wide event other views dispatch after changing custom classes on the server. */
export const CUSTOM_CLASSES_CHANGED = 'custom-classes:changed';

export interface CustomClassEntry {
  name: string;
  data: Record<string, unknown>;
}

export interface CustomClassTables {
  customClasses: string[];
  customSubclasses: Record<string, string[]>;
  customClassBuilds: Record<string, ClassBuild>;
  customClassFeatures: Record<string, unknown[]>;
  customClassResources: Record<string, unknown[]>;
}

const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const strings = (value: unknown): string[] => list(value).filter((v): v is string => typeof v === 'string');
const nonBlank = (value: unknown) => typeof value === 'string' && value.trim() !== '';

function buildOf(data: Record<string, unknown>): ClassBuild {
  const primary = isPlainObject(data.primary) ? data.primary : {};
  const equipment = isPlainObject(data.startingEquipment) ? data.startingEquipment : {};
  const optionA = isPlainObject(equipment.optionA) ? equipment.optionA : {};
  const optionB = isPlainObject(equipment.optionB) ? equipment.optionB : {};
  const multiclass = isPlainObject(data.multiclass) ? data.multiclass : {};
  const prereq = isPlainObject(multiclass.prereq) ? multiclass.prereq : {};
  const number = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
  return {
    primary: { abilities: (strings(primary.abilities).length > 0 ? strings(primary.abilities) : ['STR']) as ClassBuild['primary']['abilities'], mode: primary.mode === 'any' ? 'any' : 'all' },
    hitDie: typeof data.hitDie === 'string' && data.hitDie !== '' ? data.hitDie : 'd8',
    saves: strings(data.saves) as ClassBuild['saves'],
    armor: strings(data.armor) as ClassBuild['armor'],
    weapons: strings(data.weapons),
    grantsLanguages: strings(data.grantsLanguages),
    startingEquipment: { optionA: { items: strings(optionA.items), gp: number(optionA.gp, 0) }, optionB: { gp: number(optionB.gp, 0) } },
    multiclass: {
      prereq: { abilities: strings(prereq.abilities) as ClassBuild['primary']['abilities'], min: number(prereq.min, 13), mode: prereq.mode === 'any' ? 'any' : 'all' },
      grants: isPlainObject(multiclass.grants) ? (multiclass.grants as ClassBuild['multiclass']['grants']) : {},
    },
  };
}

/** The five tables from the server's list (anything malformed in it is skipped). */
export function customClassTables(entries: readonly unknown[]): CustomClassTables {
  const tables: CustomClassTables = { customClasses: [], customSubclasses: {}, customClassBuilds: {}, customClassFeatures: {}, customClassResources: {} };
  for (const entry of entries) {
    if (!isPlainObject(entry) || !nonBlank(entry.name)) continue;
    const name = (entry.name as string).trim();
    const data = isPlainObject(entry.data) ? entry.data : {};
    tables.customClasses.push(name);
    const subclasses = strings(data.subclasses).filter(nonBlank);
    if (subclasses.length > 0) tables.customSubclasses[name] = subclasses;
    if (data.primary !== undefined || data.hitDie !== undefined) tables.customClassBuilds[name] = buildOf(data);
    const features = list(data.features).filter((f) => isPlainObject(f) && nonBlank(f.name));
    if (features.length > 0) tables.customClassFeatures[name] = features;
    const resources = list(data.resources).filter((r) => isPlainObject(r) && (nonBlank(r.label) || nonBlank(r.id)));
    if (resources.length > 0) tables.customClassResources[name] = resources;
  }
  return tables;
}

/** Replaces the provider's entries and moves the change counter. */
export function fileCustomClasses(registry: PluginRegistry, entries: readonly unknown[]): void {
  const tables = customClassTables(entries);
  for (const [point, value] of Object.entries(tables) as Array<[keyof CustomClassTables, unknown]>) {
    registry.registries[point].set(CUSTOM_CLASSES_KEY, value);
  }
  registry.notifyChange();
}

/** Tells every mounted provider on the page to load the classes again. */
export function notifyCustomClassesChanged(target: EventTarget = window): void {
  target.dispatchEvent(new Event(CUSTOM_CLASSES_CHANGED));
}

// Callers that look a build up without a registry still find the DM's classes.
setClassBuildFallback(registryBuildLookup(rulesRegistryOf(pluginRegistry)));
