// Identifies an uploaded image by its content and reads its size from the
// header alone, so an oversized picture is refused before anything decodes it.
// Only raster types a browser draws safely are accepted: never SVG (scripts).

export type ImageType = 'png' | 'jpeg' | 'webp' | 'gif';

export interface ImageInfo {
  type: ImageType;
  /** File name extension for the stored copy. */
  ext: 'png' | 'jpg' | 'webp' | 'gif';
  mime: string;
  width: number;
  height: number;
}

export class ImageError extends Error {}

/** 100 megapixels: about 400 MB once decoded to RGBA by a browser. */
export const DEFAULT_MAX_PIXELS = 100_000_000;

export const NOT_AN_IMAGE = 'The file is not a PNG, JPEG, WebP or GIF image';
const TRUNCATED = 'The image is truncated or its header is damaged';

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function ascii(buf: Uint8Array, start: number, length: number): string {
  return Buffer.from(buf.buffer, buf.byteOffset + start, Math.max(0, Math.min(length, buf.length - start))).toString('latin1');
}

function need(buf: Uint8Array, length: number): void {
  if (buf.length < length) throw new ImageError(TRUNCATED);
}

const u16be = (b: Uint8Array, i: number) => (b[i]! << 8) | b[i + 1]!;
const u16le = (b: Uint8Array, i: number) => b[i]! | (b[i + 1]! << 8);
const u24le = (b: Uint8Array, i: number) => b[i]! | (b[i + 1]! << 8) | (b[i + 2]! << 16);
const u32be = (b: Uint8Array, i: number) => ((b[i]! << 24) >>> 0) + ((b[i + 1]! << 16) | (b[i + 2]! << 8) | b[i + 3]!);

function png(buf: Uint8Array): [number, number] {
  need(buf, 24);
  if (ascii(buf, 12, 4) !== 'IHDR') throw new ImageError(TRUNCATED);
  return [u32be(buf, 16), u32be(buf, 20)];
}

function gif(buf: Uint8Array): [number, number] {
  need(buf, 10);
  return [u16le(buf, 6), u16le(buf, 8)];
}

function webp(buf: Uint8Array): [number, number] {
  need(buf, 30);
  const chunk = ascii(buf, 12, 4);
  if (chunk === 'VP8 ') {
    // Key frame start code precedes the 14-bit dimensions.
    if (buf[23] !== 0x9d || buf[24] !== 0x01 || buf[25] !== 0x2a) throw new ImageError(TRUNCATED);
    return [u16le(buf, 26) & 0x3fff, u16le(buf, 28) & 0x3fff];
  }
  if (chunk === 'VP8L') {
    if (buf[20] !== 0x2f) throw new ImageError(TRUNCATED);
    const bits = (buf[21]! | (buf[22]! << 8) | (buf[23]! << 16) | (buf[24]! << 24)) >>> 0;
    return [(bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1];
  }
  if (chunk === 'VP8X') return [u24le(buf, 24) + 1, u24le(buf, 27) + 1];
  throw new ImageError(NOT_AN_IMAGE);
}

// Start-of-frame markers carry the size; C4 (DHT), C8 (JPG) and CC (DAC) do not.
const SOF_MARKERS = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

function jpeg(buf: Uint8Array): [number, number] {
  let i = 2;
  for (;;) {
    need(buf, i + 2);
    if (buf[i] !== 0xff) throw new ImageError(TRUNCATED);
    let marker = buf[i + 1]!;
    // Any number of fill bytes may precede a marker.
    while (marker === 0xff) {
      i++;
      need(buf, i + 2);
      marker = buf[i + 1]!;
    }
    i += 2;
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;
    if (marker === 0xd9 || marker === 0xda) throw new ImageError(TRUNCATED);
    need(buf, i + 2);
    const length = u16be(buf, i);
    if (length < 2) throw new ImageError(TRUNCATED);
    if (SOF_MARKERS.has(marker)) {
      need(buf, i + 7);
      return [u16be(buf, i + 5), u16be(buf, i + 3)];
    }
    i += length;
  }
}

/** The image's type and size, or an ImageError with a text fit for the user. */
export function probeImage(buf: Uint8Array, maxPixels = DEFAULT_MAX_PIXELS): ImageInfo {
  let info: Omit<ImageInfo, 'width' | 'height'>;
  let size: [number, number];
  if (buf.length >= 8 && Buffer.compare(Buffer.from(buf.subarray(0, 8)), PNG_SIGNATURE) === 0) {
    info = { type: 'png', ext: 'png', mime: 'image/png' };
    size = png(buf);
  } else if (buf.length >= 3 && buf[0] === 0xff && buf[1] === 0xd8 && buf[2] === 0xff) {
    info = { type: 'jpeg', ext: 'jpg', mime: 'image/jpeg' };
    size = jpeg(buf);
  } else if (ascii(buf, 0, 4) === 'RIFF' && ascii(buf, 8, 4) === 'WEBP') {
    info = { type: 'webp', ext: 'webp', mime: 'image/webp' };
    size = webp(buf);
  } else if (ascii(buf, 0, 6) === 'GIF87a' || ascii(buf, 0, 6) === 'GIF89a') {
    info = { type: 'gif', ext: 'gif', mime: 'image/gif' };
    size = gif(buf);
  } else {
    throw new ImageError(NOT_AN_IMAGE);
  }
  const [width, height] = size;
  if (width === 0 || height === 0) throw new ImageError('The image has no width or height');
  if (width * height > maxPixels) {
    const limit = maxPixels >= 1_000_000 ? `${maxPixels / 1_000_000} megapixels` : `${maxPixels} pixels`;
    throw new ImageError(`The image is too large: ${width} × ${height} pixels (at most ${limit})`);
  }
  return { ...info, width, height };
}
