import { describe, expect, it } from 'vitest';
import { newCreatureRecord, type CreatureRecord } from '../../rules/creature';
import type { ClassResource } from '../../rules/derive';
import { canGrant, grantRoll, grantTargetLine, grantTargets, inspirationUsed, useRoll } from './inspiration';
import { edit, hasChanges, openForm } from './working-copy';

const bardic: ClassResource = { id: 'bardic-inspiration', label: 'Bardic Inspiration (d8)', total: 3, rest: 'short', die: 'd8' };
const custom = (fields: Partial<ClassResource>): ClassResource => ({ id: 'x', label: 'Song', total: 2, rest: 'long', custom: true, ...fields });

describe('inspiration', () => {
  it.each([
    [bardic, true],
    [custom({ action: 'grant', die: 'd4' }), true],
    [custom({ action: 'grant' }), false],
    [custom({ action: 'spend', die: 'd4' }), false],
    [{ ...bardic, id: 'rages' }, false],
  ])('%j can be granted: %s', (resource, expected) => {
    expect(canGrant(resource)).toBe(expected);
  });

  it.each([
    ['Ayla', bardic, 'Bram', 'Ayla grants d8 Bardic Inspiration (d8) to Bram'],
    ['  ', custom({ action: 'grant', label: '' }), '', 'Caster grants d6 Bardic Inspiration to someone'],
  ])('a grant by %j is announced as a d1', (caster, resource, target, label) => {
    expect(grantRoll(caster, resource, target)).toEqual({ dice: 'd1', count: 1, modifier: 0, label });
  });

  it.each([
    ['d8', 'Bram', { dice: 'd8', count: 1, modifier: 0, label: 'Bardic Inspiration (d8) — Bram consumes it' }],
    ['d10', '', { dice: 'd10', count: 1, modifier: 0, label: 'Bardic Inspiration (d10) — character consumes it' }],
    ['8', 'Bram', undefined],
    ['', 'Bram', undefined],
  ])('using %j by %j rolls %j', (die, name, roll) => {
    expect(useRoll(die, name)).toEqual(roll);
  });

  it('a used die is gone from both copies, so it is not an unsaved change', () => {
    const state = inspirationUsed(openForm({ id: 4, name: 'Bram', inspiration_die: 'd8' }));
    expect(state.record.inspiration_die).toBe('');
    expect(hasChanges(state)).toBe(false);
    expect(hasChanges(edit(state, (r) => ({ ...r, name: 'Bramble' })))).toBe(true);
  });

  it('targets are the other characters, each with class, level and owner', () => {
    const pc = (fields: Partial<CreatureRecord>): CreatureRecord => ({ ...newCreatureRecord({ playerCharacter: true }), ...fields });
    const list = [pc({ id: 1, name: 'Self' }), pc({ id: 2, name: 'Bram', char_class: 'Fighter', char_level: 3, player_owner: 'Oskar' }), pc({ id: 3, name: '', char_class: '' })];
    expect(grantTargets(list, '1').map((c) => c.id)).toEqual([2, 3]);
    expect(list.slice(1).map(grantTargetLine)).toEqual(['Fighter · Lv 3 · Oskar', 'No class · Lv 1']);
  });
});
