// Numbers the client derives from a creature record. Everything random is
// rolled by the game server; these are pure and cheap.

import { isPlainObject, toFiniteNumber } from '../shared/coerce';
import { ABILITY_CODES, ABILITY_FIELD, isAbilityCode, skillByField } from './catalogue/abilities';
import type { AbilityCode, SaveField, SkillField } from './catalogue/abilities';
import { armorByName, type ArmorRow } from './catalogue/armor';
import { classHitDie } from './catalogue/classes';
import {
  builtInClassResources,
  builtInClassValues,
  unarmoredDefenseOf,
  type ClassFeatureValue,
  type ClassResource,
  type UnarmoredDefense,
} from './catalogue/class-features';
import type { RulesEdition } from './catalogue/vocabulary';
import { characterEdition, classLevels, derivedProficiencyBonus } from './character';
import type { CreatureLike, InventoryItem } from './creature';
import { isPlayerCharacter } from './creature';
import { resourceFormulaTotal } from './formula';
import type { AbilityModifiers } from './formula';
import { extensionValues, type RulesRegistry } from './registry';

/** floor((score − 10) / 2); a missing score counts as 10. */
export function abilityModifier(score: unknown): number {
  const value = toFiniteNumber(score) ?? 10;
  return Math.floor((value - 10) / 2);
}

/** "+3", "+0", "-1". */
export function signed(n: number): string {
  return n >= 0 ? `+${n}` : String(n);
}

/**
 * The proficiency bonus as entered; when missing, the one the character level
 * (or, for a monster, the challenge rating) gives; else 2.
 */
export function proficiencyBonus(creature: CreatureLike): number {
  return toFiniteNumber(creature.proficiency_bonus) ?? derivedProficiencyBonus(creature) ?? 2;
}

export function abilityModifierOf(creature: CreatureLike, ability: AbilityCode): number {
  return abilityModifier(creature[ABILITY_FIELD[ability]]);
}

export function abilityModifiers(creature: CreatureLike): AbilityModifiers {
  return Object.fromEntries(ABILITY_CODES.map((code) => [code, abilityModifierOf(creature, code)])) as AbilityModifiers;
}

/** The total a proficient save stores. */
export function saveTotal(creature: CreatureLike, ability: AbilityCode): number {
  return abilityModifierOf(creature, ability) + proficiencyBonus(creature);
}

/** The total a proficient skill stores; expertise doubles the proficiency bonus. */
export function skillTotal(creature: CreatureLike, skill: SkillField): number {
  const row = skillByField(skill);
  const modifier = abilityModifier(row ? creature[row.ability] : undefined);
  const expertise = creature.skill_expertise?.[skill] === true;
  return modifier + proficiencyBonus(creature) * (expertise ? 2 : 1);
}

const SAVE_ABILITY: Readonly<Record<SaveField, AbilityCode>> = {
  save_str: 'STR', save_dex: 'DEX', save_con: 'CON', save_int: 'INT', save_wis: 'WIS', save_cha: 'CHA',
};

/**
 * Every non-null save and skill recomputed, as the editor form does when a
 * score or the proficiency bonus changes. Null (not proficient) stays null.
 */
export function recomputeProficientTotals<T extends CreatureLike>(creature: T): T {
  const next: Record<string, unknown> = { ...creature };
  for (const [field, ability] of Object.entries(SAVE_ABILITY) as Array<[SaveField, AbilityCode]>) {
    if (creature[field] !== null && creature[field] !== undefined) next[field] = saveTotal(creature, ability);
  }
  for (const [field, value] of Object.entries(creature)) {
    const row = skillByField(field);
    if (row && value !== null && value !== undefined) next[field] = skillTotal(creature, row.field);
  }
  return next as T;
}

/** 10 + Wisdom modifier, + proficiency bonus when Perception is proficient. */
export function passivePerception(creature: CreatureLike): number {
  const proficient = creature.skill_perception !== null && creature.skill_perception !== undefined;
  return 10 + abilityModifierOf(creature, 'WIS') + (proficient ? proficiencyBonus(creature) : 0);
}

export function initiativeTotal(creature: CreatureLike): number {
  return abilityModifierOf(creature, 'DEX') + (toFiniteNumber(creature.initiative_bonus) ?? 0);
}

