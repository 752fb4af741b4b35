// What a homebrew race, background or class must be to be stored, wherever it
// comes from: the DM's editor, an import or a plugin.
import { z } from 'zod';
import { jsonProblem } from '../../../frontend/shared/json';
import type { HomebrewInput, HomebrewKind } from '../store/homebrew';
import { FieldError } from './field-error';

export const MAX_HOMEBREW_NAME = 120;
const MAX_DATA = { maxBytes: 512 * 1024, maxDepth: 12 };

const name = z
  .string('Name is required')
  .trim()
  .min(1, 'Name is required')
  .max(MAX_HOMEBREW_NAME, `Name is too long (at most ${MAX_HOMEBREW_NAME} characters)`);
const data = z
  .record(z.string(), z.unknown(), 'data must be a JSON object')
  .optional()
  .transform((value) => value ?? {});
const plainBody = z.object({ name, data }, 'Send a JSON object with name and data');
const raceBody = z.object(
  {
    name,
    data,
    edition: z
      .union([z.literal(''), z.null(), z.enum(['srd2014', 'srd2024', 'custom'])], {
        error: 'edition must be "srd2014", "srd2024" or "custom"',
      })
      .optional()
      .transform((value) => value || 'custom'),
    parent_id: z
      .number('parent_id must be a race id or null')
      .int('parent_id must be a race id or null')
      .positive('parent_id must be a race id or null')
      .nullable()
      .optional()
      .transform((value) => value ?? null),
  },
  'Send a JSON object with name, edition, parent_id and data',
);

/**
 * Resources of a class are told apart by their id; the editor derives an id
 * from the first letters typed, so two can collide. The first keeps its id,
 * later ones get "-2", "-3", … so ids already stored keep working.
 */
export function uniqueResourceIds(classData: Record<string, unknown>): Record<string, unknown> {
  const resources = classData.resources;
  if (!Array.isArray(resources)) return classData;
  const taken = new Set<string>();
  const fixed = resources.map((resource: unknown) => {
    if (typeof resource !== 'object' || resource === null || Array.isArray(resource)) return resource;
    const id = (resource as { id?: unknown }).id;
    if (typeof id !== 'string' || id === '') return resource;
    let unique = id;
    for (let n = 2; taken.has(unique); n++) unique = `${id}-${n}`;
    taken.add(unique);
    return unique === id ? resource : { ...resource, id: unique };
  });
  return { ...classData, resources: fixed };
}

/** A race, background or class as sent; a FieldError says what is wrong. */
export function homebrewInput(kind: HomebrewKind, body: unknown): HomebrewInput {
  // Checked as sent, before parsing copies it: a "__proto__" key must be refused, not merged.
  const raw = typeof body === 'object' && body !== null ? (body as { data?: unknown }).data : undefined;
  const problem = raw === undefined || raw === null ? null : jsonProblem(raw, MAX_DATA);
  if (problem) throw new FieldError(`data is not acceptable: ${problem}`);
  const parsed = (kind === 'races' ? raceBody : plainBody).safeParse(body);
  if (!parsed.success) throw new FieldError(parsed.error.issues[0]?.message ?? 'Invalid request');
  const input: HomebrewInput = parsed.data;
  if (kind === 'classes') input.data = uniqueResourceIds(input.data);
  return input;
}
