// Reads a universal battle-map export (.dd2vtt and kin): a JSON document with
// the map's resolution, line-of-sight polylines, portals, lights and the map
// image in base64. Everything it returns is in map pixels of that image.
import type { NewDoor, NewLight, NewWall } from '../store/maps';
import { DEFAULT_MAX_PIXELS, ImageError, probeImage, type ImageInfo } from './images';

export interface Dd2vttScene {
  gridSize: number;
  width: number;
  height: number;
  image: Buffer;
  imageInfo: ImageInfo;
  walls: NewWall[];
  doors: NewDoor[];
  lights: NewLight[];
}

export class Dd2vttError extends Error {}

const DEFAULT_LIGHT_COLOR = '#fbbf24';

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

// Two decimals are far below a pixel and keep stored lists short.
const round = (value: number) => Math.round(value * 100) / 100;

function point(value: unknown, where: string): { x: number; y: number } {
  if (!isObject(value) || !isNumber(value.x) || !isNumber(value.y)) {
    throw new Dd2vttError(`The export's ${where} is not a point with numeric x and y`);
  }
  return { x: value.x, y: value.y };
}

function list(doc: Json, key: string): unknown[] {
  const value = doc[key];
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) throw new Dd2vttError(`The export's ${key} is not a list`);
  return value;
}

/** "AARRGGBB" as the exporters write it, or plain "RRGGBB", with or without "#", as #rrggbb. */
function lightColor(value: unknown, where: string): string {
  if (value === undefined || value === null || value === '') return DEFAULT_LIGHT_COLOR;
  const hex = typeof value === 'string' ? value.trim().replace(/^#/, '') : '';
  if (/^[0-9a-f]{8}$/i.test(hex)) return `#${hex.slice(2).toLowerCase()}`;
  if (/^[0-9a-f]{6}$/i.test(hex)) return `#${hex.toLowerCase()}`;
  throw new Dd2vttError(`The export's ${where} has an invalid color ${JSON.stringify(value)}`);
}

function decodeImage(value: unknown, maxPixels: number): { image: Buffer; imageInfo: ImageInfo } {
  if (typeof value !== 'string' || value.trim() === '') throw new Dd2vttError('The export has no map image');
  const base64 = value.replace(/^data:[^,]*;base64,/, '');
  if (!/^[A-Za-z0-9+/\s]*={0,2}\s*$/.test(base64)) throw new Dd2vttError("The export's map image is not valid base64");
  const image = Buffer.from(base64, 'base64');
  try {
    return { image, imageInfo: probeImage(image, maxPixels) };
  } catch (err) {
    if (err instanceof ImageError) throw new Dd2vttError(`The export's map image is unusable: ${err.message}`);
    throw err;
  }
}

export function parseDd2vtt(bytes: Uint8Array | string, maxPixels = DEFAULT_MAX_PIXELS): Dd2vttScene {
  const text = (typeof bytes === 'string' ? bytes : Buffer.from(bytes).toString('utf8')).replace(/^\uFEFF/, '');
  let doc: unknown;
  try {
    doc = JSON.parse(text);
  } catch {
    throw new Dd2vttError('The file is not a map export: it is not valid JSON');
  }
  if (!isObject(doc)) throw new Dd2vttError('The file is not a map export: expected a JSON object');

  const resolution = doc.resolution;
  if (!isObject(resolution)) throw new Dd2vttError('The export has no resolution');
  const ppg = resolution.pixels_per_grid;
  if (!isNumber(ppg) || ppg <= 0 || ppg > 1000) {
    throw new Dd2vttError("The export's resolution has no valid pixels_per_grid (a number from 1 to 1000)");
  }
  const size = resolution.map_size;
  if (!isObject(size) || !isNumber(size.x) || !isNumber(size.y) || size.x <= 0 || size.y <= 0) {
    throw new Dd2vttError("The export's resolution has no valid map_size");
  }
  const origin = resolution.map_origin === undefined ? { x: 0, y: 0 } : point(resolution.map_origin, 'map_origin');
  const px = (p: { x: number; y: number }) => [round((p.x - origin.x) * ppg), round((p.y - origin.y) * ppg)] as const;

  const walls: NewWall[] = [];
  for (const key of ['line_of_sight', 'objects_line_of_sight']) {
    list(doc, key).forEach((polyline, i) => {
      if (!Array.isArray(polyline)) throw new Dd2vttError(`The export's ${key}[${i}] is not a list of points`);
      const points = polyline.map((p, j) => px(point(p, `${key}[${i}][${j}]`)));
      for (let j = 1; j < points.length; j++) {
        const [x1, y1] = points[j - 1]!;
        const [x2, y2] = points[j]!;
        if (x1 !== x2 || y1 !== y2) walls.push({ type: 'line', points: [x1, y1, x2, y2] });
      }
    });
  }

  const doors: NewDoor[] = list(doc, 'portals').map((portal, i) => {
    const bounds = isObject(portal) ? portal.bounds : undefined;
    if (!Array.isArray(bounds) || bounds.length < 2) {
      throw new Dd2vttError(`The export's portals[${i}] has no bounds of two points`);
    }
    const [x1, y1] = px(point(bounds[0], `portals[${i}].bounds[0]`));
    const [x2, y2] = px(point(bounds[1], `portals[${i}].bounds[1]`));
    return { points: [x1, y1, x2, y2], is_open: (portal as Json).closed === false };
  });

  const lights: NewLight[] = list(doc, 'lights').map((light, i) => {
    if (!isObject(light)) throw new Dd2vttError(`The export's lights[${i}] is not an object`);
    const [x, y] = px(point(light.position, `lights[${i}].position`));
    if (!isNumber(light.range) || light.range < 0) {
      throw new Dd2vttError(`The export's lights[${i}] has no valid range`);
    }
    const dim = round(light.range * ppg);
    // Baked map lights hold steady; the DM can make one flicker afterwards.
    return { x, y, dim_radius: dim, bright_radius: round(dim / 2), color: lightColor(light.color, `lights[${i}]`), flicker: false };
  });

  const width = Math.round(size.x * ppg);
  const height = Math.round(size.y * ppg);
  // The map is drawn at this size whatever the image holds.
  if (width < 1 || height < 1 || width * height > maxPixels) {
    throw new Dd2vttError(`The export's map size of ${width} × ${height} pixels is out of range`);
  }
  const { image, imageInfo } = decodeImage(doc.image, maxPixels);
  return {
    gridSize: ppg,
    width,
    height,
    image,
    imageInfo,
    walls,
    doors,
    lights,
  };
}
