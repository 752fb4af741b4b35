import { describe, expect, it } from 'vitest';
import type { CreatureLike, InventoryItem, SpellEntry } from '../../rules/creature';
import {
  armorClass,
  damageWithModifier,
  hitDiceLeft,
  initiativeText,
  proficiencyBonus,
  recomputeProficientTotals,
  saveTotal,
  signed,
  skillTotal,
  spellcastingNumbers,
  weaponAbilityModifier,
  weaponAttackBonus,
} from '../../rules/derive';
import { spellCardView, spellLevelHeading, statBlockView, withThousands, type StatBlockView } from './lines';

const line = (view: StatBlockView, label: string) =>
  [...view.core, ...view.details].find((l) => l.label === label)?.value;
const labels = (view: StatBlockView) => [...view.core, ...view.details].map((l) => l.label);

const ogre: CreatureLike = {
  name: 'Ogre Chieftain',
  size: 'large',
  creature_type: 'Giant',
  subtype: '',
  alignment: 'Chaotic Evil',
  armor_class: 16,
  armor_desc: 'hide armor',
  hit_points: 59,
  hit_dice: '7d10+21',
  speed_walk: 40,
  speed_fly: 0,
  speed_climb: 20,
  strength: 19,
  dexterity: 14,
  constitution: 16,
  intelligence: 5,
  wisdom: 7,
  charisma: 7,
  proficiency_bonus: 3,
  initiative_bonus: 1,
  save_str: null,
  save_dex: null,
  senses: [],
  passive_perception: 8,
  languages: '',
  challenge_rating: '5',
  xp: 1800,
  legendary_action_count: 3,
  legendary_actions: [],
};

describe('heading and core lines', () => {
  it.each([
    ['a monster', ogre, 'Large Giant, Chaotic Evil'],
    ['with a subtype', { ...ogre, size: 'medium', creature_type: 'Humanoid', subtype: 'elf', alignment: 'Neutral Good' }, 'Medium Humanoid (elf), Neutral Good'],
    ['without an alignment', { ...ogre, alignment: '' }, 'Large Giant'],
  ] as Array<[string, CreatureLike, string]>)('type line of %s', (_name, creature, typeLine) => {
    expect(statBlockView(creature).typeLine).toBe(typeLine);
  });

  it.each([
    ['typed armour class with its note', { armor_class: 16, armor_desc: 'hide armor' }, '16 (hide armor)'],
    ['the older shield flag on a typed value adds 2', { armor_class: 16, armor_desc: 'chain shirt', shield_equipped: true }, '18 (chain shirt, shield +2)'],
    ['the shield flag read from text', { armor_class: 12, armor_desc: '', shield_equipped: 'true' as unknown as boolean }, '14 (shield +2)'],
    // Gear already counts the flag in the stored value (Leather 11 + DEX 2 + shield 2): not twice.
    ['a stored value from gear that counts the flag', {
      armor_class: 15, armor_desc: '', shield_equipped: true,
      inventory: [{ item_type: 'armor', name: 'Leather', armor_category: 'light', ac_base: 11, equipped: true }],
    }, '15 (shield +2)'],
    ['no note', { armor_class: 12, armor_desc: '  ' }, '12'],
  ] as Array<[string, CreatureLike, string]>)('Armor Class: %s', (_name, fields, text) => {
    expect(line(statBlockView({ ...ogre, ...fields }), 'Armor Class')).toBe(text);
  });

  it('takes the gear total only where the rules say it applies', () => {
    const worn: CreatureLike = { ...ogre, armor_class: 15, shield_equipped: true, inventory: [{ item_type: 'armor', name: 'Leather', armor_category: 'light', ac_base: 11, equipped: true }] };
    expect(armorClass(worn)?.total).toBe(15);
  });

  it.each([
    ['walk, climb; a zero fly is left out', {}, '40 ft., climb 20 ft.'],
    ['every speed', { speed_walk: 30, speed_fly: 60, speed_swim: 30, speed_burrow: 10, speed_climb: 30 }, '30 ft., fly 60 ft., swim 30 ft., burrow 10 ft., climb 30 ft.'],
    ['no walking speed', { speed_walk: 0, speed_climb: 0, speed_swim: '40' as unknown as number }, '0 ft., swim 40 ft.'],
    ['none at all', { speed_walk: 0, speed_climb: 0 }, '—'],
  ] as Array<[string, CreatureLike, string]>)('Speed: %s', (_name, fields, text) => {
    expect(line(statBlockView({ ...ogre, ...fields }), 'Speed')).toBe(text);
  });

  it('shows hit points with hit dice, and the proficiency bonus and initiative the rules derive', () => {
    const view = statBlockView(ogre);
    expect(labels(view).slice(0, 5)).toEqual(['Armor Class', 'Hit Points', 'Speed', 'Proficiency Bonus', 'Initiative']);
    expect(line(view, 'Hit Points')).toBe('59 (7d10+21)');
    expect(line(view, 'Proficiency Bonus')).toBe('+3');
    expect(line(view, 'Proficiency Bonus')).toBe(signed(proficiencyBonus(ogre)));
    expect(line(view, 'Initiative')).toBe('+3 (Dex +2, bonus +1)');
    expect(line(view, 'Initiative')).toBe(initiativeText(ogre));
    expect(line(statBlockView({ ...ogre, initiative_bonus: 0 }), 'Initiative')).toBe('+2');
  });

  it('shows each ability score with its signed modifier; a score of 0 or none reads as 10', () => {
    const view = statBlockView({ ...ogre, charisma: 0, intelligence: undefined });
    expect(view.abilities.map((a) => `${a.code} ${a.score} (${a.modifier})`)).toEqual([
      'STR 19 (+4)', 'DEX 14 (+2)', 'CON 16 (+3)', 'INT 10 (+0)', 'WIS 7 (-2)', 'CHA 10 (+0)',
    ]);
  });

  it('shows a portrait only when there is an image path', () => {
    expect(statBlockView(ogre).portrait).toBeNull();
    expect(statBlockView({ ...ogre, image_path: 'creatures/ogre.png' }).portrait).toBe('/uploads/creatures/ogre.png');
  });
});

