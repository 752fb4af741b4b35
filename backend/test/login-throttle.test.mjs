// Guessing against the real server: DM passwords under concurrency, the reset
// by an attacker's own login, session codes over HTTP and sockets, and the DM's
// socket join with the login cookie instead of the password.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import { createSession, join, MASTER, nextEvent, startGame } from './game.mjs';

const require = createRequire(import.meta.url);
const { LoginThrottle, CodeThrottle } = require('../dist/server.js');

const LOCKED = /^Too many failed attempts — try again in \d+ s$/;
const FREE = 5;

const post = (url, body, headers = {}) =>
  fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: JSON.stringify(body) });

/** A server whose throttles run on a clock the test moves. */
async function guarded(t, { login = {}, codes = {} } = {}) {
  const clock = { now: 1_000_000 };
  const throttle = new LoginThrottle(() => clock.now, { freeFailures: FREE, addressFreeFailures: 12, ...login });
  const codeThrottle = new CodeThrottle(() => clock.now, { freeMisses: 6, socketMisses: 3, ...codes });
  const game = await startGame(t, { throttle, codeThrottle });
  const verify = async (code, dmPassword) => {
    const res = await post(`${game.base}/api/sessions/${code}/verify-dm`, { dmPassword });
    return { status: res.status, body: await res.json() };
  };
  return { game, clock, verify };
}

/** The first `error` or `session_joined` a socket gets after joining. */
function joinOutcome(socket, payload) {
  const outcome = Promise.race([
    nextEvent(socket, 'session_joined').then(() => ({ joined: true })),
    nextEvent(socket, 'error').then(({ message }) => ({ joined: false, message })),
  ]);
  socket.emit('join_session', payload);
  return outcome;
}

async function connected(socket) {
  if (!socket.connected) await nextEvent(socket, 'connect');
  return socket;
}

describe('DM password guessing', () => {
  it('counts concurrent guesses as they arrive: 40 wrong and the right one at once over HTTP', async (t) => {
    const { game, clock, verify } = await guarded(t);
    const { body } = await createSession(game.base, 'Vault', 'correct horse');
    const wrong = Array.from({ length: 40 }, (_, i) => verify(body.session_code, `guess ${i}`));
    const right = verify(body.session_code, 'correct horse');
    const answers = await Promise.all([...wrong, right]);

    const checked = answers.filter((a) => a.status === 200);
    assert.equal(checked.length, FREE + 1, 'only the attempts before the lock were checked');
    assert.ok(checked.every((a) => a.body.valid === false));
    const last = answers.at(-1);
    assert.equal(last.status, 429, 'the right password sent with the guesses waits like them');
    assert.match(last.body.error, LOCKED);

    clock.now += 10 * 60_000;
    assert.equal((await verify(body.session_code, 'correct horse')).body.valid, true);
  });

  it('counts concurrent guesses as they arrive over DM socket joins', async (t) => {
    const { game, clock } = await guarded(t);
    const { body } = await createSession(game.base, 'Vault', 'correct horse');
    const sockets = await Promise.all(Array.from({ length: 41 }, () => connected(game.connect())));
    const outcomes = await Promise.all(
      sockets.map((socket, i) =>
        joinOutcome(socket, { sessionCode: body.session_code, role: 'dm', name: 'Game Master', dmPassword: i === 40 ? 'correct horse' : `guess ${i}` }),
      ),
    );
    assert.equal(outcomes.filter((o) => o.message === 'Invalid DM password').length, FREE + 1);
    assert.equal(outcomes.at(-1).joined, false);
    assert.match(outcomes.at(-1).message, LOCKED);

    clock.now += 10 * 60_000;
    assert.ok((await join(game, body.session_code, 'dm', 'Game Master', 'correct horse')).joined.state);
  });

  it('a success clears only its own session: logging in to one’s own session does not reset the count at another', async (t) => {
    const { game, verify } = await guarded(t);
    const victim = (await createSession(game.base, 'Victim', 'secret words')).body;
    const own = (await createSession(game.base, 'Mine', 'my own')).body;

    for (let round = 0; round < 3; round++) {
      for (let i = 0; i < 2; i++) assert.equal((await verify(victim.session_code, `guess ${round}-${i}`)).status, 200);
      assert.equal((await verify(own.session_code, 'my own')).body.valid, true);
    }
    // Six failures at the victim's session so far, with logins to the attacker's own in between.
    const locked = await verify(victim.session_code, 'secret words');
    assert.equal(locked.status, 429);
    assert.match(locked.body.error, LOCKED);
    assert.equal((await verify(own.session_code, 'my own')).body.valid, true, 'the attacker’s own session is not locked');

    const socket = await connected(game.connect());
    const joined = await joinOutcome(socket, { sessionCode: victim.session_code, role: 'dm', name: 'Game Master', dmPassword: 'secret words' });
    assert.equal(joined.joined, false);
    assert.match(joined.message, LOCKED);
  });

  it('keeps a ceiling per address across sessions', async (t) => {
    const { game, verify } = await guarded(t, { login: { addressFreeFailures: 11 } });
    const sessions = [];
    for (let i = 0; i < 4; i++) sessions.push((await createSession(game.base, `Table ${i}`, `pass ${i}`)).body);
    // Three failures at each of four sessions: under the per-session limit, over the address's.
    for (const s of sessions) for (let i = 0; i < 3; i++) assert.equal((await verify(s.session_code, 'nope')).status, 200);
    const fresh = (await createSession(game.base, 'Fresh', 'fresh pass')).body;
    const refused = await verify(fresh.session_code, 'fresh pass');
    assert.equal(refused.status, 429);
    assert.match(refused.body.error, LOCKED);
  });

  it('the master password is throttled like any other', async (t) => {
    const { game, verify } = await guarded(t);
    const { body } = await createSession(game.base);
    const answers = await Promise.all([
      ...Array.from({ length: 20 }, (_, i) => verify(body.session_code, `master ${i}`)),
      verify(body.session_code, MASTER),
    ]);
    assert.equal(answers.at(-1).status, 429);
  });
});

