import { describe, expect, it } from 'vitest';
import { NULL_FIELDS_PART, decodeCreatureFormFields, newCreatureRecord, type CreatureRecord } from '../../rules/creature';
import {
  addSense,
  autoPassivePerception,
  deathSaveBox,
  hitDieBox,
  hitDiceUsed,
  resetResources,
  resourceRemaining,
  restoreResource,
  setAbilityScore,
  setChallengeRating,
  setSaveProficient,
  setSenseType,
  setSkillProficient,
  toggleExpertise,
  spendResource,
  canUseResource,
} from './edits';
import { NUMBER_RULES, parseHitPoints, parseName, parseWholeNumber } from './validation';
import { FIX_FIELDS_FIRST, edit, hasChanges, openForm, refuseSave, saveFields, saveProblem, settle, submitLabel, typed, withSpellLibrary } from './working-copy';

const storedMonster = (): Record<string, unknown> => ({
  id: 7,
  name: 'Goblin Boss',
  image_path: 'creatures/g.png',
  strength: 10,
  dexterity: 14,
  wisdom: 8,
  proficiency_bonus: 2,
  save_dex: 9, // not modifier + proficiency: recomputed to 4
  save_con: null,
  skill_stealth: 1, // with expertise: 2 + 2 × 2 = 6
  skill_expertise: { skill_stealth: true },
  senses: '[{"type":"darkvision","range":60}]',
  inventory: 'not json',
  spells: '[]',
  spell_slots: '{"1":{"total":2,"used":1}}',
  custom_plugin_field: 'kept',
  passive_perception: null,
});

describe('opening the form', () => {
  it('overlays the stored record on the new-record values, reading text lists and recomputing bonuses', () => {
    const { record, portrait } = openForm(storedMonster());
    expect(record).toMatchObject({
      id: 7, name: 'Goblin Boss', image_path: 'creatures/g.png', custom_plugin_field: 'kept',
      hit_points: 10, languages: 'Common', senses: [{ type: 'darkvision', range: 60 }], inventory: [], spells: [],
      spell_slots: { 1: { total: 2, used: 1 } }, save_dex: 4, save_con: null, skill_stealth: 6, skill_perception: null,
      passive_perception: 10, currency_gp: 0,
    });
    expect(portrait).toBeUndefined();
  });

  it.each([
    [undefined, false, []],
    [undefined, true, [{ type: 'normal', range: 0 }]],
    [{ name: 'Ayla', senses: [] }, true, [{ type: 'normal', range: 0 }]],
    [{ name: 'Ayla', senses: 'darkvision 60' }, false, []],
  ])('%j as player character %s starts with senses %j', (creature, pc, senses) => {
    expect(openForm(creature, { playerCharacter: pc }).record.senses).toEqual(senses);
  });

  it('turns a draft portrait data URL into the pending upload and never sends image_data', async () => {
    const state = openForm({ name: 'Drake', image_data: 'data:image/webp;base64,UklGRg==' }, { now: 1234 });
    expect(state.portrait).toMatchObject({ name: 'ai-1234.webp', type: 'image/webp' });
    expect(Array.from(new Uint8Array(await state.portrait!.arrayBuffer()))).toEqual([82, 73, 70, 70]);
    expect(saveFields(state).map(([n]) => n)).not.toContain('image_data');
    expect(hasChanges(state)).toBe(false);
  });

  it('writes the armour class from gear when it differs, and keeps a typed one without gear', () => {
    const armour = { item_type: 'armor', name: 'Leather', ac_base: 11, armor_category: 'light', equipped: true };
    const worn = openForm({ name: 'Scout', armor_class: 18, dexterity: 14, inventory: [armour] });
    expect(worn.record.armor_class).toBe(13);
    const dexterous = edit(worn, (r) => setAbilityScore(r, 'DEX', 16));
    expect(dexterous.record.armor_class).toBe(14);
    expect(openForm({ name: 'Brute', armor_class: 17, inventory: [{ ...armour, equipped: false }] }).record.armor_class).toBe(17);
  });
});