/** "+3", or "+5 (Dex +3, bonus +2)" when there is an initiative bonus. */
export function initiativeText(creature: CreatureLike): string {
  const bonus = toFiniteNumber(creature.initiative_bonus) ?? 0;
  const total = signed(initiativeTotal(creature));
  return bonus === 0 ? total : `${total} (Dex ${signed(abilityModifierOf(creature, 'DEX'))}, bonus ${signed(bonus)})`;
}

export interface SpellcastingNumbers {
  ability: AbilityCode;
  modifier: number;
  saveDc: number;
  attackBonus: number;
}

/** One entry per distinct casting ability among the creature's spells, in order of first appearance. */
export function spellcastingNumbers(creature: CreatureLike): SpellcastingNumbers[] {
  const seen: AbilityCode[] = [];
  for (const spell of Array.isArray(creature.spells) ? creature.spells : []) {
    const code = typeof spell?.casting_ability === 'string' ? spell.casting_ability.toUpperCase() : '';
    if (isAbilityCode(code) && !seen.includes(code)) seen.push(code);
  }
  const pb = proficiencyBonus(creature);
  return seen.map((ability) => {
    const modifier = abilityModifierOf(creature, ability);
    return { ability, modifier, saveDc: 8 + pb + modifier, attackBonus: modifier + pb };
  });
}

/**
 * Attack ability modifier + proficiency bonus + the item's own bonus; unknown
 * abilities count as STR. Weapons are read by the stat block and the editor's
 * Weapons tab, which both take a score of 0 as 10; the tab alone also takes a
 * proficiency bonus of 0 as 2 (`zeroProficiencyAsTwo`).
 */
export function weaponAttackBonus(
  creature: CreatureLike,
  item: InventoryItem,
  options: { zeroProficiencyAsTwo?: boolean } = {},
): number {
  const pb = proficiencyBonus(creature);
  return (
    weaponAbilityModifier(creature, item) +
    (pb === 0 && options.zeroProficiencyAsTwo ? 2 : pb) +
    (toFiniteNumber(item.attack_bonus_misc) ?? 0)
  );
}

/**
 * The modifier of a weapon's attack ability (unknown abilities count as STR,
 * a score of 0 as 10): what its attack and its damage text fold in.
 */
export function weaponAbilityModifier(creature: CreatureLike, item: InventoryItem): number {
  const stat = typeof item.attack_stat === 'string' && isAbilityCode(item.attack_stat) ? item.attack_stat : 'STR';
  const score = toFiniteNumber(creature[ABILITY_FIELD[stat]]);
  return abilityModifier(score === 0 ? 10 : score);
}

const TRAILING_BONUS = /^(.*?)\s*([+-])\s*(\d+)\s*$/;

/** Folds a modifier into damage text: "1d8+3" and 3 give "1d8+6"; "2d6 - 2" and 2 give "2d6". */
export function damageWithModifier(damage: string, modifier: number): string {
  const text = damage.trim();
  if (text === '') return '';
  const match = TRAILING_BONUS.exec(text);
  let base = text;
  let flat = 0;
  if (match) {
    base = match[1]!.trim();
    flat = (match[2] === '-' ? -1 : 1) * Number(match[3]);
  }
  const bonus = flat + modifier;
  if (bonus === 0) return base;
  return `${base}${bonus > 0 ? '+' : '-'}${Math.abs(bonus)}`;
}

/** "fire/cold" → "Fire/Cold". */
export function damageTypeTitleCase(text: string): string {
  return text
    .split(/([\s/]+)/)
    .map((word) => (/^[a-z]/.test(word) ? word[0]!.toUpperCase() + word.slice(1) : word))
    .join('');
}

export interface GearArmorClass {
  total: number;
  parts: string[];
}

function positive(value: unknown): number {
  const n = toFiniteNumber(value) ?? 0;
  return n > 0 ? n : 0;
}

/** An inventory item that may be worn as armour: not a weapon, not a wondrous magic item. */
const wearable = (item: InventoryItem) => item.item_type === undefined || item.item_type === 'armor' || item.item_type === 'item';

interface WornArmor {
  item: InventoryItem;
  base: number;
  category: string;
  row: ArmorRow | undefined;
}