describe('session code guessing', () => {
  it('throttles unknown-code lookups per address over HTTP, with the refusal text of a wrong code unchanged', async (t) => {
    const { game, clock } = await guarded(t);
    const { body } = await createSession(game.base, 'Real Table');
    const lookup = async (code) => {
      const res = await fetch(`${game.base}/api/sessions/${code}`);
      return { status: res.status, body: await res.json() };
    };
    assert.equal((await lookup(body.session_code)).status, 200, 'a good code is not a miss');
    const misses = [];
    for (let i = 0; i < 7; i++) misses.push(await lookup(`ZZZZ0${i}`));
    assert.deepEqual(misses, Array(7).fill({ status: 404, body: { error: 'Session not found' } }));

    // Locked now: every lookup waits, the real code too, so a refusal tells nothing.
    for (const code of ['ZZZZ99', body.session_code]) {
      const refused = await lookup(code);
      assert.equal(refused.status, 429, code);
      assert.match(refused.body.error, LOCKED);
    }
    const verified = await post(`${game.base}/api/sessions/${body.session_code}/verify-dm`, { dmPassword: 'dragon' });
    assert.equal(verified.status, 429, 'verify-dm looks codes up too');

    // Socket joins share the address's count.
    const socket = await connected(game.connect());
    const outcome = await joinOutcome(socket, { sessionCode: body.session_code, role: 'player', name: 'Ana' });
    assert.equal(outcome.joined, false);
    assert.match(outcome.message, LOCKED);

    clock.now += 10 * 60_000;
    assert.equal((await lookup(body.session_code)).body.name, 'Real Table');
  });

  it('throttles unknown-code joins, disconnects a socket after repeated misses, and keeps the refusal text', async (t) => {
    const { game, clock } = await guarded(t, { codes: { freeMisses: 5 } });
    const { body } = await createSession(game.base, 'Real Table');

    const first = await connected(game.connect());
    const dropped = nextEvent(first, 'disconnect');
    for (let i = 0; i < 3; i++) {
      const role = ['player', 'spectator', 'dm'][i];
      const outcome = await joinOutcome(first, { sessionCode: `NOPE0${i}`, role, name: 'X', dmPassword: 'dragon' });
      assert.deepEqual(outcome, { joined: false, message: 'Session not found' }, role);
    }
    assert.equal(await dropped, 'io server disconnect', 'the third miss ends the connection');

    // A new socket continues the address's count: its third miss is the address's sixth, which locks it.
    const second = await connected(game.connect());
    const secondDropped = nextEvent(second, 'disconnect');
    for (let i = 0; i < 3; i++) {
      assert.deepEqual(await joinOutcome(second, { sessionCode: `NOPE1${i}`, role: 'player', name: 'X' }), { joined: false, message: 'Session not found' });
    }
    await secondDropped;

    const third = await connected(game.connect());
    const thirdDropped = nextEvent(third, 'disconnect');
    const locked = await joinOutcome(third, { sessionCode: body.session_code, role: 'player', name: 'Ana' });
    assert.equal(locked.joined, false, 'locked: even the real code is refused');
    assert.match(locked.message, LOCKED);
    await thirdDropped;

    clock.now += 10 * 60_000;
    assert.ok((await join(game, body.session_code, 'player', 'Ana')).joined.state);
  });
});