describe('details', () => {
  const proficient = recomputeProficientTotals({
    ...ogre,
    save_con: 0, save_str: 0, save_wis: null,
    skill_stealth: 0, skill_perception: 0, skill_athletics: null,
    skill_expertise: { skill_stealth: true },
  });

  it('lists the stored saves and skills in table order, equal to the rules totals', () => {
    const view = statBlockView(proficient);
    expect(line(view, 'Saving Throws')).toBe('Str +7, Con +6');
    expect(line(view, 'Saving Throws')).toBe(`Str ${signed(saveTotal(ogre, 'STR'))}, Con ${signed(saveTotal(ogre, 'CON'))}`);
    expect(line(view, 'Skills')).toBe('Perception +1, Stealth +8');
    expect(line(view, 'Skills')).toBe(
      `Perception ${signed(skillTotal(proficient, 'skill_perception'))}, Stealth ${signed(skillTotal(proficient, 'skill_stealth'))}`,
    );
  });

  it('leaves out what is empty: a monster without senses or languages still shows its passive Perception', () => {
    const view = statBlockView(ogre);
    expect(labels(view)).toEqual(['Armor Class', 'Hit Points', 'Speed', 'Proficiency Bonus', 'Initiative', 'Senses', 'Challenge']);
    expect(line(view, 'Senses')).toBe('Passive Perception 8');
  });

  it.each([
    ['special senses, normal vision left out', [
      { type: 'normal', range: 0 }, { type: 'darkvision', range: 60 }, { type: 'blindsight', range: 0 },
      { type: 'devilssight', range: 120 }, { type: 'tremorsense' }, { type: 'echolocation', range: 30 },
    ], 8, 'Darkvision 60 ft., Blindsight, Devil\'s Sight 120 ft., Tremorsense, echolocation 30 ft., Passive Perception 8'],
    ['senses as JSON text', '[{"type":"truesight","range":"120"}]', 8, 'Truesight 120 ft., Passive Perception 8'],
    ['text that is not a list reads as no senses', 'darkvision 60', 8, 'Passive Perception 8'],
    ['no passive Perception', [{ type: 'darkvision', range: 60 }], undefined, 'Darkvision 60 ft.'],
    ['nothing at all: no line', [], undefined, undefined],
  ] as Array<[string, unknown, number | undefined, string | undefined]>)('Senses: %s', (_name, senses, passive, text) => {
    expect(line(statBlockView({ ...ogre, senses, passive_perception: passive } as CreatureLike), 'Senses')).toBe(text);
  });

  it.each([
    ['1/4', 50, '1/4 (50 XP)'],
    ['5', 1800, '5 (1,800 XP)'],
    ['21', 33000, '21 (33,000 XP)'],
    ['30', '155000', '30 (155,000 XP)'],
  ] as Array<[string, number | string, string]>)('Challenge %s', (rating, xp, text) => {
    expect(line(statBlockView({ ...ogre, challenge_rating: rating, xp: xp as number }), 'Challenge')).toBe(text);
  });

  it.each([[0, '0'], [999, '999'], [1000, '1,000'], [1234567, '1,234,567'], [-2500, '-2,500']])('%i with thousands separators', (n, text) => {
    expect(withThousands(n)).toBe(text);
  });

  it('shows the damage, condition, language and tool texts as typed', () => {
    const view = statBlockView({
      ...ogre, damage_vulnerabilities: 'fire', damage_resistances: 'cold, poison', damage_immunities: 'psychic',
      condition_immunities: 'charmed', languages: 'Giant, Common', tool_proficiencies: "Smith's tools",
    });
    expect(labels(view).slice(5)).toEqual([
      'Damage Vulnerabilities', 'Damage Resistances', 'Damage Immunities', 'Condition Immunities', 'Senses', 'Languages', 'Tool Proficiencies', 'Challenge',
    ]);
    expect([line(view, 'Damage Resistances'), line(view, 'Languages')]).toEqual(['cold, poison', 'Giant, Common']);
  });
});

