// Numbers the client derives from a creature record. Everything random is
// rolled by the game server; these are pure and cheap.

import { isPlainObject, toFiniteNumber } from '../shared/coerce';
import { ABILITY_CODES, ABILITY_FIELD, isAbilityCode, skillByField } from './catalogue/abilities';
import type { AbilityCode, SaveField, SkillField } from './catalogue/abilities';
import { classHitDie } from './catalogue/classes';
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

/** The proficiency bonus as entered; 2 when missing. */
export function proficiencyBonus(creature: CreatureLike): number {
  return toFiniteNumber(creature.proficiency_bonus) ?? 2;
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
  const stat = typeof item.attack_stat === 'string' && isAbilityCode(item.attack_stat) ? item.attack_stat : 'STR';
  const score = toFiniteNumber(creature[ABILITY_FIELD[stat]]);
  const pb = proficiencyBonus(creature);
  return (
    abilityModifier(score === 0 ? 10 : score) +
    (pb === 0 && options.zeroProficiencyAsTwo ? 2 : pb) +
    (toFiniteNumber(item.attack_bonus_misc) ?? 0)
  );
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

/** The armour class from equipped gear, or null when no gear applies and the typed value stands. */
export function armorClassFromGear(creature: CreatureLike): GearArmorClass | null {
  const inventory = (Array.isArray(creature.inventory) ? creature.inventory : []).filter(
    (item): item is InventoryItem => isPlainObject(item),
  );
  const equipped = inventory.filter((item) => item.equipped === true);
  const isArmor = (item: InventoryItem) => item.item_type === 'armor';
  const candidates = equipped.filter((i) => isArmor(i) && i.armor_category !== 'shield' && positive(i.ac_base) > 0);
  const shield = equipped.some((i) => isArmor(i) && i.armor_category === 'shield') || creature.shield_equipped === true;
  const bonusItems = equipped.filter((i) => positive(i.ac_bonus) > 0);
  if (candidates.length === 0 && !shield && bonusItems.length === 0) return null;

  const dex = abilityModifierOf(creature, 'DEX');
  const parts: string[] = [];
  let total: number;
  let worn: InventoryItem | undefined;
  if (candidates.length > 0) {
    worn = candidates.reduce((best, item) => (positive(item.ac_base) > positive(best.ac_base) ? item : best));
    const category = worn.armor_category ?? 'light';
    const dexPart = category === 'light' ? dex : category === 'medium' ? Math.min(dex, 2) : 0;
    const base = positive(worn.ac_base);
    const magic = positive(worn.ac_bonus);
    total = base + dexPart + magic;
    parts.push(`${base} (${worn.name || 'armor'})`);
    if (magic > 0) parts.push(`+${magic} magic`);
    if (dexPart !== 0) parts.push(`${signed(dexPart)} DEX`);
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
    const bodyArmor = isArmor(item) && item.armor_category !== 'shield' && positive(item.ac_base) > 0;
    if (bodyArmor) continue;
    const bonus = positive(item.ac_bonus);
    total += bonus;
    parts.push(`+${bonus} ${item.name || 'magic'}`);
  }
  return { total, parts };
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

/** "3d10 + 2d6". */
export function hitDicePoolText(pool: readonly HitDicePoolEntry[]): string {
  return pool.map((entry) => `${entry.qty}${entry.type}`).join(' + ');
}

export function bardicInspirationDie(bardLevel: number): 'd12' | 'd10' | 'd8' | 'd6' {
  if (bardLevel >= 15) return 'd12';
  if (bardLevel >= 10) return 'd10';
  if (bardLevel >= 5) return 'd8';
  return 'd6';
}

export interface ClassResource {
  id: string;
  label: string;
  /** null: unlimited. */
  total: number | null;
  rest: 'short' | 'long';
  note?: string;
  die?: string;
  action?: 'spend' | 'grant';
  custom?: true;
}

/** Total by level: the value of the last step whose level L has reached. */
function byLevel(level: number, first: number, steps: ReadonlyArray<readonly [number, number]>): number {
  let total = first;
  for (const [from, value] of steps) if (level >= from) total = value;
  return total;
}

const channelDivinity = (L: number) => byLevel(L, 1, [[6, 2], [18, 3]]);

function builtInResources(className: string, L: number, creature: CreatureLike): ClassResource[] {
  switch (className) {
    case 'Barbarian':
      return [{ id: 'rages', label: 'Rages', total: byLevel(L, 2, [[3, 3], [6, 4], [12, 5], [17, 6]]), rest: 'long' }];
    case 'Bard': {
      const die = bardicInspirationDie(L);
      return [{
        id: 'bardic-inspiration',
        label: `Bardic Inspiration (${die})`,
        total: Math.max(1, abilityModifierOf(creature, 'CHA')),
        rest: L >= 5 ? 'short' : 'long',
        note: L >= 5 ? 'Recharges on a short or long rest.' : 'Recharges on a long rest. (Short rest from level 5.)',
        die,
      }];
    }
    case 'Cleric':
      return [{ id: 'channel-divinity', label: 'Channel Divinity', total: channelDivinity(L), rest: 'short' }];
    case 'Druid':
      return [
        { id: 'wild-shape', label: 'Wild Shape', total: L >= 20 ? null : 2, rest: 'short', note: '2/short rest until level 20 (then unlimited).' },
        { id: 'channel-nature', label: 'Channel Nature', total: channelDivinity(L), rest: 'short' },
      ];
    case 'Fighter':
      return [
        { id: 'action-surge', label: 'Action Surge', total: byLevel(L, 1, [[17, 2]]), rest: 'short' },
        { id: 'second-wind', label: 'Second Wind', total: byLevel(L, 2, [[10, 3], [17, 4]]), rest: 'short' },
        { id: 'indomitable', label: 'Indomitable', total: byLevel(L, 1, [[13, 2], [17, 3]]), rest: 'long', note: 'Available from level 9.' },
      ];
    case 'Monk':
      return [{ id: 'focus-points', label: 'Focus Points', total: L >= 2 ? L : 0, rest: 'short', note: 'Equal to your monk level (2nd level+).' }];
    case 'Paladin':
      return [
        { id: 'lay-on-hands', label: 'Lay on Hands (HP pool)', total: 5 * L, rest: 'long' },
        { id: 'channel-divinity', label: 'Channel Divinity', total: byLevel(L, 1, [[7, 2], [11, 3]]), rest: 'short', note: 'Available from level 3.' },
      ];
    case 'Ranger':
      return [{
        id: 'hunters-mark-uses',
        label: "Hunter's Mark uses",
        total: Math.max(1, abilityModifierOf(creature, 'WIS')),
        rest: 'long',
        note: 'Free casts equal to your WIS modifier.',
      }];
    case 'Sorcerer':
      return [{ id: 'sorcery-points', label: 'Sorcery Points', total: L >= 2 ? L : 0, rest: 'long' }];
    case 'Wizard':
      return [{ id: 'arcane-recovery', label: 'Arcane Recovery', total: 1, rest: 'long', note: 'Once per long rest, on a short rest.' }];
    case 'Artificer':
      return [{ id: 'infusions-known', label: 'Infusions known', total: byLevel(L, 2, [[6, 3], [10, 4], [14, 5], [18, 6]]), rest: 'long' }];
    default:
      return [];
  }
}

function customResourceId(definition: Record<string, unknown>): string {
  if (typeof definition.id === 'string' && definition.id !== '') return definition.id;
  const label = typeof definition.label === 'string' && definition.label !== '' ? definition.label : 'res';
  return label.toLowerCase().replace(/[^a-z0-9]+/g, '-');
}

/** The limited-use resources of the creature's primary class at max(1, char_level), then custom ones. */
export function classResources(creature: CreatureLike, registry?: RulesRegistry): ClassResource[] {
  const className = typeof creature.char_class === 'string' ? creature.char_class.trim() : '';
  const L = levelOf(creature.char_level);
  const resources = builtInResources(className, L, creature);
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

function formulaText(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}
