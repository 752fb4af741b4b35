// Field schemas shared by the request tables: numbers may arrive as text and
// are normalised here, once.
import { z } from 'zod';
import { isDecimalText } from '../shared/coerce';

// Numbers may arrive as text; only plain decimal literals convert.
export const numberLike = z
  .union([z.number(), z.string().trim().refine(isDecimalText, 'not a number').transform(Number)])
  .pipe(z.number());

export const integer = (min: number, max: number) => numberLike.pipe(z.number().int().min(min).max(max));

export const id = integer(1, Number.MAX_SAFE_INTEGER);

export const idList = (min: number, max: number) =>
  z
    .array(id)
    .min(min)
    .max(max)
    .transform((ids) => [...new Set(ids)]);

