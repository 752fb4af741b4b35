// The dataset's SRD 5.1 spells as the library's spell records. Each record goes
// through the same checks as a spell a DM saves, so a seeded spell is one the
// DM could have typed in.
import { isPlainObject } from '../../../../frontend/shared/coerce';
import { spellFields, suggestSpellName } from '../../content/spells';
import type { SpellFields } from '../../store/spells';
import { Reporter, unknownKeys, type ConversionReport } from './report';

export const SRD_SOURCE = 'SRD 5.1';
export const SRD_EDITION = '2014';

export interface ConvertedSpell {
  /** Stable across dataset updates: the dataset's own index. */
  key: string;
  spell: SpellFields;
}

const HANDLED = new Set([
  'index', 'name', 'desc', 'higher_level', 'range', 'components', 'material', 'ritual', 'duration', 'concentration',
  'casting_time', 'level', 'school', 'classes', 'damage', 'dc', 'attack_type', 'area_of_effect', 'heal_at_slot_level',
]);
// Fields that neither the record nor a spell card has a place for.
const KNOWN_UNMAPPED: Record<string, string> = {
  url: "the dataset's own web address",
  subclasses: 'subclass spell lists; the record lists classes only',
};

const ABILITY: Record<string, string> = { STR: 'STR', DEX: 'DEX', CON: 'CON', INT: 'INT', WIS: 'WIS', CHA: 'CHA' };
const AREA_SHAPE: Record<string, (size: number) => string> = {
  sphere: (n) => `${n}-foot-radius sphere`,
  cylinder: (n) => `${n}-foot-radius cylinder`,
  cube: (n) => `${n}-foot cube`,
  cone: (n) => `${n}-foot cone`,
  line: (n) => `${n}-foot line`,
};

const ABILITY_IN_TEXT = /\b(strength|dexterity|constitution|intelligence|wisdom|charisma)\b(?= (?:saving throws?|checks?|modifiers?|scores?|\(|or\b|and\b))/g;
const capitaliseAbilities = (text: string) => text.replace(ABILITY_IN_TEXT, (word) => word[0]!.toUpperCase() + word.slice(1));
const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const paragraphs = (value: unknown) => (Array.isArray(value) ? value.map(text).filter(Boolean).join('\n\n') : text(value));
const nameOf = (value: unknown) => (isPlainObject(value) ? text(value.name) : '');

function diceByLevel(value: unknown): Record<string, string> | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: Record<string, string> = {};
  for (const [level, dice] of Object.entries(value)) if (typeof dice === 'string') out[level] = dice.trim();
  return Object.keys(out).length > 0 ? out : undefined;
}

/** The lowest level's dice of a by-level table. */
const firstDice = (table: Record<string, string> | undefined) =>
  table ? table[Object.keys(table).sort((a, b) => Number(a) - Number(b))[0]!] : undefined;