/**
 * An item's armour numbers: its own `ac_base` and `armor_category`, each
 * filled from the armour table by the item's name when missing, so that
 * "Chain Mail" taken as starting equipment counts without typed numbers.
 */
function armorNumbers(item: InventoryItem): WornArmor | undefined {
  if (!wearable(item)) return undefined;
  const row = typeof item.name === 'string' ? armorByName(item.name) : undefined;
  const ownCategory = typeof item.armor_category === 'string' && item.armor_category !== '' ? item.armor_category : undefined;
  const category = ownCategory ?? row?.category;
  const base = positive(item.ac_base) || (row && row.category !== 'shield' ? row.ac : 0);
  if (item.item_type !== 'armor' && !row) return undefined;
  return { item, base, category: category ?? 'light', row };
}

const isBodyArmor = (a: WornArmor | undefined): a is WornArmor => a !== undefined && a.category !== 'shield' && a.base > 0;
const isShield = (a: WornArmor | undefined) => a !== undefined && a.category === 'shield';

function equippedItems(creature: CreatureLike): InventoryItem[] {
  return (Array.isArray(creature.inventory) ? creature.inventory : []).filter(
    (item): item is InventoryItem => isPlainObject(item) && item.equipped === true,
  );
}

/** The body armour that counts: the highest base among the equipped (the first of equal ones). */
function wornBodyArmor(equipped: readonly InventoryItem[]): WornArmor | undefined {
  const candidates = equipped.map(armorNumbers).filter(isBodyArmor);
  return candidates.length === 0 ? undefined : candidates.reduce((best, a) => (a.base > best.base ? a : best));
}

export interface ArmorClassOptions {
  /** Replaces 10 + Dexterity when no body armour is worn (and, for the Monk, no shield). */
  unarmoredDefense?: UnarmoredDefense | null;
}

/**
 * The armour class from equipped gear, or null when nothing applies and the
 * typed value stands. Without body armour the base is 10 + Dexterity, or the
 * Unarmored Defense given in the options.
 */
export function armorClassFromGear(creature: CreatureLike, options: ArmorClassOptions = {}): GearArmorClass | null {
  const equipped = equippedItems(creature);
  const worn = wornBodyArmor(equipped);
  const shield = equipped.some((i) => isShield(armorNumbers(i))) || creature.shield_equipped === true;
  const bonusItems = equipped.filter((i) => positive(i.ac_bonus) > 0);
  const unarmored = options.unarmoredDefense && (!shield || options.unarmoredDefense.shieldAllowed) ? options.unarmoredDefense : null;
  if (!worn && !shield && bonusItems.length === 0 && !unarmored) return null;

  const dex = abilityModifierOf(creature, 'DEX');
  const parts: string[] = [];
  let total: number;
  if (worn) {
    const dexPart = worn.category === 'light' ? dex : worn.category === 'medium' ? Math.min(dex, 2) : 0;
    const magic = positive(worn.item.ac_bonus);
    total = worn.base + dexPart + magic;
    parts.push(`${worn.base} (${worn.item.name || 'armor'})`);
    if (magic > 0) parts.push(`+${magic} magic`);
    if (dexPart !== 0) parts.push(`${signed(dexPart)} DEX`);
  } else if (unarmored) {
    const extra = abilityModifierOf(creature, unarmored.ability);
    total = 10 + dex + extra;
    parts.push('10 (Unarmored Defense)');
    if (dex !== 0) parts.push(`${signed(dex)} DEX`);
    if (extra !== 0) parts.push(`${signed(extra)} ${unarmored.ability}`);
  } else {
    total = 10 + dex;
    parts.push('10 (unarmored)');
    if (dex !== 0) parts.push(`${signed(dex)} DEX`);
  }
  if (shield) {
    total += 2;
    parts.push('+2 shield');
  }
  // Body armour counts only through the chosen piece; shields add their magic on top of the 2.
  for (const item of bonusItems) {
    if (isBodyArmor(armorNumbers(item))) continue;
    const bonus = positive(item.ac_bonus);
    total += bonus;
    parts.push(`+${bonus} ${item.name || 'magic'}`);
  }
  return { total, parts };
}

/**
 * The Unarmored Defense a character has: that of the first of its classes
 * (primary, then multiclasses in order) that grants one, since a character
 * never gains the feature a second time from another class.
 */
