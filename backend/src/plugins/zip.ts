// A small, strict zip reader for plugin archives: stored and deflated entries
// only, every size and checksum verified, and names checked before anything
// could reach the file system. Encrypted, multi-disk and zip64 archives are
// refused rather than half-read.
import { crc32, inflateRawSync } from 'node:zlib';

export class ZipError extends Error {}

export interface ZipLimits {
  maxEntries: number;
  /** Total of all uncompressed sizes. */
  maxTotalBytes: number;
}

export interface ZipEntry {
  /** Slash-separated path of a file, without leading slash, never climbing out. */
  name: string;
  data: Buffer;
}

const EOCD_SIGNATURE = 0x06054b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const LOCAL_SIGNATURE = 0x04034b50;
const S_IFMT = 0o170000;
const S_IFLNK = 0o120000;

function findEndRecord(zip: Buffer): number {
  // The end record is 22 bytes plus a comment of at most 65535.
  const stop = Math.max(0, zip.length - 22 - 0xffff);
  for (let at = zip.length - 22; at >= stop; at -= 1) {
    if (zip.readUInt32LE(at) === EOCD_SIGNATURE) return at;
  }
  throw new ZipError('The file is not a zip archive');
}

/**
 * The archive's own name for an entry, made safe: backslashes count as
 * separators, "." segments vanish, and ".." or an absolute path refuses the archive.
 */
export function safeEntryName(raw: string): string {
  const parts = raw.replace(/\\/g, '/').split('/');
  if (raw.startsWith('/') || raw.startsWith('\\') || /^[a-zA-Z]:/.test(raw)) {
    throw new ZipError(`The archive entry "${raw}" has an absolute path`);
  }
  const kept: string[] = [];
  for (const part of parts) {
    if (part === '' || part === '.') continue;
    if (part === '..') throw new ZipError(`The archive entry "${raw}" climbs out of its folder`);
    if (part.includes('\0')) throw new ZipError('An archive entry name holds a NUL character');
    kept.push(part);
  }
  return kept.join('/');
}

export function readZip(zip: Buffer, limits: ZipLimits): ZipEntry[] {
  if (zip.length < 22) throw new ZipError('The file is not a zip archive');
  const end = findEndRecord(zip);
  const disk = zip.readUInt16LE(end + 4);
  const count = zip.readUInt16LE(end + 10);
  const dirSize = zip.readUInt32LE(end + 12);
  const dirOffset = zip.readUInt32LE(end + 16);
  if (disk !== 0) throw new ZipError('Multi-part zip archives are not supported');
  if (count === 0xffff || dirOffset === 0xffffffff) throw new ZipError('Zip64 archives are not supported');
  if (count > limits.maxEntries) throw new ZipError(`The archive holds more than ${limits.maxEntries} entries`);
  if (dirOffset + dirSize > end) throw new ZipError('The zip archive is damaged (central directory out of range)');

  const entries: ZipEntry[] = [];
  const names = new Set<string>();
  let total = 0;
  let at = dirOffset;
  for (let i = 0; i < count; i += 1) {
    if (at + 46 > end || zip.readUInt32LE(at) !== CENTRAL_SIGNATURE) throw new ZipError('The zip archive is damaged (bad directory entry)');
    const flags = zip.readUInt16LE(at + 8);
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const compressedSize = zip.readUInt32LE(at + 20);
    const size = zip.readUInt32LE(at + 24);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const madeBy = zip.readUInt16LE(at + 4) >> 8;
    const externalAttrs = zip.readUInt32LE(at + 38);
    const localOffset = zip.readUInt32LE(at + 42);
    const rawName = zip.toString(flags & 0x800 ? 'utf8' : 'latin1', at + 46, at + 46 + nameLength);
    at += 46 + nameLength + extraLength + commentLength;

    if (flags & 0x1) throw new ZipError('Encrypted zip archives are not supported');
    const name = safeEntryName(rawName);
    const isDirectory = rawName.endsWith('/') || rawName.endsWith('\\');
    // Unix "made by" keeps the file mode in the upper half of the attributes.
    if (madeBy === 3 && ((externalAttrs >>> 16) & S_IFMT) === S_IFLNK) {
      throw new ZipError(`The archive entry "${rawName}" is a symbolic link`);
    }
    if (isDirectory || name === '') continue;
    if (size === 0xffffffff || compressedSize === 0xffffffff || localOffset === 0xffffffff) {
      throw new ZipError('Zip64 archives are not supported');
    }
    total += size;
    if (total > limits.maxTotalBytes) throw new ZipError(`The archive unpacks to more than ${Math.floor(limits.maxTotalBytes / (1024 * 1024))} MB`);
    if (names.has(name)) throw new ZipError(`The archive holds "${name}" twice`);
    names.add(name);

    if (localOffset + 30 > dirOffset || zip.readUInt32LE(localOffset) !== LOCAL_SIGNATURE) {
      throw new ZipError(`The zip archive is damaged (entry "${name}")`);
    }
    const dataStart = localOffset + 30 + zip.readUInt16LE(localOffset + 26) + zip.readUInt16LE(localOffset + 28);
    if (dataStart + compressedSize > dirOffset) throw new ZipError(`The zip archive is damaged (entry "${name}")`);
    const packed = zip.subarray(dataStart, dataStart + compressedSize);
    let data: Buffer;
    if (method === 0) {
      data = Buffer.from(packed);
    } else if (method === 8) {
      try {
        // The declared size bounds the output, so a small bomb cannot grow past it.
        data = inflateRawSync(packed, { maxOutputLength: Math.max(size, 1) });
      } catch {
        throw new ZipError(`The zip archive is damaged (entry "${name}" does not inflate to its size)`);
      }
    } else {
      throw new ZipError(`The archive entry "${name}" uses an unsupported compression method`);
    }
    if (data.length !== size || crc32(data) !== crc) throw new ZipError(`The zip archive is damaged (entry "${name}" fails its checksum)`);
    entries.push({ name, data });
  }
  return entries;
}
