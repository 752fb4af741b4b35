// The imports that parse and inflate large files, as plain functions of their
// input: run in the import worker so the server's event loop keeps serving the
// table meanwhile. Each throws the same errors it would on the server thread.
import { readFileSync } from 'node:fs';
import { parseDd2vtt, type Dd2vttScene } from '../media/dd2vtt';
import { decodeTerrainFile, readTerrainFile, type TerrainFilePiece } from '../media/terrain-file';
import { readPluginArchive, type PluginPackage } from '../plugins/install';
import type { ZipLimits } from '../plugins/zip';

/** Bytes as they arrive from another thread (a plain Uint8Array) seen as a Buffer again, without a copy. */
export const asBuffer = (bytes: Uint8Array): Buffer => Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);

export interface Dd2vttInput {
  /** The received export on disk: read here, off the event loop. */
  file: string;
  maxPixels: number;
}

export interface PluginArchiveInput {
  bytes: Uint8Array;
  limits: ZipLimits;
}

export interface TerrainFileInput {
  /** The request body with its declared charset, or a body some other parser already read. */
  file: { bytes: Uint8Array; charset: string } | { parsed: unknown };
  maxImageBytes: number;
}

export const IMPORT_JOBS = {
  dd2vtt: ({ file, maxPixels }: Dd2vttInput): Dd2vttScene => parseDd2vtt(readFileSync(file), maxPixels),
  pluginArchive: ({ bytes, limits }: PluginArchiveInput): PluginPackage => readPluginArchive(asBuffer(bytes), limits),
  terrainFile: ({ file, maxImageBytes }: TerrainFileInput): TerrainFilePiece[] =>
    readTerrainFile('parsed' in file ? file.parsed : decodeTerrainFile(file.bytes, file.charset), maxImageBytes),
};

export type ImportJobs = typeof IMPORT_JOBS;
export type ImportJobName = keyof ImportJobs;
export type ImportInput<N extends ImportJobName> = Parameters<ImportJobs[N]>[0];
export type ImportResult<N extends ImportJobName> = ReturnType<ImportJobs[N]>;
