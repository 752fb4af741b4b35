// What each class has by level and edition: limited-use resources (counted
// against `resource_state`) and scaling values such as the Martial Arts die.
// A feature appears only from the level that grants it.

import type { AbilityCode } from './abilities';
import type { RulesEdition } from './vocabulary';

export interface ClassResource {
  id: string;
  label: string;
  /** null: unlimited. */
  total: number | null;
  rest: 'short' | 'long';
  /** Uses regained on a short rest when `rest` is "long" (the 2024 "regain one expended use"). */
  shortRestRegains?: number;
  note?: string;
  die?: string;
  action?: 'spend' | 'grant';
  custom?: true;
}

/** A number that grows with level but is not spent: "+2", "1d8", "3". */
export interface ClassFeatureValue {
  id: string;
  label: string;
  value: string;
  note?: string;
}

/** Total by level: the value of the last step whose level has been reached. */
export function byLevel(level: number, first: number, steps: ReadonlyArray<readonly [number, number]>): number {
  let total = first;
  for (const [from, value] of steps) if (level >= from) total = value;
  return total;
}

export function bardicInspirationDie(bardLevel: number): 'd12' | 'd10' | 'd8' | 'd6' {
  if (bardLevel >= 15) return 'd12';
  if (bardLevel >= 10) return 'd10';
  if (bardLevel >= 5) return 'd8';
  return 'd6';
}

type Modifiers = Readonly<Record<AbilityCode, number>>;

export interface ClassLevelInput {
  className: string;
  subclass: string;
  level: number;
  edition: RulesEdition;
  modifiers: Modifiers;
}

const REGAIN_ONE = 'Regain one expended use on a short rest, all on a long rest.';

function superiorityDie(level: number): string {
  return level >= 18 ? 'd12' : level >= 10 ? 'd10' : 'd8';
}

/** The built-in resources of one class at one class level (exact, trimmed class name). */
export function builtInClassResources({ className, subclass, level: L, edition, modifiers }: ClassLevelInput): ClassResource[] {
  const is2014 = edition === 'srd2014';
  const out: ClassResource[] = [];
  switch (className) {
    case 'Barbarian':
      if (is2014) {
        out.push({ id: 'rages', label: 'Rages', total: L >= 20 ? null : byLevel(L, 2, [[3, 3], [6, 4], [12, 5], [17, 6]]), rest: 'long' });
      } else {
        out.push({ id: 'rages', label: 'Rages', total: byLevel(L, 2, [[3, 3], [6, 4], [12, 5], [17, 6]]), rest: 'long', shortRestRegains: 1, note: REGAIN_ONE });
      }
      break;
    case 'Bard': {
      const die = bardicInspirationDie(L);
      out.push({
        id: 'bardic-inspiration',
        label: `Bardic Inspiration (${die})`,
        total: Math.max(1, modifiers.CHA),
        rest: L >= 5 ? 'short' : 'long',
        note: L >= 5 ? 'Recharges on a short or long rest.' : 'Recharges on a long rest. (Short rest from level 5.)',
        die,
      });
      break;
    }
    case 'Cleric':
      if (L >= 2) {
        out.push(is2014
          ? { id: 'channel-divinity', label: 'Channel Divinity', total: byLevel(L, 1, [[6, 2], [18, 3]]), rest: 'short' }
          : { id: 'channel-divinity', label: 'Channel Divinity', total: byLevel(L, 2, [[6, 3], [18, 4]]), rest: 'long', shortRestRegains: 1, note: REGAIN_ONE });
      }
      if (L >= 10) {
        out.push(is2014
          ? {
            id: 'divine-intervention', label: 'Divine Intervention', total: 1, rest: 'long',
            note: L >= 20
              ? 'Succeeds automatically. After a success, not again for 7 days.'
              : 'Succeeds when a d100 roll is no higher than your cleric level. After a success, not again for 7 days; after a failure, not until a long rest.',
          }
          : { id: 'divine-intervention', label: 'Divine Intervention', total: 1, rest: 'long', note: 'Cast a Cleric spell of level 5 or lower without a spell slot.' });
      }
      break;
    case 'Druid':
      if (L >= 2) {
        out.push(is2014
          ? { id: 'wild-shape', label: 'Wild Shape', total: L >= 20 ? null : 2, rest: 'short', note: 'Unlimited from level 20.' }
          : { id: 'wild-shape', label: 'Wild Shape', total: byLevel(L, 2, [[6, 3], [17, 4]]), rest: 'long', shortRestRegains: 1, note: REGAIN_ONE });
      }
      break;
    case 'Fighter':
      out.push(is2014
        ? { id: 'second-wind', label: 'Second Wind', total: 1, rest: 'short' }
        : { id: 'second-wind', label: 'Second Wind', total: byLevel(L, 2, [[4, 3], [10, 4]]), rest: 'long', shortRestRegains: 1, note: REGAIN_ONE });
      if (L >= 2) out.push({ id: 'action-surge', label: 'Action Surge', total: byLevel(L, 1, [[17, 2]]), rest: 'short' });
      if (L >= 9) out.push({ id: 'indomitable', label: 'Indomitable', total: byLevel(L, 1, [[13, 2], [17, 3]]), rest: 'long' });
      if (L >= 3 && subclass === 'Battle Master') {
        const die = superiorityDie(L);
        out.push({ id: 'superiority-dice', label: `Superiority Dice (${die})`, total: byLevel(L, 4, [[7, 5], [15, 6]]), rest: 'short', die });
      }
      break;
    case 'Monk':
      if (L >= 2) {
        out.push(is2014
          ? { id: 'ki-points', label: 'Ki Points', total: L, rest: 'short', note: 'Equal to your monk level.' }
          : { id: 'focus-points', label: 'Focus Points', total: L, rest: 'short', note: 'Equal to your monk level.' });
      }
      break;
    case 'Paladin':
      if (is2014) out.push({ id: 'divine-sense', label: 'Divine Sense', total: Math.max(0, 1 + modifiers.CHA), rest: 'long', note: '1 + your Charisma modifier.' });
      out.push({ id: 'lay-on-hands', label: 'Lay on Hands (HP pool)', total: 5 * L, rest: 'long' });
      if (L >= 3) {
        out.push(is2014
          ? { id: 'channel-divinity', label: 'Channel Divinity', total: 1, rest: 'short' }
          : { id: 'channel-divinity', label: 'Channel Divinity', total: byLevel(L, 2, [[11, 3]]), rest: 'long', shortRestRegains: 1, note: REGAIN_ONE });
      }
      break;
    case 'Ranger':
      // The free casts of Hunter's Mark are the 2024 Favored Enemy; the 2014 feature is a different one.
      if (!is2014) {
        out.push({
          id: 'hunters-mark-uses', label: "Hunter's Mark uses", total: byLevel(L, 2, [[5, 3], [9, 4], [13, 5], [17, 6]]), rest: 'long',
          note: "Casts of Hunter's Mark without a spell slot (Favored Enemy).",
        });
      }
      break;
    case 'Sorcerer':
      if (!is2014) out.push({ id: 'innate-sorcery', label: 'Innate Sorcery', total: 2, rest: 'long' });
      if (L >= 2) out.push({ id: 'sorcery-points', label: 'Sorcery Points', total: L, rest: 'long' });
      break;
    case 'Wizard':
      out.push({ id: 'arcane-recovery', label: 'Arcane Recovery', total: 1, rest: 'long', note: 'Once per long rest, on a short rest.' });
      break;
    case 'Artificer':
      out.push({ id: 'infusions-known', label: 'Infusions known', total: byLevel(L, 2, [[6, 3], [10, 4], [14, 5], [18, 6]]), rest: 'long' });
      break;
  }
  return out;
}

