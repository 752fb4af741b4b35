// The dataset's SRD 5.1 monsters as creature records. Each record goes through
// the same field checks as a creature the DM saves, over the values of a new
// record, so a seeded creature is one the DM could have made in the editor.
import { isPlainObject } from '../../../../frontend/shared/coerce';
import { SKILL_FIELDS, type SkillField } from '../../../../frontend/rules/catalogue/abilities';
import { xpForChallengeRating } from '../../../../frontend/rules/catalogue/vocabulary';
import { ALIGNMENTS, CREATURE_SIZES, CREATURE_TYPES, newCreatureRecord, type CreatureRecord } from '../../../../frontend/rules/creature';
import { jsonChanges } from '../../content/creature-fields';
import { Reporter, unknownKeys, type ConversionReport } from './report';
import { SRD_EDITION, SRD_SOURCE, type ConvertedSpell } from './spells';

export interface ConvertedCreature {
  key: string;
  creature: CreatureRecord;
}

const HANDLED = new Set([
  'index', 'name', 'size', 'type', 'subtype', 'alignment', 'armor_class', 'hit_points', 'hit_dice', 'hit_points_roll',
  'speed', 'strength', 'dexterity', 'constitution', 'intelligence', 'wisdom', 'charisma', 'proficiencies',
  'damage_vulnerabilities', 'damage_resistances', 'damage_immunities', 'condition_immunities', 'senses', 'languages',
  'challenge_rating', 'proficiency_bonus', 'xp', 'special_abilities', 'actions', 'legendary_actions', 'reactions', 'desc',
]);
const KNOWN_UNMAPPED: Record<string, string> = {
  url: "the dataset's own web address",
  image: "a picture on the dataset's web service; no picture ships with the dataset",
  forms: "links to the creature's other forms, which are entries of their own",
};
// Members of a trait or action; the multiattack and option structures restate its text.
const TRAIT_HANDLED = new Set([
  'name', 'desc', 'usage', 'attack_bonus', 'damage', 'dc', 'spellcasting',
  'multiattack_type', 'actions', 'action_options', 'options', 'attacks',
]);
const SPELLCASTING_HANDLED = new Set(['ability', 'spells', 'slots', 'dc', 'modifier', 'level', 'school', 'components_required']);
const SPEEDS = ['walk', 'fly', 'swim', 'burrow', 'climb'] as const;
const SENSES = ['darkvision', 'blindsight', 'truesight', 'tremorsense'] as const;
const SAVE_FIELD: Record<string, string> = { STR: 'save_str', DEX: 'save_dex', CON: 'save_con', INT: 'save_int', WIS: 'save_wis', CHA: 'save_cha' };
// Every SRD 5.1 creature with legendary actions takes three a round.
const SRD_LEGENDARY_ACTIONS = 3;

/**
 * Where the dataset contradicts the SRD 5.1 text: the SRD's value. The dataset
 * leaves these creatures' Perception skill out, though their passive Perception
 * counts it.
 */
const SRD_FIXES: Record<string, Partial<Record<SkillField, number>>> = {
  'Black Bear': { skill_perception: 3 },
  'Half-Red Dragon Veteran': { skill_perception: 2 },
  'Swarm of Ravens': { skill_perception: 5 },
};

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const nameOf = (value: unknown) => (isPlainObject(value) ? text(value.name) : '');
const feet = (value: unknown) => {
  const match = /^(\d+)\s*ft\.?/.exec(text(value));
  return match ? Number(match[1]) : undefined;
};

/** 0.25 → "1/4"; whole ratings as they are. */
export function challengeRatingText(value: number): string {
  if (value === 0.125) return '1/8';
  if (value === 0.25) return '1/4';
  if (value === 0.5) return '1/2';
  return String(value);
}