describe('trait lists', () => {
  const trait = (name: string) => ({ name, desc: `${name} text.` });

  it('keeps the order of the lists and opens legendary actions with their count', () => {
    const view = statBlockView({
      ...ogre,
      special_abilities: [trait('Keen Smell')], actions: [trait('Greatclub')], bonus_actions: [trait('Roar')],
      reactions: [trait('Parry')], legendary_actions: [trait('Stomp')], movement_actions: [trait('Charge')],
    });
    expect(view.traits.map((s) => s.title)).toEqual([null, 'Actions', 'Bonus Actions', 'Reactions', 'Legendary Actions']);
    expect(view.traits[4]!.intro).toBe('Ogre Chieftain can take 3 legendary action(s), choosing from the options below.');
    expect(view.traits[1]!.entries).toEqual([{ name: 'Greatclub', desc: 'Greatclub text.' }]);
  });

  it.each([0, 3])('a legendary monster with an empty list shows no section (count %i)', (count) => {
    expect(statBlockView({ ...ogre, legendary_action_count: count, legendary_actions: [] }).traits).toEqual([]);
  });

  it('shows class features, feats and movement for a player character, never legendary actions', () => {
    const view = statBlockView({
      ...ogre, is_player_character: true, class_features: [trait('Second Wind')], feats: [trait('Alert')],
      movement_actions: '[{"name":"Dash","desc":"Double move."}]' as unknown as [], legendary_actions: [trait('Stomp')],
    });
    expect(view.traits.map((s) => s.title)).toEqual(['Class Features', 'Feats', 'Movement']);
    expect(view.traits[2]!.entries).toEqual([{ name: 'Dash', desc: 'Double move.' }]);
  });
});

const fighter: CreatureLike = {
  name: 'Brienne',
  is_player_character: 'true',
  size: 'medium',
  creature_type: 'Humanoid',
  subtype: 'Human',
  alignment: 'Lawful Good',
  char_class: 'Fighter',
  char_subclass: 'Champion',
  char_level: 5,
  char_xp: 6500,
  strength: 14,
  dexterity: 16,
  proficiency_bonus: 3,
  armor_class: 14,
  hit_points: 44,
  hit_dice: '5d10',
  hit_dice_used_by_type: { d10: 2 },
  prof_light_armor: true,
  prof_medium_armor: true,
  prof_heavy_armor: false,
  prof_shields: true,
  death_save_successes: 1,
  death_save_failures: 2,
  heroic_inspiration: true,
  concentrating_on: 'Bless',
  challenge_rating: '5',
  xp: 1800,
  passive_perception: 11,
  currency_gp: 12,
  currency_sp: 0,
  currency_cp: 7,
};

const shortbow: InventoryItem = {
  item_type: 'weapon', name: 'Shortbow', equipped: true, attack_stat: 'DEX', weapon_range: '80/320ft',
  damage_entries: [{ damage: '1d6+1', damage_type: 'piercing' }], properties: 'Ammunition, Two-Handed', mastery: 'Vex',
};
const oldAxe: InventoryItem = { item_type: 'weapon', name: 'Handaxe', damage: '1d6', damage_type: 'slashing', attack_bonus_misc: 1 };
const ring: InventoryItem = { item_type: 'magic_item', name: 'Ring of Warmth', attunement_required: true, attuned: true, desc: 'Cold resistance.' };
const cloak: InventoryItem = { item_type: 'magic_item', name: 'Cloak of Elvenkind', attunement_required: true, attuned: false, qty: 1 };
const rope: InventoryItem = { item_type: 'item', name: 'Rope', qty: 2 };

