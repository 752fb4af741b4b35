// What a user does on the landing page, against the real game server in Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchChromium } from './lib/chromium.mjs';

let backend;
let browser;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium({ viewport: { width: 390, height: 844 } });
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

/** A session made over HTTP, as another device would have made it. */
async function createSessionOverHttp(name, dmPassword) {
  const res = await fetch(`${backend.url}/api/sessions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name, dmPassword }),
  });
  assert.equal(res.status, 201);
  return res.json();
}

/** A new tab on the landing page of a device that remembers nothing yet (tabs share the profile's storage). */
async function openFreshLanding(path = '/') {
  const opened = await browser.newPage();
  await opened.page.goto(backend.url + '/');
  await opened.page.evaluate(() => localStorage.clear());
  await opened.page.goto(backend.url + path);
  return opened;
}

const knownSessions = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('corvane_known_sessions')));
const tabNames = (page) => page.getByRole('tab').allTextContents();
const errorText = (page) => page.getByRole('alert').textContent();

/** Keys of the device's persistent storage whose value contains `secret`. */
const persistentValuesHolding = (page, secret) =>
  page.evaluate((s) => Object.keys(localStorage).filter((key) => localStorage.getItem(key).includes(s)), secret);

/** The DM's proof-of-login cookie for the session with this code. */
async function dmProof(chromium, { code }) {
  const res = await fetch(`${backend.url}/api/sessions/${code}`);
  const { id } = await res.json();
  const cookie = (await chromium.context.cookies(backend.url)).find((c) => c.name === `wyrmhold_dm_${id}`);
  assert.ok(cookie, `no DM proof cookie for ${code}`);
  return cookie;
}

describe('landing page', () => {
  it('creating a session opens the DM console and remembers the GM login', async () => {
    const { page, errors } = await openFreshLanding();
    await page.getByRole('tab', { name: 'New Session' }).click();
    await page.getByLabel('Session Name').fill('Tomb of Horrors');
    await page.getByLabel('GM Password').fill('lich-king');
    await page.getByRole('button', { name: 'Create Session' }).click();
    await page.waitForURL(/\/dm\?code=/);

    const code = new URL(page.url()).searchParams.get('code');
    assert.match(code, /^[A-Z0-9]{4,10}$/);
    await page.locator('[data-view="dm"]').waitFor();
    // The password reaches the DM console through the tab's storage, not the address.
    assert.ok(!page.url().includes('lich-king'));
    assert.equal(await page.evaluate((c) => sessionStorage.getItem(`corvane_dm_password_${c}`), code), 'lich-king');
    const stored = await knownSessions(page);
    assert.equal(stored.version, 1);
    // Exactly these fields: an id, the time, the code and the session's name.
    assert.deepEqual(
      stored.entries.map((entry) => ({ ...entry, id: typeof entry.id, lastUsedAt: typeof entry.lastUsedAt })),
      [{ id: 'string', type: 'gm', code, lastUsedAt: 'number', sessionName: 'Tomb of Horrors' }],
    );
    // The device keeps no password: resuming relies on the game server's HttpOnly proof of login.
    assert.deepEqual(await persistentValuesHolding(page, 'lich-king'), []);
    assert.equal((await dmProof(browser, stored.entries[0])).httpOnly, true);

    // Coming back offers the remembered login, and resuming it opens the console again.
    await page.goto(backend.url + '/');
    await page.getByRole('heading', { name: 'Welcome Back' }).waitFor();
    await page.getByText('Tomb of Horrors').waitFor();
    assert.equal(await page.getByText(`GM • ${code}`).count(), 1);
    await page.getByRole('button', { name: 'Resume →' }).click();
    await page.waitForURL(`${backend.url}/dm?code=${code}`);
    await page.locator('[data-view="dm"]').waitFor();
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a wrong GM password is refused and a right one (any case of code) logs in', async () => {
    const session = await createSessionOverHttp('Curse of Strahd', 'barovia');
    const { page, errors } = await openFreshLanding();
    await page.getByRole('tab', { name: 'GM Login' }).click();
    await page.getByLabel('Session Code').fill(session.session_code.toLowerCase());
    assert.equal(await page.getByLabel('Session Code').inputValue(), session.session_code);
    await page.getByLabel('GM Password').fill('wrong');
    await page.getByRole('button', { name: 'Enter as Game Master' }).click();
    assert.equal(await errorText(page), 'Invalid code or password');
    assert.equal(new URL(page.url()).pathname, '/');

    await page.getByLabel('GM Password').fill('barovia');
    await page.getByRole('button', { name: 'Enter as Game Master' }).click();
    await page.waitForURL(`${backend.url}/dm?code=${session.session_code}`);
    const entry = (await knownSessions(page)).entries.find((e) => e.code === session.session_code);
    assert.equal(entry.sessionName, 'Curse of Strahd');
    assert.ok(!('pass' in entry));
    assert.deepEqual(await persistentValuesHolding(page, 'barovia'), []);
    // The refused login is an expected 401/403 answer, not a page error.
    assert.deepEqual(
      errors.filter((e) => !/status of 40[13]/.test(e)),
      [],
    );
    await page.close();
  });

  it('a remembered GM login whose password no longer works asks to log in again', async () => {
    const session = await createSessionOverHttp('Storm King', 'thunder');
    const { page } = await openFreshLanding();
    // Another device changed the password since this one logged in.
    await page.evaluate((code) => {
      const entry = { id: 'k1', type: 'gm', code, lastUsedAt: Date.now(), pass: 'old-password', sessionName: 'Storm King' };
      localStorage.setItem('corvane_known_sessions', JSON.stringify({ version: 1, entries: [entry] }));
    }, session.session_code);
    await page.reload();
    await page.getByRole('button', { name: 'Resume →' }).click();
    assert.equal(await errorText(page), 'GM password no longer works for this session — log in again to refresh it.');
    assert.equal(new URL(page.url()).pathname, '/');
    // The old password left storage as soon as the page read it.
    assert.deepEqual(await persistentValuesHolding(page, 'old-password'), []);

    // Forgetting the only entry goes back to the tabs.
    await page.getByRole('button', { name: 'Forget' }).click();
    assert.deepEqual(await tabNames(page), ['Join as Player', 'GM Login', 'New Session', '📺 Spectate']);
    assert.deepEqual((await knownSessions(page)).entries, []);
    await page.close();
  });

  it('a GM login stored with its password by an earlier version resumes with it once and is kept without it', async () => {
    const session = await createSessionOverHttp('Saltmarsh', 'tides');
    const { page, errors } = await openFreshLanding();
    await page.evaluate((code) => {
      const entry = { id: 'old1', type: 'gm', code, lastUsedAt: 1, pass: 'tides', sessionName: 'Saltmarsh' };
      localStorage.setItem('corvane_known_sessions', JSON.stringify({ version: 1, entries: [entry] }));
    }, session.session_code);
    const verified = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/verify-dm')) verified.push(request.postDataJSON());
    });
    await page.reload();
    await page.getByRole('button', { name: 'Resume →' }).waitFor();
    assert.deepEqual(await persistentValuesHolding(page, 'tides'), []);

    await page.getByRole('button', { name: 'Resume →' }).click();
    await page.waitForURL(`${backend.url}/dm?code=${session.session_code}`);
    assert.deepEqual(verified, [{ dmPassword: 'tides' }]);
    // Handed to the DM console in this tab only; the stored entry keeps its id and name, not the password.
    assert.equal(await page.evaluate((c) => sessionStorage.getItem(`corvane_dm_password_${c}`), session.session_code), 'tides');
    const [entry] = (await knownSessions(page)).entries;
    assert.deepEqual(
      { ...entry, lastUsedAt: entry.lastUsedAt > 1 },
      {
        id: 'old1',
        type: 'gm',
        code: session.session_code,
        lastUsedAt: true,
        sessionName: 'Saltmarsh',
      },
    );
    assert.equal((await dmProof(browser, { code: session.session_code })).httpOnly, true);

    // The next resume, in a fresh tab, sends no password at all.
    const next = await browser.newPage();
    next.page.on('request', (request) => {
      if (request.url().endsWith('/verify-dm')) verified.push(request.postDataJSON());
    });
    await next.page.goto(backend.url + '/');
    await next.page.getByRole('button', { name: 'Resume →' }).click();
    await next.page.waitForURL(`${backend.url}/dm?code=${session.session_code}`);
    assert.equal(verified.length, 1);
    assert.equal(await next.page.evaluate((c) => sessionStorage.getItem(`corvane_dm_password_${c}`), session.session_code), null);
    assert.deepEqual(errors, []);
    assert.deepEqual(next.errors, []);
    await next.page.close();
    await page.close();
  });

  it('host mode offers only the GM choices, for this tab only', async () => {
    const { page, errors } = await openFreshLanding('/?host=1');
    await page.getByRole('tab').first().waitFor();
    assert.deepEqual(await tabNames(page), ['GM Login', 'New Session']);
    assert.equal(await page.getByRole('tab', { selected: true }).textContent(), 'GM Login');

    // In-page navigation and a load of / in the same tab keep it.
    await page.getByRole('tab', { name: 'New Session' }).click();
    await page.evaluate(() => {
      history.pushState(null, '', '/spectate?code=ABC123');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.locator('[data-view="spectate"]').waitFor();
    await page.goBack();
    await page.getByRole('tab').first().waitFor();
    assert.deepEqual(await tabNames(page), ['GM Login', 'New Session']);
    await page.goto(backend.url + '/');
    await page.getByRole('tab').first().waitFor();
    assert.deepEqual(await tabNames(page), ['GM Login', 'New Session']);

    const other = await browser.newPage();
    await other.page.goto(backend.url + '/');
    await other.page.getByRole('tab').first().waitFor();
    assert.deepEqual(await tabNames(other.page), ['Join as Player', 'GM Login', 'New Session', '📺 Spectate']);
    assert.deepEqual(errors, []);
    assert.deepEqual(other.errors, []);
    await other.page.close();
    await page.close();
  });

  it('a player goes to the character step with a trimmed name and sees the character request answered honestly', async () => {
    const { page } = await openFreshLanding();
    const creatureRequests = [];
    page.on('request', (request) => {
      const url = new URL(request.url());
      if (url.pathname === '/api/creatures') creatureRequests.push(url.search);
    });
    await page.getByRole('button', { name: 'Next →' }).click();
    // Both fields are required: nothing happens yet.
    assert.equal(await page.getByText('Choose Your Character').count(), 0);
    await page.getByLabel('Your Name').fill('  Thorin Oakenshield  ');
    await page.getByLabel('Session Code').fill('abc123');
    await page.getByRole('button', { name: 'Next →' }).click();
    await page.getByText('Choose Your Character').waitFor();
    await page.getByText('Thorin Oakenshield', { exact: true }).waitFor();
    // Without characters (or without an answer) the creature editor form opens; cancelling it untouched returns to step 1 with the fields kept.
    await page.getByRole('button', { name: 'Create Character' }).waitFor();
    assert.deepEqual(creatureRequests, ['?filter=characters&player_owner=Thorin%20Oakenshield']);
    await page.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await page.getByLabel('Session Code').inputValue(), 'ABC123');
    await page.close();
  });

  it('a remembered player entry rejoins with its code, name and character', async () => {
    const { page, errors } = await openFreshLanding();
    await page.evaluate(() => {
      const entry = {
        id: 'p1',
        type: 'player',
        code: 'ABC123',
        lastUsedAt: 1,
        playerName: 'Bilbo Baggins',
        creatureId: 7,
        creatureName: 'Bilbo',
        creatureImagePath: null,
      };
      localStorage.setItem('corvane_known_sessions', JSON.stringify({ version: 1, entries: [entry] }));
    });
    await page.reload();
    await page.getByText('Bilbo Baggins • Session ABC123').waitFor();
    assert.equal(await page.locator('.landing-row img').getAttribute('src'), '/uploads/creatures/default_player.png');
    await page.getByRole('button', { name: 'Play →' }).click();
    await page.waitForURL(`${backend.url}/play?code=ABC123&name=Bilbo%20Baggins&creatureId=7`);
    const [entry] = (await knownSessions(page)).entries;
    assert.equal(entry.id, 'p1');
    assert.ok(entry.lastUsedAt > 1);
    assert.deepEqual(errors, []);

    // In host mode the player entry is not offered: the page opens on the tabs.
    await page.goto(backend.url + '/?host=1');
    await page.getByRole('tab').first().waitFor();
    assert.equal(await page.getByText('Welcome Back').count(), 0);
    await page.close();
  });

  it('a path that is not a route shows the landing page at /', async () => {
    const { page, errors } = await openFreshLanding();
    await page.getByRole('tab').first().waitFor();
    const entriesBefore = await page.evaluate(() => history.length);
    await page.evaluate(() => {
      history.pushState(null, '', '/nowhere');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.waitForURL(`${backend.url}/`);
    await page.locator('[data-view="landing"]').waitFor();
    // The redirect replaced the /nowhere entry rather than adding one.
    assert.equal(await page.evaluate(() => history.length), entriesBefore + 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('the footer credits the built-in SRD 5.1 content as its licence asks, the same text the server serves', async () => {
    const { page } = await openFreshLanding();
    // Inside the page's main region a footer has no landmark role of its own.
    const footer = page.locator('footer.attribution');
    const served = await (await fetch(`${backend.url}/api/attribution`)).json();
    assert.equal(await footer.textContent(), served.content[0].text);
    await footer.getByRole('link', { name: 'https://creativecommons.org/licenses/by/4.0/legalcode' }).waitFor();
    await page.close();
  });
});