export function unarmoredDefense(creature: CreatureLike): UnarmoredDefense | null {
  if (!isPlayerCharacter(creature)) return null;
  for (const c of classLevels(creature)) {
    const defense = unarmoredDefenseOf(c.className);
    if (defense) return defense;
  }
  return null;
}

/** The armour class of a character from its gear and class (Unarmored Defense), or null when the typed value stands. */
export function armorClass(creature: CreatureLike): GearArmorClass | null {
  return armorClassFromGear(creature, { unarmoredDefense: unarmoredDefense(creature) });
}

export interface ArmorEffects {
  /** The worn armour's table row, when its name is in the armour table. */
  armor: ArmorRow | undefined;
  stealthDisadvantage: boolean;
  /** Feet of speed lost for a Strength below the armour's requirement. */
  speedPenalty: number;
  /**
   * A player character wearing armour or a shield without the training for
   * it (the record's armour flags): disadvantage on Strength and Dexterity
   * tests and attacks, and no spellcasting.
   */
  untrained: boolean;
}

const TRAINING_FLAG: Readonly<Record<string, 'prof_light_armor' | 'prof_medium_armor' | 'prof_heavy_armor' | 'prof_shields'>> = {
  light: 'prof_light_armor', medium: 'prof_medium_armor', heavy: 'prof_heavy_armor', shield: 'prof_shields',
};

/** What the equipped armour costs its wearer, from the armour table. */
export function armorEffects(creature: CreatureLike): ArmorEffects {
  const equipped = equippedItems(creature);
  const worn = wornBodyArmor(equipped);
  const strength = toFiniteNumber(creature.strength) ?? 10;
  const requirement = worn?.row?.strength ?? null;
  const wornCategories = [
    ...(worn ? [worn.category] : []),
    ...(equipped.some((i) => isShield(armorNumbers(i))) ? ['shield'] : []),
  ];
  const untrained = isPlayerCharacter(creature) && wornCategories.some((category) => {
    const flag = TRAINING_FLAG[category];
    return flag !== undefined && creature[flag] !== true;
  });
  return {
    armor: worn?.row,
    stealthDisadvantage: worn?.row?.stealthDisadvantage === true,
    speedPenalty: requirement !== null && strength < requirement ? 10 : 0,
    untrained,
  };
}

export const HIT_DIE_ORDER = ['d12', 'd10', 'd8', 'd6', 'd4'] as const;
export type HitDie = (typeof HIT_DIE_ORDER)[number];

export interface HitDicePoolEntry {
  type: HitDie;
  qty: number;
}

function levelOf(value: unknown): number {
  return Math.max(1, toFiniteNumber(value) ?? 1);
}

/** The hit dice of a player character across its classes; null for other creatures. */
export function hitDicePool(creature: CreatureLike): HitDicePoolEntry[] | null {
  if (!isPlayerCharacter(creature)) return null;
  const counts = new Map<HitDie, number>();
  const add = (className: string, level: unknown) => {
    const die = classHitDie(className) ?? 'd8';
    counts.set(die, (counts.get(die) ?? 0) + levelOf(level));
  };
  add(typeof creature.char_class === 'string' ? creature.char_class.trim() : '', creature.char_level);
  for (const entry of Array.isArray(creature.multiclasses) ? creature.multiclasses : []) {
    if (isPlainObject(entry) && typeof entry.class === 'string' && entry.class.trim() !== '') add(entry.class.trim(), entry.level);
  }
  return HIT_DIE_ORDER.filter((die) => counts.has(die)).map((type) => ({ type, qty: counts.get(type)! }));
}

export interface HitDiceLeft extends HitDicePoolEntry {
  /** Spent dice of this size, clamped to 0..qty. */
  used: number;
  available: number;
}

/** Each pool entry with what `hit_dice_used_by_type` has spent of it; null for a non-player creature. */
export function hitDiceLeft(creature: CreatureLike): HitDiceLeft[] | null {
  const pool = hitDicePool(creature);
  if (!pool) return null;
  const spent = isPlainObject(creature.hit_dice_used_by_type) ? creature.hit_dice_used_by_type : {};
  return pool.map((entry) => {
    const used = Math.min(entry.qty, Math.max(0, Math.floor(toFiniteNumber(spent[entry.type]) ?? 0)));
    return { ...entry, used, available: entry.qty - used };
  });
}

