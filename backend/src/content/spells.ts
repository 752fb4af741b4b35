// What a spell of the shared library must be, from the spell editor, an
// import file or a plugin.
import { z } from 'zod';
import type { SpellFields } from '../store/spells';
import { FieldError } from './field-error';

export const MAX_SPELL_NAME = 200;
const MAX_TEXT = 50_000;

const text = (field: string) => z.string(`${field} must be text`).max(MAX_TEXT, `${field} is too long`).default('');
/** Dice by spell slot or character level: {"3": "8d6", "4": "9d6"}. */
const diceByLevel = (field: string) =>
  z
    .record(z.string().regex(/^(?:[1-9]|1[0-9]|20)$/, `${field} is keyed by level`), z.string(`${field} holds dice text`).max(100), `${field} must be an object`)
    .optional();
/** A spell's name as the library keeps it. */
export const spellName = z
  .string('name must be text')
  .trim()
  .min(1, 'Name is required')
  .max(MAX_SPELL_NAME, `Name is too long (at most ${MAX_SPELL_NAME} characters)`);

// The spell record; fields left out take the values of a new spell.
const spellBody = z.object(
  {
    name: spellName,
    level: z.number('level must be a whole number from 0 to 9').int('level must be a whole number from 0 to 9').min(0, 'level must be a whole number from 0 to 9').max(9, 'level must be a whole number from 0 to 9').default(0),
    type: z.enum(['utility', 'combat'], 'type must be "utility" or "combat"').default('utility'),
    school: z
      .enum(['', 'Abjuration', 'Conjuration', 'Divination', 'Enchantment', 'Evocation', 'Illusion', 'Necromancy', 'Transmutation'], 'school must be one of the eight schools or empty')
      .default(''),
    casting_time: text('casting_time'),
    range_area: text('range_area'),
    duration: text('duration'),
    comp_v: z.boolean('comp_v must be true or false').default(false),
    comp_s: z.boolean('comp_s must be true or false').default(false),
    comp_m: z.boolean('comp_m must be true or false').default(false),
    comp_m_text: text('comp_m_text'),
    attack_save: z.enum(['', 'melee', 'ranged', 'save'], 'attack_save must be "melee", "ranged", "save" or empty').default(''),
    save_ability: z.enum(['', 'STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'], 'save_ability must be an ability code or empty').default(''),
    damage_entries: z
      .array(
        z.object({ damage: z.string('damage must be text').max(200), damage_type: z.string('damage_type must be text').max(200) }, 'A damage entry is {damage, damage_type}'),
        'damage_entries must be a list',
      )
      .max(50)
      .default([]),
    extra_effects: text('extra_effects'),
    description: text('description'),
    allowed_classes: z.array(z.string('allowed_classes must be a list of class names').trim().min(1).max(100), 'allowed_classes must be a list of class names').max(100).default([]),
    source: z.string('source must be text').max(200).default(''),
    // Optional: absent on spells that never had them.
    concentration: z.boolean('concentration must be true or false').optional(),
    ritual: z.boolean('ritual must be true or false').optional(),
    higher_level: z.string('higher_level must be text').max(MAX_TEXT, 'higher_level is too long').optional(),
    damage_at_slot_level: diceByLevel('damage_at_slot_level'),
    damage_at_character_level: diceByLevel('damage_at_character_level'),
    heal_at_slot_level: diceByLevel('heal_at_slot_level'),
    srd_key: z.string('srd_key must be text').max(100).optional(),
    edition: z.enum(['', '2014', '2024'], 'edition must be "2014", "2024" or empty').default(''),
  },
  'Send the spell as a JSON object',
);

export const firstIssue = (error: z.ZodError) => {
  const issue = error.issues[0];
  if (!issue) return 'Invalid spell';
  const field = issue.path.length > 0 && !issue.message.includes(String(issue.path[0])) ? `${issue.path.join('.')}: ` : '';
  return field + issue.message;
};

/** A spell as sent, with the defaults of a new spell; a FieldError says what is wrong. */
export function spellFields(value: unknown): SpellFields {
  const parsed = spellBody.safeParse(value);
  if (!parsed.success) throw new FieldError(firstIssue(parsed.error));
  const { name, level, edition, ...rest } = parsed.data;
  return { name, level, edition, rest };
}

// Words kept lower case inside a spell name ("Protection from Evil and Good").
const SMALL_WORDS = new Set(['a', 'an', 'and', 'as', 'at', 'by', 'for', 'from', 'in', 'into', 'of', 'on', 'or', 'the', 'to', 'via', 'with']);

const titleWord = (word: string, first: boolean) =>
  word
    .split(/([/-])/)
    .map((part) => {
      const lower = part.toLowerCase();
      if (part === '/' || part === '-' || lower === '') return part;
      if (!first && SMALL_WORDS.has(lower)) return lower;
      return lower[0]!.toUpperCase() + lower.slice(1);
    })
    .join('');

/** The name a spell most likely has, and why it differs from the stored one (no reasons: it looks right). */
export function suggestSpellName(current: string): { suggested: string; reasons: string[] } {
  const reasons: string[] = [];
  let name = current;
  if (/[\u2018\u2019\u02bc`]/.test(name)) {
    reasons.push('Curly or odd apostrophe');
    name = name.replace(/[\u2018\u2019\u02bc`]/g, "'");
  }
  // Recognition leaves digits, footnote marks and punctuation around names.
  const cleaned = name.replace(/[^\p{L}\s'/-]/gu, ' ').replace(/^[\s'/-]+|[\s'/-]+$/g, '');
  if (cleaned.replace(/\s+/g, ' ') !== name.trim().replace(/\s+/g, ' ')) reasons.push('Stray characters');
  const spaced = cleaned.replace(/\s+/g, ' ').trim();
  if (name !== name.trim().replace(/\s+/g, ' ') && !reasons.includes('Stray characters')) reasons.push('Extra spaces');
  const titled = spaced
    .split(' ')
    .map((word, i) => titleWord(word, i === 0))
    .join(' ');
  if (titled !== spaced) reasons.push('Letter case');
  return { suggested: titled, reasons };
}
