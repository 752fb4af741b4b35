import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { it } from 'node:test';

const require = createRequire(import.meta.url);
const { concentrationCheck } = require('../dist/server.js');

it('asks for a Constitution save with DC max(10, half the damage) only when concentrating and hurt', () => {
  const base = { tokenId: 7, hitPointsBefore: 40, concentratingOn: 'Bless', conSaveBonus: 3 };
  const cases = [
    [{ hitPointsAfter: 35 }, { damage: 5, dc: 10 }],
    [{ hitPointsAfter: 19 }, { damage: 21, dc: 10 }],
    [{ hitPointsAfter: 18 }, { damage: 22, dc: 11 }],
    [{ hitPointsAfter: -3 }, { damage: 43, dc: 21 }],
    [{ hitPointsAfter: 40 }, undefined],
    [{ hitPointsAfter: 45 }, undefined],
    [{ hitPointsAfter: 30, concentratingOn: '  ' }, undefined],
  ];
  for (const [change, expected] of cases) {
    const check = concentrationCheck({ ...base, ...change });
    if (expected === undefined) assert.equal(check, undefined, JSON.stringify(change));
    else assert.deepEqual(check, { tokenId: 7, spellName: 'Bless', conSaveBonus: 3, ...expected });
  }
});
