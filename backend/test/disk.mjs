// Real storage trouble for tests: a small tmpfs that can be filled to the last
// byte or remounted read-only. Mounting needs root (as in CI); elsewhere the
// caller skips with the reason given.
import { execFileSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, unlinkSync, writeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/** A fresh tmpfs of `size` (e.g. "16m") unmounted when test `t` ends, or {skip: reason}. */
export function smallDisk(t, size) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'wyrmhold-disk-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${size},mode=0755`, 'tmpfs', dir], { stdio: 'pipe' });
  } catch (err) {
    rmSync(dir, { recursive: true, force: true });
    return { skip: `cannot mount a tmpfs here (needs root): ${String(err.stderr || err.message).trim()}` };
  }
  const unmount = () => {
    try {
      execFileSync('umount', ['-l', dir], { stdio: 'pipe' });
    } catch {
      // already gone
    }
    rmSync(dir, { recursive: true, force: true });
  };
  return {
    dir,
    unmount,
    /** Writes a filler file until the disk refuses; `free()` removes it again. */
    fill() {
      const filler = path.join(dir, 'filler');
      const fd = openSync(filler, 'w');
      const chunk = Buffer.alloc(64 * 1024, 1);
      try {
        for (;;) writeSync(fd, chunk);
      } catch (err) {
        if (err.code !== 'ENOSPC') throw err;
      }
      // The last partial blocks too.
      try {
        for (;;) writeSync(fd, chunk, 0, 512);
      } catch (err) {
        if (err.code !== 'ENOSPC') throw err;
      }
      closeSync(fd);
      return { free: () => unlinkSync(filler) };
    },
    readOnly() {
      execFileSync('mount', ['-o', 'remount,ro', dir], { stdio: 'pipe' });
    },
  };
}
