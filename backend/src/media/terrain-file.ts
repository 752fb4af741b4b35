// The terrain library's export file read back: every piece checked and its
// image decoded before anything is stored, so an import is all or nothing.
// Runs in the import worker; refusals are HttpErrors with their status.
import { z } from 'zod';
import type { TerrainFields } from '../store/terrain';
import { byteSize } from '../http/byte-size';
import { HttpError } from '../http/http-error';
import { ImageError, probeImage, type ImageInfo } from './images';

export const MAX_TERRAIN_NAME = 120;
export const TERRAIN_MAX_PIXELS = 50_000_000;
const MAX_PIECES = 1000;

// Sizes in cells within what a placed piece may take.
export const terrainSize = (field: string) =>
  z.number(`${field} must be a number`).finite(`${field} must be a number`).min(0.1, `${field} must be at least 0.1`).max(1000, `${field} must be at most 1000`);
export const terrainName = z
  .string('name must be text')
  .trim()
  .min(1, 'Name cannot be empty')
  .max(MAX_TERRAIN_NAME, `Name is too long (at most ${MAX_TERRAIN_NAME} characters)`);
const fraction = z.number('Wall points must be numbers').finite('Wall points must be numbers').min(0, 'Wall points must be from 0 to 1').max(1, 'Wall points must be from 0 to 1');
export const terrainWalls = z
  .array(
    z.array(z.object({ col: fraction, row: fraction }, 'A wall point is {col, row}').strip(), 'A wall polygon is a list of points')
      .min(2, 'A wall polygon needs at least 2 points')
      .max(1000, 'A wall polygon has at most 1000 points'),
    'custom_walls must be a list of polygons or null',
  )
  .max(500, 'At most 500 wall polygons')
  .nullable();
const importEntry = z.object(
  {
    name: terrainName,
    default_w: terrainSize('default_w').optional(),
    default_h: terrainSize('default_h').optional(),
    hide_until_revealed: z.boolean('hide_until_revealed must be true or false').optional(),
    custom_walls: terrainWalls.optional(),
    image: z.string('image must be a data URL'),
  },
  'Each piece must be an object',
);

export const firstIssue = (error: z.ZodError) => {
  const issue = error.issues[0];
  return issue ? issue.message : 'Invalid request';
};

const DATA_URL = /^data:([\w.+-]+\/[\w.+-]+)?;base64,([A-Za-z0-9+/]*={0,2})$/;

export function terrainImageInfo(bytes: Buffer, label: string): ImageInfo {
  try {
    return probeImage(bytes, TERRAIN_MAX_PIXELS);
  } catch (err) {
    if (err instanceof ImageError) throw new HttpError(400, `${label}${err.message}`);
    throw err;
  }
}

export interface TerrainFilePiece {
  fields: TerrainFields;
  bytes: Buffer;
  info: ImageInfo;
}

/** The file's text in the charset its request declared, parsed as JSON. */
export function decodeTerrainFile(body: Uint8Array, charset: string): unknown {
  let text: string;
  try {
    text = new TextDecoder(charset).decode(body);
  } catch {
    throw new HttpError(400, `The file could not be read: unsupported charset "${charset.toUpperCase()}"`);
  }
  try {
    return JSON.parse(text);
  } catch {
    throw new HttpError(400, 'The file is not JSON');
  }
}

/** Every piece of an export file (the object or its bare list), checked, with its image decoded. */
export function readTerrainFile(file: unknown, maxImageBytes: number): TerrainFilePiece[] {
  const list = Array.isArray(file) ? file : file && typeof file === 'object' ? (file as { terrain?: unknown }).terrain : undefined;
  if (!Array.isArray(list)) throw new HttpError(400, 'The file is not a terrain library export (no "terrain" list)');
  if (list.length > MAX_PIECES) throw new HttpError(400, `The file holds more than ${MAX_PIECES} pieces`);
  return list.map((entry: unknown, index) => {
    const label = `Piece ${index + 1} of the file: `;
    const parsed = importEntry.safeParse(entry);
    if (!parsed.success) throw new HttpError(400, label + firstIssue(parsed.error));
    const match = DATA_URL.exec(parsed.data.image);
    if (!match) throw new HttpError(400, `${label}image must be a base64 data URL`);
    const bytes = Buffer.from(match[2]!, 'base64');
    if (bytes.length > maxImageBytes) throw new HttpError(413, `${label}the image is too large (at most ${byteSize(maxImageBytes)})`);
    const info = terrainImageInfo(bytes, label);
    const fields: TerrainFields = {
      name: parsed.data.name,
      default_w: parsed.data.default_w ?? 1,
      default_h: parsed.data.default_h ?? 1,
      hide_until_revealed: parsed.data.hide_until_revealed ?? false,
      custom_walls: parsed.data.custom_walls ?? null,
    };
    return { fields, bytes, info };
  });
}