/** Weapons whose mastery properties the class can use (2024 only), by class level. */
function weaponMasteryCount(className: string, level: number): number | undefined {
  switch (className) {
    case 'Barbarian':
      return byLevel(level, 2, [[4, 3], [10, 4]]);
    case 'Fighter':
      return byLevel(level, 3, [[4, 4], [10, 5], [16, 6]]);
    case 'Paladin':
    case 'Ranger':
    case 'Rogue':
      return 2;
    default:
      return undefined;
  }
}

/** The scaling numbers of one class at one class level. */
export function builtInClassValues({ className, level: L, edition }: Omit<ClassLevelInput, 'modifiers'>): ClassFeatureValue[] {
  const is2014 = edition === 'srd2014';
  const out: ClassFeatureValue[] = [];
  switch (className) {
    case 'Barbarian':
      out.push({ id: 'rage-damage', label: 'Rage Damage', value: `+${byLevel(L, 2, [[9, 3], [16, 4]])}` });
      break;
    case 'Monk': {
      const die = is2014 ? byLevel(L, 4, [[5, 6], [11, 8], [17, 10]]) : byLevel(L, 6, [[5, 8], [11, 10], [17, 12]]);
      out.push({ id: 'martial-arts', label: 'Martial Arts', value: `1d${die}` });
      break;
    }
    case 'Rogue':
      out.push({ id: 'sneak-attack', label: 'Sneak Attack', value: `${Math.ceil(L / 2)}d6` });
      break;
    case 'Druid':
      if (!is2014 && L >= 2) {
        out.push({
          id: 'wild-companion', label: 'Wild Companion', value: 'Find Familiar',
          note: 'Cast by expending a Wild Shape use or a spell slot; no uses of its own.',
        });
      }
      break;
  }
  const mastery = is2014 ? undefined : weaponMasteryCount(className, L);
  if (mastery !== undefined) out.push({ id: 'weapon-mastery', label: 'Weapon Mastery', value: String(mastery), note: 'Weapons whose mastery properties you can use.' });
  return out;
}

export interface UnarmoredDefense {
  className: 'Barbarian' | 'Monk';
  /** The ability added to 10 + Dexterity. */
  ability: AbilityCode;
  /** The Barbarian keeps it with a shield; the Monk loses it. */
  shieldAllowed: boolean;
}

/** Unarmored Defense of a class, the same in both editions. */
export function unarmoredDefenseOf(className: string): UnarmoredDefense | undefined {
  if (className === 'Barbarian') return { className, ability: 'CON', shieldAllowed: true };
  if (className === 'Monk') return { className, ability: 'WIS', shieldAllowed: false };
  return undefined;
}