describe('a player character', () => {
  const pc = { ...fighter, inventory: JSON.stringify([shortbow, oldAxe, ring, cloak, rope]) as unknown as InventoryItem[] };
  const view = statBlockView(pc);

  it('shows class and level lines, and its own details instead of a challenge', () => {
    expect([view.name, view.typeLine, view.classLine, view.levelLine]).toEqual([
      'Brienne', 'Medium Humanoid (Human), Lawful Good', 'Fighter / Champion', 'Level 5 · 6,500 XP',
    ]);
    expect(labels(view).slice(5)).toEqual([
      'Senses', 'Armor/Shield Proficiencies', 'Hit Dice', 'Heroic Inspiration', 'Death Saves', 'Concentrating on', 'Attuned Items',
    ]);
    expect(line(view, 'Armor/Shield Proficiencies')).toBe('Light Armor, Medium Armor, Shields');
    expect(line(view, 'Heroic Inspiration')).toBe('✓');
    expect(line(view, 'Death Saves')).toBe('Success: ☒☐☐ · Fail: ☒☒☐');
    expect(view.details.find((l) => l.label === 'Concentrating on')).toEqual({ label: 'Concentrating on', value: 'Bless', italic: true });
    expect(line(view, 'Attuned Items')).toBe('(1/3) Ring of Warmth');
  });

  it.each([
    ['Fighter 5 with 2 used', {}, '3/5 d10'],
    ['with a Wizard multiclass', { multiclasses: [{ id: 'mc-1', class: 'Wizard', subclass: '', level: 2, class_state: {} }], hit_dice_used_by_type: { d10: 7, d6: 1 } }, '0/5 d10 · 1/2 d6'],
  ] as Array<[string, CreatureLike, string]>)('Hit Dice: %s', (_name, fields, text) => {
    const creature = { ...fighter, ...fields };
    expect(line(statBlockView(creature), 'Hit Dice')).toBe(text);
    expect(line(statBlockView(creature), 'Hit Dice')).toBe(hitDiceLeft(creature)!.map((d) => `${d.available}/${d.qty} ${d.type}`).join(' · '));
  });

  it('shows the level as at least 1 and leaves out what is not set', () => {
    const bare = statBlockView({ name: 'Nobody', is_player_character: true, char_level: 0, heroic_inspiration: false });
    expect(bare.levelLine).toBe('Level 1 · 0 XP');
    expect(bare.classLine).toBe('');
    expect(labels(bare)).not.toContain('Heroic Inspiration');
    expect(labels(bare)).not.toContain('Concentrating on');
    expect(labels(bare)).not.toContain('Attuned Items');
  });

  it('shows weapons with the attack bonus and damage the rules derive', () => {
    expect(view.weapons).toEqual([
      { name: 'Shortbow', equipped: true, attack: '+6', range: '80/320ft', damage: ['1d6+4 Piercing'], properties: 'Ammunition, Two-Handed', mastery: 'Vex' },
      { name: 'Handaxe', equipped: false, attack: '+6', range: '', damage: ['1d6+2 Slashing'], properties: '', mastery: '' },
    ]);
    for (const [item, shown] of [[shortbow, view.weapons[0]!], [oldAxe, view.weapons[1]!]] as const) {
      expect(shown.attack).toBe(signed(weaponAttackBonus(fighter, item)));
      const dice = item.damage_entries?.[0]?.damage ?? item.damage!;
      expect(shown.damage[0]!.split(' ')[0]).toBe(damageWithModifier(dice, weaponAbilityModifier(fighter, item)));
    }
  });

  it('lists the inventory with coins, equipped and attunement marks', () => {
    expect(view.inventory).toEqual({
      currency: '12 GP, 7 CP',
      rows: [
        { name: 'Shortbow', equipped: true, attunement: '', qty: 1, notes: '' },
        { name: 'Handaxe', equipped: false, attunement: '', qty: 1, notes: '' },
        { name: 'Ring of Warmth', equipped: false, attunement: '(attuned)', qty: 1, notes: 'Cold resistance.' },
        { name: 'Cloak of Elvenkind', equipped: false, attunement: '(req. attunement)', qty: 1, notes: '' },
        { name: 'Rope', equipped: false, attunement: '', qty: 2, notes: '' },
      ],
    });
    expect(statBlockView({ ...fighter, currency_gp: 0, currency_cp: 0, inventory: [] }).inventory).toBeNull();
    expect(statBlockView({ ...fighter, inventory: 'not json' as unknown as [] }).weapons).toEqual([]);
  });
});

