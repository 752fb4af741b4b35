import { describe, expect, it } from 'vitest';
import {
  NULL_FIELDS_PART,
  creatureFormData,
  creatureFormFields,
  decodeCreatureFormFields,
  isPlayerCharacter,
  newCreatureRecord,
  newMulticlassId,
  readCreatureRecord,
  splitTextList,
  type CreatureRecord,
} from './creature';

function fullRecord(): CreatureRecord {
  return {
    ...newCreatureRecord({ playerCharacter: true }),
    id: 42,
    name: 'Ilsa "Quickfingers" Varn',
    image_path: 'creatures/abc.png',
    size: 'small',
    subtype: 'Halfling',
    alignment: 'Chaotic Good',
    is_player_character: true,
    player_owner: 'Mara',
    player_notes: 'Owes the guild 12 gp,\nand a favour.',
    armor_class: 15,
    armor_desc: 'leather',
    hit_points: 27,
    hit_dice: '4d8+4',
    hit_dice_used_by_type: { d8: 2, d6: 1 },
    initiative_bonus: -1,
    proficiency_bonus: 2,
    concentrating_on: '',
    dexterity: 18,
    wisdom: 12,
    save_dex: 6,
    save_int: 3,
    skill_stealth: 8,
    skill_perception: 3,
    skill_expertise: { skill_stealth: true },
    prof_light_armor: true,
    tool_proficiencies: "Thieves' Tools",
    weapon_proficiencies: 'Simple weapons, Rapier',
    damage_resistances: 'poison',
    senses: [{ type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }],
    languages: 'Common, Halfling (understands but cannot speak)',
    challenge_rating: '1/2',
    xp: 100,
    legendary_actions: [{ name: 'Dart', desc: 'Moves 10 ft.' }],
    loot: [{ id: 1, name: 'Gold', qty: '2d6', chance: 50, desc: '' }],
    char_class: 'Rogue',
    char_subclass: 'Thief',
    char_level: 4,
    char_xp: 2700,
    multiclasses: [{ id: 'mc-1700000000000-a1b2c', class: 'Fighter', subclass: '', level: 1, class_state: { picks: ['Dagger'] } }],
    class_state: { 'expertise': ['skill_stealth'] },
    race_state: { raceId: 'halfling-2024', added: { senses: [] } },
    class_features: [{ name: 'Sneak Attack', desc: '2d6', __source: 'cls:primary:Rogue:sneak:auto' }],
    resource_state: { 'second-wind': { used: 1 } },
    inspiration_die: 'd8',
    heroic_inspiration: true,
    death_save_failures: 2,
    actions: [{ name: 'Rapier', desc: 'Melee.' }],
    spells: [{ id: 1.5, name: 'Mage Hand', level: 0, casting_ability: 'INT', damage_entries: [{ damage: '', damage_type: '' }] }],
    spell_slots: { '1': { total: 2, used: 1 } },
    inventory: [{ item_type: 'weapon', name: 'Rapier', qty: 1, equipped: true, weight: '', str_req: null, _source: 'library:srd2024:Rapier' }],
    currency_gp: 12,
    homebrew_flag: 'from a newer client',
  };
}