describe('edits', () => {
  const base = () => openForm({ name: 'Ayla', dexterity: 14, wisdom: 12, proficiency_bonus: 2 }, { playerCharacter: true });

  it.each<[string, (r: CreatureRecord) => CreatureRecord, Partial<CreatureRecord>]>([
    ['check DEX save', (r) => setSaveProficient(r, 'save_dex', true), { save_dex: 4 }],
    ['check then clear DEX save', (r) => setSaveProficient(setSaveProficient(r, 'save_dex', true), 'save_dex', false), { save_dex: null }],
    ['proficient stealth', (r) => setSkillProficient(r, 'skill_stealth', true), { skill_stealth: 4 }],
    ['stealth with expertise', (r) => toggleExpertise(setSkillProficient(r, 'skill_stealth', true), 'skill_stealth'), { skill_stealth: 6, skill_expertise: { skill_stealth: true } }],
    ['expertise without proficiency does nothing', (r) => toggleExpertise(r, 'skill_stealth'), { skill_stealth: null, skill_expertise: {} }],
    [
      'clearing proficiency clears expertise, re-checking gives single proficiency',
      (r) => setSkillProficient(setSkillProficient(toggleExpertise(setSkillProficient(r, 'skill_stealth', true), 'skill_stealth'), 'skill_stealth', false), 'skill_stealth', true),
      { skill_stealth: 4, skill_expertise: {} },
    ],
    ['challenge rating 1/8', (r) => setChallengeRating(r, '1/8'), { challenge_rating: '1/8', xp: 25 }],
    ['challenge rating 30', (r) => setChallengeRating(r, '30'), { xp: 155000 }],
    ['a rating the table lacks', (r) => setChallengeRating(r, '31'), { xp: 0 }],
    ['auto passive perception with perception', (r) => autoPassivePerception(setSkillProficient(r, 'skill_perception', true)), { passive_perception: 13 }],
    ['a special sense without range gets 60', (r) => setSenseType(addSense(r), 1, 'darkvision'), { senses: [{ type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }] }],
    ['death saves count up and down, 0..3', (r) => deathSaveBox(deathSaveBox(deathSaveBox(deathSaveBox(deathSaveBox(r, 'death_save_failures', true), 'death_save_failures', true), 'death_save_failures', true), 'death_save_failures', true), 'death_save_successes', false), { death_save_failures: 3, death_save_successes: 0 }],
  ])('%s', (_, change, expected) => {
    expect(edit(base(), change).record).toMatchObject(expected);
  });

  it('a score change recomputes every proficient total and leaves the others null', () => {
    let state = edit(base(), (r) => setSkillProficient(setSaveProficient(r, 'save_dex', true), 'skill_acrobatics', true));
    state = typed(state, 'dexterity', '18', parseWholeNumber('18', NUMBER_RULES.dexterity), (r, v) => setAbilityScore(r, 'DEX', v));
    expect(state.record).toMatchObject({ dexterity: 18, save_dex: 6, skill_acrobatics: 6, save_str: null, skill_stealth: null });
  });

  it('hit dice spent per size stay within the class pool', () => {
    let state = edit(base(), (r) => ({ ...r, char_class: 'Fighter', char_level: 2 }));
    for (let i = 0; i < 3; i++) state = edit(state, (r) => hitDieBox(r, 'd10', true));
    expect(state.record.hit_dice_used_by_type).toEqual({ d10: 2 });
    state = edit(state, (r) => hitDieBox(r, 'd10', false));
    expect(hitDiceUsed(state.record, 'd10')).toBe(1);
  });

  it('resources count uses; an unlimited one never runs out', () => {
    const wildShape = { id: 'wild-shape', label: 'Wild Shape', total: null, rest: 'short' } as const;
    let record = base().record;
    for (let i = 0; i < 5; i++) record = spendResource(record, wildShape);
    expect(canUseResource(record, wildShape)).toBe(true);
    expect(resourceRemaining(record, wildShape)).toBeNull();
    const surge = { id: 'action-surge', label: 'Action Surge', total: 1, rest: 'short' } as const;
    record = spendResource(spendResource(base().record, surge), surge);
    expect([resourceRemaining(record, surge), canUseResource(record, surge)]).toEqual([0, false]);
    expect(resourceRemaining(restoreResource(record, surge), surge)).toBe(1);
    expect(resetResources(record).resource_state).toEqual({});
  });
});

