// A real socket.io client in the game, for the browser tests' second seat: a
// player (or the DM's other device) that joins a session and records every
// event it receives after the join.
import { io } from 'socket.io-client';

/** Resolves once joined; `next(name, match)` waits for the first matching event. */
export async function joinOverSocket(url, sessionCode, join, headers = {}) {
  const socket = io(url, { forceNew: true, reconnection: false, transports: ['websocket'], extraHeaders: headers });
  const events = [];
  socket.onAny((event, payload) => events.push({ event, payload }));
  await new Promise((resolve, reject) => {
    socket.once('session_joined', resolve);
    socket.once('error', (e) => reject(new Error(e?.message)));
    socket.emit('join_session', { sessionCode, ...join });
  });
  return {
    socket,
    events,
    async next(name, match = () => true, timeout = 8000) {
      const end = Date.now() + timeout;
      for (;;) {
        const hit = events.find((e) => e.event === name && match(e.payload));
        if (hit) return hit.payload;
        if (Date.now() > end) throw new Error(`no ${name} within ${timeout} ms; saw ${events.map((e) => e.event).join(', ')}`);
        await new Promise((r) => setTimeout(r, 25));
      }
    },
  };
}