describe('spellcasting', () => {
  const spell = (name: string, level: number, type: string, extra: Partial<SpellEntry> = {}): SpellEntry => ({ name, level, type, ...extra });
  const cleric: CreatureLike = {
    ...fighter,
    wisdom: 16,
    spells: [
      spell('Sacred Flame', 0, 'combat', { casting_ability: 'wis' }),
      spell('Spirit Guardians', 3, 'combat', { casting_ability: 'WIS' }),
      spell('Bless', 1, 'utility'),
      spell('Cure Wounds', 1, 'combat'),
    ],
    spell_slots: { 1: { total: 4, used: 0 }, 3: { total: 2, used: 1 }, 5: { total: 1, used: 0 } },
  };

  it('shows one line per casting ability, whatever its letter case, with the numbers the rules derive', () => {
    const casting = statBlockView(cleric).spellcasting!.casting;
    expect(casting).toEqual([{ ability: 'WIS', modifier: '+3', saveDc: 14, attack: '+6' }]);
    const [numbers] = spellcastingNumbers(cleric);
    expect(casting[0]).toEqual({ ability: numbers!.ability, modifier: signed(numbers!.modifier), saveDc: numbers!.saveDc, attack: signed(numbers!.attackBonus) });
  });

  it('groups the spells by level with slot boxes, combat before utility', () => {
    const levels = statBlockView(cleric).spellcasting!.levels;
    expect(levels.map((l) => [l.heading, l.slots && `(${l.slots.remaining}/${l.slots.total} slots) ${l.slots.boxes}`])).toEqual([
      ['Cantrips', null],
      ['1st Level', '(4/4 slots) ☐☐☐☐'],
      ['3rd Level', '(1/2 slots) ☒☐'],
    ]);
    expect(levels[1]!.combat.map((s) => s.name)).toEqual(['Cure Wounds']);
    expect(levels[1]!.utility.map((s) => s.name)).toEqual(['Bless']);
  });

  it('reads spells and slots sent as JSON text, and shows nothing without spells', () => {
    const sent = { ...cleric, spells: JSON.stringify(cleric.spells), spell_slots: JSON.stringify({ 3: { total: 2, used: 5 } }) } as unknown as CreatureLike;
    expect(statBlockView(sent).spellcasting!.levels[2]!.slots).toEqual({ remaining: 0, total: 2, boxes: '☒☒' });
    expect(statBlockView({ ...cleric, spells: [] }).spellcasting).toBeNull();
  });

  it.each([[0, 'Cantrips'], [1, '1st Level'], [2, '2nd Level'], [3, '3rd Level'], [4, '4th Level'], [9, '9th Level']])(
    'level %i is headed %s',
    (level, heading) => expect(spellLevelHeading(level)).toBe(heading),
  );
});

describe('spell card', () => {
  it('shows every set line in order, and the description as written', () => {
    const view = spellCardView({
      name: 'Fireball', level: 3, school: 'Evocation', casting_ability: 'int', casting_time: '1 action', range_area: '150 ft (20 ft sphere)',
      comp_v: true, comp_s: true, comp_m: true, comp_m_text: 'bat guano', duration: 'Instantaneous', attack_save: 'save', save_ability: 'dex',
      damage_entries: [{ damage: '8d6', damage_type: 'Fire' }, { damage: '', damage_type: 'Cold' }, { damage: '1d4', damage_type: '' }],
      extra_effects: 'Ignites objects', description: 'A bright streak.\nThen a blast.', prepared: true,
    });
    expect(view.lines.map((l) => `${l.label} ${l.value}`)).toEqual([
      'Casting Ability: INT', 'Casting Time: 1 action', 'Range/Area: 150 ft (20 ft sphere)', 'Components: V, S, M (bat guano)',
      'Duration: Instantaneous', 'Attack/Save: DEX Save', 'Damage/Effect: 8d6 Fire + 1d4', 'Extra Effects: Ignites objects',
    ]);
    expect([view.name, view.prepared, view.school, view.description]).toEqual(['Fireball', true, 'Evocation', 'A bright streak.\nThen a blast.']);
  });

  it.each([
    ['a melee attack', { attack_save: 'melee' }, ['Attack/Save: Melee']],
    ['a material component without text', { comp_m: true }, ['Components: M']],
    ['the older range field', { range_area: '', spell_range: '60 ft' }, ['Range/Area: 60 ft']],
    ['nothing set', {}, []],
  ] as Array<[string, Partial<SpellEntry>, string[]]>)('%s', (_name, fields, lines) => {
    const view = spellCardView({ name: 'X', ...fields });
    expect(view.lines.map((l) => `${l.label} ${l.value}`)).toEqual(lines);
    expect(view.prepared).toBeUndefined();
  });
});
