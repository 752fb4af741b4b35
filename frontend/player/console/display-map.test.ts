import { describe, expect, it } from 'vitest';
import { bundleNeedsFade, chooseOverrideMap, clearNeedsFade, createEvaluations, displayedMapId } from './display-map';

describe('which map is shown instead of the session\'s', () => {
  // plugin, DM override, own token's map, session map → chosen
  it.each([
    [null, null, null, 1, null],
    [5, 6, 7, 1, 5],
    [1, 6, 7, 1, 6],
    [null, 6, 7, 1, 6],
    [null, 1, 7, 1, 7],
    [null, null, 7, 1, 7],
    [null, null, 1, 1, null],
    [Number.NaN, null, 7, 1, 7],
    [null, 3, null, null, 3],
  ])('plugin %s, DM %s, own token %s, session %s → %s', (pluginMapId, dmOverrideMapId, ownTokenMapId, sessionMapId, chosen) => {
    expect(chooseOverrideMap({ pluginMapId, dmOverrideMapId, ownTokenMapId, sessionMapId })).toBe(chosen);
  });

  it.each([
    // shown, session → fade when cleared
    [null, 1, false],
    [1, 1, false],
    [4, 1, true],
  ])('clearing while %s is shown on session map %s fades: %s', (shown, session, fade) => expect(clearNeedsFade(shown, session)).toBe(fade));

  it.each([
    // fetched, shown, session → fade
    [4, 4, 1, false],
    [4, null, 4, false],
    [4, null, 1, true],
    [4, 5, 1, true],
  ])('bundle of %s while %s is shown on session map %s fades: %s', (fetched, shown, session, fade) =>
    expect(bundleNeedsFade(fetched, shown, session)).toBe(fade));

  it.each([
    [4, 1, 4],
    [null, 1, 1],
    [null, null, null],
  ])('reported map with override %s and session map %s is %s', (shown, session, id) => expect(displayedMapId(shown, session)).toBe(id));

  it('a later evaluation supersedes the earlier ones', () => {
    const evaluations = createEvaluations();
    const first = evaluations.begin();
    expect(evaluations.isCurrent(first)).toBe(true);
    const second = evaluations.begin();
    expect([evaluations.isCurrent(first), evaluations.isCurrent(second)]).toEqual([false, true]);
  });
});
