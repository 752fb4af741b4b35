// Bardic Inspiration between characters: granting a die to another character
// and using a held one. Both are announced as a roll on the table.

import type { CreatureRecord } from '../../rules/creature';
import type { ClassResource } from '../../rules/derive';
import type { RollRequest } from '../../rules/dice';
import type { FormState } from './working-copy';

/** The Bardic Inspiration resource, and custom resources that grant a die. */
export function canGrant(resource: ClassResource): boolean {
  return resource.id === 'bardic-inspiration' || (resource.custom === true && resource.action === 'grant' && typeof resource.die === 'string');
}

export function grantedDie(resource: ClassResource): string {
  return resource.die ?? 'd6';
}

/** The announcement of a grant: a d1, so the table sees who got what. */
export function grantRoll(caster: string, resource: ClassResource, target: string): RollRequest {
  const label = `${caster.trim() || 'Caster'} grants ${grantedDie(resource)} ${resource.label || 'Bardic Inspiration'} to ${target.trim() || 'someone'}`;
  return { dice: 'd1', count: 1, modifier: 0, label };
}

/** The roll of a held die ("d8"), or undefined when the text is not one. */
export function useRoll(die: string, name: string): RollRequest | undefined {
  if (!/^d\d+$/.test(die)) return undefined;
  return { dice: die, count: 1, modifier: 0, label: `Bardic Inspiration (${die}) — ${name.trim() || 'character'} consumes it` };
}

/** The held die is spent: cleared on both copies, since it is stored at once and is not an unsaved change. */
export function inspirationUsed(state: FormState): FormState {
  return { ...state, record: { ...state.record, inspiration_die: '' }, opened: { ...state.opened, inspiration_die: '' } };
}

/** Whom a die can go to: every other player character. */
export function grantTargets(characters: readonly CreatureRecord[], selfId: unknown): CreatureRecord[] {
  return characters.filter((c) => c.id === undefined || String(c.id) !== String(selfId));
}

/** The second line of a target row: class, level, owner. */
export function grantTargetLine(character: CreatureRecord): string {
  const level = Number(character.char_level);
  return (
    (character.char_class || 'No class') +
    (Number.isFinite(level) && level > 0 ? ` · Lv ${level}` : '') +
    (character.player_owner ? ` · ${character.player_owner}` : '')
  );
}
