// Editions, challenge ratings and the small vocabularies of the editors.

export const RULES_EDITIONS = [
  { id: 'srd2024', label: '5e SRD (2024)' },
  { id: 'srd2014', label: '5e SRD (2014)' },
] as const;
export type RulesEdition = (typeof RULES_EDITIONS)[number]['id'];
export const DEFAULT_EDITION: RulesEdition = 'srd2024';
/** Custom races may also be of their own edition. */
export type RaceEdition = RulesEdition | 'custom';

/** Experience by challenge rating, in the order the ratings are offered. */
export const CHALLENGE_RATINGS: ReadonlyArray<readonly [rating: string, xp: number]> = [
  ['0', 0], ['1/8', 25], ['1/4', 50], ['1/2', 100], ['1', 200], ['2', 450], ['3', 700], ['4', 1100],
  ['5', 1800], ['6', 2300], ['7', 2900], ['8', 3900], ['9', 5000], ['10', 5900], ['11', 7200],
  ['12', 8400], ['13', 10000], ['14', 11500], ['15', 13000], ['16', 15000], ['17', 18000],
  ['18', 20000], ['19', 22000], ['20', 25000], ['21', 33000], ['22', 41000], ['23', 50000],
  ['24', 62000], ['25', 75000], ['26', 90000], ['27', 105000], ['28', 120000], ['29', 135000], ['30', 155000],
];

export function xpForChallengeRating(rating: string): number | undefined {
  return CHALLENGE_RATINGS.find(([r]) => r === rating.trim())?.[1];
}

export const SPELL_SCHOOLS = [
  'Abjuration', 'Conjuration', 'Divination', 'Enchantment', 'Evocation', 'Illusion', 'Necromancy', 'Transmutation',
] as const;

export const DAMAGE_TYPES = [
  'Acid', 'Cold', 'Fire', 'Force', 'Lightning', 'Necrotic', 'Poison', 'Psychic', 'Radiant', 'Thunder',
  'Bludgeoning', 'Piercing', 'Slashing',
] as const;

export const ATTACK_SAVE_KINDS = [
  { value: 'melee', label: 'Melee' },
  { value: 'ranged', label: 'Ranged' },
  { value: 'save', label: 'Save' },
  { value: '', label: '—' },
] as const;

export const CASTING_ABILITIES = ['STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'] as const;

export const SPELL_LEVEL_NAMES = ['Cantrip', '1st', '2nd', '3rd', '4th', '5th', '6th', '7th', '8th', '9th'] as const;
