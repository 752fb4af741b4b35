// What the stat block and the spell card show, as plain data: every text and
// number is decided here, every derived number comes from frontend/rules.
// The components only lay these out.

import { ABILITIES, SAVES, SKILLS, type AbilityCode } from '../../rules/catalogue/abilities';
import {
  isPlayerCharacter,
  readCreatureRecord,
  type CreatureLike,
  type InventoryItem,
  type SpellEntry,
} from '../../rules/creature';
import {
  abilityModifierOf,
  armorClass,
  damageTypeTitleCase,
  damageWithModifier,
  hitDiceLeft,
  initiativeText,
  proficiencyBonus,
  signed,
  spellcastingNumbers,
  weaponAbilityModifier,
  weaponAttackBonus,
} from '../../rules/derive';
import { isPlainObject, toBoolean, toFiniteNumber } from '../../shared/coerce';
import { attunedCount, itemDamageEntries, MAX_ATTUNED } from '../logic/inventory';
import { spellLevel, spellRangeText, spellType } from '../logic/spells';

export interface StatLine {
  label: string;
  value: string;
  /** The value is a title (a spell's name) and shown in italics. */
  italic?: boolean;
}

export interface AbilityColumn {
  code: AbilityCode;
  score: number;
  modifier: string;
}

export interface TraitLine {
  name: string;
  desc: string;
}

export interface TraitSection {
  /** Special abilities stand without a title. */
  title: string | null;
  intro?: string;
  entries: TraitLine[];
}

export interface WeaponView {
  name: string;
  equipped: boolean;
  attack: string;
  range: string;
  damage: string[];
  properties: string;
  mastery: string;
}

export interface InventoryRow {
  name: string;
  equipped: boolean;
  /** "(attuned)", "(req. attunement)" or empty. */
  attunement: string;
  qty: number;
  notes: string;
}

export interface InventoryView {
  currency: string;
  rows: InventoryRow[];
}

export interface CastingLine {
  ability: AbilityCode;
  modifier: string;
  saveDc: number;
  attack: string;
}

export interface SpellSlotsView {
  remaining: number;
  total: number;
  /** One box per slot, used first: "☒☐". */
  boxes: string;
}

export interface SpellLevelView {
  level: number;
  heading: string;
  slots: SpellSlotsView | null;
  combat: SpellEntry[];
  utility: SpellEntry[];
}

export interface SpellcastingView {
  casting: CastingLine[];
  levels: SpellLevelView[];
}

