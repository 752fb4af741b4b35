// Abilities, saving throws and skills.

export const ABILITY_CODES = ['STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'] as const;
export type AbilityCode = (typeof ABILITY_CODES)[number];

export type AbilityField = 'strength' | 'dexterity' | 'constitution' | 'intelligence' | 'wisdom' | 'charisma';

export interface AbilityRow {
  code: AbilityCode;
  name: string;
  field: AbilityField;
}

export const ABILITIES: readonly AbilityRow[] = [
  { code: 'STR', name: 'Strength', field: 'strength' },
  { code: 'DEX', name: 'Dexterity', field: 'dexterity' },
  { code: 'CON', name: 'Constitution', field: 'constitution' },
  { code: 'INT', name: 'Intelligence', field: 'intelligence' },
  { code: 'WIS', name: 'Wisdom', field: 'wisdom' },
  { code: 'CHA', name: 'Charisma', field: 'charisma' },
];

export const ABILITY_FIELD: Readonly<Record<AbilityCode, AbilityField>> = {
  STR: 'strength',
  DEX: 'dexterity',
  CON: 'constitution',
  INT: 'intelligence',
  WIS: 'wisdom',
  CHA: 'charisma',
};

export function isAbilityCode(value: unknown): value is AbilityCode {
  return typeof value === 'string' && (ABILITY_CODES as readonly string[]).includes(value);
}

export type SaveField = 'save_str' | 'save_dex' | 'save_con' | 'save_int' | 'save_wis' | 'save_cha';

export interface SaveRow {
  field: SaveField;
  ability: AbilityCode;
  /** Stat block label. */
  label: string;
}

export const SAVES: readonly SaveRow[] = [
  { field: 'save_str', ability: 'STR', label: 'Str' },
  { field: 'save_dex', ability: 'DEX', label: 'Dex' },
  { field: 'save_con', ability: 'CON', label: 'Con' },
  { field: 'save_int', ability: 'INT', label: 'Int' },
  { field: 'save_wis', ability: 'WIS', label: 'Wis' },
  { field: 'save_cha', ability: 'CHA', label: 'Cha' },
];

export const SKILL_FIELDS = [
  'skill_acrobatics',
  'skill_animal_handling',
  'skill_arcana',
  'skill_athletics',
  'skill_deception',
  'skill_history',
  'skill_insight',
  'skill_intimidation',
  'skill_investigation',
  'skill_medicine',
  'skill_nature',
  'skill_perception',
  'skill_performance',
  'skill_persuasion',
  'skill_religion',
  'skill_sleight_of_hand',
  'skill_stealth',
  'skill_survival',
] as const;
export type SkillField = (typeof SKILL_FIELDS)[number];

export interface SkillRow {
  field: SkillField;
  label: string;
  ability: AbilityField;
  /** Used in background and choice lists. */
  longLabel: string;
}

const SKILL_ABILITY: Readonly<Record<SkillField, [string, AbilityField]>> = {
  skill_acrobatics: ['Acrobatics', 'dexterity'],
  skill_animal_handling: ['Animal Handling', 'wisdom'],
  skill_arcana: ['Arcana', 'intelligence'],
  skill_athletics: ['Athletics', 'strength'],
  skill_deception: ['Deception', 'charisma'],
  skill_history: ['History', 'intelligence'],
  skill_insight: ['Insight', 'wisdom'],
  skill_intimidation: ['Intimidation', 'charisma'],
  skill_investigation: ['Investigation', 'intelligence'],
  skill_medicine: ['Medicine', 'wisdom'],
  skill_nature: ['Nature', 'intelligence'],
  skill_perception: ['Perception', 'wisdom'],
  skill_performance: ['Performance', 'charisma'],
  skill_persuasion: ['Persuasion', 'charisma'],
  skill_religion: ['Religion', 'intelligence'],
  skill_sleight_of_hand: ['Sleight of Hand', 'dexterity'],
  skill_stealth: ['Stealth', 'dexterity'],
  skill_survival: ['Survival', 'wisdom'],
};

const CODE_OF_FIELD = Object.fromEntries(ABILITIES.map((a) => [a.field, a.code])) as Record<AbilityField, AbilityCode>;

/** In display order. */
export const SKILLS: readonly SkillRow[] = SKILL_FIELDS.map((field) => {
  const [label, ability] = SKILL_ABILITY[field];
  return { field, label, ability, longLabel: `${label} (${CODE_OF_FIELD[ability]})` };
});

export function skillByField(field: string): SkillRow | undefined {
  return SKILLS.find((s) => s.field === field);
}
