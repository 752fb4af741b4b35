// The library's decisions as plain functions: what a row says about a
// creature, and what the editor dialog is called.
import { isPlayerCharacter, type CreatureLike, type CreatureRecord } from '../../rules/creature';

/** The search waits this long after the last keystroke before asking the server. */
export const SEARCH_WAIT_MS = 300;

/** What the editor is open on: a new creature, or a stored one as it was just read. */
export type LibraryEditor = { mode: 'create' } | { mode: 'edit'; creature: CreatureRecord };

export function editorTitle(editor: LibraryEditor): string {
  return editor.mode === 'create' ? 'New Creature' : `Edit: ${editor.creature.name}`;
}

/** "Player Character", else the type and challenge rating ("Humanoid • CR 1/4"). */
export function kindLine(creature: CreatureLike): string {
  if (isPlayerCharacter(creature)) return 'Player Character';
  const type = String(creature.creature_type ?? '').trim() || 'Creature';
  const rating = String(creature.challenge_rating ?? '').trim() || '—';
  return `${type} • CR ${rating}`;
}

export function vitalsLine(creature: Pick<CreatureRecord, 'hit_points' | 'armor_class'>): string {
  return `HP ${creature.hit_points} • AC ${creature.armor_class}`;
}

/** The list request's query: the trimmed search, left out when blank. */
export function listQuery(search: string): { search?: string } {
  const text = search.trim();
  return text === '' ? {} : { search: text };
}
