// Starts the real game server in-process on an ephemeral port with a temporary
// data directory, and drives it with the real socket.io client.
import { createRequire } from 'node:module';
import { io } from 'socket.io-client';
import { makeTempDir, removeDir, writeTree } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { createServer } = require('../dist/server.js');

export const MASTER = 'master-words';

export function silentLogger() {
  const entries = [];
  const record = (level) => (msg, fields) => entries.push({ level, msg, ...fields });
  return { entries, info: record('info'), warn: record('warn'), error: record('error') };
}

/**
 * A running server for test `t`, closed and removed when it ends. Its libraries
 * start empty unless the test passes `builtinSeed` (a seed folder, or undefined
 * for the one the build wrote).
 */
export async function startGame(t, options = {}) {
  const dataDir = options.dataDir ?? makeTempDir();
  const webRoot = makeTempDir();
  writeTree(webRoot, { 'index.html': '<div id="root"></div>' });
  const server = createServer({
    port: 0,
    host: '127.0.0.1',
    webRoot,
    dataDir,
    logger: silentLogger(),
    masterPassword: MASTER,
    builtinSeed: false,
    ...options,
  });
  await server.listen();
  const base = `http://127.0.0.1:${server.port}`;
  const sockets = [];
  t.after(async () => {
    for (const socket of sockets) socket.disconnect();
    await server.close();
    removeDir(webRoot);
    if (!options.dataDir) removeDir(dataDir);
  });
  return {
    server,
    base,
    db: server.db,
    dataDir,
    /** A new socket; `options` add to the client's (extraHeaders to send a cookie, say). */
    connect(options = {}) {
      const socket = io(base, { forceNew: true, reconnection: false, transports: ['websocket'], ...options });
      sockets.push(socket);
      return socket;
    },
  };
}

export async function createSession(base, name = 'Crypt of Ash', dmPassword = 'dragon') {
  const res = await fetch(`${base}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name, dmPassword }),
  });
  return { res, body: await res.json() };
}

/**
 * A request helper for a server's HTTP API: `send(method, url, {json, form, as})`
 * sends JSON or a form body with the cookie `as` (the default one unless given,
 * none for null) and answers {status, body (parsed JSON or undefined), text}.
 */
export function requester(base, defaultCookie) {
  return async (method, url, { json, form, as = defaultCookie } = {}) => {
    const headers = {};
    if (as) headers.Cookie = as;
    if (json !== undefined) headers['Content-Type'] = 'application/json';
    const r = await fetch(`${base}${url}`, { method, headers, body: json !== undefined ? JSON.stringify(json) : form });
    const text = await r.text();
    let body;
    try {
      body = text ? JSON.parse(text) : undefined;
    } catch {
      body = undefined;
    }
    return { status: r.status, body, text };
  };
}

/**
 * Resolves with the next `event` payload on `socket` that `matches` accepts
 * (events broadcast earlier to several sockets may still be on their way).
 */
export function nextEvent(socket, event, matches = () => true, ms = 3000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      socket.off(event, on);
      reject(new Error(`no matching ${event} within ${ms} ms`));
    }, ms);
    const on = (payload) => {
      if (!matches(payload)) return;
      clearTimeout(timer);
      socket.off(event, on);
      resolve(payload);
    };
    socket.on(event, on);
  });
}

/** Collects every event a socket receives, to assert on what did not arrive. */
export function recorder(socket) {
  const seen = [];
  socket.onAny((event, payload) => seen.push({ event, payload }));
  return seen;
}

export const settle = (ms = 250) => new Promise((resolve) => setTimeout(resolve, ms));

/** Joins `code` as `role`; resolves with the socket and its session_joined payload. */
export async function join(game, code, role, name, dmPassword) {
  const socket = game.connect();
  const joined = nextEvent(socket, 'session_joined');
  const failed = nextEvent(socket, 'error').then((e) => {
    throw new Error(`join failed: ${e.message}`);
  });
  failed.catch(() => {});
  socket.emit('join_session', { sessionCode: code, role, name, ...(dmPassword ? { dmPassword } : {}) });
  const payload = await Promise.race([joined, failed]);
  return { socket, joined: payload };
}

/** A session with a DM, two players and a spectator joined. */
export async function table(t, options) {
  const game = await startGame(t, options);
  const { body } = await createSession(game.base);
  const code = body.session_code;
  const sessionId = body.id;
  const dm = await join(game, code, 'dm', 'Game Master', 'dragon');
  const ana = await join(game, code, 'player', 'Ana');
  const bo = await join(game, code, 'player', 'Bo');
  // Let the DM's user list settle so tests see only what they cause.
  const everyone = nextEvent(dm.socket, 'users_updated', ({ users }) => users.length === 4);
  const tv = await join(game, code, 'spectator', 'TV');
  await everyone;
  return { game, code, sessionId, dm, ana, bo, tv };
}

/** A map made current for the session, with tokens; returns their ids. */
export function seedMap(db, sessionId, tokens) {
  const now = new Date().toISOString();
  const mapId = Number(
    db.prepare('INSERT INTO maps (session_id, name, width, height, created_at) VALUES (?, ?, 1000, 800, ?)').run(sessionId, 'Crypt', now)
      .lastInsertRowid,
  );
  db.prepare('UPDATE sessions SET map_id = ? WHERE id = ?').run(mapId, sessionId);
  const insert = db.prepare(
    'INSERT INTO tokens (session_id, map_id, name, is_hidden, initiative, player_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  );
  const ids = tokens.map((tk) =>
    Number(insert.run(sessionId, mapId, tk.name, tk.hidden ? 1 : 0, tk.initiative ?? null, tk.owner ?? null, now).lastInsertRowid),
  );
  return { mapId, ids };
}

export function seedCreature(db, sessionId, fields = {}) {
  return Number(
    db
      .prepare(
        'INSERT INTO creatures (session_id, name, inventory, currency_gp, currency_sp, currency_cp, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      )
      .run(sessionId, fields.name ?? 'Ana the Bold', JSON.stringify(fields.inventory ?? []), fields.gp ?? 0, fields.sp ?? 0, fields.cp ?? 0, new Date().toISOString())
      .lastInsertRowid,
  );
}

/** Every row of every table: for "nothing changed" checks. */
export function dump(db) {
  const tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").all();
  return Object.fromEntries(tables.map(({ name }) => [name, db.prepare(`SELECT * FROM "${name}" ORDER BY rowid`).all()]));
}
