import { crc32 as zlibCrc32, inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { crc32, encodePng, pngSize } from './png.mjs';

/** Splits a PNG into its chunks, checking each chunk's CRC on the way. */
function chunks(file) {
  const out = [];
  for (let at = 8; at < file.length; ) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    const crc = file.readUInt32BE(at + 8 + length);
    out.push({ type, data, crcOk: crc === zlibCrc32(file.subarray(at + 4, at + 8 + length)) });
    at += 12 + length;
  }
  return out;
}

describe('crc32', () => {
  it.each([
    ['', 0x00000000],
    ['a', 0xe8b7be43],
    ['123456789', 0xcbf43926],
    ['IEND', 0xae426082],
  ])('crc32(%j) is the standard check value', (text, expected) => {
    expect(crc32(Buffer.from(text, 'latin1'))).toBe(expected);
  });

  it('agrees with zlib on arbitrary bytes', () => {
    let seed = 7;
    const bytes = Buffer.alloc(4099, 0).map(() => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24);
    for (const end of [1, 17, 255, 4099]) {
      expect(crc32(bytes.subarray(0, end))).toBe(zlibCrc32(bytes.subarray(0, end)));
    }
  });
});

describe('encodePng', () => {
  it('writes a valid RGBA image whose pixels read back unchanged', () => {
    const width = 3;
    const height = 2;
    const rgba = Uint8Array.from({ length: width * height * 4 }, (_, i) => (i * 37) % 256);
    const file = encodePng(width, height, rgba);

    const parts = chunks(file);
    expect(parts.map((c) => c.type)).toEqual(['IHDR', 'IDAT', 'IEND']);
    expect(parts.every((c) => c.crcOk)).toBe(true);
    expect(pngSize(file)).toEqual({ width, height });
    expect([...parts[0].data.subarray(8)]).toEqual([8, 6, 0, 0, 0]);

    const raw = inflateSync(parts[1].data);
    expect(raw.length).toBe(height * (width * 4 + 1));
    for (let y = 0; y < height; y++) {
      const row = raw.subarray(y * (width * 4 + 1), (y + 1) * (width * 4 + 1));
      expect(row[0]).toBe(0);
      expect([...row.subarray(1)]).toEqual([...rgba.subarray(y * width * 4, (y + 1) * width * 4)]);
    }
  });

  it.each([
    [0, 1, 0],
    [2, 2, 15],
    [1.5, 1, 6],
  ])('rejects a %dx%d image with %d bytes', (width, height, bytes) => {
    expect(() => encodePng(width, height, new Uint8Array(bytes))).toThrow(RangeError);
  });
});