/** The SRD's "(Recharge 5–6)", "(3/Day)", "(Recharges after a Short or Long Rest)". */
function usageSuffix(usage: unknown): string | undefined {
  if (!isPlainObject(usage)) return undefined;
  if (usage.type === 'recharge on roll' && usage.dice === '1d6' && typeof usage.min_value === 'number') {
    return usage.min_value === 6 ? '(Recharge 6)' : `(Recharge ${usage.min_value}–6)`;
  }
  if (usage.type === 'per day' && typeof usage.times === 'number') return `(${usage.times}/Day)`;
  if (usage.type === 'recharge after rest' && Array.isArray(usage.rest_types)) {
    const rests = usage.rest_types.map((r) => `${String(r)[0]!.toUpperCase()}${String(r).slice(1)}`);
    return `(Recharges after a ${rests.join(' or ')} Rest)`;
  }
  return undefined;
}

function damageEntry(raw: unknown): { damage: string; damage_type: string } | undefined {
  if (!isPlainObject(raw)) return undefined;
  if (typeof raw.damage_dice === 'string') return { damage: raw.damage_dice.replace(/\s+/g, ''), damage_type: nameOf(raw.damage_type) };
  // A choice of damage ("1d6 lightning or thunder damage") is one entry naming both.
  if (raw.choose === 1 && isPlainObject(raw.from) && Array.isArray(raw.from.options)) {
    const options = raw.from.options.map(damageEntry).filter((o) => o !== undefined);
    if (options.length === 0) return undefined;
    const dice = [...new Set(options.map((o) => o.damage))];
    return { damage: dice.join(' or '), damage_type: options.map((o) => o.damage_type).join(' or ') };
  }
  return undefined;
}

/** A text list; items that hold commas themselves are set apart with ";", as the SRD prints them. */
function textList(items: readonly string[]): string {
  return items.reduce((out, item, i) => (i === 0 ? item : `${out}${item.includes(',') || items[i - 1]!.includes(',') ? '; ' : ', '}${item}`), '');
}

function armorClass(raw: unknown, name: string, reporter: Reporter): { armor_class: number; armor_desc: string } {
  const entries = Array.isArray(raw) ? raw.filter(isPlainObject) : [];
  const describe = (entry: Record<string, unknown>): string => {
    if (entry.type === 'natural') return 'natural armor';
    if (entry.type === 'armor') return Array.isArray(entry.armor) ? entry.armor.map(nameOf).map((n) => n.toLowerCase()).join(', ') : '';
    if (entry.type === 'dex') return '';
    reporter.unmapped(name, 'armor_class.type', `unknown armour "${String(entry.type)}"`);
    return '';
  };
  const [base, other] = entries;
  if (!base || typeof base.value !== 'number') {
    reporter.unmapped(name, 'armor_class', 'no armour class');
    return { armor_class: 10, armor_desc: '' };
  }
  let armorClassValue = base.value;
  const notes = [describe(base)];
  if (other && typeof other.value === 'number') {
    if (other.type === 'spell') notes.push(`${other.value} with ${nameOf(other.spell).toLowerCase()}`);
    else if (other.type === 'condition') notes.push(`${other.value} while ${nameOf(other.condition).toLowerCase()}`);
    else if (other.type === 'armor') {
      // Natural armour and a shield: the SRD prints the total with both named.
      armorClassValue = other.value;
      notes.push(describe(other));
    } else reporter.unmapped(name, 'armor_class.type', `unknown second armour class "${String(other.type)}"`);
  }
  if (entries.length > 2) reporter.unmapped(name, 'armor_class', 'more than two armour classes');
  return { armor_class: armorClassValue, armor_desc: notes.filter(Boolean).join(', ') };
}