function convertSpell(raw: Record<string, unknown>, reporter: Reporter): ConvertedSpell {
  const datasetName = text(raw.name);
  // "Meld Into Stone": the SRD keeps small words lower case, as the library's name review does.
  const suggested = suggestSpellName(datasetName);
  const name = suggested.reasons.length === 1 && suggested.reasons[0] === 'Letter case' ? suggested.suggested : datasetName;
  if (name !== datasetName) reporter.fixed(name, 'name', `the dataset writes "${datasetName}"; the SRD keeps small words lower case`);
  for (const key of unknownKeys(raw, HANDLED)) {
    reporter.unmapped(name, key, KNOWN_UNMAPPED[key] ?? 'not converted');
  }
  const components = Array.isArray(raw.components) ? raw.components.map(text) : [];
  for (const c of components) if (!['V', 'S', 'M'].includes(c)) reporter.unmapped(name, 'components', `unknown component "${c}"`);

  const concentration = raw.concentration === true;
  const durationText = text(raw.duration);
  // The SRD prints "Concentration, up to 1 minute"; the dataset keeps the flag apart.
  const duration =
    concentration && !/concentration/i.test(durationText)
      ? `Concentration, ${durationText.replace(/^Up to/, 'up to')}`
      : durationText;

  let range = text(raw.range);
  if (isPlainObject(raw.area_of_effect)) {
    const shape = AREA_SHAPE[text(raw.area_of_effect.type)];
    const size = raw.area_of_effect.size;
    if (shape && typeof size === 'number') range = `${range} (${shape(size)})`;
    else reporter.unmapped(name, 'area_of_effect', `unknown area ${JSON.stringify(raw.area_of_effect)}`);
  }

  let attackSave = '';
  let saveAbility = '';
  if (isPlainObject(raw.dc)) {
    saveAbility = ABILITY[nameOf(raw.dc.dc_type)] ?? '';
    if (saveAbility) attackSave = 'save';
    else reporter.unmapped(name, 'dc.dc_type', 'unknown saving throw');
    // dc_success and dc.desc say what a success does; the description says it too.
  }
  if (raw.attack_type === 'melee' || raw.attack_type === 'ranged') attackSave = raw.attack_type;
  else if (raw.attack_type !== undefined) reporter.unmapped(name, 'attack_type', `unknown attack "${String(raw.attack_type)}"`);

  const damage = isPlainObject(raw.damage) ? raw.damage : {};
  for (const key of unknownKeys(damage, new Set(['damage_type', 'damage_at_slot_level', 'damage_at_character_level']))) {
    reporter.unmapped(name, `damage.${key}`, 'not converted');
  }
  const bySlot = diceByLevel(damage.damage_at_slot_level);
  const byCharacter = diceByLevel(damage.damage_at_character_level);
  const healBySlot = diceByLevel(raw.heal_at_slot_level);
  const dice = firstDice(bySlot) ?? firstDice(byCharacter);
  const damageType = nameOf(damage.damage_type);
  const damageEntries = dice || damageType ? [{ damage: dice ?? '', damage_type: damageType }] : [];

  const higherLevel = capitaliseAbilities(paragraphs(raw.higher_level));
  const body = capitaliseAbilities(paragraphs(raw.desc));
  if (body !== paragraphs(raw.desc) || higherLevel !== paragraphs(raw.higher_level)) {
    reporter.fixed(name, 'description', 'ability names in lower case ("a dexterity saving throw"); the SRD capitalises them');
  }
  const classes = Array.isArray(raw.classes) ? raw.classes.map(nameOf).filter(Boolean) : [];

  const record: Record<string, unknown> = {
    name,
    level: raw.level,
    type: damageEntries.length > 0 || attackSave ? 'combat' : 'utility',
    school: nameOf(raw.school),
    casting_time: text(raw.casting_time),
    range_area: range,
    duration,
    comp_v: components.includes('V'),
    comp_s: components.includes('S'),
    comp_m: components.includes('M'),
    comp_m_text: text(raw.material),
    attack_save: attackSave,
    save_ability: saveAbility,
    damage_entries: damageEntries,
    extra_effects: '',
    // The same shape the reference service's refresh writes, so a refresh finds nothing missing.
    description: higherLevel ? `${body}\n\nAt Higher Levels. ${higherLevel}` : body,
    allowed_classes: classes,
    source: SRD_SOURCE,
    edition: SRD_EDITION,
    concentration,
    ritual: raw.ritual === true,
    ...(higherLevel ? { higher_level: higherLevel } : {}),
    ...(bySlot ? { damage_at_slot_level: bySlot } : {}),
    ...(byCharacter ? { damage_at_character_level: byCharacter } : {}),
    ...(healBySlot ? { heal_at_slot_level: healBySlot } : {}),
    srd_key: `srd-2014/spells/${text(raw.index)}`,
  };
  return { key: record.srd_key as string, spell: spellFields(record) };
}

export function convertSpells(dataset: unknown): { spells: ConvertedSpell[]; report: ConversionReport } {
  if (!Array.isArray(dataset)) throw new Error('the spell dataset is not a list');
  const reporter = new Reporter('spell');
  const spells = dataset.map((raw, i) => {
    if (!isPlainObject(raw) || !text(raw.name) || !text(raw.index)) throw new Error(`spell ${i + 1} of the dataset has no name or index`);
    return convertSpell(raw, reporter);
  });
  return { spells, report: reporter.report() };
}