describe('creature record on the wire', () => {
  it.each([
    ['a full player character', fullRecord()],
    ['a new record', newCreatureRecord()],
  ])('%s survives the multipart round trip unchanged', (_name, record) => {
    const fields = creatureFormFields(record);
    expect(readCreatureRecord(decodeCreatureFormFields(fields))).toEqual(record);
    // Every part is text; nothing travels twice.
    const names = fields.map(([name]) => name);
    expect(new Set(names).size).toBe(names.length);
  });

  it('sends booleans, numbers, lists and objects as text, and nulls by name', () => {
    const fields = new Map(creatureFormFields({ ...fullRecord(), image_data: 'data:image/png;base64,AAAA', save_str: null }));
    expect(fields.get('heroic_inspiration')).toBe('true');
    expect(fields.get('prof_heavy_armor')).toBe('false');
    expect(fields.get('initiative_bonus')).toBe('-1');
    expect(fields.get('challenge_rating')).toBe('1/2');
    expect(JSON.parse(fields.get('senses')!)).toEqual([{ type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }]);
    expect(fields.has('image_data')).toBe(false);
    expect(fields.has('save_str')).toBe(false);
    expect(JSON.parse(fields.get(NULL_FIELDS_PART)!)).toContain('save_str');
    expect(JSON.parse(fields.get(NULL_FIELDS_PART)!)).not.toContain('save_dex');
  });

  it('builds a multipart body with the portrait as the part "image"', () => {
    const form = creatureFormData({ name: 'Goblin', hit_points: 7 }, new Blob(['png'], { type: 'image/png' }));
    expect(form.get('name')).toBe('Goblin');
    expect(form.get('hit_points')).toBe('7');
    expect(form.get('image')).toBeInstanceOf(Blob);
  });

  it('keeps text in text fields even when it looks like a number or a boolean', () => {
    const decoded = decodeCreatureFormFields([['name', '123'], ['challenge_rating', '1'], ['subtype', 'true'], ['armor_class', 'x']]);
    expect(decoded).toEqual({ name: '123', challenge_rating: '1', subtype: 'true', armor_class: 'x' });
  });

  it('keeps a field named like a member of every object as a field', () => {
    const decoded = decodeCreatureFormFields([['__proto__', '{"polluted":true}'], ['constructor', 'x'], ['name', 'Imp']]);
    expect(Object.getPrototypeOf(decoded)).toBe(Object.prototype);
    expect((decoded as { polluted?: unknown }).polluted).toBeUndefined();
    expect(Object.keys(decoded)).toEqual(['__proto__', 'constructor', 'name']);
  });
});

describe('reading records', () => {
  it.each([
    ['inventory as JSON text', { inventory: '[{"name":"Rope","qty":1}]' }, { inventory: [{ name: 'Rope', qty: 1 }] }],
    ['senses text not starting with "["', { senses: '{"type":"darkvision"}' }, { senses: [] }],
    ['senses as JSON text', { senses: ' [{"type":"darkvision","range":60}]' }, { senses: [{ type: 'darkvision', range: 60 }] }],
    ['unparsable spells', { spells: '[{' }, { spells: [] }],
    ['loot that is an object', { loot: '{"a":1}' }, { loot: [] }],
    ['spell slots as text', { spell_slots: '{"1":{"total":4,"used":0}}' }, { spell_slots: { 1: { total: 4, used: 0 } } }],
    ['spell slots that are a list', { spell_slots: '[1]' }, { spell_slots: {} }],
    ['movement actions parsed already', { movement_actions: [{ name: 'Dash', desc: '' }] }, { movement_actions: [{ name: 'Dash', desc: '' }] }],
    ['other lists untouched', { actions: 'not parsed here' }, { actions: 'not parsed here' }],
  ])('%s', (_name, raw, expected) => {
    expect(readCreatureRecord(raw)).toEqual(expected);
  });

  it.each([[true, true], ['true', true], [1, true], ['1', true], [false, false], ['false', false], [undefined, false], ['yes', false]])(
    'is_player_character %j → %s', (flag, expected) => expect(isPlayerCharacter({ is_player_character: flag as boolean })).toBe(expected));

  it('splits text lists at commas with optional blanks', () => {
    expect(splitTextList(' fire ,cold,  , lightning ')).toEqual(['fire', 'cold', 'lightning']);
    expect(splitTextList('')).toEqual([]);
  });

  it('makes multiclass ids from the clock and five base-36 characters', () => {
    let n = 0;
    const steps = [0, 0.5, 35.9 / 36, 10 / 36, 0.999];
    expect(newMulticlassId(1700000000000, () => steps[n++]!)).toBe('mc-1700000000000-0izaz');
    expect(newMulticlassId()).toMatch(/^mc-\d+-[0-9a-z]{5}$/);
  });

  it('starts a player character with normal vision and a monster with no senses', () => {
    expect(newCreatureRecord({ playerCharacter: true }).senses).toEqual([{ type: 'normal', range: 0 }]);
    expect(newCreatureRecord().senses).toEqual([]);
  });
});
