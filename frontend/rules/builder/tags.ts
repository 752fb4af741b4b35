// Provenance tags: which build step added a trait, spell or inventory item,
// so that the step can take back exactly its own entries.

/** Where a class's choices are applied: the primary class, or one multiclass entry. */
export type ClassTarget = { kind: 'primary' } | { kind: 'multiclass'; id: string };

export const PRIMARY: ClassTarget = { kind: 'primary' };

export const raceTag = (raceId: string, subId?: string | null) => `race:${raceId}${subId ? `+${subId}` : ''}`;
export const isRaceTag = (tag: unknown) => typeof tag === 'string' && tag.startsWith('race:');

export const backgroundTag = (id: string) => `background:${id}`;
export const isBackgroundTag = (tag: unknown) => typeof tag === 'string' && tag.startsWith('background:');

/** "cls:primary:" or "cls:mc:«entry id»:": every tag of that target starts so. */
export function classTagPrefix(target: ClassTarget): string {
  return target.kind === 'primary' ? 'cls:primary:' : `cls:mc:${target.id}:`;
}

/** «prefix»«class»:«choice id»:auto, or :«option id» for a single choice. */
export function classChoiceTag(target: ClassTarget, className: string, choiceId: string, ending: string): string {
  return `${classTagPrefix(target)}${className}:${choiceId}:${ending}`;
}

export const startingEquipmentTag = (className: string, option: 'A' | 'B') => `cls:primary:${className}:starting-eq:${option}`;
export const isStartingEquipmentTag = (tag: unknown) => typeof tag === 'string' && tag.startsWith('cls:primary:') && tag.includes(':starting-eq:');

/** The tag of a trait or spell entry, or of an inventory item (either spelling). */
export function tagOf(entry: unknown): string | undefined {
  if (typeof entry !== 'object' || entry === null) return undefined;
  const { __source, _source } = entry as { __source?: unknown; _source?: unknown };
  if (typeof __source === 'string') return __source;
  return typeof _source === 'string' ? _source : undefined;
}