/** "3d10 + 2d6". */
export function hitDicePoolText(pool: readonly HitDicePoolEntry[]): string {
  return pool.map((entry) => `${entry.qty}${entry.type}`).join(' + ');
}

export { bardicInspirationDie } from './catalogue/class-features';
export type { ClassFeatureValue, ClassResource } from './catalogue/class-features';

function customResourceId(definition: Record<string, unknown>): string {
  if (typeof definition.id === 'string' && definition.id !== '') return definition.id;
  const label = typeof definition.label === 'string' && definition.label !== '' ? definition.label : 'res';
  return label.toLowerCase().replace(/[^a-z0-9]+/g, '-');
}

export interface ClassDerivationOptions {
  /** The rules edition; by default the character's (see `characterEdition`). */
  edition?: RulesEdition;
}

/** Custom resources of one class from the registry's `customClassResources` (exact class name). */
function customClassResources(className: string, L: number, creature: CreatureLike, registry?: RulesRegistry): ClassResource[] {
  const resources: ClassResource[] = [];
  const modifiers = abilityModifiers(creature);
  for (const value of extensionValues(registry, 'customClassResources')) {
    if (!isPlainObject(value)) continue;
    const list = value[className];
    if (!Array.isArray(list)) continue;
    for (const definition of list) {
      if (!isPlainObject(definition)) continue;
      const resource: ClassResource = {
        id: customResourceId(definition),
        label: typeof definition.label === 'string' && definition.label !== '' ? definition.label : 'Resource',
        total: resourceFormulaTotal(formulaText(definition.total_formula), modifiers, L),
        rest: definition.rest === 'short' ? 'short' : 'long',
        custom: true,
      };
      if (typeof definition.note === 'string') resource.note = definition.note;
      if (definition.action === 'spend' || definition.action === 'grant') resource.action = definition.action;
      if (typeof definition.die === 'string') resource.die = definition.die;
      resources.push(resource);
    }
  }
  return resources;
}

const moreUses = (a: ClassResource, b: ClassResource) => (a.total === null ? a : b.total === null ? b : b.total > a.total ? b : a);

/**
 * The limited-use resources of every class of the creature, each at its own
 * class level (1..20), the built-in ones of
 * a class followed by its custom ones. A resource two classes share (Channel
 * Divinity of a Cleric and a Paladin) is listed once, with the larger number
 * of uses: taking the feature again does not add uses.
 */
export function classResources(creature: CreatureLike, registry?: RulesRegistry, options: ClassDerivationOptions = {}): ClassResource[] {
  const edition = characterEdition(creature, options.edition);
  const modifiers = abilityModifiers(creature);
  const resources: ClassResource[] = [];
  const classes = classLevels(creature);
  // Custom resources are read even for a record without a class name, as before multiclassing counted.
  if (classes.length === 0) return customClassResources('', levelOf(creature.char_level), creature, registry);
  for (const c of classes) {
    const own = [
      ...builtInClassResources({ className: c.className, subclass: c.subclass, level: c.level, edition, modifiers }),
      ...customClassResources(c.className, c.level, creature, registry),
    ];
    for (const resource of own) {
      const at = resources.findIndex((r) => r.id === resource.id);
      if (at < 0) resources.push(resource);
      else resources[at] = moreUses(resources[at]!, resource);
    }
  }
  return resources;
}

/** The scaling class numbers (Rage Damage, Martial Arts die, Sneak Attack, Weapon Mastery …) of every class of the creature. */
export function classFeatureValues(creature: CreatureLike, options: ClassDerivationOptions = {}): ClassFeatureValue[] {
  const edition = characterEdition(creature, options.edition);
  const values: ClassFeatureValue[] = [];
  for (const c of classLevels(creature)) {
    for (const value of builtInClassValues({ className: c.className, subclass: c.subclass, level: c.level, edition })) {
      const at = values.findIndex((v) => v.id === value.id);
      // Weapon Mastery from two classes: the larger count stands.
      if (at < 0) values.push(value);
      else if (Number(value.value) > Number(values[at]!.value)) values[at] = value;
    }
  }
  return values;
}

function formulaText(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}
