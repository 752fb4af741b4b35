// What a custom language name must be, for the picker's request and for a
// plugin's language list alike.
import { z } from 'zod';

export const MAX_LANGUAGE_NAME = 60;
/** Keeps a careless or hostile client from filling the picker without end. */
export const MAX_CUSTOM_LANGUAGES = 500;

/** The unique key of a language name: lower case, accents dropped, words joined by "-". */
export function languageSlug(name: string): string {
  return name
    .normalize('NFKD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/['’]/g, '')
    .replace(/[^\p{L}\p{N}]+/gu, '-')
    .replace(/^-+|-+$/g, '');
}

// A creature's languages are one text list: a comma would split the name and
// parentheses would read as a fluency qualifier.
const addBody = z.object(
  {
    name: z
      .string('Send the language name as text')
      .trim()
      .min(1, 'Language name is required')
      .max(MAX_LANGUAGE_NAME, `Language name is too long (at most ${MAX_LANGUAGE_NAME} characters)`)
      .refine((name) => !/[,()]/.test(name), 'A language name cannot hold commas or parentheses')
      .refine((name) => languageSlug(name) !== '', 'A language name needs a letter or a digit'),
  },
  'Send a JSON object with the language name',
);

/** The name a request or a plugin file adds, white space runs made single, or why it is refused. */
export function languageName(body: unknown): { name: string } | { error: string } {
  const parsed = addBody.safeParse(body);
  if (!parsed.success) return { error: parsed.error.issues[0]?.message ?? 'Invalid request' };
  return { name: parsed.data.name.replace(/\s+/g, ' ') };
}
