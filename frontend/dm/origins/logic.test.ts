import { describe, expect, it } from 'vitest';
import type { HomebrewEntry } from '../../protocol/homebrew-http';
import {
  addTag,
  addWeaponTag,
  checkRecord,
  classForEditing,
  classSummary,
  backgroundSummary,
  commaList,
  newClass,
  newResource,
  newSubrace,
  pickSpell,
  raceSummary,
  raceTree,
  renameResource,
  resourceSlug,
  saveBody,
  setSkill,
  spellPicks,
  spellSuggestions,
  toggleAbility,
  toggleOption,
  toggleWeaponCategory,
  traitsOf,
  withFixedSize,
  withSectionTraits,
  withSizeChoices,
  newRace,
  ARMOR_OPTIONS,
  type ClassRecord,
} from './logic';

const entry = (id: number, name: string, data: Record<string, unknown> = {}, extra: Partial<HomebrewEntry> = {}): HomebrewEntry => ({
  id,
  name,
  data,
  ...extra,
});

describe('editing controls', () => {
  it.each<[string, () => unknown, unknown]>([
    ['abilities keep the order STR … CHA', () => toggleAbility(['WIS', 'STR'], 'CON'), ['STR', 'CON', 'WIS']],
    ['a ticked ability is taken off', () => toggleAbility(['STR', 'CON'], 'STR'), ['CON']],
    ['Heavy between Light and Shields', () => toggleOption(['Light', 'Shields'], ARMOR_OPTIONS, 'Heavy'), ['Light', 'Heavy', 'Shields']],
    [
      'a weapon category keeps the custom groups first',
      () => toggleWeaponCategory(['Simple', 'Martial (Light)'], 'Martial'),
      ['Martial (Light)', 'Simple', 'Martial'],
    ],
    [
      'a custom group lands after the ticked categories',
      () => addWeaponTag(['Martial (Light)', 'Simple'], 'Whips'),
      ['Simple', 'Martial (Light)', 'Whips'],
    ],
    [
      'a duplicate group in another case is refused',
      () => addWeaponTag(['Simple', 'Martial (Light)'], 'martial (light)'),
      ['Simple', 'Martial (Light)'],
    ],
    ['a tag is trimmed', () => addTag(['Storm'], '  Path of Ash '), ['Storm', 'Path of Ash']],
    ['an empty tag adds nothing', () => addTag(['Storm'], '   '), ['Storm']],
    [
      'a changed skill moves to the end',
      () =>
        setSkill(
          [
            { skill: 'skill_arcana', level: 'proficient' },
            { skill: 'skill_stealth', level: 'proficient' },
          ],
          'skill_arcana',
          'expertise',
        ),
      [
        { skill: 'skill_stealth', level: 'proficient' },
        { skill: 'skill_arcana', level: 'expertise' },
      ],
    ],
    ['"none" removes the skill', () => setSkill([{ skill: 'skill_arcana', level: 'proficient' }], 'skill_arcana', 'none'), []],
    ['comma lists drop empty parts', () => commaList('fire,  poison , ,cold,'), ['fire', 'poison', 'cold']],
    ['a fixed size clears the choices', () => withFixedSize({ ...newRace(), sizeChoices: ['Small', 'Medium'] }, 'Large').sizeChoices, []],
    ['size choices clear the fixed size', () => withSizeChoices(newRace(), ['Small', 'Medium']).setsSize, null],
  ])('%s', (_name, run, want) => {
    expect(run()).toEqual(want);
  });

  it('one trait section is written back after the other categories', () => {
    const traits = [
      { name: 'Darkvision', desc: '' },
      { name: 'Bite', desc: '', category: 'action' },
      { name: 'Stone Skin', desc: '', category: 'specialAbility' },
    ];
    expect(traitsOf(traits, 'specialAbility').map((t) => t.name)).toEqual(['Darkvision', 'Stone Skin']);
    const next = withSectionTraits(traits, 'action', [{ name: 'Claw', desc: 'Slash' }]);
    expect(next).toEqual([
      { name: 'Darkvision', desc: '' },
      { name: 'Stone Skin', desc: '', category: 'specialAbility' },
      { name: 'Claw', desc: 'Slash', category: 'action' },
    ]);
  });

  it('a sub-race starts under its parent with its type and edition', () => {
    const parent = entry(4, 'Stoneborn', { creature_type: 'Giant' }, { edition: 'srd2024', parent_id: null });
    expect(newSubrace(parent)).toMatchObject({ parent_id: 4, creature_type: 'Giant', edition: 'srd2024' });
    expect(newSubrace(entry(5, 'Plain', {}, { parent_id: null }))).toMatchObject({ creature_type: 'Humanoid', edition: 'custom' });
  });
});

