// What a page says on its game socket, read off the wire: the tests check the
// requests the console really sends, not what its code meant to send.

/**
 * Records each socket.io event the page sends as { event, body }, from its
 * WebSocket frames and, with `polling`, from long-polling POSTs too (sent
 * before the upgrade to a WebSocket).
 */
export function recordSent(page, { polling = true } = {}) {
  const sent = [];
  const read = (text) => {
    for (const packet of String(text).split('\x1e')) {
      const at = packet.indexOf('[');
      if (!packet.startsWith('42') || at === -1) continue;
      try {
        const [event, body] = JSON.parse(packet.slice(at));
        sent.push({ event, body });
      } catch {
        // not an event packet
      }
    }
  };
  page.on('websocket', (ws) => ws.on('framesent', ({ payload }) => read(payload)));
  if (polling) {
    page.on('request', (req) => {
      if (req.method() === 'POST' && req.url().includes('/socket.io/')) read(req.postData() ?? '');
    });
  }
  return sent;
}