describe('DM socket join with the login cookie', () => {
  it('joins its own session without a password, not another, and counts failures like passwords', async (t) => {
    const { game } = await guarded(t);
    const a = await createSession(game.base, 'Table A', 'alpha');
    const b = await createSession(game.base, 'Table B', 'beta');
    const cookieA = a.res.headers.get('set-cookie').split(';')[0];
    const dm = (code, cookie, extra = {}) =>
      connected(game.connect(cookie ? { extraHeaders: { cookie } } : {})).then((socket) =>
        joinOutcome(socket, { sessionCode: code, role: 'dm', name: 'Game Master', ...extra }),
      );

    assert.deepEqual(await dm(a.body.session_code, cookieA), { joined: true });
    assert.deepEqual(await dm(a.body.session_code, `other=1; ${cookieA}`, { dmPassword: '' }), { joined: true });
    assert.deepEqual(await dm(a.body.session_code, cookieA, { dmPassword: 'a stale password' }), { joined: true }, 'the cookie proves the DM');

    const refusals = [
      [b.body.session_code, cookieA],
      [b.body.session_code, cookieA.replace(`wyrmhold_dm_${a.body.id}`, `wyrmhold_dm_${b.body.id}`)],
      [a.body.session_code, `${cookieA.slice(0, -4)}AAAA`],
      [a.body.session_code, undefined],
    ];
    for (const [code, cookie] of refusals) assert.deepEqual(await dm(code, cookie), { joined: false, message: 'Invalid DM password' }, cookie);

    // Two failures at A so far (the joins that succeeded took theirs back); four more lock A, even for the good cookie.
    for (let i = 0; i < 4; i++) {
      assert.deepEqual(await dm(a.body.session_code, undefined, { dmPassword: `guess ${i}` }), { joined: false, message: 'Invalid DM password' });
    }
    const locked = await dm(a.body.session_code, cookieA);
    assert.equal(locked.joined, false);
    assert.match(locked.message, LOCKED);
  });
});

describe('throttle figures', () => {
  /**
   * Guesses per hour, hour by hour, of an attacker who retries the moment a
   * wait ends; `attempt(time)` makes one guess and returns 0, or the wait.
   */
  function guessesPerHour(attempt, hours) {
    const counts = Array(hours).fill(0);
    for (let clock = 0; clock < hours * 3_600_000; ) {
      const wait = attempt(clock);
      if (wait > 0) {
        clock += wait;
        continue;
      }
      counts[Math.floor(clock / 3_600_000)] += 1;
      clock += 1;
    }
    return counts;
  }

  it('DM passwords from one address: at most 17 guesses at one session in the first hour, 32 across sessions, then at most 4 an hour', () => {
    for (const [spread, firstHour] of [[false, 17], [true, 32]]) {
      let now = 0;
      let n = 0;
      const throttle = new LoginThrottle(() => now);
      const counts = guessesPerHour((clock) => {
        now = clock;
        // Spread over sessions, as a guess at the master password may be.
        const attempt = throttle.begin('10.0.0.66', spread ? `session:${n++}` : 'session:1');
        return attempt.ok ? 0 : attempt.retryAfterMs;
      }, 48);
      assert.ok(counts[0] <= firstHour, `first hour: ${counts[0]}`);
      assert.ok(counts.slice(1).every((c) => c <= 4), `later hours: ${counts.slice(1)}`);
    }
  });

  it('session codes from one address: at most 23 unknown codes in the first hour, then at most 4 an hour', () => {
    let now = 0;
    const codes = new CodeThrottle(() => now);
    const counts = guessesPerHour((clock) => {
      now = clock;
      const wait = codes.retryAfter('10.0.0.66');
      if (wait === 0) codes.miss('10.0.0.66');
      return wait;
    }, 48);
    assert.ok(counts[0] <= 23, `first hour: ${counts[0]}`);
    assert.ok(counts.slice(1).every((n) => n <= 4), `later hours: ${counts.slice(1)}`);
  });
});