export interface StatBlockView {
  /** Address of the portrait, or null. */
  portrait: string | null;
  name: string;
  typeLine: string;
  classLine: string;
  levelLine: string;
  core: StatLine[];
  abilities: AbilityColumn[];
  details: StatLine[];
  traits: TraitSection[];
  weapons: WeaponView[];
  inventory: InventoryView | null;
  spellcasting: SpellcastingView | null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const number = (value: unknown): number | undefined => toFiniteNumber(value);
const flag = (value: unknown): boolean => value === true || toBoolean(value) === true;

/** 12500 → "12,500". */
export function withThousands(n: number): string {
  const whole = Math.trunc(n);
  const digits = String(Math.abs(whole)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  return whole < 0 ? `-${digits}` : digits;
}

/** "Cantrips", "1st Level", "2nd Level", "3rd Level", "4th Level" … */
export function spellLevelHeading(level: number): string {
  if (level === 0) return 'Cantrips';
  const suffix = level === 1 ? 'st' : level === 2 ? 'nd' : level === 3 ? 'rd' : 'th';
  return `${level}${suffix} Level`;
}

const capitalise = (s: string) => (s === '' ? s : s[0]!.toUpperCase() + s.slice(1));

/**
 * The record as the stat block reads it: list fields that may arrive as JSON
 * text parsed, and ability scores of 0 taken as unset (10), as the stat
 * block's rules say, so that every derived number reads them alike.
 */
export function statBlockRecord(raw: Readonly<Record<string, unknown>>): CreatureLike {
  const record: Record<string, unknown> = { ...readCreatureRecord(raw) };
  for (const ability of ABILITIES) if (number(record[ability.field]) === 0) delete record[ability.field];
  return record as CreatureLike;
}

function typeLine(c: CreatureLike): string {
  const size = capitalise(text(c.size));
  const subtype = text(c.subtype);
  const kind = [size, text(c.creature_type)].filter((s) => s !== '').join(' ') + (subtype !== '' ? ` (${subtype})` : '');
  const alignment = text(c.alignment);
  if (kind === '') return alignment;
  return alignment === '' ? kind : `${kind}, ${alignment}`;
}

/**
 * The shown armour class: the stored one, plus 2 for the older shield flag
 * unless the stored value is the armour class from gear, which already counts
 * that flag (the editor form writes it whenever gear applies).
 */
function armorClassLine(c: CreatureLike): StatLine | null {
  const stored = number(c.armor_class);
  if (stored === undefined) return null;
  const shield = flag(c.shield_equipped);
  const gear = armorClass(c);
  const shown = stored + (shield && !(gear && gear.total === stored) ? 2 : 0);
  const notes = [text(c.armor_desc), shield ? 'shield +2' : ''].filter((s) => s !== '');
  return { label: 'Armor Class', value: notes.length > 0 ? `${shown} (${notes.join(', ')})` : String(shown) };
}

function hitPointsLine(c: CreatureLike): StatLine | null {
  const hp = number(c.hit_points);
  const dice = text(c.hit_dice);
  if (hp === undefined && dice === '') return null;
  const value = [hp === undefined ? '' : String(hp), dice === '' ? '' : `(${dice})`].filter((s) => s !== '').join(' ');
  return { label: 'Hit Points', value };
}

const OTHER_SPEEDS = [
  ['fly', 'speed_fly'],
  ['swim', 'speed_swim'],
  ['burrow', 'speed_burrow'],
  ['climb', 'speed_climb'],
] as const;

/** "40 ft., fly 80 ft."; a creature that only flies reads "0 ft., fly 30 ft." as in the printed books. */
function speedText(c: CreatureLike): string {
  const others: string[] = [];
  for (const [name, field] of OTHER_SPEEDS) {
    const feet = number(c[field]) ?? 0;
    if (feet !== 0) others.push(`${name} ${feet} ft.`);
  }
  const walk = number(c.speed_walk) ?? 0;
  if (walk === 0 && others.length === 0) return '—';
  return [`${walk} ft.`, ...others].join(', ');
}

const SENSE_NAMES: Readonly<Record<string, string>> = {
  darkvision: 'Darkvision',
  blindsight: 'Blindsight',
  tremorsense: 'Tremorsense',
  truesight: 'Truesight',
  devilssight: "Devil's Sight",
};

function sensesText(c: CreatureLike): string {
  const parts: string[] = [];
  for (const sense of Array.isArray(c.senses) ? c.senses : []) {
    if (!isPlainObject(sense)) continue;
    const type = text(sense.type);
    if (type === '' || type === 'normal') continue;
    const range = number(sense.range);
    parts.push(`${SENSE_NAMES[type] ?? type}${range !== undefined && range !== 0 ? ` ${range} ft.` : ''}`);
  }
  const passive = number(c.passive_perception);
  if (passive !== undefined) parts.push(`Passive Perception ${passive}`);
  return parts.join(', ');
}

const boxes = (filled: number, of: number) => '☒'.repeat(filled) + '☐'.repeat(Math.max(0, of - filled));
const clamp = (n: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, n));

function inventoryItems(c: CreatureLike): InventoryItem[] {
  return (Array.isArray(c.inventory) ? c.inventory : []).filter((item): item is InventoryItem => isPlainObject(item));
}

function playerDetails(c: CreatureLike): StatLine[] {
  const lines: StatLine[] = [];
  const armour = [
    ['prof_light_armor', 'Light Armor'],
    ['prof_medium_armor', 'Medium Armor'],
    ['prof_heavy_armor', 'Heavy Armor'],
    ['prof_shields', 'Shields'],
  ] as const;
  lines.push({ label: 'Armor/Shield Proficiencies', value: armour.filter(([f]) => flag(c[f])).map(([, name]) => name).join(', ') });
  const dice = hitDiceLeft(c) ?? [];
  lines.push({ label: 'Hit Dice', value: dice.map((d) => `${d.available}/${d.qty} ${d.type}`).join(' · ') });
  if (flag(c.heroic_inspiration)) lines.push({ label: 'Heroic Inspiration', value: '✓' });
  const successes = clamp(Math.floor(number(c.death_save_successes) ?? 0), 0, 3);
  const failures = clamp(Math.floor(number(c.death_save_failures) ?? 0), 0, 3);
  lines.push({ label: 'Death Saves', value: `Success: ${boxes(successes, 3)} · Fail: ${boxes(failures, 3)}` });
  lines.push({ label: 'Concentrating on', value: text(c.concentrating_on), italic: true });
  const items = inventoryItems(c);
  const attuned = items.filter((i) => i.attunement_required === true && i.attuned === true).map((i) => text(i.name));
  if (attuned.length > 0) {
    lines.push({ label: 'Attuned Items', value: `(${attunedCount(items)}/${MAX_ATTUNED}) ${attuned.filter((n) => n !== '').join(', ')}` });
  }
  return lines;
}

function detailLines(c: CreatureLike, pc: boolean): StatLine[] {
  const lines: StatLine[] = [];
  const saves = SAVES.flatMap((s) => {
    const n = c[s.field] === null ? undefined : number(c[s.field]);
    return n === undefined ? [] : [`${s.label} ${signed(n)}`];
  });
  lines.push({ label: 'Saving Throws', value: saves.join(', ') });
  const skills = SKILLS.flatMap((s) => {
    const n = c[s.field] === null ? undefined : number(c[s.field]);
    return n === undefined ? [] : [`${s.label} ${signed(n)}`];
  });
  lines.push({ label: 'Skills', value: skills.join(', ') });
  lines.push({ label: 'Damage Vulnerabilities', value: text(c.damage_vulnerabilities) });
  lines.push({ label: 'Damage Resistances', value: text(c.damage_resistances) });
  lines.push({ label: 'Damage Immunities', value: text(c.damage_immunities) });
  lines.push({ label: 'Condition Immunities', value: text(c.condition_immunities) });
  lines.push({ label: 'Senses', value: sensesText(c) });
  lines.push({ label: 'Languages', value: text(c.languages) });
  lines.push({ label: 'Tool Proficiencies', value: text(c.tool_proficiencies) });
  if (pc) lines.push(...playerDetails(c));
  else {
    const rating = typeof c.challenge_rating === 'number' ? String(c.challenge_rating) : text(c.challenge_rating);
    if (rating !== '') lines.push({ label: 'Challenge', value: `${rating} (${withThousands(number(c.xp) ?? 0)} XP)` });
  }
  return lines.filter((line) => line.value !== '');
}

function traitEntries(list: unknown): TraitLine[] {
  if (!Array.isArray(list)) return [];
  return list
    .filter(isPlainObject)
    .map((t) => ({ name: text(t.name), desc: typeof t.desc === 'string' ? t.desc : '' }))
    .filter((t) => t.name !== '' || t.desc.trim() !== '');
}

function traitSections(c: CreatureLike, pc: boolean): TraitSection[] {
  const sections: TraitSection[] = [
    { title: null, entries: traitEntries(c.special_abilities) },
    { title: 'Class Features', entries: traitEntries(c.class_features) },
    { title: 'Feats', entries: traitEntries(c.feats) },
  ];
  if (pc) sections.push({ title: 'Movement', entries: traitEntries(c.movement_actions) });
  sections.push(
    { title: 'Actions', entries: traitEntries(c.actions) },
    { title: 'Bonus Actions', entries: traitEntries(c.bonus_actions) },
    { title: 'Reactions', entries: traitEntries(c.reactions) },
  );
  if (!pc) {
    const count = number(c.legendary_action_count) ?? 0;
    sections.push({
      title: 'Legendary Actions',
      intro: `${text(c.name)} can take ${count} legendary action(s), choosing from the options below.`,
      entries: traitEntries(c.legendary_actions),
    });
  }
  return sections.filter((s) => s.entries.length > 0);
}

function weaponViews(c: CreatureLike): WeaponView[] {
  return inventoryItems(c)
    .filter((item) => item.item_type === 'weapon')
    .map((item) => {
      const modifier = weaponAbilityModifier(c, item);
      const damage = itemDamageEntries(item)
        .filter((d) => typeof d.damage === 'string' && d.damage.trim() !== '')
        .map((d) => [damageWithModifier(d.damage, modifier), damageTypeTitleCase(text(d.damage_type))].filter((s) => s !== '').join(' '));
      return {
        name: text(item.name),
        equipped: item.equipped === true,
        attack: signed(weaponAttackBonus(c, item)),
        range: text(item.weapon_range),
        damage,
        properties: text(item.properties),
        mastery: text(item.mastery),
      };
    });
}

function inventoryView(c: CreatureLike): InventoryView | null {
  const coins = [
    ['currency_gp', 'GP'],
    ['currency_sp', 'SP'],
    ['currency_cp', 'CP'],
  ] as const;
  const currency = coins.flatMap(([field, unit]) => {
    const n = number(c[field]) ?? 0;
    return n !== 0 ? [`${n} ${unit}`] : [];
  });
  const rows = inventoryItems(c).map((item) => ({
    name: text(item.name),
    equipped: item.equipped === true,
    attunement: item.attunement_required === true ? (item.attuned === true ? '(attuned)' : '(req. attunement)') : '',
    qty: number(item.qty) ?? 1,
    notes: typeof item.desc === 'string' ? item.desc : '',
  }));
  if (currency.length === 0 && rows.length === 0) return null;
  return { currency: currency.join(', '), rows };
}

function spellcastingView(c: CreatureLike): SpellcastingView | null {
  const spells = (Array.isArray(c.spells) ? c.spells : []).filter((s): s is SpellEntry => isPlainObject(s));
  if (spells.length === 0) return null;
  const casting = spellcastingNumbers(c).map((n) => ({
    ability: n.ability,
    modifier: signed(n.modifier),
    saveDc: n.saveDc,
    attack: signed(n.attackBonus),
  }));
  const slots = isPlainObject(c.spell_slots) ? c.spell_slots : {};
  const levels: SpellLevelView[] = [];
  for (let level = 0; level <= 9; level++) {
    const of = spells.filter((s) => spellLevel(s) === level);
    if (of.length === 0) continue;
    const slot = slots[String(level)];
    const total = level > 0 && isPlainObject(slot) ? Math.max(0, Math.floor(number(slot.total) ?? 0)) : 0;
    const used = total > 0 && isPlainObject(slot) ? clamp(Math.floor(number(slot.used) ?? 0), 0, total) : 0;
    levels.push({
      level,
      heading: spellLevelHeading(level),
      slots: total > 0 ? { remaining: total - used, total, boxes: boxes(used, total) } : null,
      combat: of.filter((s) => spellType(s) === 'combat'),
      utility: of.filter((s) => spellType(s) === 'utility'),
    });
  }
  return { casting, levels };
}

/** Everything the stat block shows for a record, top to bottom; empty lines and sections left out. */
export function statBlockView(raw: Readonly<Record<string, unknown>>): StatBlockView {
  const c = statBlockRecord(raw);
  const pc = isPlayerCharacter(c);
  const imagePath = text(c.image_path);
  const classLine = pc ? [text(c.char_class), text(c.char_subclass)].filter((s) => s !== '').join(' / ') : '';
  const level = Math.max(1, Math.floor(number(c.char_level) ?? 1));
  const core = [
    armorClassLine(c),
    hitPointsLine(c),
    { label: 'Speed', value: speedText(c) },
    { label: 'Proficiency Bonus', value: signed(proficiencyBonus(c)) },
    { label: 'Initiative', value: initiativeText(c) },
  ].filter((line): line is StatLine => line !== null);
  return {
    portrait: imagePath !== '' ? `/uploads/${imagePath}` : null,
    name: text(c.name),
    typeLine: typeLine(c),
    classLine,
    levelLine: pc ? `Level ${level} · ${withThousands(number(c.char_xp) ?? 0)} XP` : '',
    core,
    abilities: ABILITIES.map((a) => ({
      code: a.code,
      score: number(c[a.field]) ?? 10,
      modifier: signed(abilityModifierOf(c, a.code)),
    })),
    details: detailLines(c, pc),
    traits: traitSections(c, pc),
    weapons: weaponViews(c),
    inventory: inventoryView(c),
    spellcasting: spellcastingView(c),
  };
}

export interface SpellCardView {
  name: string;
  /** Undefined when the entry does not say. */
  prepared: boolean | undefined;
  school: string;
  lines: StatLine[];
  description: string;
}

function componentsText(spell: SpellEntry): string {
  const parts: string[] = [];
  if (flag(spell.comp_v)) parts.push('V');
  if (flag(spell.comp_s)) parts.push('S');
  if (flag(spell.comp_m)) {
    const material = text(spell.comp_m_text);
    parts.push(material !== '' ? `M (${material})` : 'M');
  }
  return parts.join(', ');
}

function attackSaveText(spell: SpellEntry): string {
  const kind = text(spell.attack_save);
  if (kind === 'save') return [text(spell.save_ability).toUpperCase(), 'Save'].filter((s) => s !== '').join(' ');
  return capitalise(kind);
}

function spellDamageText(spell: SpellEntry): string {
  return (Array.isArray(spell.damage_entries) ? spell.damage_entries : [])
    .filter((d) => isPlainObject(d) && text(d.damage) !== '')
    .map((d) => [text(d.damage), text(d.damage_type)].filter((s) => s !== '').join(' '))
    .join(' + ');
}

/** The lines of one spell card; a line is left out when its value is not set. */
export function spellCardView(spell: SpellEntry): SpellCardView {
  const lines: StatLine[] = [
    { label: 'Casting Ability:', value: text(spell.casting_ability).toUpperCase() },
    { label: 'Casting Time:', value: text(spell.casting_time) },
    { label: 'Range/Area:', value: spellRangeText(spell).trim() },
    { label: 'Components:', value: componentsText(spell) },
    { label: 'Duration:', value: text(spell.duration) },
    { label: 'Attack/Save:', value: attackSaveText(spell) },
    { label: 'Damage/Effect:', value: spellDamageText(spell) },
    { label: 'Extra Effects:', value: text(spell.extra_effects) },
  ];
  return {
    name: text(spell.name),
    prepared: typeof spell.prepared === 'boolean' ? spell.prepared : undefined,
    school: text(spell.school),
    lines: lines.filter((line) => line.value !== ''),
    description: typeof spell.description === 'string' ? spell.description.trim() : '',
  };
}
