// Session set-up over HTTP and a raw socket, as the landing page and the Map
// tab do it. Shared so that every browser test starts from the same server
// state and a change to the API is made once, not in each test file.
import assert from 'node:assert/strict';
import { png } from '../../backend/test/image-fixtures.mjs';
import { joinOverSocket } from './game-socket.mjs';

/** A new session; `cookie` is the DM login cookie the server set, ready for a Cookie header. */
export async function createSession(url, { name, dmPassword }) {
  const res = await fetch(`${url}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name, dmPassword }),
  });
  assert.equal(res.status, 201);
  const cookie = res.headers
    .getSetCookie()
    .map((c) => c.split(';')[0])
    .join('; ');
  return { ...(await res.json()), cookie };
}

/**
 * A map uploaded over HTTP with the DM's cookie, as the Map tab does it: a
 * one-colour PNG of width × height, or the PNG bytes in `image`.
 */
export async function uploadMap(url, session, { name, width = 1000, height = 800, rgb = [90, 110, 80], image, fileName = `${name}.png`, gridSize = 50 }) {
  const form = new FormData();
  form.append('image', new Blob([image ?? png(width, height, rgb)], { type: 'image/png' }), fileName);
  form.append('name', name);
  form.append('grid_size', String(gridSize));
  form.append('session_id', String(session.id));
  const res = await fetch(`${url}/api/maps`, { method: 'POST', body: form, headers: { cookie: session.cookie } });
  assert.equal(res.status, 201, await res.clone().text());
  return res.json();
}

/** The DM's second device on a raw socket, let in by the login cookie. */
export const joinAsDm = (url, session) => joinOverSocket(url, session.session_code, { role: 'dm', name: 'Game Master' }, { cookie: session.cookie });

/** Switches the session to `map` from a DM socket and waits until the server has done it. */
export async function changeMap(dm, session, map) {
  dm.socket.emit('change_map', { sessionId: session.id, mapId: map.id });
  await dm.next('map_changed');
}

/** The landing page hands the DM password to the console in the tab's own storage, under this key. */
const passwordKey = (sessionCode) => `corvane_dm_password_${sessionCode}`;

/** Hands the DM password over in the page's tab, as the landing page does before it opens the console. */
export function handOverDmPassword(page, sessionCode, password) {
  return page.evaluate(([key, pw]) => sessionStorage.setItem(key, pw), [passwordKey(sessionCode), password]);
}

/** The same, but before the page's own scripts on every load of the tab, for a page not yet opened. */
export function handOverDmPasswordOnLoad(page, sessionCode, password) {
  return page.addInitScript(([key, pw]) => sessionStorage.setItem(key, pw), [passwordKey(sessionCode), password]);
}

/** Opens the DM console in `page` as the landing page leaves it: the password handed over in the tab (when given). */
export async function openDmConsole(page, url, session, password) {
  await page.goto(url + '/');
  if (password !== undefined) await handOverDmPassword(page, session.session_code, password);
  await page.goto(`${url}/dm?code=${session.session_code}`);
}