function senses(raw: unknown, name: string, reporter: Reporter) {
  const out: Array<{ type: string; range: number; note?: string }> = [];
  const table = isPlainObject(raw) ? raw : {};
  for (const key of unknownKeys(table, new Set([...SENSES, 'passive_perception']))) reporter.unmapped(name, `senses.${key}`, 'unknown sense');
  for (const type of SENSES) {
    if (table[type] === undefined) continue;
    const range = feet(table[type]);
    if (range === undefined) {
      reporter.unmapped(name, `senses.${type}`, `unreadable range "${String(table[type])}"`);
      continue;
    }
    // "(blind beyond this radius)" and the like stay with the sense.
    const note = text(table[type]).replace(/^\d+\s*ft\.\s*/, '');
    out.push(note ? { type, range, note } : { type, range });
  }
  return { senses: out, passive_perception: typeof table.passive_perception === 'number' ? table.passive_perception : 10 };
}

function traits(list: unknown, name: string, field: string, reporter: Reporter): Array<Record<string, unknown>> {
  if (!Array.isArray(list)) return [];
  return list.filter(isPlainObject).map((raw) => {
    for (const key of unknownKeys(raw, TRAIT_HANDLED)) reporter.unmapped(name, `${field}.${key}`, 'not converted');
    const suffix = usageSuffix(raw.usage);
    if (raw.usage !== undefined && !suffix) reporter.unmapped(name, `${field}.usage`, `unknown usage ${JSON.stringify(raw.usage)}`);
    const desc = text(raw.desc);
    const entry: Record<string, unknown> = { name: suffix ? `${text(raw.name)} ${suffix}` : text(raw.name), desc };
    if (typeof raw.attack_bonus === 'number') {
      // The dataset gives some entries that are no attack a bonus of 0.
      if (/[+-]\d+ to hit/.test(desc)) entry.attack_bonus = raw.attack_bonus;
      else reporter.fixed(name, `${field}.attack_bonus`, 'an attack bonus on an entry that makes no attack roll, left out');
    }
    const damage = Array.isArray(raw.damage) ? raw.damage.map(damageEntry).filter((d) => d !== undefined) : [];
    if (Array.isArray(raw.damage) && damage.length !== raw.damage.length) reporter.unmapped(name, `${field}.damage`, 'unreadable damage entry');
    if (damage.length > 0) entry.damage_entries = damage;
    if (isPlainObject(raw.dc) && typeof raw.dc.dc_value === 'number') {
      entry.save_dc = raw.dc.dc_value;
      entry.save_ability = nameOf(raw.dc.dc_type);
    }
    return entry;
  });
}

interface SpellIndex {
  get(name: string): ConvertedSpell | undefined;
}

/** The creature's spellcasting as spell entries and slots; the library fills in each spell's text. */
function spellcasting(list: unknown, name: string, library: SpellIndex, reporter: Reporter) {
  const spells: Array<Record<string, unknown>> = [];
  const slots: Record<string, { total: number; used: number }> = {};
  for (const trait of Array.isArray(list) ? list.filter(isPlainObject) : []) {
    if (!isPlainObject(trait.spellcasting)) continue;
    const casting = trait.spellcasting;
    for (const key of unknownKeys(casting, SPELLCASTING_HANDLED)) reporter.unmapped(name, `spellcasting.${key}`, 'not converted');
    const ability = nameOf(casting.ability);
    for (const raw of Array.isArray(casting.spells) ? casting.spells.filter(isPlainObject) : []) {
      const found = library.get(text(raw.name).toLowerCase());
      if (!found) {
        reporter.unmapped(name, 'spellcasting.spells', `"${text(raw.name)}" is not an SRD spell`);
        continue;
      }
      const entry: Record<string, unknown> = {
        id: spells.length + 1,
        name: found.spell.name,
        level: found.spell.level,
        type: found.spell.rest.type,
        prepared: true,
        casting_ability: ability,
      };
      const uses = isPlainObject(raw.usage)
        ? raw.usage.type === 'at will'
          ? 'at will'
          : raw.usage.type === 'per day' && typeof raw.usage.times === 'number'
            ? `${raw.usage.times}/day`
            : undefined
        : undefined;
      if (raw.usage !== undefined && !uses) reporter.unmapped(name, 'spellcasting.spells.usage', `unknown usage ${JSON.stringify(raw.usage)}`);
      if (uses) entry.uses = uses;
      if (text(raw.notes)) entry.notes = text(raw.notes);
      spells.push(entry);
    }
    if (isPlainObject(casting.slots)) {
      for (const [level, total] of Object.entries(casting.slots)) if (typeof total === 'number') slots[level] = { total, used: 0 };
    }
  }
  return { spells, spell_slots: slots };
}

