// The rules extension points of the plugin registry. The registry itself is
// built elsewhere; these modules take it as a parameter and read only its maps.

export const RULES_EXTENSION_POINTS = [
  'customClasses',
  'customSubclasses',
  'customClassBuilds',
  'customClassChoices',
  'customClassFeatures',
  'customClassResources',
] as const;
export type RulesExtensionPoint = (typeof RULES_EXTENSION_POINTS)[number];

/** Each point maps a plugin's key to whatever the plugin put there (unchecked). */
export type RulesRegistry = { readonly [P in RulesExtensionPoint]?: ReadonlyMap<string, unknown> };

export function extensionValues(registry: RulesRegistry | undefined, point: RulesExtensionPoint): unknown[] {
  const map = registry?.[point];
  return map ? [...map.values()] : [];
}