describe('typed values and saving', () => {
  it.each([
    ['STR', '0', NUMBER_RULES.strength, 'STR must be from 1 to 30'],
    ['STR', '31', NUMBER_RULES.strength, 'STR must be from 1 to 30'],
    ['STR', 'ten', NUMBER_RULES.strength, 'STR must be a whole number'],
    ['STR', '12.5', NUMBER_RULES.strength, 'STR must be a whole number'],
    ['AC', '0', NUMBER_RULES.armor_class, 'Armor Class must be 1 or more'],
    ['PB', '10', NUMBER_RULES.proficiency_bonus, 'Proficiency Bonus must be from -10 to 9'],
    ['level', '21', NUMBER_RULES.char_level, 'Level must be from 1 to 20'],
  ])('%s %j: %s', (_, text, rule, error) => {
    expect(parseWholeNumber(text, rule)).toEqual({ ok: false, error });
  });

  it.each([
    ['45', 45],
    ['8 + CON + (level - 1) * 5', 8 + 2 + 4 * 5],
    ['10.9', 10],
    ['5d8+10', 'Hit points formula not understood: only numbers, + - * / ** ( ), ability codes and level are allowed'],
    ['(3', 'Hit points formula not understood: missing ")"'],
    ['', 'Hit points formula not understood: empty formula'],
    ['2 - 5', 'Hit points must be 1 or more (the formula gives -3)'],
  ])('hit points %j → %j', (text, expected) => {
    const result = parseHitPoints(text, { constitution: 14, char_level: 5 });
    expect(result).toEqual(typeof expected === 'number' ? { ok: true, value: expected } : { ok: false, error: expected });
  });

  it('a refused value keeps its text and the last good value, and blocks Save until fixed', () => {
    let state = openForm({ id: 3, name: 'Ayla', strength: 12 });
    state = typed(state, 'strength', '31', parseWholeNumber('31', NUMBER_RULES.strength), (r, v) => setAbilityScore(r, 'STR', v));
    expect(state.record.strength).toBe(12);
    expect(state.invalid.strength).toEqual({ text: '31', error: 'STR must be from 1 to 30' });
    expect(saveProblem(state)).toBe(FIX_FIELDS_FIRST);
    expect(hasChanges(state)).toBe(true);
    state = typed(state, 'strength', '30', parseWholeNumber('30', NUMBER_RULES.strength), (r, v) => setAbilityScore(r, 'STR', v));
    expect(state.invalid).toEqual({});
    expect(saveProblem(state)).toBeUndefined();
  });

  it.each([
    ['', 'Name required'],
    ['   ', 'Name required'],
    ['Ayla', undefined],
  ])('name %j: %s', (name, problem) => {
    const state = edit(openForm(undefined), (r) => ({ ...r, name }));
    expect(saveProblem(state)).toBe(problem);
    expect(parseName(name).ok).toBe(problem === undefined);
  });

  it('Save sends every field as the rules encode it: a cleared proficiency by name in __null_fields', () => {
    let state = openForm({ ...storedMonster(), save_wis: 1 });
    state = edit(state, (r) => setSaveProficient(r, 'save_wis', false));
    state = edit(state, (r) => ({ ...r, languages: 'Common, Goblin' }));
    const fields = saveFields(state);
    const nulls = JSON.parse(fields.find(([n]) => n === NULL_FIELDS_PART)![1]) as string[];
    expect(nulls).toContain('save_wis');
    expect(nulls).not.toContain('save_dex');
    const decoded = decodeCreatureFormFields(fields);
    expect(decoded).toEqual(JSON.parse(JSON.stringify(state.record)));
    expect(decoded).toMatchObject({ id: 7, save_wis: null, save_dex: 4, languages: 'Common, Goblin', custom_plugin_field: 'kept' });
  });

  it('changes are what Cancel asks about', () => {
    const state = openForm(storedMonster());
    expect(hasChanges(state)).toBe(false);
    expect(hasChanges(edit(state, (r) => ({ ...r, hit_points: 11 })))).toBe(true);
    expect(hasChanges(edit(state, (r) => ({ ...r })))).toBe(false);
  });

  it('a pass the form makes as it opens is saved but is not a change; an edit made before it stays one', () => {
    const addFeature = (r: CreatureRecord) => ({ ...r, class_features: [...r.class_features, { name: 'Arcane Recovery', desc: '' }] });
    const settled = settle(openForm(storedMonster()), addFeature);
    expect(hasChanges(settled)).toBe(false);
    expect(saveFields(settled)).toEqual(saveFields({ ...settled, record: addFeature(openForm(storedMonster()).record) }));
    const edited = settle(edit(openForm(storedMonster()), (r) => ({ ...r, hit_points: 11 })), addFeature);
    expect(hasChanges(edited)).toBe(true);
    expect([edited.record.hit_points, edited.record.class_features.length]).toEqual([11, 1]);
  });

  it.each([
    [{ id: 1 }, undefined, 'Update Creature'],
    [undefined, undefined, 'Create Creature'],
    [undefined, 'Create Character', 'Create Character'],
  ])('button of %j with %j reads %s', (creature, label, text) => {
    expect(submitLabel(openForm(creature ? { ...newCreatureRecord(), ...creature } : undefined), label)).toBe(text);
  });
});

describe('a refused save', () => {
  it('marks a blank name at its field until a name is typed', () => {
    let state = openForm(undefined);
    state = refuseSave(state, saveProblem(state)!);
    expect([state.message, state.invalid.name?.error]).toEqual(['Name required', 'Name required']);
    state = edit(state, (r) => ({ ...r, name: ' ' }));
    expect(state.invalid.name?.error).toBe('Name required');
    state = edit(state, (r) => ({ ...r, name: 'Ayla' }));
    expect(state.invalid.name).toBeUndefined();
    expect(saveProblem(state)).toBeUndefined();
  });
});

describe('spells completed from the library', () => {
  const library = [
    { id: 1, name: 'Shield', edition: '2014', school: 'Abjuration', description: '2014 text', level: 1 },
    { id: 2, name: 'Shield', edition: '2024', school: 'Abjuration', description: '2024 text', level: 1 },
  ];

  it('completes the opened spells without counting that as a change, and spells named later', () => {
    let state = openForm({ name: 'Ayla', spells: [{ id: 1, name: 'Shield' }, { id: 2, name: 'Mine', school: 'Illusion' }] });
    state = withSpellLibrary(state, library);
    expect(state.record.spells.map((s) => s.description)).toEqual(['2024 text', undefined]);
    expect(hasChanges(state)).toBe(false);
    state = edit(state, (r) => ({ ...r, spells: [...r.spells, { id: 3, name: 'shield' }] }));
    expect(state.record.spells[2]).toMatchObject({ id: 3, name: 'shield', description: '2024 text', school: 'Abjuration' });
  });
});
