// Per-connection request budgets: real play passes untouched, a flood is cut
// and logged once per burst.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { nextEvent, seedMap, settle, silentLogger, table } from './game.mjs';
import { loadSource } from './src-module.mjs';

const { TokenBucket, GAME_REQUEST_RATE } = loadSource('realtime/rate-limit.ts');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('token bucket', () => {
  it('passes a burst, then the sustained rate, and marks only the first drop of a burst', () => {
    let now = 0;
    const bucket = new TokenBucket({ perSecond: 10, burst: 3 }, () => now);
    const take = (n) => Array.from({ length: n }, () => bucket.take());
    // notation: time in ms → verdicts of the requests sent then
    const cases = [
      [0, 5, ['pass', 'pass', 'pass', 'first-drop', 'drop']],
      [100, 2, ['pass', 'drop']], // one refilled: the flood goes on, still the same burst
      [250, 2, ['pass', 'drop']],
      [650, 4, ['pass', 'pass', 'pass', 'first-drop']], // full again after a quiet spell: a new burst
    ];
    for (const [at, n, verdicts] of cases) {
      now = at;
      assert.deepEqual(take(n), verdicts, `at ${at} ms`);
    }
  });
});

describe('realtime rate limit', () => {
  async function movingTable(t) {
    const logger = silentLogger();
    const tab = await table(t, { logger });
    const { ids } = seedMap(tab.game.db, tab.sessionId, [{ name: 'Ana' }]);
    tab.game.db.prepare("UPDATE tokens SET is_player = 1, player_name = 'Ana' WHERE id = ?").run(ids[0]);
    const drops = () => logger.entries.filter((e) => e.msg === 'requests dropped: over the rate limit');
    return { ...tab, tokenId: ids[0], drops };
  }

  const countOn = (socket, event) => {
    const counter = { n: 0 };
    socket.on(event, () => counter.n++);
    return counter;
  };

  it('lets 20 moves a second with a live ruler at display rate through untouched', async (t) => {
    const { ana, dm, tokenId, drops } = await movingTable(t);
    const moved = countOn(dm.socket, 'token_moved');
    const rulers = countOn(dm.socket, 'measure_update');
    // 3 s of a player dragging their token while measuring: 20 moves and 60 ruler updates a second.
    for (let tick = 0; tick < 180; tick++) {
      if (tick % 3 === 0) ana.socket.emit('move_token', { tokenId, gridCol: tick % 40, gridRow: 1 });
      ana.socket.emit('measure_update', { meas: { x: tick }, color: '#112233' });
      await sleep(1000 / 60);
    }
    await settle(300);
    assert.equal(moved.n, 60);
    assert.equal(rulers.n, 180);
    assert.deepEqual(drops(), []);
  });

  it('cuts a flood to the budget, logs it once per burst, and keeps serving the others', async (t) => {
    const { ana, bo, dm, tokenId, drops, sessionId } = await movingTable(t);
    const moved = countOn(dm.socket, 'token_moved');
    const flood = async () => {
      const started = Date.now();
      for (let i = 0; i < 1000; i++) ana.socket.emit('move_token', { tokenId, gridCol: i % 40, gridRow: 2 });
      await settle(400);
      return (Date.now() - started) / 1000;
    };

    const seconds = await flood();
    assert.ok(moved.n >= GAME_REQUEST_RATE.burst, `${moved.n} moves passed`);
    assert.ok(moved.n <= GAME_REQUEST_RATE.burst + Math.ceil(GAME_REQUEST_RATE.perSecond * seconds), `${moved.n} moves passed`);
    assert.equal(drops().length, 1);
    assert.deepEqual(drops()[0], {
      level: 'warn',
      msg: 'requests dropped: over the rate limit',
      sessionId,
      role: 'player',
      name: 'Ana',
      kind: 'game',
    });

    // Another connection's budget is its own.
    const rolled = nextEvent(dm.socket, 'dice_rolled');
    bo.socket.emit('roll_dice', { dice: 'd20', count: 1, modifier: 0 });
    assert.equal((await rolled).userName, 'Bo');

    // Once the bucket has filled up again, a new flood is a new burst: one more line.
    await sleep((GAME_REQUEST_RATE.burst / GAME_REQUEST_RATE.perSecond) * 1000 + 200);
    await flood();
    assert.equal(drops().length, 2);
  });
});