function convertMonster(raw: Record<string, unknown>, library: SpellIndex, reporter: Reporter): ConvertedCreature {
  const name = text(raw.name);
  for (const key of unknownKeys(raw, HANDLED)) reporter.unmapped(name, key, KNOWN_UNMAPPED[key] ?? 'not converted');

  const size = text(raw.size).toLowerCase();
  if (!(CREATURE_SIZES as readonly string[]).includes(size)) reporter.unmapped(name, 'size', `unknown size "${size}"`);
  const typeText = text(raw.type);
  let creatureType = CREATURE_TYPES.find((t) => t.toLowerCase() === typeText.toLowerCase());
  let subtype = text(raw.subtype);
  const swarm = /^swarm of \w+ (\w+?)s?$/i.exec(typeText);
  if (!creatureType && swarm) {
    // "Medium swarm of Tiny beasts": a beast, the swarm kept as its subtype.
    creatureType = CREATURE_TYPES.find((t) => t.toLowerCase() === swarm[1]!.toLowerCase());
    subtype = typeText;
  }
  if (!creatureType) reporter.unmapped(name, 'type', `unknown type "${typeText}"`);

  const alignmentText = text(raw.alignment);
  const alignment =
    alignmentText === 'neutral' ? 'True Neutral' : ALIGNMENTS.find((a) => a.toLowerCase() === alignmentText.toLowerCase());
  if (!alignment) reporter.unmapped(name, 'alignment', 'not one of the ten alignments; kept as the SRD words it');

  const speed = isPlainObject(raw.speed) ? raw.speed : {};
  for (const key of unknownKeys(speed, new Set([...SPEEDS, 'hover']))) reporter.unmapped(name, `speed.${key}`, 'unknown speed');
  const speeds: Record<string, number> = {};
  for (const s of SPEEDS) {
    const value = speed[s] === undefined ? 0 : feet(speed[s]);
    if (value === undefined) reporter.unmapped(name, `speed.${s}`, `unreadable speed "${String(speed[s])}"`);
    speeds[`speed_${s}`] = value ?? 0;
  }

  const proficiencies: Record<string, number> = {};
  for (const p of Array.isArray(raw.proficiencies) ? raw.proficiencies.filter(isPlainObject) : []) {
    const label = nameOf(p.proficiency);
    const save = /^Saving Throw: (\w+)$/.exec(label);
    const skill = /^Skill: (.+)$/.exec(label);
    const field = save ? SAVE_FIELD[save[1]!] : skill ? `skill_${skill[1]!.toLowerCase().replace(/\s+/g, '_')}` : undefined;
    if (!field || (skill && !(SKILL_FIELDS as readonly string[]).includes(field)) || typeof p.value !== 'number') {
      reporter.unmapped(name, 'proficiencies', `unknown proficiency "${label}"`);
      continue;
    }
    proficiencies[field] = p.value;
  }
  for (const [field, value] of Object.entries(SRD_FIXES[name] ?? {})) {
    if (proficiencies[field] !== value) {
      proficiencies[field] = value;
      reporter.fixed(name, field, 'missing from the dataset; the SRD lists it and counts it in passive Perception');
    }
  }

  const rating = typeof raw.challenge_rating === 'number' ? challengeRatingText(raw.challenge_rating) : '';
  // Challenge 0 is worth 0 or 10 XP (10 for a creature with an effective attack); the SRD prints which.
  const xp = rating === '0' && (raw.xp === 0 || raw.xp === 10) ? raw.xp : xpForChallengeRating(rating);
  if (xp === undefined) reporter.unmapped(name, 'challenge_rating', `unknown challenge rating "${String(raw.challenge_rating)}"`);
  else if (raw.xp !== xp) reporter.fixed(name, 'xp', `the dataset has ${String(raw.xp)}; the SRD gives ${xp} for challenge ${rating}`);

  const hitDice = text(raw.hit_points_roll) || text(raw.hit_dice);
  if (text(raw.hit_dice) && !hitDice.startsWith(text(raw.hit_dice))) reporter.unmapped(name, 'hit_dice', 'differs from hit_points_roll');
  const languages = text(raw.languages);
  const legendary = traits(raw.legendary_actions, name, 'legendary_actions', reporter);
  const list = (value: unknown) => (Array.isArray(value) ? value.map((v) => (typeof v === 'string' ? v.trim() : nameOf(v))).filter(Boolean) : []);
  const conditions = list(raw.condition_immunities).map((c) => c.toLowerCase());

  const fields: Record<string, unknown> = {
    name,
    size,
    creature_type: creatureType ?? typeText,
    subtype,
    alignment: alignment ?? alignmentText,
    ...armorClass(raw.armor_class, name, reporter),
    hit_points: raw.hit_points,
    hit_dice: hitDice.replace(/\s+/g, ''),
    ...speeds,
    ...(speed.hover === true ? { speed_hover: true } : {}),
    strength: raw.strength,
    dexterity: raw.dexterity,
    constitution: raw.constitution,
    intelligence: raw.intelligence,
    wisdom: raw.wisdom,
    charisma: raw.charisma,
    ...proficiencies,
    proficiency_bonus: raw.proficiency_bonus,
    initiative_bonus: 0,
    damage_vulnerabilities: textList(list(raw.damage_vulnerabilities)),
    damage_resistances: textList(list(raw.damage_resistances)),
    damage_immunities: textList(list(raw.damage_immunities)),
    condition_immunities: conditions.join(', '),
    ...senses(raw.senses, name, reporter),
    languages: languages === '—' ? '' : languages,
    challenge_rating: rating,
    xp: xp ?? raw.xp,
    special_abilities: traits(raw.special_abilities, name, 'special_abilities', reporter),
    actions: traits(raw.actions, name, 'actions', reporter),
    reactions: traits(raw.reactions, name, 'reactions', reporter),
    legendary_actions: legendary,
    legendary_action_count: legendary.length > 0 ? SRD_LEGENDARY_ACTIONS : 0,
    ...spellcasting(raw.special_abilities, name, library, reporter),
    ...(text(raw.desc) ? { description: text(raw.desc) } : {}),
    source: SRD_SOURCE,
    edition: SRD_EDITION,
    srd_key: `srd-2014/monsters/${text(raw.index)}`,
  };
  // A score, hit points or bonus the dataset left out would read as the new-record value.
  for (const field of ['hit_points', 'strength', 'dexterity', 'constitution', 'intelligence', 'wisdom', 'charisma', 'proficiency_bonus']) {
    if (typeof fields[field] !== 'number') reporter.unmapped(name, field, 'missing or not a number');
  }
  const creature = { ...newCreatureRecord(), ...jsonChanges(fields) } as CreatureRecord;
  return { key: fields.srd_key as string, creature };
}

export function convertMonsters(dataset: unknown, spells: readonly ConvertedSpell[]): { creatures: ConvertedCreature[]; report: ConversionReport } {
  if (!Array.isArray(dataset)) throw new Error('the monster dataset is not a list');
  const reporter = new Reporter('creature');
  const byName = new Map(spells.map((s) => [s.spell.name.toLowerCase(), s]));
  const creatures = dataset.map((raw, i) => {
    if (!isPlainObject(raw) || !text(raw.name) || !text(raw.index)) throw new Error(`monster ${i + 1} of the dataset has no name or index`);
    return convertMonster(raw, byName, reporter);
  });
  return { creatures, report: reporter.report() };
}