describe('a stored class opens over the new-class record', () => {
  it('a multiclass holding only a minimum keeps the other defaults', () => {
    const c = classForEditing(entry(1, 'Stormcaller', { multiclass: { prereq: { min: 15 } } }));
    expect(c.multiclass).toEqual({ prereq: { abilities: ['STR'], min: 15, mode: 'all' }, grants: { armor: [], weapons: [], tools: [] } });
    expect(c.name).toBe('Stormcaller');
  });

  it('lists replace the defaults, unknown keys are kept, and "__proto__" stays out', () => {
    const stored = JSON.parse('{"saves":["WIS"],"flavour":"salt","__proto__":{"polluted":true}}');
    const c = classForEditing(entry(1, 'Tidecaller', stored));
    expect(c.saves).toEqual(['WIS']);
    expect(c.flavour).toBe('salt');
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.hasOwn(c, 'polluted')).toBe(false);
  });
});

describe('resources', () => {
  it.each([
    ['Storm Surge', 'storm-surge'],
    ['  Ki!! Points  ', 'ki-points'],
    ['***', 'res'],
    ['Élan', 'lan'],
  ])('%j is slugged %j', (name, slug) => {
    expect(resourceSlug(name)).toBe(slug);
  });

  it('the id is fixed at the first edit and kept unique within the class', () => {
    let resources = [newResource(), newResource()];
    resources = renameResource(resources, 0, 'S');
    resources = renameResource(resources, 0, 'Storm Surge');
    resources = renameResource(resources, 1, 'S');
    expect(resources.map((r) => [r.id, r.label])).toEqual([
      ['s', 'Storm Surge'],
      ['s-2', 'S'],
    ]);
  });
});

describe('the spell picker', () => {
  const library = Array.from({ length: 12 }, (_, i) => ({ name: `Fire Spell ${i + 1}`, level: 1 })).concat([
    { name: 'Fireball', level: 3 },
  ]);
  it('suggests at most eight spells, never one already picked', () => {
    const picks = spellPicks(['Fire Spell 1', { name: 'Fire Spell 2', prepared: false }]);
    expect(picks).toEqual([
      { name: 'Fire Spell 1', prepared: true },
      { name: 'Fire Spell 2', prepared: false },
    ]);
    const shown = spellSuggestions(library, picks, 'fire');
    expect(shown).toHaveLength(8);
    expect(shown.map((s) => s.name)).not.toContain('Fire Spell 1');
    expect(spellSuggestions(library, picks, '  ')).toEqual([]);
  });
  it.each([
    ['fireball', [{ name: 'Fireball', prepared: true }]],
    ['Homebrew Bolt', [{ name: 'Homebrew Bolt', prepared: true }]],
    ['FIREBALL', [{ name: 'Fireball', prepared: true }]],
  ])('Enter on %j picks %j, and a second time adds nothing', (typed, want) => {
    const once = pickSpell(library, [], typed);
    expect(once).toEqual(want);
    expect(pickSpell(library, once, typed)).toEqual(want);
  });
});

