import { unlink, writeFile } from 'node:fs/promises';

/**
 * Writes a file that must not exist yet. A write cut short (a full disk) takes
 * its partial file with it, so a failed upload leaves nothing behind.
 */
export async function writeNewFile(file: string, bytes: Uint8Array): Promise<void> {
  try {
    await writeFile(file, bytes, { flag: 'wx' });
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code !== 'EEXIST') await unlink(file).catch(() => {});
    throw err;
  }
}
