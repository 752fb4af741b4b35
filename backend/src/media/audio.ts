// Recognises audio files by their first bytes, never by their name or the
// type the browser claims: MP3, AAC (ADTS), OGG, WAV, FLAC, M4A and WebM.

export type AudioExt = 'mp3' | 'aac' | 'ogg' | 'wav' | 'flac' | 'm4a' | 'webm';

const ascii = (bytes: Buffer, at: number, text: string) =>
  bytes.length >= at + text.length && bytes.toString('latin1', at, at + text.length) === text;

/** An MPEG audio frame header (layer I–III) with a usable bit rate and sample rate. */
function mpegFrame(bytes: Buffer): boolean {
  if (bytes.length < 4 || bytes.readUInt8(0) !== 0xff || (bytes.readUInt8(1) & 0xe0) !== 0xe0) return false;
  const version = (bytes.readUInt8(1) >> 3) & 3;
  const layer = (bytes.readUInt8(1) >> 1) & 3;
  const bitrate = bytes.readUInt8(2) >> 4;
  const sampleRate = (bytes.readUInt8(2) >> 2) & 3;
  return version !== 1 && layer !== 0 && bitrate !== 0 && bitrate !== 15 && sampleRate !== 3;
}

/** An AAC ADTS header: 12 sync bits, layer 0, a known sampling frequency. */
function adtsFrame(bytes: Buffer): boolean {
  return bytes.length >= 7 && bytes.readUInt8(0) === 0xff && (bytes.readUInt8(1) & 0xf6) === 0xf0 && ((bytes.readUInt8(2) >> 2) & 0xf) < 13;
}

// Brands of MPEG-4 files that may hold audio.
const MP4_BRANDS = new Set(['M4A ', 'M4B ', 'M4P ', 'mp41', 'mp42', 'isom', 'iso2', 'iso4', 'iso5', 'iso6', 'dash', 'MSNV', 'F4A ', 'F4B ']);

/** The file extension for audio `bytes`, or undefined when they are not audio this server takes. */
export function sniffAudio(bytes: Buffer): AudioExt | undefined {
  if (ascii(bytes, 0, 'ID3') && bytes.length >= 10 && bytes.readUInt8(3) >= 2 && bytes.readUInt8(3) <= 4) return 'mp3';
  if (mpegFrame(bytes)) return 'mp3';
  if (adtsFrame(bytes)) return 'aac';
  if (ascii(bytes, 0, 'OggS') && bytes.length >= 28 && bytes.readUInt8(4) === 0) return 'ogg';
  if (ascii(bytes, 0, 'RIFF') && ascii(bytes, 8, 'WAVE')) return 'wav';
  if (ascii(bytes, 0, 'fLaC') && bytes.length >= 8) return 'flac';
  if (ascii(bytes, 4, 'ftyp') && bytes.length >= 12 && MP4_BRANDS.has(bytes.toString('latin1', 8, 12))) return 'm4a';
  // EBML, with "webm" as its document type (Matroska video is not taken).
  if (bytes.length >= 8 && bytes.readUInt32BE(0) === 0x1a45dfa3) {
    const header = bytes.subarray(0, 64).toString('latin1');
    if (header.includes('\x42\x82') && header.includes('webm')) return 'webm';
  }
  return undefined;
}