describe('list summaries', () => {
  it('races as a tree with their edition, type and sub-races', () => {
    const entries = [
      entry(1, 'Stoneborn', { creature_type: 'Giant' }, { edition: 'srd2024', parent_id: null }),
      entry(2, 'Deep', {}, { parent_id: 1 }),
      entry(3, 'Misty', {}, { parent_id: null }),
    ];
    const tree = raceTree(entries);
    expect(tree.map((t) => [t.race.name, t.subraces.map((s) => s.name)])).toEqual([
      ['Stoneborn', ['Deep']],
      ['Misty', []],
    ]);
    expect(raceSummary(tree[0]!.race, 1)).toBe('2024 · Giant · 1 sub-races');
    expect(raceSummary(tree[1]!.race, 0)).toBe('Custom · Humanoid');
  });
  it.each<[Record<string, unknown>, string]>([
    [{}, 'feat: —'],
    [{ feat: { name: 'Alert' }, skills: [{}, {}], tool: 'Dice Set' }, 'feat: Alert · 2 skill(s) · tool: Dice Set'],
  ])('background %o reads %j', (data, text) => {
    expect(backgroundSummary(entry(1, 'Sailor', data))).toBe(text);
  });
  it.each<[Record<string, unknown>, string]>([
    [{}, 'd8 · saves —'],
    [
      { hitDie: 'd10', saves: ['STR', 'CON'], subclasses: ['A'], features: [{}, {}], resources: [{}] },
      'd10 · saves STR, CON · 1 subclass · 2 features · 1 resource',
    ],
    [{ subclasses: ['A', 'B'] }, 'd8 · saves — · 2 subclasses'],
  ])('class %o reads %j', (data, text) => {
    expect(classSummary(entry(1, 'X', data))).toBe(text);
  });
});

describe('checks before a save', () => {
  const others = [entry(1, 'Stormcaller'), entry(2, 'Tidecaller')];
  const withClass = (change: Partial<ClassRecord>) => ({ ...newClass(), name: 'Ashwalker', ...change });
  it.each<[string, Parameters<typeof checkRecord>, Record<string, string>]>([
    ['a race without a name', ['races', { ...newRace(), name: '  ' }, []], { name: 'Name is required' }],
    ['a background without a name', ['backgrounds', { name: '' }, []], { name: 'Name required' }],
    [
      'a second class of the same name',
      ['classes', withClass({ name: ' stormcaller ' }), others],
      { name: 'There is already a custom class named “stormcaller”' },
    ],
    ['the same class saved again', ['classes', withClass({ name: 'Stormcaller' }), others, 1], {}],
    [
      'a feature at level 21 and one at 0',
      [
        'classes',
        withClass({
          features: [
            { at_level: 21, subclass: '', name: 'A', desc: '', spells: [] },
            { at_level: 0, subclass: '', name: 'B', desc: '', spells: [] },
          ],
        }),
        [],
      ],
      {
        'features.0.at_level': 'Level must be a whole number from 1 to 20',
        'features.1.at_level': 'Level must be a whole number from 1 to 20',
      },
    ],
    ['a formula the parser reads', ['classes', withClass({ resources: [{ ...newResource(), total_formula: 'WIS + level' }] }), []], {}],
  ])('%s', (_name, args, want) => {
    expect(checkRecord(...args)).toEqual(want);
  });

  it('a formula the parser refuses is named at its field', () => {
    const errors = checkRecord('classes', withClass({ resources: [{ ...newResource(), total_formula: 'WIS + alert(1)' }] }), []);
    expect(Object.keys(errors)).toEqual(['resources.0.total_formula']);
    expect(errors['resources.0.total_formula']).toMatch(/^Formula not understood: /);
  });
});

describe('what a save sends', () => {
  it('a race carries its edition and parent beside the whole record', () => {
    const body = saveBody('races', { ...newRace(), name: ' Deep ', parent_id: 4, edition: 'srd2014' });
    expect(body).toMatchObject({ name: 'Deep', edition: 'srd2014', parent_id: 4 });
    expect(body.data.name).toBe('Deep');
  });
  it('a class sends its record without name and id', () => {
    const body = saveBody('classes', { ...newClass(), name: 'Ashwalker', id: 9 } as never);
    expect(body.name).toBe('Ashwalker');
    expect('name' in body.data || 'id' in body.data).toBe(false);
    expect(body.data.hitDie).toBe('d8');
  });
});
