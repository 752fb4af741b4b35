// Runs the real desktop shell in a real X server (Xvfb), with its navigation
// trace on so a test can follow the window from the loading page to the hand-over.
import { spawn, execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { encodePng } from '../../frontend/scripts/png.mjs';
import { REPO_ROOT } from './backend.mjs';

export const SHELL_BIN = path.join(REPO_ROOT, 'shell', 'build', 'bin', 'wyrmhold');
export const CLOSE_WINDOW_BIN = path.join(REPO_ROOT, 'shell', 'build', 'bin', 'wyrmhold-close-window');
export const shellBuilt = existsSync(SHELL_BIN) && existsSync(CLOSE_WINDOW_BIN);

/** Starts Xvfb on a display number it picks itself; resolves to { display, stop }. */
export async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  xvfb.stderr.on('data', (chunk) => (stderr += chunk));
  const display = await new Promise((resolve, reject) => {
    let out = '';
    xvfb.stdio[3].on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(`:${out.trim()}`);
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited (${code}): ${stderr}`)));
  });
  return {
    display,
    async stop() {
      if (xvfb.exitCode !== null) return;
      const exited = new Promise((resolve) => xvfb.once('exit', resolve));
      xvfb.kill('SIGTERM');
      await exited;
    },
  };
}

/**
 * Launches `wyrmhold` with a fresh home directory. `lines` collects every line the
 * shell and its game server write; waitFor(regex) resolves with the first match.
 */
export async function launchShell({ display, env = {} }) {
  const home = await mkdtemp(path.join(os.tmpdir(), 'wyrmhold-home-'));
  const startedAt = performance.now();
  const child = spawn(SHELL_BIN, [], {
    cwd: home,
    env: {
      ...process.env,
      DISPLAY: display,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_DATA_HOME: path.join(home, '.local', 'share'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      WYRMHOLD_TRACE_NAVIGATION: '1',
      DM_MASTER_PASSWORD: '',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines = [];
  const waiters = new Set();
  const onLine = (stream) => (text) => {
    const line = { stream, text, at: performance.now() - startedAt };
    lines.push(line);
    for (const waiter of waiters) waiter(line);
  };
  createInterface({ input: child.stdout }).on('line', onLine('stdout'));
  createInterface({ input: child.stderr }).on('line', onLine('stderr'));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  return {
    child,
    home,
    lines,
    exited,
    /** Resolves with { match, at } for the first line (past or future) matching `pattern`. */
    waitFor(pattern, timeoutMs = 60_000) {
      const found = lines.find((line) => pattern.test(line.text));
      if (found) return Promise.resolve({ match: found.text.match(pattern), at: found.at });
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error(`no line matching ${pattern} within ${timeoutMs} ms; saw:\n${lines.map((l) => l.text).join('\n')}`));
        }, timeoutMs);
        const check = (line) => {
          const match = line.text.match(pattern);
          if (!match) return;
          clearTimeout(timer);
          waiters.delete(check);
          resolve({ match, at: line.at });
        };
        waiters.add(check);
        exited.then(({ code, signal }) => {
          if (!waiters.has(check)) return;
          clearTimeout(timer);
          waiters.delete(check);
          reject(new Error(`shell exited (${code ?? signal}) before ${pattern}`));
        });
      });
    },
    /** Ends the shell and, should it leave them behind, its game servers. */
    async kill() {
      const servers = await gameServers(child.pid);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
      for (const { pid } of servers) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
    },
    // WebKit's helpers may still be writing their caches for a moment after the shell ends.
    cleanup: () => rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  };
}

/** Asks the window titled `title` to close, as the window manager's close button does. */
export async function closeWindow(display, title = 'Wyrmhold') {
  await promisify(execFile)(CLOSE_WINDOW_BIN, [title], { env: { ...process.env, DISPLAY: display } });
}

async function procStat(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
  // Fields after the command name, which is in parentheses and may hold spaces.
  const [state, ppid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { state, ppid: Number(ppid) };
}

/** Whether `pid` is a running process (a zombie has already ended). */
export async function isAlive(pid) {
  try {
    return (await procStat(pid)).state !== 'Z';
  } catch {
    return false;
  }
}

/** Live children of `parentPid` with their command lines. */
export async function childProcesses(parentPid) {
  const found = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const { state, ppid } = await procStat(entry);
      if (ppid !== parentPid || state === 'Z') continue;
      const cmdline = (await readFile(`/proc/${entry}/cmdline`, 'utf8')).split('\0').filter(Boolean);
      found.push({ pid: Number(entry), cmdline });
    } catch {
      // the process ended while we looked
    }
  }
  return found;
}

const ENTRY = path.join(REPO_ROOT, 'backend', 'src', 'index.js');

/** The game servers among the children of `parentPid` (WebKit's helpers are children too). */
export async function gameServers(parentPid) {
  return (await childProcesses(parentPid)).filter(({ cmdline }) => cmdline.includes(ENTRY));
}

/**
 * The whole screen of `display` (xwd's dump of a TrueColor root window),
 * with a reader of single pixels and its PNG for a test's artifacts.
 */
export async function screenshot(display) {
  const { stdout } = await promisify(execFile)('xwd', ['-root', '-silent', '-display', display], { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 });
  const field = (i) => stdout.readUInt32BE(i * 4);
  const [headerSize, width, height, byteOrder, bitsPerPixel, bytesPerLine, ncolors] = [0, 4, 5, 7, 11, 12, 19].map(field);
  const [redMask, greenMask, blueMask] = [14, 15, 16].map(field);
  if (bitsPerPixel !== 24 && bitsPerPixel !== 32) throw new Error(`xwd: ${bitsPerPixel} bits per pixel is not read here`);
  const bytes = bitsPerPixel / 8;
  const data = stdout.subarray(headerSize + ncolors * 12);
  const channel = (value, mask) => (value & mask) >>> Math.clz32(0) - Math.clz32(mask & -mask) - 1;
  const pixel = (x, y) => {
    const at = y * bytesPerLine + x * bytes;
    const v = byteOrder === 0 ? data.readUIntLE(at, bytes) : data.readUIntBE(at, bytes);
    return [channel(v, redMask), channel(v, greenMask), channel(v, blueMask)];
  };
  return {
    width,
    height,
    pixel,
    png() {
      const rgba = Buffer.alloc(width * height * 4, 255);
      for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) rgba.set(pixel(x, y), (y * width + x) * 4);
      return encodePng(width, height, rgba);
    },
  };
}

/** Sends keys to the visible window titled `title`: xdotool key names, or `{ type: text }`. */
export async function typeInto(display, keys, title = 'Wyrmhold') {
  const env = { ...process.env, DISPLAY: display };
  const xdo = (...args) => promisify(execFile)('xdotool', args, { env });
  const { stdout } = await xdo('search', '--onlyvisible', '--name', title);
  const window = stdout.trim().split('\n')[0];
  await xdo('windowfocus', '--sync', window);
  for (const key of keys) {
    if (typeof key === 'string') await xdo('key', '--window', window, key);
    else await xdo('type', '--window', window, '--delay', '20', key.type);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/**
 * Clicks the visible window titled `title` at a point of its own. The events go
 * through XTEST, as a real mouse's do: GTK ignores clicks sent to a window.
 */
export async function clickAt(display, { x, y }, title = 'Wyrmhold') {
  const env = { ...process.env, DISPLAY: display };
  const xdo = (...args) => promisify(execFile)('xdotool', args, { env });
  const { stdout } = await xdo('search', '--onlyvisible', '--name', title);
  const window = stdout.trim().split('\n')[0];
  const { stdout: geometry } = await xdo('getwindowgeometry', '--shell', window);
  const at = Object.fromEntries(geometry.trim().split('\n').map((line) => line.split('=')));
  await xdo('mousemove', '--sync', String(Math.round(Number(at.X) + x)), String(Math.round(Number(at.Y) + y)));
  await xdo('click', '1');
}
